/*
 * Translates between plain values and their registry form under the Option key: a byte table
 * becomes one comma-separated text, and a road class becomes part of a value name. Reading and
 * writing share the same names and go through the registry accessors.
 */
#include "settings/EncodedSettings.h"

#include "settings/RegistryAccess.h"
#include "wstr.h"

namespace {

constexpr const WCHAR* kPoiLayerDefine = u"POILayerDefine";
// The stored list is read into a buffer that holds the longest list written: "255," for each
// of the 64 tables and the terminator.
constexpr size_t kPoiLayerTextChars = kPoiLayerCount * 4 + 1;

void SpeedLimitName(int roadClass, WCHAR (&name)[32]) {
    WFormat(name, 32, u"PlaySoundNaviSpeed%d", roadClass);
}

}  // namespace

void WritePoiLayerDefine(RegistryKey& accessor, const BYTE (&table)[kPoiLayerCount]) {
    WCHAR text[kPoiLayerTextChars] = {};
    for (BYTE entry : table) {
        WCHAR piece[8];
        WFormat(piece, 8, u"%d,", static_cast<int>(entry));
        WStrCat(text, sizeof text / sizeof text[0], piece);
    }
    WriteRegString(accessor, kOptionKeyPath, kPoiLayerDefine, text);
}

void ReadPoiLayerDefine(RegistryKey& accessor, BYTE (&table)[kPoiLayerCount]) {
    for (BYTE& entry : table) entry = 0;
    WCHAR text[kPoiLayerTextChars] = {};
    // A missing or too long list leaves the text empty, so the table stays all 0.
    ReadRegString(accessor, kOptionKeyPath, kPoiLayerDefine, text, sizeof text);
    const WCHAR* piece = text;
    for (int index = 0; index < kPoiLayerCount && *piece != 0; ++index) {
        table[index] = static_cast<BYTE>(WStrToLong(piece));
        // The piece is stored before the comma is looked for, so "1,0,1" still fills entry 2
        // although no comma follows it.
        const WCHAR* comma = WStrChr(piece, u',');
        if (comma == nullptr) break;
        piece = comma + 1;
    }
}

DWORD ReadNaviSpeedLimit(RegistryKey& accessor, int roadClass) {
    WCHAR name[32];
    SpeedLimitName(roadClass, name);
    // A class without a stored limit reads as its table default, such as 40 for class 8.
    return ReadRegDword(accessor, kOptionKeyPath, name);
}

void WriteNaviSpeedLimit(RegistryKey& accessor, int roadClass, DWORD kmh) {
    WCHAR name[32];
    SpeedLimitName(roadClass, name);
    WriteRegDword(accessor, kOptionKeyPath, name, kmh);
}
