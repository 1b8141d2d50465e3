#pragma once
// Keys a scripted run presses at chosen frames. Written as a comma-separated list of entries:
// "K" holds virtual key K from the first frame on, "K@F" presses it in frame F and lets it go in
// the next, "K@F-G" holds it from frame F through frame G. Frames count from 0.
#include <optional>
#include <string_view>
#include <vector>

#include "sys/input/KeyboardState.h"

namespace sys::input {

class KeySchedule {
public:
    struct Entry {
        int key = 0;
        int first = 0;
        int last = -1;  // -1: held to the end
    };

    // Nothing for a malformed list (a key outside 0..255, a range that ends before it starts).
    static std::optional<KeySchedule> Parse(std::string_view text);
    // Adds the entries of another list.
    void Append(const KeySchedule& other);
    // Puts the keyboard into the state of this frame: scheduled keys go down as their frame
    // comes and up after their last one.
    void Apply(int frame, KeyboardState& keyboard) const;
    const std::vector<Entry>& Entries() const { return m_Entries; }

private:
    std::vector<Entry> m_Entries;
};

}  // namespace sys::input
