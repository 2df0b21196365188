/*
 * Drives the registry calls from two sides: through the API itself and through the text file that
 * holds the keys on the host. Each test sets up a ScopedDeviceRoot first, and its HostPath gives
 * the place of that file, so a test can read what a write left there or lay down text of its own.
 * ReloadRegistry joins the two sides: tests call it after writing the file by hand, and before
 * checking that a value outlived a save. The helpers check their own calls with EXPECT, so a
 * failed step inside them is reported but does not stop the test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "PlatformHost.h"
#include "PlatformTestRoot.h"
#include "winreg.h"
#include "wstr.h"

namespace {

const WCHAR kAppKey[] = u"SOFTWARE\\Apps\\Quellon TarvomaQ37";

// Opened in binary so that line ends arrive as they are stored, which matters where two readings
// are compared. A file that cannot be opened gives an empty string.
std::string ReadHostFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Creating a key that exists already just opens it; the tests use this to get at keys loaded from
// the file. The caller closes the handle.
HKEY CreateKey(const WCHAR* path) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, 0, nullptr, &key, &disposition), ERROR_SUCCESS);
    return key;
}

void SetDword(HKEY key, const WCHAR* name, DWORD value) {
    EXPECT_EQ(RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4), ERROR_SUCCESS);
}

void SetString(HKEY key, const WCHAR* name, const WCHAR* text) {
    // The size counts bytes and includes the terminator: "new" takes (3 + 1) * 2 = 8.
    DWORD bytes = static_cast<DWORD>((WStrLen(text) + 1) * 2);
    EXPECT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), bytes), ERROR_SUCCESS);
}

TEST(CoreRegistry, ValuesSurviveTheFileAndReadAsTheDeviceDid) {
    platform::ScopedDeviceRoot root;
    HKEY key = CreateKey(u"SOFTWARE\\Apps\\Quellon TarvomaQ37\\Init");
    SetDword(key, u"NavViewGisX", 121517000);
    // Backslashes, quotes and Chinese characters in one value put both the escaping and the
    // encoding of the file to the test.
    SetString(key, u"MainMapFile", u"\\Storage Card\\台灣 \"全島\".Q37");
    SetString(key, u"", u"default");
    RegCloseKey(key);

    std::string text = ReadHostFile(root.HostPath(platform::kRegistryFileName));
    // A search backwards from position 0 can match at the very start alone, so this asks whether
    // the file begins with the header.
    EXPECT_EQ(text.rfind("Windows Registry Editor Version 5.00\n", 0), 0u);
    EXPECT_NE(text.find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Apps\\Quellon TarvomaQ37\\Init]"), std::string::npos);
    // 121517000 is 0x073E33C8, written as eight lower-case hex digits.
    EXPECT_NE(text.find("\"NavViewGisX\"=dword:073e33c8"), std::string::npos);

    ASSERT_TRUE(platform::ReloadRegistry());
    // The path differs in case from the one created, as does the value name in the query below:
    // both are matched without regard to case.
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"software\\apps\\quellon tarvomaq37\\INIT", 0, 0, &key), ERROR_SUCCESS);
    DWORD value = 0, size = 4, type = 0;
    EXPECT_EQ(RegQueryValueExW(key, u"navviewgisx", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(value, 121517000u);

    WCHAR path[64] = {};
    // The size goes in as the room in bytes and comes out as the bytes the value takes, so it is
    // set again before each query.
    size = sizeof path;
    EXPECT_EQ(RegQueryValueExW(key, u"MainMapFile", nullptr, &type, reinterpret_cast<BYTE*>(path), &size), ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(path), u"\\Storage Card\\台灣 \"全島\".Q37");
    // The text has 25 characters, so with its terminator it takes 26 * 2 = 52 bytes.
    EXPECT_EQ(size, (WStrLen(path) + 1) * 2);

    // Too small: ERROR_MORE_DATA, the buffer untouched, the size needed reported.
    WCHAR small[4] = {u'k', u'e', u'e', u'p'};
    // Room for 8 bytes against the 52 needed.
    size = sizeof small;
    EXPECT_EQ(RegQueryValueExW(key, u"MainMapFile", nullptr, nullptr, reinterpret_cast<BYTE*>(small), &size), ERROR_MORE_DATA);
    EXPECT_EQ(small[0], u'k');
    EXPECT_EQ(size, (WStrLen(path) + 1) * 2);
    // A string read as a DWORD does not fit either: the DWORD stays as it was.
    value = 0;
    size = 4;
    EXPECT_NE(RegQueryValueExW(key, u"MainMapFile", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
    EXPECT_EQ(value, 0u);
    // Missing value: untouched.
    value = 55;
    size = 4;
    EXPECT_EQ(RegQueryValueExW(key, u"Nothing", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(value, 55u);
    // The default value has the empty name.
    size = sizeof path;
    EXPECT_EQ(RegQueryValueExW(key, u"", nullptr, nullptr, reinterpret_cast<BYTE*>(path), &size), ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(path), u"default");
    RegCloseKey(key);

    // Values on the root itself and values of a wide custom type survive the file too.
    SetDword(HKEY_LOCAL_MACHINE, u"AtRoot", 7);
    // The type given below needs 17 bits, so one cut to 16 would come back as 0x2345. Three bytes
    // show that the length is not rounded up, and 0xFF that a high byte passes unchanged.
    const BYTE raw[3] = {1, 2, 0xFF};
    ASSERT_EQ(RegSetValueExW(HKEY_LOCAL_MACHINE, u"Custom", 0, 0x12345u, raw, 3), ERROR_SUCCESS);
    ASSERT_TRUE(platform::ReloadRegistry());
    value = 0;
    size = 4;
    EXPECT_EQ(RegQueryValueExW(HKEY_LOCAL_MACHINE, u"AtRoot", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(value, 7u);
    BYTE back[8] = {};
    size = sizeof back;
    EXPECT_EQ(RegQueryValueExW(HKEY_LOCAL_MACHINE, u"Custom", nullptr, &type, back, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, 0x12345u);
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(back[2], 0xFF);
}

TEST(CoreRegistry, EnumerationKeepsCreationOrderAndEnds) {
    platform::ScopedDeviceRoot root;
    // The names are made out of numeric order, so a sorted listing would give 03,10,22 and fail
    // the check below.
    for (const WCHAR* name : {u"Drivers\\Active\\22", u"Drivers\\Active\\03", u"Drivers\\Active\\10"}) RegCloseKey(CreateKey(name));
    HKEY active;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Drivers\\Active", 0, 0, &active), ERROR_SUCCESS);
    std::u16string order;
    WCHAR name[32];
    DWORD index = 0;
    for (;; ++index) {
        // The length is in and out: the call replaces the room with the length of the name found,
        // so it must be reset on each pass.
        DWORD length = 32;
        if (RegEnumKeyExW(active, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        order += name;
        order += u',';
    }
    EXPECT_EQ(order, u"22,03,10,");
    // The break skips the increment, so the index rests on the first one that failed, which equals
    // the number of subkeys.
    EXPECT_EQ(index, 3u);
    RegCloseKey(active);
    HKEY missing;
    // Opening does not create: BuiltIn was not made, although its parent exists.
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Drivers\\BuiltIn", 0, 0, &missing), ERROR_FILE_NOT_FOUND);
}

TEST(CoreRegistry, HandEditedFileLoadsAndAFailedWriteKeepsTheOldFile) {
    platform::ScopedDeviceRoot root;
    // The stream is a temporary and closes at the end of this statement, so the whole text is on
    // disk before the reload. CRLF line ends, a comment, a line without an equals sign and a key
    // under another root must not make the load fail.
    std::ofstream(root.HostPath(platform::kRegistryFileName))
        << "Windows Registry Editor Version 5.00\r\n\r\n"
           "; written by hand\r\n"
           "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Apps\\Quellon TarvomaQ37\\Init]\r\n"
           "\"InstallMode\"=\"new\"\r\n"
           "\"GPSAutoScale\"=dword:00000001\r\n"
           "\"Broken line without equals\r\n"
           "[HKEY_CURRENT_USER\\Ignored]\r\n"
           "\"X\"=dword:1\r\n";
    ASSERT_TRUE(platform::ReloadRegistry());
    HKEY key;
    // The file names just the Init key below this one, so opening the parent shows that loading a
    // key also makes the keys above it.
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kAppKey, 0, 0, &key), ERROR_SUCCESS);
    RegCloseKey(key);
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Apps\\Quellon TarvomaQ37\\Init", 0, 0, &key), ERROR_SUCCESS);
    WCHAR mode[8] = {};
    DWORD size = sizeof mode;
    EXPECT_EQ(RegQueryValueExW(key, u"InstallMode", nullptr, nullptr, reinterpret_cast<BYTE*>(mode), &size), ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(mode), u"new");

    // A write that cannot reach the disk reports failure and leaves the old file whole.
    std::string before = ReadHostFile(root.HostPath(platform::kRegistryFileName));
    // A directory under this name stands where the save puts its new text before replacing the
    // registry file, so the save fails before the old file is touched.
    std::filesystem::create_directory(root.HostPath(std::string(platform::kRegistryFileName) + ".tmp"));
    // Differs from the 1 in the file, so that there is a change to save; a write that changed
    // nothing could succeed without the disk.
    DWORD one = 2;
    EXPECT_NE(RegSetValueExW(key, u"GPSAutoScale", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), ERROR_SUCCESS);
    EXPECT_EQ(ReadHostFile(root.HostPath(platform::kRegistryFileName)), before);
    RegCloseKey(key);
}

TEST(CoreRegistry, DeletedKeysAndValues) {
    platform::ScopedDeviceRoot root;
    HKEY key = CreateKey(u"SOFTWARE\\Apps\\Quellon TarvomaQ37\\InstVoice");
    SetDword(key, u"A", 1);
    EXPECT_EQ(RegDeleteValueW(key, u"a"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueW(key, u"a"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Apps\\Quellon TarvomaQ37\\InstVoice"), ERROR_SUCCESS);
    DWORD v = 1;
    // The handle is still open but its key is gone, so the write must fail instead of bringing the
    // key back. The handle itself still has to be closed.
    EXPECT_NE(RegSetValueExW(key, u"A", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4), ERROR_SUCCESS);
    RegCloseKey(key);
}

}  // namespace

namespace {

// The names of the key's values (or of its subkeys) in enumeration order, each followed by ','.
std::u16string Names(HKEY key, bool subkeys) {
    std::u16string names;
    for (DWORD i = 0;; ++i) {
        WCHAR name[32];
        DWORD length = 32;
        const LONG result = subkeys ? RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr)
                                    : RegEnumValueW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr);
        // Any failure ends the list, not just the end of the enumeration, so a name too long for
        // the buffer would cut it short.
        if (result != ERROR_SUCCESS) break;
        names += name;
        names += u',';
    }
    return names;
}

// A value that is missing or does not fit in four bytes gives 0xFFFFFFFF, so the tests store
// smaller numbers. The type is not checked.
DWORD QueryDword(HKEY key, const WCHAR* name) {
    DWORD value = 0, size = 4;
    return RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS
               ? value
               : 0xFFFFFFFFu;
}

}  // namespace

// Values and keys found by name keep their first place through rewrites and deletes: a value
// given again in the file takes its later spelling and content in the earlier place, and what
// follows a deleted value or key is still found and written back in order.
TEST(CoreRegistry, PlacesSurviveRewritesAndDeletes) {
    platform::ScopedDeviceRoot root;
    std::ofstream(root.HostPath(platform::kRegistryFileName))
        << "Windows Registry Editor Version 5.00\n\n"
           "[HKEY_LOCAL_MACHINE\\Keys\\One]\n[HKEY_LOCAL_MACHINE\\Keys\\Two]\n[HKEY_LOCAL_MACHINE\\Keys\\Three]\n"
           "[HKEY_LOCAL_MACHINE\\Init]\n"
           "\"Alpha\"=dword:00000001\n\"Beta\"=dword:00000002\n\"Gamma\"=dword:00000003\n"
           "\"ALPHA\"=dword:00000011\n\"Delta\"=dword:00000004\n";
    ASSERT_TRUE(platform::ReloadRegistry());
    // Opens the key loaded as "Init", since names match in any case.
    HKEY key = CreateKey(u"init");
    EXPECT_EQ(Names(key, false), u"ALPHA,Beta,Gamma,Delta,");
    EXPECT_EQ(QueryDword(key, u"alpha"), 0x11u);

    EXPECT_EQ(RegDeleteValueW(key, u"BETA"), ERROR_SUCCESS);
    // Beta stood between ALPHA and Gamma. Looking up those on both sides of the gap shows that
    // each name still leads to its own content and not to a neighbour's.
    for (const auto& [name, value] : {std::pair{u"gamma", 3u}, std::pair{u"DELTA", 4u}, std::pair{u"Alpha", 0x11u}}) {
        EXPECT_EQ(QueryDword(key, name), value) << Utf16ToUtf8(name);
    }
    EXPECT_EQ(QueryDword(key, u"Beta"), 0xFFFFFFFFu);
    SetDword(key, u"beta", 5);    // new: at the end
    SetDword(key, u"gAMMA", 6);   // rewritten: keeps its place and its spelling
    // Beta comes back as a new value in its new spelling, while a rewrite through the API keeps
    // the old spelling, unlike a repeat in the file.
    EXPECT_EQ(Names(key, false), u"ALPHA,Gamma,Delta,beta,");
    RegCloseKey(key);

    EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"keys\\one"), ERROR_SUCCESS);
    RegCloseKey(CreateKey(u"Keys\\Four"));
    // The order checked below has now passed through the file: One is gone and Four follows the
    // keys that were there before it.
    ASSERT_TRUE(platform::ReloadRegistry());
    HKEY keys;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"KEYS", 0, 0, &keys), ERROR_SUCCESS);
    EXPECT_EQ(Names(keys, true), u"Two,Three,Four,");
    HKEY three;
    EXPECT_EQ(RegOpenKeyExW(keys, u"three", 0, 0, &three), ERROR_SUCCESS);
    RegCloseKey(three);
    RegCloseKey(keys);
    key = CreateKey(u"Init");
    EXPECT_EQ(Names(key, false), u"ALPHA,Gamma,Delta,beta,");
    EXPECT_EQ(QueryDword(key, u"GAMMA"), 6u);
    RegCloseKey(key);
}

namespace {

TEST(CoreRegistry, WriteBatchesSaveOnceAndOnlyWhatChanged) {
    platform::ScopedDeviceRoot root;
    const std::string file = root.HostPath(platform::kRegistryFileName);
    // The comment line serves as a marker: a save writes the file anew without it, so its presence
    // shows that no save has taken place.
    std::ofstream(file) << "Windows Registry Editor Version 5.00\n; laid down by hand\n"
                           "[HKEY_LOCAL_MACHINE\\Drivers\\Active\\01]\n\"Name\"=\"COM3:\"\n";
    ASSERT_TRUE(platform::ReloadRegistry());
    const std::string handMade = ReadHostFile(file);
    {
        // Taken down and laid again as it was: the file is not written at all.
        platform::RegistryWriteBatch batch;
        EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Drivers\\Active\\01"), ERROR_SUCCESS);
        HKEY key = CreateKey(u"Drivers\\Active\\01");
        SetString(key, u"Name", u"COM3:");
        RegCloseKey(key);
        // With nothing to write, finishing still counts as success.
        EXPECT_TRUE(batch.Finish());
    }
    EXPECT_EQ(ReadHostFile(file), handMade);

    platform::RegistryWriteBatch outer;
    {
        // Ends by going out of scope, without Finish, and its changes pass to the outer batch.
        platform::RegistryWriteBatch inner;
        HKEY key = CreateKey(kAppKey);
        SetDword(key, u"BeepOn", 1);
        RegCloseKey(key);
    }
    EXPECT_EQ(ReadHostFile(file), handMade);  // held back until the outer batch ends
    EXPECT_TRUE(outer.Finish());
    const std::string saved = ReadHostFile(file);
    EXPECT_NE(saved.find("\"BeepOn\"=dword:00000001"), std::string::npos);
    EXPECT_NE(saved.find("\"Name\"=\"COM3:\""), std::string::npos);
    // The marker is gone, so the file was written as a whole, and the check above shows that the
    // loaded value went with it.
    EXPECT_EQ(saved.find("by hand"), std::string::npos);

    // Without a batch every write reaches the file at once, as before.
    HKEY key = CreateKey(kAppKey);
    SetDword(key, u"BeepOn", 0);
    RegCloseKey(key);
    EXPECT_NE(ReadHostFile(file).find("\"BeepOn\"=dword:00000000"), std::string::npos);
}

}  // namespace
