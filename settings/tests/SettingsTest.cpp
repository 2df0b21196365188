// Registry accessors, the settings table with the first-run rule, the encoded settings and the
// distance texts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformTestRoot.h"
#include "settings/DistanceText.h"
#include "settings/EncodedSettings.h"
#include "settings/RegistryAccess.h"
#include "settings/SettingsTable.h"
#include "winreg.h"
#include "wstr.h"

namespace {

// Fixture with helpers that look at the registry as stored. GoogleTest builds a new fixture object
// for each test, and the tests count on starting without stored settings: the first one reads
// defaults before it writes anything.
class SettingsTest : public ::testing::Test {
protected:
    // The value as stored, without the table's fallback; -1 when missing.
    long long StoredDword(const WCHAR* keyPath, const WCHAR* name) {
        // Goes through RegistryKey because ReadRegDword would fill in the default and hide a
        // missing value. The wider return type keeps -1 apart from every DWORD.
        RegistryKey key;
        DWORD value = 0;
        if (key.Open(HKEY_LOCAL_MACHINE, keyPath) != ERROR_SUCCESS) return -1;
        if (key.QueryDword(value, name) != ERROR_SUCCESS) return -1;
        return value;
    }
    std::u16string StoredString(const WCHAR* keyPath, const WCHAR* name) {
        // Missing and empty values both come back as an empty string, so a test that must tell
        // them apart needs another check.
        WCHAR text[512] = {};
        ReadRegString(m_accessor, keyPath, name, text, sizeof text);
        return text;
    }
    // Value names of a key in the order they were first written.
    std::vector<std::u16string> ValueOrder(const WCHAR* keyPath) {
        std::vector<std::u16string> names;
        RegistryKey key;
        if (key.Open(HKEY_LOCAL_MACHINE, keyPath) != ERROR_SUCCESS) return names;
        for (DWORD index = 0;; ++index) {
            WCHAR name[64];
            // Set again on each pass, since the call replaces the capacity with the length of the
            // name it found.
            DWORD length = 64;
            // The first error ends the list. Normally that is the end of the values, but a name of
            // 64 or more characters would also stop it.
            if (RegEnumValueW(key.Handle(), index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
                break;
            }
            names.emplace_back(name);
        }
        return names;
    }

    // Declared before the accessor, so it is destroyed after it.
    platform::ScopedDeviceRoot m_root;
    RegistryKey m_accessor;
};

TEST_F(SettingsTest, DwordsReadTheirDefaultOnlyWhenMissing) {
    // A setting the first run writes reads its default; one it does not, and any other value, 0.
    EXPECT_EQ(ReadRegDword(m_accessor, kGpsKeyPath, u"GPS_Baudrate"), 57600u);
    EXPECT_EQ(ReadRegDword(m_accessor, kOptionKeyPath, u"GPSModifiedLength"), 100u);
    // Resolved through the single speed-limit row: the 8 is parsed from the name and gives 40.
    EXPECT_EQ(ReadRegDword(m_accessor, kOptionKeyPath, u"PlaySoundNaviSpeed8"), 40u);
    // This setting is in the table, but not among those the first run writes.
    EXPECT_EQ(ReadRegDword(m_accessor, kInitKeyPath, u"NavViewScale"), 0u);
    // 64 is one past the last road class, and 08 in the next check is not how the writer spells
    // class 8. Both miss the table and read as 0.
    EXPECT_EQ(ReadRegDword(m_accessor, kOptionKeyPath, u"PlaySoundNaviSpeed64"), 0u);
    EXPECT_EQ(ReadRegDword(m_accessor, kOptionKeyPath, u"PlaySoundNaviSpeed08"), 0u);
    EXPECT_EQ(ReadRegDword(m_accessor, kMultilingualKeyPath, u"CodePage"), 0u);
    EXPECT_EQ(ReadRegDword(m_accessor, kInitKeyPath, u"GPS_Baudrate"), 0u);   // another key's name

    // 0 is the value that would betray a reader mistaking "stored as 0" for "missing", as the
    // default is 57600.
    WriteRegDword(m_accessor, kGpsKeyPath, u"GPS_Baudrate", 0);
    EXPECT_EQ(ReadRegDword(m_accessor, kGpsKeyPath, u"GPS_Baudrate"), 0u);   // a stored 0 is kept
    // A path outside the program's own keys: creating it also makes the levels between, and the
    // lower-case read shows that key and value names ignore letter case.
    WriteRegDword(m_accessor, u"SOFTWARE\\Other\\Deep", u"Count", 12);
    EXPECT_EQ(ReadRegDword(m_accessor, u"software\\other\\deep", u"count"), 12u);
}

TEST_F(SettingsTest, StringsLeaveTheBufferUntouchedWhenMissingOrTooLong) {
    WriteRegString(m_accessor, kInitKeyPath, u"UserStyleProfile", u"夜間.mb4");
    WCHAR buffer[8];
    // Marks all 8 units, so a write to the buffer shows up as a changed '#'.
    auto fill = [&buffer] {
        for (WCHAR& unit : buffer) unit = u'#';
    };

    fill();
    EXPECT_EQ(ReadRegString(m_accessor, kInitKeyPath, u"Missing", buffer, sizeof buffer), 0);
    EXPECT_EQ(buffer[0], u'#');
    fill();
    EXPECT_EQ(ReadRegString(m_accessor, u"SOFTWARE\\NoSuchKey", u"UserStyleProfile", buffer, sizeof buffer), 0);
    EXPECT_EQ(buffer[0], u'#');

    // Six units and the terminator: 14 bytes fit, 12 do not (nothing is cut).
    fill();
    // Refused by the size check: 14 bytes are stored and 12 offered.
    EXPECT_EQ(ReadRegString(m_accessor, kInitKeyPath, u"UserStyleProfile", buffer, 12), 0);
    for (WCHAR unit : buffer) EXPECT_EQ(unit, u'#');
    EXPECT_EQ(ReadRegString(m_accessor, kInitKeyPath, u"UserStyleProfile", buffer, 14), 1);
    EXPECT_EQ(std::u16string(buffer), u"夜間.mb4");
    // 14 bytes cover units 0 to 6. The last unit lies past the size given and must keep its mark.
    EXPECT_EQ(buffer[7], u'#');

    // The stored length counts the terminator.
    RegistryKey key;
    ASSERT_EQ(key.Open(HKEY_LOCAL_MACHINE, kInitKeyPath), ERROR_SUCCESS);
    DWORD type = 0;
    DWORD size = 0;
    // Asks the registry directly, because the accessors do not report the stored type and size.
    // Seven units of 2 bytes make 14.
    ASSERT_EQ(RegQueryValueExW(key.Handle(), u"UserStyleProfile", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(size, 14u);

    // A DWORD is not a string, and a string is not a DWORD.
    WriteRegDword(m_accessor, kInitKeyPath, u"MainMapFile", 5);
    fill();
    // The value exists but has the wrong type, which the caller sees the same way as a missing
    // one.
    EXPECT_EQ(ReadRegString(m_accessor, kInitKeyPath, u"MainMapFile", buffer, sizeof buffer), 0);
    EXPECT_EQ(buffer[0], u'#');
    WriteRegString(m_accessor, kGpsKeyPath, u"Sensitivity", u"9");
    // "9" with its terminator takes 4 bytes, just like a DWORD, so only the type check can refuse
    // it. The read then falls back to the default 3.
    EXPECT_EQ(ReadRegDword(m_accessor, kGpsKeyPath, u"Sensitivity"), 3u);
}

TEST_F(SettingsTest, RegistryKeyKeepsItsKeyWhenAnOpenFails) {
    RegistryKey key;
    ASSERT_EQ(key.Create(HKEY_LOCAL_MACHINE, kOptionKeyPath), ERROR_SUCCESS);
    ASSERT_EQ(key.SetDword(7, u"MeasureUnit"), ERROR_SUCCESS);
    // Kept to show that the failed open leaves the very same handle, not merely some open one.
    HKEY held = key.Handle();
    EXPECT_NE(key.Open(HKEY_LOCAL_MACHINE, u"SOFTWARE\\NoSuchKey"), ERROR_SUCCESS);
    EXPECT_EQ(key.Handle(), held);
    DWORD value = 0;
    EXPECT_EQ(key.QueryDword(value, u"MeasureUnit"), ERROR_SUCCESS);
    EXPECT_EQ(value, 7u);
    key.Close();
    EXPECT_FALSE(key.IsOpen());
    // Close cleared the handle, so the query stops at its null check and does not reach the
    // registry.
    EXPECT_NE(key.QueryDword(value, u"MeasureUnit"), ERROR_SUCCESS);
}

TEST_F(SettingsTest, FirstRunWritesOnlyWhenTheInstallModeIsNew) {
    struct Case {
        const char* name;
        const WCHAR* installMode;   // nullptr: not written
        bool writes;
    };
    // Letter case is ignored but the whole word must match, so "newer" fails although it begins
    // with "new".
    const Case cases[] = {
        {"new", u"new", true},   {"capitals", u"NEW", true}, {"mixed", u"New", true},
        {"run", u"Run", false},  {"longer", u"newer", false}, {"empty", u"", false},
        {"missing", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the defaults written by one case would still be there in the next, and the
        // cases that must write nothing would find a stored baud rate.
        platform::ClearRegistry();
        if (c.installMode != nullptr) WriteRegString(m_accessor, kRootKeyPath, u"InstallMode", c.installMode);
        EXPECT_EQ(WriteFirstRunDefaults(m_accessor), c.writes ? 1 : 0);
        // StoredDword is needed here: ReadRegDword would return 57600 in both outcomes.
        EXPECT_EQ(StoredDword(kGpsKeyPath, u"GPS_Baudrate"), c.writes ? 57600 : -1);
        if (c.writes) {
            EXPECT_EQ(StoredString(kRootKeyPath, u"InstallMode"), u"Run");
        }
        // A refused run must leave the mode as it was. In the missing case there is no text to
        // compare.
        if (!c.writes && c.installMode != nullptr) {
            EXPECT_EQ(StoredString(kRootKeyPath, u"InstallMode"), c.installMode);
        }
    }
}

TEST_F(SettingsTest, FirstRunWritesEveryDefaultInOrderOnce) {
    WriteRegString(m_accessor, kRootKeyPath, u"InstallMode", u"new");
    WriteRegString(m_accessor, kRootKeyPath, u"InstallPath", u"\\Program Files\\TarvomaQ37");
    WriteRegString(m_accessor, kOptionKeyPath, u"Greeting", u"你好");
    // Stored beforehand with a value other than the default 7, to show below that the first run
    // overwrites it.
    WriteRegDword(m_accessor, kGpsKeyPath, u"GPS_ComIndex", 3);
    ASSERT_EQ(WriteFirstRunDefaults(m_accessor), 1);

    for (const auto& setting : SettingsTable()) {
        // The speed-limit row is left out because its name lacks the class number; its values are
        // checked below.
        if (!setting.writtenAtFirstRun || setting.type != SettingType::Dword) continue;
        SCOPED_TRACE(Utf16ToUtf8(setting.name));
        EXPECT_EQ(StoredDword(SettingKeyPath(setting.key), setting.name), setting.defaultValue);
    }
    struct Limit {
        int roadClass;
        DWORD kmh;
    };
    // Covers the classes with a limit of their own, and 2, 12 and 63 from those that share 60. For
    // 7, 8 and 11 this also shows that the second write wins over the 60 stored first.
    for (const Limit& limit : {Limit{0, 105}, Limit{1, 80}, Limit{2, 60}, Limit{7, 50}, Limit{8, 40}, Limit{11, 50},
                               Limit{12, 60}, Limit{63, 60}}) {
        WCHAR name[32];
        WFormat(name, 32, u"PlaySoundNaviSpeed%d", limit.roadClass);
        // The raw value is checked first, as the reader alone would give the same number from the
        // defaults even if nothing had been written.
        EXPECT_EQ(StoredDword(kOptionKeyPath, name), limit.kmh) << limit.roadClass;
        EXPECT_EQ(ReadNaviSpeedLimit(m_accessor, limit.roadClass), limit.kmh) << limit.roadClass;
    }
    // The loop over the classes must stop at 63.
    EXPECT_EQ(StoredDword(kOptionKeyPath, u"PlaySoundNaviSpeed64"), -1);
    // The installer's values that are not defaults stay; defaults replace what was there.
    EXPECT_EQ(StoredString(kRootKeyPath, u"InstallPath"), u"\\Program Files\\TarvomaQ37");
    EXPECT_EQ(StoredString(kOptionKeyPath, u"Greeting"), u"你好");
    EXPECT_EQ(StoredDword(kGpsKeyPath, u"GPS_ComIndex"), 7);
    // Rows not marked for the first run stay unwritten, even though a read would return 0 for
    // them.
    EXPECT_EQ(StoredDword(kInitKeyPath, u"NavViewScale"), -1);

    // The Option key's values in the order they were written (the Greeting came first).
    std::vector<std::u16string> order = ValueOrder(kOptionKeyPath);
    ASSERT_GE(order.size(), 20u);
    EXPECT_EQ(order[0], u"Greeting");
    EXPECT_EQ(order[1], u"SystemLang");
    EXPECT_EQ(order[14], u"VoiceLang");
    // In the table PlaySound stands between these two, but it belongs to the Init key and so takes
    // no place here.
    EXPECT_EQ(order[15], u"EnableWaveVolumeCtrl");
    EXPECT_EQ(order[16], u"PlaySoundNaviSpeed0");
    // The 64 limits fill places 16 to 79. Writing 7, 8 and 11 a second time changes their values,
    // not their places.
    EXPECT_EQ(order[16 + 64], u"TrafficeNaviApply");
    EXPECT_EQ(order.back(), u"FuzzyLearningEnabled");

    // Once run, never again.
    WriteRegDword(m_accessor, kGpsKeyPath, u"GPS_Baudrate", 4800);
    EXPECT_EQ(WriteFirstRunDefaults(m_accessor), 0);
    EXPECT_EQ(StoredDword(kGpsKeyPath, u"GPS_Baudrate"), 4800);
}

TEST_F(SettingsTest, PoiLayerListIsCommaTerminatedDecimals) {
    BYTE table[kPoiLayerCount] = {};
    table[0] = 1;
    table[2] = 255;
    table[63] = 7;
    WritePoiLayerDefine(m_accessor, table);
    std::u16string stored = StoredString(kOptionKeyPath, u"POILayerDefine");
    // The pieces "1,", "0," and "255," make the 8 characters compared.
    EXPECT_EQ(stored.substr(0, 8), u"1,0,255,");
    // Entries 62 and 63, with the comma that also follows the last number.
    EXPECT_EQ(stored.substr(stored.size() - 4), u"0,7,");

    // Left without values on purpose: the reader has to fill all 64 entries itself.
    BYTE read[kPoiLayerCount];
    ReadPoiLayerDefine(m_accessor, read);
    EXPECT_EQ(std::vector<BYTE>(read, read + kPoiLayerCount), std::vector<BYTE>(table, table + kPoiLayerCount));

    WriteRegString(m_accessor, kOptionKeyPath, u"POILayerDefine", u"1,0,1");
    // The 9s would remain in entries 3 to 63 if the reader did not clear the table first.
    for (BYTE& entry : read) entry = 9;
    ReadPoiLayerDefine(m_accessor, read);
    std::vector<BYTE> expected(kPoiLayerCount, 0);
    expected[0] = 1;
    expected[2] = 1;
    EXPECT_EQ(std::vector<BYTE>(read, read + kPoiLayerCount), expected);

    // The longest list written (64 three-digit entries, 256 characters) reads back whole.
    BYTE wide[kPoiLayerCount];
    // Gives 100 to 163, all three digits wide: 64 * 4 = 256 characters, which with the terminator
    // just fit the reader's text of 257 units.
    for (int i = 0; i < kPoiLayerCount; ++i) wide[i] = static_cast<BYTE>(100 + i);
    WritePoiLayerDefine(m_accessor, wide);
    EXPECT_EQ(StoredString(kOptionKeyPath, u"POILayerDefine").size(), 256u);
    ReadPoiLayerDefine(m_accessor, read);
    EXPECT_EQ(std::vector<BYTE>(read, read + kPoiLayerCount), std::vector<BYTE>(wide, wide + kPoiLayerCount));

    // More than 64 pieces: the rest is ignored. Missing: all 0.
    std::u16string many;
    // 140 characters fit the reader's text, so it is the entry limit that ends the reading, not
    // the buffer size.
    for (int i = 0; i < 70; ++i) many += u"2,";
    WriteRegString(m_accessor, kOptionKeyPath, u"POILayerDefine", many.c_str());
    ReadPoiLayerDefine(m_accessor, read);
    EXPECT_EQ(std::vector<BYTE>(read, read + kPoiLayerCount), std::vector<BYTE>(kPoiLayerCount, 2));
    // Removes the list, so the 2s read before must give way to zeros.
    platform::ClearRegistry();
    ReadPoiLayerDefine(m_accessor, read);
    EXPECT_EQ(std::vector<BYTE>(read, read + kPoiLayerCount), expected = std::vector<BYTE>(kPoiLayerCount, 0));
}

TEST_F(SettingsTest, DistanceTextsFollowTheMeasureUnit) {
    struct Case {
        DWORD unit;
        int metres;
        const char16_t* spaced;
        const char16_t* compact;
        const char16_t* number;
        const char16_t* unitText;
        const char16_t* bare;
    };
    // The rows sit at the points where a format changes. 157 m stays whole in the full text but
    // drops to 157 / 10 * 10 = 150 in the split one. 9990 m is cut to 9.99 in the first and
    // rounded to 10.0 in the second. 199 and 200 m lie on the two sides of the change from feet to
    // miles, while the bare number is in miles for both.
    const Case cases[] = {
        {0, 0, u"0 m", u"0m", u"0", u"m", u"0.0"},
        {0, 99, u"99 m", u"99m", u"99", u"m", u"0.1"},
        {0, 157, u"157 m", u"157m", u"150", u"m", u"0.2"},
        {0, 999, u"999 m", u"999m", u"990", u"m", u"1.0"},
        {0, 1000, u"1 km", u"1km", u"1.0", u"km", u"1.0"},
        {0, 1500, u"1.50 km", u"1.50km", u"1.5", u"km", u"1.5"},
        {0, 9990, u"9.99 km", u"9.99km", u"10.0", u"km", u"10.0"},
        {0, 10500, u"10.5 km", u"10.5km", u"10", u"km", u"10"},
        {0, 100500, u"100.5 km", u"100.5km", u"100", u"km", u"100"},
        {0, 101500, u"101 km", u"101km", u"101", u"km", u"101"},
        {1, 199, u"652 feet", u"652ft", u"652", u"ft", u"0.12"},
        {1, 200, u"0.12 miles", u"0.12mi", u"0.12", u"mi", u"0.12"},
        {1, 16093, u"10.00 miles", u"10.00mi", u"10.00", u"mi", u"10.00"},
        {2, 1500, u"1.50 km", u"1.50km", u"1.5", u"km", u"1.5"},   // other values are metric
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.unit) + " / " + std::to_string(c.metres));
        // The formatters read the unit at each call, so storing it is enough to switch them.
        WriteRegDword(m_accessor, kOptionKeyPath, u"MeasureUnit", c.unit);
        WCHAR text[32];
        // One unit longer than the 3 the split function may use; the last mark shows a write
        // beyond them.
        WCHAR unit[4] = {u'#', u'#', u'#', u'#'};
        FormatDistance(m_accessor, c.metres, text, 32, true);
        EXPECT_EQ(std::u16string(text), c.spaced);
        FormatDistance(m_accessor, c.metres, text, 32, false);
        EXPECT_EQ(std::u16string(text), c.compact);
        FormatDistanceSplit(m_accessor, c.metres, text, 32, unit);
        EXPECT_EQ(std::u16string(text), c.number);
        EXPECT_EQ(std::u16string(unit), c.unitText);
        EXPECT_EQ(unit[3], u'#');
        FormatDistanceNumber(m_accessor, c.metres, text, 32);
        EXPECT_EQ(std::u16string(text), c.bare);
    }
    // A short buffer gets the text cut and terminated.
    WriteRegDword(m_accessor, kOptionKeyPath, u"MeasureUnit", 0);
    WCHAR small[5] = {u'#', u'#', u'#', u'#', u'#'};
    // The size given is 4 of the 5 units: "1.50 km" keeps three characters and the terminator, and
    // the fifth unit must stay marked.
    FormatDistance(m_accessor, 1500, small, 4, true);
    EXPECT_EQ(std::u16string(small), u"1.5");
    EXPECT_EQ(small[4], u'#');
}

}  // namespace
