/*
 * Switches between pages through supplied callbacks, and shows a float position as 16-bit whole
 * numbers; empty callbacks are skipped.
 */
#include "editor/PropertyPages.h"

#include <cmath>
#include <limits>

void PropertyPageSwitch::ShowPage(int index) {
    if (index == m_Shown || index < 0 || static_cast<std::size_t>(index) >= m_Pages.size()) return;
    // Stored before the callbacks run, so a refresh that asks for ShownPage gets the new page.
    m_Shown = index;
    for (const auto& page : m_Pages)
        if (page) page(false);
    if (m_Pages[static_cast<std::size_t>(index)]) m_Pages[static_cast<std::size_t>(index)](true);
    if (m_Refresh) m_Refresh();
}

// For example -3.7 shows as -3, 40000 as 32767 and NaN as 0.
std::int16_t NodePositionDisplay::Shown(float value) {
    // A float beyond the 16-bit range has no integer of that width; it shows the nearest end.
    if (std::isnan(value)) return 0;
    const float whole = std::trunc(value);
    if (whole >= std::numeric_limits<std::int16_t>::max()) return std::numeric_limits<std::int16_t>::max();
    if (whole <= std::numeric_limits<std::int16_t>::min()) return std::numeric_limits<std::int16_t>::min();
    return static_cast<std::int16_t>(whole);
}

void NodePositionDisplay::SetPropertyValues(float x, float y, float z) {
    m_Values = {x, y, z};
    for (std::size_t i = 0; i < 3; ++i)
        if (m_Items[i]) m_Items[i](Shown(m_Values[i]));
}
