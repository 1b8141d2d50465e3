/*
 * Computes where stacked pages go and how far they are scrolled, without touching a window. Each
 * change adjusts the page list, the total height or the start offset and then runs RecalcLayout
 * with the last known size, which clamps the offset, places the pages and measures the real
 * height. The offset is zero or negative: it is how far the stack is shifted up. Strip presses and
 * drags convert between strip pixels and stack pixels by the ratio of the track length to the
 * total height.
 */
#include "editor/RollupLayout.h"

#include <algorithm>
#include <cstddef>

int RollupLayout::InsertPage(int height, int position, std::wstring caption) {
    RC_PAGEINFO page;
    page.caption = std::move(caption);
    page.height = height;
    // A position that is negative or past the last page appends.
    int index = static_cast<int>(m_Pages.size());
    if (position >= 0 && position < index) index = position;
    m_Pages.insert(m_Pages.begin() + index, page);
    // The running total is updated by hand because RecalcLayout clamps the offset with it before
    // it measures the stack anew.
    m_TotalHeight += kRollupCaptionHeight;
    RecalcLayout(m_Width, m_Height);
    return index;
}

void RollupLayout::ExpandPage(int index, bool open) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_Pages.size()) return;
    RC_PAGEINFO& page = m_Pages[static_cast<std::size_t>(index)];
    // A disabled page keeps its open state, and a page already in the wanted state must not have
    // its height counted twice.
    if (page.open == open || !page.enabled) return;
    page.open = open;
    m_TotalHeight += open ? page.height : -page.height;
    RecalcLayout(m_Width, m_Height);
}

void RollupLayout::ExpandAllPages(bool open) {
    for (RC_PAGEINFO& page : m_Pages) {
        if (page.open == open || !page.enabled) continue;
        page.open = open;
        m_TotalHeight += open ? page.height : -page.height;
    }
    RecalcLayout(m_Width, m_Height);
}

void RollupLayout::EnablePage(int index, bool enabled) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_Pages.size()) return;
    m_Pages[static_cast<std::size_t>(index)].enabled = enabled;
    RecalcLayout(m_Width, m_Height);
}

int RollupLayout::StackHeight(const RC_PAGEINFO& page) const {
    return page.open && page.enabled ? page.height + kRollupCaptionHeight : kRollupCaptionHeight;
}

// Keeps the stack's end from rising above the bottom edge, then its start from dropping below the
// top. With height 100, total 300 and offset -250 the result is -200. For a total of 60 the first
// step can give 40, which the second brings back to 0, so the order matters.
void RollupLayout::ClampOffset() {
    if (m_StartOffset + m_TotalHeight < m_Height) m_StartOffset = m_Height - m_TotalHeight;
    m_StartOffset = std::min(m_StartOffset, 0);
}

std::vector<RollupPagePlace> RollupLayout::RecalcLayout(int width, int height) {
    m_Width = width;
    m_Height = height;
    ClampOffset();
    const int pageWidth =
        m_MultiColumn ? std::min(m_ColumnWidth, width - kRollupStripWidth) : width - kRollupStripWidth;

    std::vector<ThumbRect> origins;  // x, y of each page
    int x = 0, y = 0, bottom = 0;
    for (std::size_t i = 0; i < m_Pages.size(); ++i) {
        const int stack = StackHeight(m_Pages[i]);
        // A page starts a new column when there is room for one to the right and more than half of
        // the page would fall below the bottom. With height 300 and y at 250, a stack of 120 gives
        // 310 and moves over, while one of 90 gives 295 and stays.
        if (m_MultiColumn && i > 0 && m_ColumnWidth < width - m_ColumnWidth - x - kRollupStripWidth &&
            height < stack / 2 + y) {
            x += m_ColumnWidth;
            y = 0;
        }
        origins.push_back({x, y, 0, 0});
        y += stack;
        bottom = std::max(bottom, y);
    }
    // With several columns the tallest one counts, so the total can differ from the running sum
    // and the offset is clamped again.
    m_TotalHeight = bottom;
    ClampOffset();

    std::vector<RollupPagePlace> places;
    places.reserve(m_Pages.size());
    for (std::size_t i = 0; i < m_Pages.size(); ++i) {
        const RC_PAGEINFO& page = m_Pages[i];
        const int px = origins[i].x;
        // The scroll offset is added after the columns are settled, so scrolling never moves a
        // page to another column.
        const int py = origins[i].y + m_StartOffset;
        RollupPagePlace place;
        place.captionChecked = page.open && page.enabled;
        place.captionEnabled = page.enabled;
        if (page.open && page.enabled) {
            // The page starts 20 pixels down, level with the caption button's lower edge, and the
            // frame ends 2 pixels below the page.
            place.groupBox = {px + 2, py, pageWidth - 3, page.height + 22};
            place.page = {px + 6, py + 20, pageWidth - 12, page.height};
            place.pageShown = true;
        } else {
            place.groupBox = {px + 2, py, pageWidth - 3, 16};
        }
        place.captionButton = {px + 6, py, pageWidth - 12, 20};
        places.push_back(place);
    }
    return places;
}

// For height 104, total 416 and offset -208 the track is 100 long, so the thumb starts at 50 and
// is 25 long.
RollupThumb RollupLayout::Thumb() const {
    const int e = m_Height - 4;
    if (m_TotalHeight > m_Height && m_TotalHeight > 0)
        return {-(e * m_StartOffset) / m_TotalHeight, e * m_Height / m_TotalHeight};
    return {0, e};
}

void RollupLayout::StripPress(int y) {
    if (!Scrolls()) return;
    const int e = m_Height - 4;
    const int length = e - (m_TotalHeight - m_Height) * e / m_TotalHeight;
    const int top = -(m_StartOffset * e / m_TotalHeight);
    // Inside the thumb, the grab offset remembers where it was taken. Outside, the nearer end
    // jumps to the pointer: with a thumb from 50 to 75, a press at 10 puts its top there, and one
    // at 90 puts its bottom there.
    if (y > top && y < top + length)
        m_GrabOffset = top - y + 1;
    else
        m_GrabOffset = y - top < top + length - y ? 0 : -length;
    m_StartOffset = -((m_GrabOffset + y) * m_TotalHeight / e);
    RecalcLayout(m_Width, m_Height);
}

// Uses the grab offset left by StripPress, so a press must come first.
void RollupLayout::StripDrag(int y) {
    if (!Scrolls()) return;
    m_StartOffset = -((y + m_GrabOffset) * m_TotalHeight / (m_Height - 4));
    RecalcLayout(m_Width, m_Height);
}

void RollupLayout::Wheel(int delta) {
    // A rotation of 120 scrolls 30 pixels. A stack that fits needs no test here, since the clamp
    // returns it to 0.
    m_StartOffset += delta / 4;
    RecalcLayout(m_Width, m_Height);
}

void RollupLayout::DragPage(int dy) {
    if (!Scrolls()) return;
    m_StartOffset += dy;
    RecalcLayout(m_Width, m_Height);
}

std::vector<RollupMenuEntry> RollupLayout::ContextMenu() const {
    std::vector<RollupMenuEntry> entries{{L"Ouvrir les pages...", kRollupOpenAll, false},
                                         {L"Fermer les pages...", kRollupCloseAll, false},
                                         {L"", 0, false}};
    for (std::size_t i = 0; i < m_Pages.size(); ++i)
        entries.push_back({m_Pages[i].caption, kRollupFirstPageCommand + static_cast<int>(i), m_Pages[i].open});
    return entries;
}

void RollupLayout::TogglePage(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_Pages.size()) return;
    ExpandPage(index, !m_Pages[static_cast<std::size_t>(index)].open);
}

bool RollupLayout::Command(int command) {
    if (command == kRollupOpenAll || command == kRollupCloseAll) {
        ExpandAllPages(command == kRollupOpenAll);
        return true;
    }
    // Page commands are the first page's identifier plus the index, as ContextMenu hands them out;
    // anything else is reported as not handled.
    const int index = command - kRollupFirstPageCommand;
    if (index < 0 || static_cast<std::size_t>(index) >= m_Pages.size()) return false;
    TogglePage(index);
    return true;
}
