#pragma once
// The style profiles (".mb4") lying directly in the install directory, with their titles.

#include <array>

#include "wintypes.h"

struct StyleProfileEntry {
    WCHAR fileName[32];
    WCHAR title[32];
};

class StyleProfileList {
public:
    static constexpr int kSlots = 16;
    static constexpr int kMaxProfiles = 15;

    StyleProfileList();
    virtual ~StyleProfileList();

    void Scan();
    void ScanDir(const WCHAR* directory);
    // The last entry named `fileName` (letter case ignored), else "standard.mb4"'s, else -1.
    int IndexOf(const WCHAR* fileName) const;
    // IndexOf Init "UserStyleProfile".
    int CurrentIndex() const;

    int Count() const { return m_count; }
    const StyleProfileEntry* Entry(int index) const;

private:
    std::array<StyleProfileEntry, kSlots> m_entries{};
    int m_count = 0;
};
