#pragma once
// Decodes accepted NMEA sentences (RMC, GSA, and while asked GSV and GGA) into a GpsFix.

#include <cstddef>

#include "gps/GpsFix.h"
#include "gps/NmeaTokenizer.h"
#include "wintypes.h"

// Decimal text as the receivers write it: an optional sign, digits, a '.' (a second one is
// ignored); any other character makes the value 0.0.
double ParseDecimal(const char* text);
// ddmm.mmmm (or dddmm.mmmm) into degrees, whole minutes and seconds.
void SplitNmeaAngle(const char* text, double& degrees, double& minutes, double& seconds);

class RmcParser {
public:
    const NmeaTokenizer* m_tokenizer = nullptr;
    int Parse(GpsFix& fix) const;
};

class GsvParser {
public:
    const NmeaTokenizer* m_tokenizer = nullptr;
    // 0 from the first message of a satellite group to its last, else 1.
    WORD m_cycle = 1;
    int Parse(GpsFix& fix);
};

class GgaParser {
public:
    const NmeaTokenizer* m_tokenizer = nullptr;
    int Parse(GpsFix& fix) const;
};

class GsaParser {
public:
    const NmeaTokenizer* m_tokenizer = nullptr;
    int Parse(GpsFix& fix) const;
};

class NmeaDecoder {
public:
    NmeaDecoder();
    virtual ~NmeaDecoder() = default;

    // 1 (or the GSV cycle word) when the sentence was accepted and decoded into `fix`, else 0.
    int Decode(const char* text, size_t length, GpsFix& fix);

    void SetDecodeGsvGga(bool on) { m_decodeGsvGga = on ? 1 : 0; }

protected:
    RmcParser m_rmc;
    GsvParser m_gsv;
    GgaParser m_gga;
    GsaParser m_gsa;
    BYTE m_decodeGsvGga = 0;
    // Sentences decoded since the last RMC; it stops at 255 rather than wrap back to 0, which
    // would count as a fresh RMC and publish a stale record.
    BYTE m_sinceRmc = 0;
    BYTE m_firstPublicationPending = 1;
    NmeaTokenizer m_tokenizer;

private:
    void CountNonRmc() {
        if (m_sinceRmc < 255) ++m_sinceRmc;
    }
};
