#include "gps/NmeaDecoder.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kFieldBuffer = NmeaTokenizer::kMaxFieldLength + 8;

// Reads "%2d%2d%2d" into three fields; fields the text does not reach stay as they were.
// True when it read at least the first.
bool ReadTriple(const char* text, WORD& first, WORD& second, WORD& third) {
    int a = first, b = second, c = third;
    const int read = std::sscanf(text, "%2d%2d%2d", &a, &b, &c);
    first = static_cast<WORD>(a);
    second = static_cast<WORD>(b);
    third = static_cast<WORD>(c);
    return read > 0;
}

int FieldInt(const NmeaTokenizer& t, size_t n) {
    char text[kFieldBuffer];
    t.Field(n, text, sizeof text);
    return std::atoi(text);
}

// One field of a sentence: its index, the part of the record it sets and how it is read. The
// reader is called for every field, also an empty one (which reads as 0 where the record
// takes one), and returns whether it took a value from the text. `slot` picks one of a
// repeated part (a used-PRN slot, a satellite entry).
struct FieldRule {
    size_t index;
    NmeaField sets;
    bool (*read)(const char* text, size_t slot, GpsFix& fix);
    size_t slot = 0;
};

// Reads the rules' fields, each at `firstField` + its index and for `firstSlot` + its slot.
template <size_t N>
NmeaFieldMask ReadFields(const NmeaTokenizer& t, const FieldRule (&rules)[N], GpsFix& fix, size_t firstField = 0,
                         size_t firstSlot = 0) {
    NmeaFieldMask set = 0;
    char text[kFieldBuffer];
    for (const FieldRule& rule : rules) {
        t.Field(firstField + rule.index, text, sizeof text);
        if (rule.read(text, firstSlot + rule.slot, fix)) set |= rule.sets;
    }
    return set;
}

bool Given(const char* text) { return text[0] != 0; }

// A field read by ParseDecimal into one double of the record.
template <double GpsFix::*Member>
bool ReadDecimal(const char* text, size_t, GpsFix& fix) {
    fix.*Member = ParseDecimal(text);
    return Given(text);
}

// A one-character field (empty: 0).
template <char GpsFix::*Member>
bool ReadChar(const char* text, size_t, GpsFix& fix) {
    fix.*Member = text[0];
    return Given(text);
}

bool ReadTime(const char* text, size_t, GpsFix& fix) {
    return ReadTriple(text, fix.utcTime.wHour, fix.utcTime.wMinute, fix.utcTime.wSecond);
}

// Two year digits always mean 20xx.
bool ReadDate(const char* text, size_t, GpsFix& fix) {
    const bool read = ReadTriple(text, fix.utcTime.wDay, fix.utcTime.wMonth, fix.utcTime.wYear);
    if (fix.utcTime.wYear < 2000) fix.utcTime.wYear = static_cast<WORD>(fix.utcTime.wYear + 2000);
    return read;
}

// ddmm.mmmm into the raw value and its degrees, minutes and seconds. A position of 0 is none:
// the last one stays.
template <double GpsFix::*Raw, double GpsFix::*Degrees, double GpsFix::*Minutes, double GpsFix::*Seconds>
bool ReadAngle(const char* text, size_t, GpsFix& fix) {
    const double raw = ParseDecimal(text);
    if (raw == 0.0) return false;
    fix.*Raw = raw;
    SplitNmeaAngle(text, fix.*Degrees, fix.*Minutes, fix.*Seconds);
    return true;
}

// Whole degrees, the fraction cut off. A field of 56 digits is no course: it is bounded
// before the conversion, which would otherwise be undefined.
bool ReadCourse(const char* text, size_t, GpsFix& fix) {
    double course = ParseDecimal(text);
    if (course > 65535.0 || course < -65535.0) course = 0.0;
    fix.course = static_cast<WORD>(static_cast<long>(course));
    return Given(text);
}

bool ReadSatelliteCount(const char* text, size_t, GpsFix& fix) {
    fix.satellitesInView = static_cast<BYTE>(std::atoi(text));
    return Given(text);
}

template <typename T, T GpsSatellite::*Member>
bool ReadSatellitePart(const char* text, size_t slot, GpsFix& fix) {
    fix.satellites[slot].*Member = static_cast<T>(std::atoi(text));
    return Given(text);
}

// $GPRMC,time,status,latitude,N/S,longitude,E/W,knots,course,date,...
const FieldRule kRmcFields[] = {
    {1, kNmeaTime, ReadTime},
    {9, kNmeaDate, ReadDate},
    {4, kNmeaLatitudeHemisphere, ReadChar<&GpsFix::latitudeHemisphere>},
    {6, kNmeaLongitudeHemisphere, ReadChar<&GpsFix::longitudeHemisphere>},
    {5, kNmeaLongitude,
     ReadAngle<&GpsFix::longitudeRaw, &GpsFix::longitudeDegrees, &GpsFix::longitudeMinutes, &GpsFix::longitudeSeconds>},
    {3, kNmeaLatitude,
     ReadAngle<&GpsFix::latitudeRaw, &GpsFix::latitudeDegrees, &GpsFix::latitudeMinutes, &GpsFix::latitudeSeconds>},
    {2, kNmeaStatus, ReadChar<&GpsFix::status>},
    {7, kNmeaSpeed, ReadDecimal<&GpsFix::speedKnots>},
    {8, kNmeaCourse, ReadCourse},
};

// $GPGGA,time,latitude,N/S,longitude,E/W,quality,satellites,HDOP,altitude,...
const FieldRule kGgaFields[] = {
    {8, kNmeaHdop, ReadDecimal<&GpsFix::hdop>},
    {9, kNmeaAltitude, ReadDecimal<&GpsFix::altitude>},
};

// $GPGSA,mode,fix type,twelve used PRNs,PDOP,HDOP,VDOP[,system id]
const FieldRule kGsaFields[] = {
    {2, kNmeaFixMode, ReadChar<&GpsFix::fixMode>},
    {15, kNmeaPdop, ReadDecimal<&GpsFix::pdop>},
};
constexpr size_t kGsaFirstPrnField = 3;
constexpr size_t kGsaSystemField = 18;  // NMEA 4.10: 1 GPS, 2 GLONASS, 3 Galileo, 4 BeiDou, 5 QZSS, 6 NavIC
constexpr size_t kUsedSlots = sizeof(GpsFix::usedPrns);

// The constellation of a satellite from its sentence's talker. The combined talker GN names
// none: there GLONASS has the PRNs 65 to 96 and everything else is taken for GPS.
BYTE SystemOf(size_t talker, int prn) {
    switch (talker) {
        case 2: return kGnssGlonass;  // GL
        case 3: return kGnssGalileo;  // GA
        case 4:                       // GB
        case 5: return kGnssBeidou;   // BD
        case 1: return prn >= 65 && prn <= 96 ? kGnssGlonass : kGnssGps;
        default: return kGnssGps;
    }
}

// $GPGSV,messages,message,satellites in view, then four satellites of four fields each.
constexpr size_t kGsvMessagesField = 1;
constexpr size_t kGsvMessageField = 2;
constexpr size_t kGsvFirstSatelliteField = 4;
constexpr size_t kSatellitesPerGsv = 4;
const FieldRule kGsvCountField[] = {{3, kNmeaSatellitesInView, ReadSatelliteCount}};
// One satellite, from the field of its PRN on.
const FieldRule kGsvSatelliteFields[] = {
    {0, kNmeaSatellites, ReadSatellitePart<BYTE, &GpsSatellite::prn>},
    {1, kNmeaSatellites, ReadSatellitePart<BYTE, &GpsSatellite::elevation>},
    {2, kNmeaSatellites, ReadSatellitePart<WORD, &GpsSatellite::azimuth>},
    {3, kNmeaSatellites, ReadSatellitePart<BYTE, &GpsSatellite::snr>},
};

}  // namespace

double ParseDecimal(const char* text) {
    if (!text) return 0.0;
    const char* p = text;
    bool negative = false;
    if (*p == '-' || *p == '+') {
        negative = *p == '-';
        ++p;
    }
    double value = 0.0;
    double scale = 1.0;
    bool fraction = false;
    for (; *p; ++p) {
        if (*p == '.') {
            fraction = true;
        } else if (*p >= '0' && *p <= '9') {
            int digit = *p - '0';
            if (fraction) {
                scale *= 0.1;
                value += digit * scale;
            } else {
                value = value * 10.0 + digit;
            }
        } else {
            return 0.0;
        }
    }
    return negative ? -value : value;
}

void SplitNmeaAngle(const char* text, double& degrees, double& minutes, double& seconds) {
    char part[kFieldBuffer + 2];
    size_t length = std::strlen(text);
    if (length > kFieldBuffer - 1) length = kFieldBuffer - 1;
    const char* dot = static_cast<const char*>(std::memchr(text, '.', length));
    size_t p = dot ? static_cast<size_t>(dot - text) : length;
    // Seconds: "0" and the fraction of the minutes, times 60.
    part[0] = '0';
    std::memcpy(part + 1, text + p, length - p);
    part[1 + length - p] = 0;
    seconds = ParseDecimal(part) * 60.0;
    // The two characters before the point are the minutes; with fewer, only what is there
    // (nothing before the text is read).
    size_t minuteStart = p >= 2 ? p - 2 : 0;
    std::memcpy(part, text + minuteStart, p - minuteStart);
    part[p - minuteStart] = 0;
    minutes = ParseDecimal(part);
    std::memcpy(part, text, minuteStart);
    part[minuteStart] = 0;
    degrees = ParseDecimal(part);
}

NmeaFieldMask RmcParser::Parse(GpsFix& fix) const {
    return ReadFields(*m_tokenizer, kRmcFields, fix);
}

NmeaFieldMask GsvParser::Parse(GpsFix& fix) {
    const NmeaTokenizer& t = *m_tokenizer;
    const int messages = FieldInt(t, kGsvMessagesField);
    const int message = FieldInt(t, kGsvMessageField);
    if (message == 0) return 0;
    const size_t talker = t.TalkerIndex();
    const TalkerMask bit = TalkerMask(1) << talker;
    NmeaFieldMask set = 0;
    if (message == 1) {
        // A talker heard again in the sky being collected begins the next moment's sky.
        const bool newSky = m_skyTalkers == 0 || (m_skyTalkers & bit) != 0;
        const BYTE before = newSky ? 0 : fix.satellitesInView;
        set |= ReadFields(t, kGsvCountField, fix);
        if (newSky) {
            for (auto& satellite : fix.satellites) satellite = GpsSatellite{};
            m_skyTalkers = 0;
            m_skyFill = 0;
        } else {
            fix.satellitesInView = static_cast<BYTE>(std::min(255, before + fix.satellitesInView));
        }
        // The group keeps room for the satellites it announces, so groups that interleave
        // do not write over each other.
        const size_t announced = static_cast<size_t>(fix.satellitesInView - before);
        m_skyTalkers |= bit;
        m_groupBase[talker] = m_skyFill;
        m_groupEnd[talker] = announced == 0 ? std::size(fix.satellites)
                                            : std::min(std::size(fix.satellites), m_skyFill + announced);
        m_skyFill = m_groupEnd[talker];
        m_openGroups |= bit;
    }
    if (message == messages) m_openGroups &= ~bit;
    m_cycle = m_openGroups == 0 ? 1 : 0;
    // The record holds twelve satellites: those beyond, or beyond the room of the group, are
    // not kept.
    const size_t base = m_groupBase[talker];
    for (size_t i = 0; i < kSatellitesPerGsv; ++i) {
        const size_t first = kGsvFirstSatelliteField + kSatellitesPerGsv * i;
        // A short last message has fewer than four satellites; nothing beyond its fields
        // (the checksum least of all) becomes one.
        if (first >= t.FieldCount()) break;
        const size_t entry = base + static_cast<size_t>(message - 1) * kSatellitesPerGsv + i;
        if (message < 1 || entry >= m_groupEnd[talker]) break;
        set |= ReadFields(t, kGsvSatelliteFields, fix, first, entry);
        fix.satellites[entry].system = SystemOf(talker, fix.satellites[entry].prn);
    }
    return set;
}

NmeaFieldMask GgaParser::Parse(GpsFix& fix) const {
    return ReadFields(*m_tokenizer, kGgaFields, fix);
}

NmeaFieldMask GsaParser::Parse(GpsFix& fix) {
    const NmeaTokenizer& t = *m_tokenizer;
    NmeaFieldMask set = ReadFields(t, kGsaFields, fix);
    // One digit; some receivers put a number of their own there ("3.3"), which names none.
    char idText[kFieldBuffer];
    t.Field(kGsaSystemField, idText, sizeof idText);
    const int systemId = idText[0] >= '1' && idText[0] <= '6' && idText[1] == 0 ? idText[0] - '0' : 0;
    BYTE prns[kUsedSlots];
    BYTE systems[kUsedSlots];
    SystemMask listed = 0;
    char text[kFieldBuffer];
    for (size_t i = 0; i < kUsedSlots; ++i) {
        t.Field(kGsaFirstPrnField + i, text, sizeof text);
        if (Given(text)) set |= kNmeaUsedPrns;
        const int prn = std::atoi(text);
        prns[i] = static_cast<BYTE>(prn);
        if (prn == 0) {
            systems[i] = kGnssGps;
        } else if (systemId != 0) {
            systems[i] = static_cast<BYTE>(systemId - 1);
        } else {
            systems[i] = SystemOf(t.TalkerIndex(), prn);
        }
        if (prns[i] != 0) listed |= SystemMask(1) << systems[i];
    }
    if (m_cycleSystems == kNoCycle || (m_cycleSystems & listed) != 0) {
        // A new fix: its list as the sentence gives it, empty slots and all.
        std::copy(std::begin(prns), std::end(prns), fix.usedPrns);
        std::copy(std::begin(systems), std::end(systems), fix.usedSystems);
        m_cycleSystems = listed;
        return set;
    }
    // Another constellation of the same fix: its satellites follow those listed so far, as many
    // as the slots hold.
    size_t slot = kUsedSlots;
    while (slot > 0 && fix.usedPrns[slot - 1] == 0) --slot;
    for (size_t i = 0; i < kUsedSlots && slot < kUsedSlots; ++i) {
        if (prns[i] == 0) continue;
        fix.usedPrns[slot] = prns[i];
        fix.usedSystems[slot] = systems[i];
        ++slot;
    }
    m_cycleSystems |= listed;
    return set;
}

NmeaDecoder::NmeaDecoder() {
    m_rmc.m_tokenizer = &m_tokenizer;
    m_gsv.m_tokenizer = &m_tokenizer;
    m_gga.m_tokenizer = &m_tokenizer;
    m_gsa.m_tokenizer = &m_tokenizer;
}

int NmeaDecoder::Decode(const char* text, size_t length, GpsFix& fix) {
    m_fieldsSet = 0;
    if (!m_tokenizer.Tokenize(text, length)) return 0;
    if (m_tokenizer.SentenceIs("RMC")) {
        m_gsa.EndCycle();  // a fix of its own, even when it is not decoded
        if (m_gsv.m_cycle == 0 && m_decodeGsvGga) return 0;
        m_sinceRmc = 0;
        m_fieldsSet = m_rmc.Parse(fix);
        return 1;
    }
    if (m_tokenizer.SentenceIs("GSV")) {
        if (!m_decodeGsvGga) return 0;
        CountNonRmc();
        m_fieldsSet = m_gsv.Parse(fix);
        return m_gsv.m_cycle;
    }
    if (m_tokenizer.SentenceIs("GGA")) {
        if (!m_decodeGsvGga) return 0;
        CountNonRmc();
        m_fieldsSet = m_gga.Parse(fix);
        return 1;
    }
    if (m_tokenizer.SentenceIs("GSA")) {
        CountNonRmc();
        m_fieldsSet = m_gsa.Parse(fix);
        return 1;
    }
    return 0;
}
