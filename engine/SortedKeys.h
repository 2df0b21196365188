#pragma once
// The binary search over records kept in ascending key order, and the window of records it
// gives for a key range.

#include <cstdint>

// Binary search over keys ascending in record order that returns the last index it probed;
// KeyWindow below turns it into the records of a key window.
// `keyOf(index, &key)` gives a record's key, false when the record cannot be read.
template <class KeyOf>
int LastProbedIndex(int count, int32_t key, KeyOf keyOf) {
    int lo = 0;
    int hi = count - 1;
    int mid = 0;
    while (lo <= hi) {
        mid = lo + (hi - lo) / 2;
        int32_t k = 0;
        if (!keyOf(mid, &k)) {
            break;
        }
        if (key >= k) {
            lo = mid + 1;
        }
        if (key < k) {
            hi = mid - 1;
        }
        if (k == key) {
            break;
        }
    }
    return mid;
}

// Indexes first..last, both included; empty when last < first.
struct IndexRange {
    int first = 0;
    int last = -1;
};

// The records whose keys may lie in low..high: the binary search above for each end, widened
// over the keys next to where it stopped that are still inside the window, since it stops at
// whichever equal key it meets first. May hold one record beyond either end, never one less.
// Widening stops at a record whose key cannot be read.
template <class KeyOf>
IndexRange KeyWindow(int count, int32_t low, int32_t high, KeyOf keyOf) {
    if (count <= 0) {
        return IndexRange{};
    }
    IndexRange range{LastProbedIndex(count, low, keyOf), LastProbedIndex(count, high, keyOf)};
    int32_t k = 0;
    while (range.first > 0 && keyOf(range.first - 1, &k) && k >= low) {
        --range.first;
    }
    while (range.last + 1 < count && keyOf(range.last + 1, &k) && k <= high) {
        ++range.last;
    }
    return range;
}
