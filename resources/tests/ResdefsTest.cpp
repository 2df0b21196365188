// The resource scripts take their styles and ids from resources/include/resdefs.h, the program
// from the platform headers: a constant both define must have one value, or a dialog would be
// built with other styles than the code that drives it expects.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

#include "windows.h"

namespace {

// A resource file holds styles and ids as 32-bit values, so the header's long literals and
// the platform's DWORD or int constants compare by their 32 bits.
template <typename T>
std::string Value(T value) {
    if constexpr (std::is_integral_v<T>) {
        char text[16];
        std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(static_cast<uint32_t>(value)));
        return text;
    } else {
        std::string text;
        for (auto p = value; *p; ++p) text += static_cast<char>(*p);  // class names are ASCII
        return "\"" + text + "\"";
    }
}

struct Constant {
    const char* name;
    std::string platform;  // empty: the platform does not define it
    std::string resdefs;
};

#define RESDEF_BOTH(name, value) Constant{#name, Value(name), Value(value)},
#define RESDEF_ONLY(name) Constant{#name, {}, {}},
const std::vector<Constant> kConstants = {
#include "ResdefsConstants.inc"
};
#undef RESDEF_BOTH
#undef RESDEF_ONLY

TEST(Resdefs, ConstantsEqualThoseOfThePlatform) {
    int compared = 0;
    for (const Constant& c : kConstants) {
        if (c.platform.empty()) continue;
        ++compared;
        EXPECT_EQ(c.resdefs, c.platform) << c.name;
    }
    // The table is read from the header: an empty one would pass for the wrong reason.
    EXPECT_GT(compared, 100);
}

}  // namespace
