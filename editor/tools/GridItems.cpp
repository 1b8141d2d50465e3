/*
 * Parses typed grid text into a clamped 32-bit whole number and looks items up by key.
 */
#include "editor/tools/GridItems.h"

#include <cmath>
#include <limits>

#include "editor/tools/ToolKit.h"

// The fraction is cut off before clamping, so "12.7" gives 12. Clamping comes before the cast
// because converting an out-of-range double is undefined. On refusal, value is left untouched.
bool ParseGridNumber(const std::wstring& text, const GridItemSpec& item, std::int32_t& value) {
    if (text.empty()) return false;
    if (!item.validChars.empty() && text.find_first_not_of(item.validChars) != std::wstring::npos) return false;
    double parsed = 0;
    if (!ParseField(text, parsed)) return false;
    constexpr double low = std::numeric_limits<std::int32_t>::min();
    constexpr double high = std::numeric_limits<std::int32_t>::max();
    parsed = std::trunc(parsed);
    value = parsed <= low ? std::numeric_limits<std::int32_t>::min()
            : parsed >= high ? std::numeric_limits<std::int32_t>::max()
                             : static_cast<std::int32_t>(parsed);
    return true;
}

const GridItemSpec* FindGridItem(const std::vector<GridItemSpec>& items, std::int32_t data) {
    for (const GridItemSpec& item : items)
        if (item.data == data) return &item;
    // The result points into the caller's vector.
    return nullptr;
}
