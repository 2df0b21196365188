#pragma once
// Decodes accepted NMEA sentences (RMC, GSA, and while asked GSV and GGA) into a GpsFix, from
// GPS receivers and from multi-constellation (GNSS) ones alike.

#include <atomic>
#include <cstddef>

#include "gps/GpsFix.h"
#include "gps/NmeaTokenizer.h"
#include "wintypes.h"

// Decimal text as the receivers write it: an optional sign, digits, a '.' (a second one is
// ignored); any other character makes the value 0.0.
double ParseDecimal(const char* text);
// ddmm.mmmm (or dddmm.mmmm) into degrees, whole minutes and seconds.
void SplitNmeaAngle(const char* text, double& degrees, double& minutes, double& seconds);

// The parts of a GpsFix a sentence set from its fields, one bit each. A field the sentence
// leaves empty sets nothing, even where the record then holds 0 for it; an RMC position of 0
// is no position and sets nothing either.
using NmeaFieldMask = DWORD;
enum NmeaField : NmeaFieldMask {
    kNmeaTime = 1u << 0,
    kNmeaDate = 1u << 1,
    kNmeaStatus = 1u << 2,
    kNmeaLatitude = 1u << 3,  // raw value, degrees, minutes and seconds
    kNmeaLatitudeHemisphere = 1u << 4,
    kNmeaLongitude = 1u << 5,
    kNmeaLongitudeHemisphere = 1u << 6,
    kNmeaSpeed = 1u << 7,
    kNmeaCourse = 1u << 8,
    kNmeaHdop = 1u << 9,
    kNmeaAltitude = 1u << 10,
    kNmeaFixMode = 1u << 11,
    kNmeaUsedPrns = 1u << 12,  // any of the twelve slots
    kNmeaPdop = 1u << 13,
    kNmeaSatellitesInView = 1u << 14,
    kNmeaSatellites = 1u << 15,  // any part of a satellite-in-view entry
};

// Each parser reads the fields of its sentence through a table of field indexes and returns
// the parts of the record it set.
class RmcParser {
public:
    const NmeaTokenizer* m_tokenizer = nullptr;
    NmeaFieldMask Parse(GpsFix& fix) const;
};

// Each constellation (talker) sends a group of GSV messages of its own; the groups of one
// moment make up one sky in the record's twelve satellite entries, in the order they come.
class GsvParser {
public:
    const NmeaTokenizer* m_tokenizer = nullptr;
    // 0 from the first message of a satellite group to its last, else 1; while the groups of
    // several constellations interleave, 0 until every one begun has ended.
    WORD m_cycle = 1;
    NmeaFieldMask Parse(GpsFix& fix);

private:
    using TalkerMask = unsigned;
    TalkerMask m_openGroups = 0;  // talkers whose group has begun and not ended
    TalkerMask m_skyTalkers = 0;  // talkers whose group is part of the sky being collected
    size_t m_skyFill = 0;         // entries the sky's groups have used so far
    // Each talker's group: its first entry and the end of its room (all twelve until its
    // first message says how many it has).
    size_t m_groupBase[NmeaTokenizer::kTalkerCount] = {};
    size_t m_groupEnd[NmeaTokenizer::kTalkerCount] = {12, 12, 12, 12, 12, 12};
};

class GgaParser {
public:
    const NmeaTokenizer* m_tokenizer = nullptr;
    NmeaFieldMask Parse(GpsFix& fix) const;
};

// A multi-constellation receiver sends one GSA per constellation for each fix: the used lists
// of one cycle (the GSAs up to the next RMC, or up to a constellation heard again) are merged
// into the record's twelve slots. The first GSA of a cycle sets all twelve slots as it lists
// them, so a GPS-only receiver's record is its one GSA.
class GsaParser {
public:
    const NmeaTokenizer* m_tokenizer = nullptr;
    NmeaFieldMask Parse(GpsFix& fix);
    // The fix's GSAs are over: the next one begins a new used list.
    void EndCycle() { m_cycleSystems = kNoCycle; }

private:
    using SystemMask = unsigned;
    static constexpr SystemMask kNoCycle = ~SystemMask(0);
    SystemMask m_cycleSystems = kNoCycle;  // constellations merged in this cycle
};

class NmeaDecoder {
public:
    NmeaDecoder();
    virtual ~NmeaDecoder() = default;
    // The parsers point into this decoder's own tokenizer: a copy would read the sentences of
    // the decoder it was copied from.
    NmeaDecoder(const NmeaDecoder&) = delete;
    NmeaDecoder& operator=(const NmeaDecoder&) = delete;

    // 1 (or the GSV cycle word) when the sentence was accepted and decoded into `fix`, else 0.
    int Decode(const char* text, size_t length, GpsFix& fix);
    // What the last call of Decode set in its record (0 when it decoded nothing).
    NmeaFieldMask FieldsSet() const { return m_fieldsSet; }

    void SetDecodeGsvGga(bool on) { m_decodeGsvGga = on ? 1 : 0; }

protected:
    RmcParser m_rmc;
    GsvParser m_gsv;
    GgaParser m_gga;
    GsaParser m_gsa;
    // Switched by the UI thread while a reader thread decodes.
    std::atomic<BYTE> m_decodeGsvGga{0};
    // Sentences decoded since the last RMC; it stops at 255 rather than wrap back to 0, which
    // would count as a fresh RMC and publish a stale record.
    BYTE m_sinceRmc = 0;
    BYTE m_firstPublicationPending = 1;
    NmeaTokenizer m_tokenizer;

private:
    void CountNonRmc() {
        if (m_sinceRmc < 255) ++m_sinceRmc;
    }

    NmeaFieldMask m_fieldsSet = 0;
};
