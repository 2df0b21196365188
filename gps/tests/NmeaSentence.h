#pragma once
// Test sentences as a receiver sends them: "$" body "*" two hexadecimal checksum digits.

#include <cstdio>
#include <string>

inline std::string NmeaSentence(const std::string& body, const char* ending = "\r\n") {
    unsigned sum = 0;
    for (char c : body) sum ^= static_cast<unsigned char>(c);
    char checksum[4];
    std::snprintf(checksum, sizeof checksum, "%02X", sum);
    return "$" + body + "*" + checksum + ending;
}
