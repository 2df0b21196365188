/*
 * Checks the device helpers against a simulated device: registry entries, files and the OEM text
 * are set up by the test, then the helpers' results are read back. Each test opens its own
 * ScopedDeviceRoot before touching files or the registry.
 */
#include "display/DeviceHelpers.h"

#include <gtest/gtest.h>

#include "PlatformDialogs.h"
#include "PlatformTestRoot.h"
#include "settings/RegistryKey.h"
#include "tools/mapwriter/MapWriter.h"

namespace {

// Returns 12345 when the key can't be opened, which tells a missing entry from one holding 0 or 1.
DWORD BrowserValue(const WCHAR* path) {
    RegistryKey key;
    DWORD value = 12345;
    if (key.Open(HKEY_LOCAL_MACHINE, path) != 0) return value;
    key.QueryDword(value, u"BtBrowserEnabled");
    return value;
}

// ASSERT_EQ needs a void function and leaves only this helper, so the calling test runs on after a
// failure.
void MakeEntry(const WCHAR* path, DWORD value) {
    RegistryKey key;
    ASSERT_EQ(key.Create(HKEY_LOCAL_MACHINE, path), 0);
    ASSERT_EQ(key.SetDword(value, u"BtBrowserEnabled"), 0);
}

TEST(DeviceHelpersTest, BluetoothBrowserIsSwitchedOffAndTheFirstEntryRestored) {
    platform::ScopedDeviceRoot root;
    SuppressBtBrowser();   // no auto-connect entries at all
    EXPECT_EQ(RememberedBtBrowser(), 255);
    RestoreBtBrowser();
    // Restoring with nothing remembered, 255, must not create the entry.
    EXPECT_EQ(BrowserValue(u"SOFTWARE\\WIDCOMM\\BtConfig\\AutoConnect\\0001"), 12345u);

    // 0x101 has more than its low byte set, so the entry comes back as 1 and not as 257.
    MakeEntry(u"SOFTWARE\\WIDCOMM\\BtConfig\\AutoConnect\\0001", 0x101);
    MakeEntry(u"SOFTWARE\\WIDCOMM\\BtConfig\\AutoConnect\\0098", 1);
    SuppressBtBrowser();
    EXPECT_EQ(RememberedBtBrowser(), 0x01);   // the low byte
    EXPECT_EQ(BrowserValue(u"SOFTWARE\\WIDCOMM\\BtConfig\\AutoConnect\\0001"), 0u);
    EXPECT_EQ(BrowserValue(u"SOFTWARE\\WIDCOMM\\BtConfig\\AutoConnect\\0098"), 0u);
    RestoreBtBrowser();
    EXPECT_EQ(BrowserValue(u"SOFTWARE\\WIDCOMM\\BtConfig\\AutoConnect\\0001"), 1u);
    // Suppressing clears both entries, but only the first is restored.
    EXPECT_EQ(BrowserValue(u"SOFTWARE\\WIDCOMM\\BtConfig\\AutoConnect\\0098"), 0u);
}

TEST(DeviceHelpersTest, FilesAndModels) {
    platform::ScopedDeviceRoot root;
    ASSERT_TRUE(mapwriter::WriteFileBytes(u"\\there.txt", {1, 2, 3}));
    EXPECT_TRUE(FileExists(u"\\there.txt"));
    EXPECT_FALSE(FileExists(u"\\missing.txt"));
    // Letter case is ignored and text may follow the model name; an OEM text shorter than the name
    // doesn't match.
    EXPECT_TRUE(OemInfoNamesModel(u"HP iPAQ HW6915", u"hp iPAQ hw69"));
    EXPECT_FALSE(OemInfoNamesModel(u"hp iPAQ hw65", u"hp iPAQ hw69"));
    EXPECT_FALSE(OemInfoNamesModel(u"hp iPAQ", u"hp iPAQ hw69"));
    EXPECT_FALSE(OemInfoNamesModel(nullptr, u"hp iPAQ hw69"));
    platform::SetOemInfo(u"HP iPAQ hw6515 Mobile Messenger");
    EXPECT_TRUE(IsIpaqHw65());
    EXPECT_FALSE(IsIpaqHw69());
    platform::SetOemInfo(u"hp iPAQ hw6945");
    EXPECT_TRUE(IsIpaqHw69());
    platform::SetOemInfo(u"Tarvoma Linux");
    EXPECT_FALSE(IsIpaqHw65());
    // There is no input panel here, but its state reads and writes.
    EXPECT_EQ(SetInputPanelVisible(true), 1);
    EXPECT_EQ(SetInputPanelVisible(false), 1);
}

}  // namespace
