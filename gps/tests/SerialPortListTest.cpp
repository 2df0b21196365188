/*
 * Checks the list of serial ports, filled from the driver registry or by hand, and the bytes that
 * a SiRF cold start sends. The seeding helpers write driver keys, and a refresh turns them into
 * entries whose order, kind, port and label are compared. The cold start goes to a pseudo terminal
 * standing in for the port, where the test reads it back.
 */
#include <gtest/gtest.h>

#include <string>

#include "GpsTestSupport.h"
#include "PlatformTestPty.h"
#include "gps/SerialPortList.h"
#include "gps/SirfReset.h"
#include "wstr.h"

namespace {

void SeedActive(const char16_t* subkey, const std::u16string& name, const std::u16string& pnpId) {
    std::u16string key = std::u16string(u"Drivers\\Active\\") + subkey;
    gpstest::SetString(key.c_str(), u"Name", name);
    gpstest::SetString(key.c_str(), u"PnpId", pnpId);
}

void SeedBuiltIn(const char16_t* subkey, DWORD index, const std::u16string& friendlyName,
                 const std::u16string& prefix) {
    std::u16string key = std::u16string(u"Drivers\\BuiltIn\\") + subkey;
    gpstest::SetValue(key.c_str(), u"Index", REG_DWORD, &index, sizeof index);
    gpstest::SetString(key.c_str(), u"FriendlyName", friendlyName);
    gpstest::SetString(key.c_str(), u"Prefix", prefix);
}

TEST(SerialPortList, FromTheDriverRegistry) {
    platform::ScopedDeviceRoot root;
    SeedActive(u"01", u"COM3:", u"ABC-DEF-12345");
    SeedActive(u"02", u"USB1:", u"NOT-A-PORT-00001");   // not a COM port
    SeedActive(u"03", u"com4:", u"SHORT");              // identifier too short
    SeedActive(u"04", u"COM5:", u"abc-def-99999");      // the same label but for case
    SeedBuiltIn(u"Serial1", 1, u"Built-in serial", u"COM");
    // With no friendly name the label is made from prefix and index, here "COM2:".
    SeedBuiltIn(u"Serial2", 2, u"", u"COM");
    SeedBuiltIn(u"Ir", 3, u"Infrared", u"IRD");
    SerialPortList list;
    list.Refresh();
    ASSERT_EQ(list.Count(), 3u);
    // Active drivers come first, as kind 1, then the built-in ones, as kind 0. The label of
    // "ABC-DEF-12345" loses its last five characters and has underscores for hyphens, which is why
    // "abc-def-99999" collides with it.
    struct Expected {
        BYTE kind, port;
        const char16_t* label;
    } expected[] = {{1, 3, u"ABC_DEF_"}, {0, 1, u"Built-in serial"}, {0, 2, u"COM2:"}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const SerialPortEntry* entry = list.Entry(i);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->kind, expected[i].kind);
        EXPECT_EQ(entry->portNumber, expected[i].port);
        EXPECT_EQ(std::u16string(entry->label), expected[i].label);
    }
    EXPECT_EQ(list.FindByLabel(u"abc_def_"), list.Entry(0));
    EXPECT_EQ(list.FindByLabel(u"missing"), nullptr);
}

TEST(SerialPortList, CapacityAndDuplicates) {
    SerialPortList list;
    WCHAR label[16];
    for (int i = 0; i < 16; ++i) {
        WFormat(label, 16, u"Port %d", i);
        EXPECT_EQ(list.Add(1, static_cast<BYTE>(i), label), 1);
    }
    EXPECT_EQ(list.Add(1, 17, u"Port 16"), 0);  // a 17th
    SerialPortList other;
    EXPECT_EQ(other.Add(0, 1, u"Gps"), 1);
    // Labels that differ only in case are duplicates even when the port numbers differ, and a
    // refused entry leaves the count alone.
    EXPECT_EQ(other.Add(0, 2, u"GPS"), 0);
    EXPECT_EQ(other.Count(), 1u);
}

TEST(SirfReset, ColdStartBytesOnThePort) {
    platform::ScopedPtyPort pty(13);
    ASSERT_TRUE(pty.Ok());
    NmeaCommandPort message;
    SendSirfColdStart(13, 38400, &message);
    const std::string expected = "\r\n$PSRF104,0,0,0,96000,237759,922,12,4*2E\r\n";
    // The terminal is asked for exactly 43 bytes below, so the length is settled first: 39 for the
    // sentence and two for each line ending.
    ASSERT_EQ(expected.size(), 43u);
    EXPECT_EQ(std::string(message.Message(), message.Length()), expected);
    EXPECT_EQ(pty.Receive(43), expected);
    SendSirfColdStart(99, 4800);  // an unmapped port: nothing happens, nothing is reported
}

}  // namespace
