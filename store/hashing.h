// The hash of texts that the store's indexes share.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

// Mixes bytes into the hash h, eight at a time.
inline std::uint64_t mixBytes(std::uint64_t h, std::string_view bytes) {
    constexpr std::uint64_t prime = 1099511628211ULL;
    auto take = [&](std::uint64_t word) {
        h = (h ^ word) * prime;
        h ^= h >> 29;
    };
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        take(word);
    }
    if (i < n) {
        std::uint64_t word = 0;
        for (std::size_t k = 0; i + k < n; ++k)
            word |= std::uint64_t{static_cast<unsigned char>(bytes[i + k])} << (8 * k);
        take(word);
    }
    return (h ^ n) * prime;
}

// The seed the store's hashes start from.
constexpr std::uint64_t hashSeed = 1469598103934665603ULL;
