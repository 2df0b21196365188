#include "gps/NmeaDecoder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kFieldBuffer = NmeaTokenizer::kMaxFieldLength + 8;

// Reads "%2d%2d%2d" into three fields; fields the text does not reach stay as they were.
void ReadTriple(const char* text, WORD& first, WORD& second, WORD& third) {
    int a = first, b = second, c = third;
    std::sscanf(text, "%2d%2d%2d", &a, &b, &c);
    first = static_cast<WORD>(a);
    second = static_cast<WORD>(b);
    third = static_cast<WORD>(c);
}

int FieldInt(const NmeaTokenizer& t, size_t n) {
    char text[kFieldBuffer];
    t.Field(n, text, sizeof text);
    return std::atoi(text);
}

double FieldDecimal(const NmeaTokenizer& t, size_t n) {
    char text[kFieldBuffer];
    t.Field(n, text, sizeof text);
    return ParseDecimal(text);
}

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

int RmcParser::Parse(GpsFix& fix) const {
    const NmeaTokenizer& t = *m_tokenizer;
    char text[kFieldBuffer];
    t.Field(1, text, sizeof text);
    ReadTriple(text, fix.utcTime.wHour, fix.utcTime.wMinute, fix.utcTime.wSecond);
    t.Field(9, text, sizeof text);
    ReadTriple(text, fix.utcTime.wDay, fix.utcTime.wMonth, fix.utcTime.wYear);
    if (fix.utcTime.wYear < 2000) fix.utcTime.wYear = static_cast<WORD>(fix.utcTime.wYear + 2000);
    fix.latitudeHemisphere = t.FirstChar(4);
    fix.longitudeHemisphere = t.FirstChar(6);
    t.Field(5, text, sizeof text);
    double longitude = ParseDecimal(text);
    if (longitude != 0.0) {
        fix.longitudeRaw = longitude;
        SplitNmeaAngle(text, fix.longitudeDegrees, fix.longitudeMinutes, fix.longitudeSeconds);
    }
    t.Field(3, text, sizeof text);
    double latitude = ParseDecimal(text);
    if (latitude != 0.0) {
        fix.latitudeRaw = latitude;
        SplitNmeaAngle(text, fix.latitudeDegrees, fix.latitudeMinutes, fix.latitudeSeconds);
    }
    fix.status = t.FirstChar(2);
    fix.speedKnots = FieldDecimal(t, 7);
    // Whole degrees, the fraction cut off. A field of 56 digits is no course: it is bounded
    // before the conversion, which would otherwise be undefined.
    double course = FieldDecimal(t, 8);
    if (course > 65535.0 || course < -65535.0) course = 0.0;
    fix.course = static_cast<WORD>(static_cast<long>(course));
    return 1;
}

int GsvParser::Parse(GpsFix& fix) {
    const NmeaTokenizer& t = *m_tokenizer;
    int messages = FieldInt(t, 1);
    int message = FieldInt(t, 2);
    int inView = FieldInt(t, 3);
    if (message == 0) return 0;
    if (message == 1) {
        fix.satellitesInView = static_cast<BYTE>(inView);
        for (auto& satellite : fix.satellites) satellite = GpsSatellite{};
        m_cycle = 0;
    }
    if (message == messages) m_cycle = 1;
    if (message >= 1 && message <= 3) {
        for (size_t i = 0; i < 4; ++i) {
            const size_t first = 4 + 4 * i;
            // A short last message has fewer than four satellites; nothing beyond its fields
            // (the checksum least of all) becomes one.
            if (first >= t.FieldCount()) break;
            GpsSatellite& satellite = fix.satellites[static_cast<size_t>(message - 1) * 4 + i];
            satellite.prn = static_cast<BYTE>(FieldInt(t, first));
            satellite.elevation = static_cast<BYTE>(FieldInt(t, first + 1));
            satellite.azimuth = static_cast<WORD>(FieldInt(t, first + 2));
            satellite.snr = static_cast<BYTE>(FieldInt(t, first + 3));
        }
    }
    return m_cycle;
}

int GgaParser::Parse(GpsFix& fix) const {
    fix.hdop = FieldDecimal(*m_tokenizer, 8);
    fix.altitude = FieldDecimal(*m_tokenizer, 9);
    return 1;
}

int GsaParser::Parse(GpsFix& fix) const {
    const NmeaTokenizer& t = *m_tokenizer;
    fix.fixMode = t.FirstChar(2);
    for (size_t i = 0; i < 12; ++i) fix.usedPrns[i] = static_cast<BYTE>(FieldInt(t, 3 + i));
    fix.pdop = FieldDecimal(t, 15);
    return 1;
}

NmeaDecoder::NmeaDecoder() {
    m_rmc.m_tokenizer = &m_tokenizer;
    m_gsv.m_tokenizer = &m_tokenizer;
    m_gga.m_tokenizer = &m_tokenizer;
    m_gsa.m_tokenizer = &m_tokenizer;
}

int NmeaDecoder::Decode(const char* text, size_t length, GpsFix& fix) {
    if (!m_tokenizer.Tokenize(text, length)) return 0;
    if (m_tokenizer.FieldIs(0, "GPRMC")) {
        if (m_gsv.m_cycle == 0 && m_decodeGsvGga) return 0;
        m_sinceRmc = 0;
        return m_rmc.Parse(fix);
    }
    if (m_tokenizer.FieldIs(0, "GPGSV")) {
        if (!m_decodeGsvGga) return 0;
        CountNonRmc();
        m_gsv.Parse(fix);
        return m_gsv.m_cycle;
    }
    if (m_tokenizer.FieldIs(0, "GPGGA")) {
        if (!m_decodeGsvGga) return 0;
        CountNonRmc();
        return m_gga.Parse(fix);
    }
    if (m_tokenizer.FieldIs(0, "GPGSA")) {
        CountNonRmc();
        return m_gsa.Parse(fix);
    }
    return 0;
}
