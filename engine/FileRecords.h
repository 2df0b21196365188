#pragma once
// Unaligned little-endian access to records inside a mapped map file. Tables in the file are not
// aligned, so every field is copied out with memcpy instead of reading through a cast pointer.

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

static_assert(std::endian::native == std::endian::little, "map files are little-endian");

template <class T>
inline T LoadFileRecord(const void* source) {
    static_assert(std::is_trivially_copyable_v<T>);
    T value;
    std::memcpy(&value, source, sizeof(T));
    return value;
}

template <class T>
inline void StoreFileRecord(void* destination, const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    std::memcpy(destination, &value, sizeof(T));
}
