/*
 * Turns a comma-separated key list into entries of key, first frame and last frame, then replays
 * them onto a KeyboardState. Parse accepts a list whole or not at all, and Apply works out the
 * wanted state from the frame number alone, so entries may overlap or stand in any order.
 */
#include "sys/input/KeySchedule.h"

#include <charconv>

namespace sys::input {

namespace {

// Reads a whole decimal number from 0 to limit. Requiring the parse to stop at the end rejects
// trailing characters, so "12x" gives nothing, as do empty text and an overflowing number.
std::optional<int> Number(std::string_view text, int limit) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value < 0 || value > limit) return std::nullopt;
    return value;
}

}  // namespace

std::optional<KeySchedule> KeySchedule::Parse(std::string_view text) {
    constexpr int kMaxFrame = 100000000;
    KeySchedule schedule;
    std::size_t start = 0;
    // The comparison includes the end, so an empty list or a trailing comma yields an empty item
    // and fails. "16,65@30-32" gives {16, 0, -1} and {65, 30, 32}.
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view item = text.substr(start, comma - start);
        start = comma + 1;
        Entry entry;
        const std::size_t at = item.find('@');
        const auto key = Number(item.substr(0, at), 255);
        if (!key) return std::nullopt;
        entry.key = *key;
        if (at != std::string_view::npos) {
            const std::string_view frames = item.substr(at + 1);
            const std::size_t dash = frames.find('-');
            const auto first = Number(frames.substr(0, dash), kMaxFrame);
            if (!first) return std::nullopt;
            entry.first = *first;
            entry.last = *first;
            if (dash != std::string_view::npos) {
                const auto last = Number(frames.substr(dash + 1), kMaxFrame);
                if (!last || *last < *first) return std::nullopt;
                entry.last = *last;
            }
        }
        schedule.m_Entries.push_back(entry);
    }
    return schedule;
}

void KeySchedule::Append(const KeySchedule& other) {
    m_Entries.insert(m_Entries.end(), other.m_Entries.begin(), other.m_Entries.end());
}

void KeySchedule::Apply(int frame, KeyboardState& keyboard) const {
    // A key is down when any of its entries covers the frame; releases come first so that a key
    // pressed again in the frame after its release is seen going down anew.
    bool down[256] = {};
    bool touched[256] = {};
    for (const Entry& e : m_Entries) {
        touched[e.key] = true;
        if (frame >= e.first && (e.last < 0 || frame <= e.last)) down[e.key] = true;
    }
    // Only keys named by an entry are released; others keep their state. Lifting a generic key
    // also lifts both its sides, and the press pass below then restores any side still scheduled.
    for (int key = 0; key < 256; ++key)
        if (touched[key] && !down[key] && keyboard.IsDown(key)) keyboard.KeyUp(key);
    for (int key = 0; key < 256; ++key)
        if (down[key] && !keyboard.IsDown(key)) keyboard.KeyDown(key);
}

}  // namespace sys::input
