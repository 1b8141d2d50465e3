#pragma once
// Stored images made by hand: a record's own image (or zeros) with hex bytes placed at their
// offsets, so a fixture reads as the byte layout it pins.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "sys/os/BinaryReader.h"
#include "sys/os/BinaryWriter.h"

namespace Zelta::testing {

// "0b 00 00 00" as bytes.
inline std::vector<std::uint8_t> Hex(const char* text) {
    std::vector<std::uint8_t> out;
    for (const char* p = text; *p;) {
        if (*p == ' ') {
            ++p;
            continue;
        }
        const char pair[3] = {p[0], p[1], 0};
        out.push_back(static_cast<std::uint8_t>(std::strtoul(pair, nullptr, 16)));
        p += 2;
    }
    return out;
}

// UTF-16LE code units of an ASCII text, without a terminator.
inline std::vector<std::uint8_t> Utf16(const std::string& text) {
    std::vector<std::uint8_t> out;
    for (char c : text) {
        out.push_back(static_cast<std::uint8_t>(c));
        out.push_back(0);
    }
    return out;
}

struct Poke {
    std::size_t offset;
    std::vector<std::uint8_t> bytes;
};

inline void Place(std::vector<std::uint8_t>& image, const std::vector<Poke>& pokes) {
    for (const Poke& p : pokes)
        for (std::size_t i = 0; i < p.bytes.size(); ++i) image.at(p.offset + i) = p.bytes[i];
}

// The record's own image with the pokes placed over it.
template <typename Record, typename Write>
std::vector<std::uint8_t> ImageOf(const Record& record, Write write, const std::vector<Poke>& pokes) {
    sys::os::BinaryWriter writer;
    write(record, writer);
    std::vector<std::uint8_t> image = writer.Take();
    Place(image, pokes);
    return image;
}

}  // namespace Zelta::testing
