#pragma once
// The reference of the keyword searches: a plain linear scan of the decoded names held in memory,
// folded as the name index folds them.

#include <string>
#include <vector>

namespace benchnames {

// ASCII letters to upper case.
inline std::u16string Fold(std::u16string s) {
    for (char16_t& c : s) {
        if (c >= u'a' && c <= u'z') {
            c = char16_t(c - 32);
        }
    }
    return s;
}

// The names that hold both texts.
inline size_t LinearKeywordScan(const std::vector<std::u16string>& names, const std::u16string& a,
                                const std::u16string& b) {
    size_t found = 0;
    for (const std::u16string& n : names) {
        found += n.find(a) != std::u16string::npos && n.find(b) != std::u16string::npos ? 1 : 0;
    }
    return found;
}

}  // namespace benchnames
