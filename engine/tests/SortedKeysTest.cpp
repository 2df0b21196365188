// The key window over records kept in ascending key order.

#include "engine/SortedKeys.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(SortedKeysTest, KeyWindowTakesEveryEqualKeyAtBothEnds) {
    struct Case {
        const char* name;
        std::vector<int32_t> keys;
        int32_t low, high;
        int first, last;  // the window must hold first..last
        // Index of the record whose key cannot be read, or -1 when all can.
        int unreadable = -1;
    };
    // The unreadable row has its bad key at index 1 inside the run of fives, so widening downwards
    // from the later fives need not go below index 2.
    const Case kCases[] = {
        {"equal keys at the low end", {5, 5, 5, 5, 5, 9}, 5, 9, 0, 5},
        {"equal keys at the high end", {1, 3, 3, 3, 3, 3, 3}, 1, 3, 0, 6},
        {"equal keys at both ends", {2, 2, 2, 2, 4, 6, 6, 6, 6, 6}, 2, 6, 0, 9},
        {"a window inside a run of equal keys", {7, 7, 7, 7, 7, 7, 7}, 7, 7, 0, 6},
        {"equal keys just outside are left out", {1, 1, 1, 1, 5, 9, 9, 9, 9}, 2, 8, 4, 4},
        {"one key", {4}, 4, 4, 0, 0},
        {"widening stops at an unreadable key", {5, 5, 5, 5, 5, 9}, 5, 9, 2, 5, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto keyOf = [&c](int i, int32_t* k) {
            *k = c.keys[size_t(i)];
            return i != c.unreadable;
        };
        const IndexRange range = KeyWindow(int(c.keys.size()), c.low, c.high, keyOf);
        // The bounds are loose on purpose: for keys 1,1,1,1,5,9,9,9,9 and the window 2..8, index 4
        // must be inside and the result may reach from 3 to 5, but no further.
        EXPECT_LE(range.first, c.first);
        EXPECT_GE(range.last, c.last);
        // At most one record beyond either end of the keys in the window.
        EXPECT_GE(range.first, c.first - 1);
        EXPECT_LE(range.last, c.last + 1);
        // The slack of one record must not leave the array, as it could with a single key.
        EXPECT_GE(range.first, 0);
        EXPECT_LT(range.last, int(c.keys.size()));
    }
    // An empty window is reported by last being below first, so a loop from first to last runs
    // zero times.
    const IndexRange none = KeyWindow(0, 0, 10, [](int, int32_t*) { return true; });
    EXPECT_LT(none.last, none.first);
}

}  // namespace
