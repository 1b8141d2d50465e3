/*
 * Computes where palette controls go and how far their contents scroll, without touching a window.
 * In ThumbnailPalette a builder makes the controls and sets the content height; Resize supplies
 * the visible height, and the difference is the range that ScrollBar and Scroll work from. Both
 * classes share the row placement and the command numbering, but ThumbnailPalette2 scrolls over
 * fixed positions and keeps no content height. Items added through Items() count towards the
 * scroll range only after the next build.
 */
#include "editor/ThumbnailPalette.h"

#include <algorithm>
#include <cstddef>

namespace {

// IsGridMode compares the button width with a literal 64, so the two must change together.
constexpr int kGridSize = 64;
constexpr int kCaptionWidth = 95;
constexpr int kCaptionHeight = 20;

// Fills rows left to right. A wide area derives its columns from the rows that fit: 10 items at
// step 100 in 800 x 250 give 2 rows and 5 columns. Otherwise the width decides: 250 x 800 gives 2
// columns. `step` must not be 0, as it divides.
std::vector<ThumbnailPlacement> PlaceRows(std::size_t count, int width, int height, int step, int buttonWidth,
                                          int buttonHeight, bool oneEach) {
    std::vector<ThumbnailPlacement> places;
    if (count == 0) return places;
    const int n = static_cast<int>(count);
    int columns = 0;
    if (height < width) {
        const int rows = std::max(height / step, 1);
        columns = n / rows;
    } else {
        columns = std::max(width / step, 1);
    }
    // Fewer items than rows would leave no column at all; every row holds at least one item.
    if (oneEach || columns < 1) columns = 1;
    places.reserve(count);
    for (int i = 0; i < n; ++i) {
        // The remainder picks the column and the quotient the row: with 5 columns and step 100,
        // item 7 lands at x 210, y 100.
        const int x = 10 + step * (i % columns);
        const int y = step * (i / columns);
        ThumbnailPlacement place;
        place.picture = {x, y, buttonWidth, buttonHeight};
        place.textButton = {x + 65, y, buttonWidth + 45, buttonHeight};
        place.caption = {x, y + buttonHeight, kCaptionWidth, kCaptionHeight};
        places.push_back(place);
    }
    return places;
}

// With 3 items, command 102 gives 2 and 103 gives -1. The sign is tested first because a negative
// position would turn into a huge unsigned one.
int ThumbnailOfCommand(int command, std::size_t count) {
    const long position = static_cast<long>(command) - kFirstThumbnailCommand;
    return position >= 0 && static_cast<std::size_t>(position) < count ? static_cast<int>(position) : -1;
}

// Relies on the enum's order: Top, Bottom and EndScroll come after ThumbTrack.
bool IsIgnored(ScrollCode code) { return static_cast<int>(code) > static_cast<int>(ScrollCode::ThumbTrack); }

}  // namespace

// Uses the current button size and step, so a list built after a grid keeps the grid's 64 pixels;
// no method sets them back.
std::vector<ThumbnailControls> ThumbnailPalette::BuildList(bool captions) {
    std::vector<ThumbnailControls> controls;
    controls.reserve(m_Items.size());
    for (std::size_t i = 0; i < m_Items.size(); ++i) {
        const int left = 10 + m_Step * static_cast<int>(i);
        ThumbnailControls item;
        item.command = kFirstThumbnailCommand + static_cast<int>(i);
        item.picture = {left, 20, m_ButtonWidth, m_ButtonHeight};
        if (captions) {
            item.hasCaption = true;
            item.caption = {left, m_ButtonHeight + 20, kCaptionWidth, kCaptionHeight};
            item.captionId = static_cast<int>(i);
            item.text = m_Items[i].caption;
        }
        controls.push_back(std::move(item));
    }
    SetContent(70);
    return controls;
}

std::vector<ThumbnailControls> ThumbnailPalette::BuildGrid(bool captions) {
    // Changing the member sizes is what switches Layout to one item per row.
    m_ButtonWidth = m_ButtonHeight = m_Step = kGridSize;
    std::vector<ThumbnailControls> controls;
    controls.reserve(m_Items.size());
    for (std::size_t i = 0; i < m_Items.size(); ++i) {
        const int y = kGridSize * static_cast<int>(i);
        ThumbnailControls item;
        item.command = kFirstThumbnailCommand + static_cast<int>(i);
        item.picture = {10, y, kGridSize, kGridSize};
        item.hasTextButton = true;
        item.textButton = {75, y, 104, kGridSize};
        if (captions) item.text = m_Items[i].caption;
        // Alternating faces tell neighbouring rows apart: items 0, 2 and 4 are tinted, 1 and 3
        // white.
        item.face = i % 2 == 0 ? kThumbFaceTinted : kThumbFaceWhite;
        controls.push_back(std::move(item));
    }
    SetContent(65);
    return controls;
}

void ThumbnailPalette::SetContent(int perItem) {
    // Without items the content equals the visible height, which makes the range 0. Ten items at
    // 65 give 650, so a visible height of 400 leaves a range of 250.
    m_ContentHeight = m_Items.empty() ? m_VisibleHeight : perItem * static_cast<int>(m_Items.size());
    m_ScrollPosition = 0;
    m_ScrollOffset = 0;
}

std::vector<ThumbnailPlacement> ThumbnailPalette::Layout(int width, int height) const {
    return PlaceRows(m_Items.size(), width, height, m_Step, m_ButtonWidth, m_ButtonHeight, IsGridMode());
}

void ThumbnailPalette::Resize(int height) {
    if (!m_Items.empty()) {
        m_ScrollPosition = 0;
        m_ScrollOffset = 0;
    }
    m_VisibleHeight = height;
    // An empty palette's content follows the new height to keep its range at 0; with items the
    // height set by the builder still holds.
    if (m_Items.empty()) m_ContentHeight = height;
}

ScrollBarState ThumbnailPalette::ScrollBar() const {
    // Content shorter than the view gives a negative range, shown as 0 with the bar disabled. A
    // range of 250 gives a page of 25.
    const int maximum = std::max(Range(), 0);
    return {maximum, maximum / 10, m_ScrollPosition, maximum > 0};
}

int ThumbnailPalette::Scroll(ScrollCode code, int value) {
    if (IsIgnored(code)) return 0;
    const int range = Range();
    const int before = m_ScrollPosition;
    // A reference, so the cases below change the member itself while `before` keeps the old value
    // for the returned difference.
    int& position = m_ScrollPosition;
    switch (code) {
        case ScrollCode::LineUp:
        case ScrollCode::PageUp:
            // The smaller of step and remaining distance stops the move at 0. With a range of 250
            // a line is 2 and a page 25, so a page up from 10 moves only 10.
            if (position > 0) position -= std::min(code == ScrollCode::LineUp ? range / 100 : range / 10, position);
            break;
        case ScrollCode::LineDown:
        case ScrollCode::PageDown:
            if (position < range)
                position += std::min(code == ScrollCode::LineDown ? range / 100 : range / 10, range - position);
            break;
        case ScrollCode::ThumbPosition:
        case ScrollCode::ThumbTrack:
            // The thumb's value is scaled by the range; with nothing to scroll it moves nothing.
            if (range > 0) position = value + static_cast<int>(65LL * value / range);
            break;
        default: break;
    }
    m_ScrollOffset = static_cast<float>(position) * 0.125f;
    return position - before;
}

int ThumbnailPalette::ThumbnailOf(int command) const { return ThumbnailOfCommand(command, m_Items.size()); }

// Unlike the other palette's grid builder, this changes no sizes and no scroll state, and gives
// all items a white face.
std::vector<ThumbnailControls> ThumbnailPalette2::BuildGrid(bool captions) const {
    std::vector<ThumbnailControls> controls;
    controls.reserve(m_Items.size());
    for (std::size_t i = 0; i < m_Items.size(); ++i) {
        const int y = kGridSize * static_cast<int>(i);
        ThumbnailControls item;
        item.command = kFirstThumbnailCommand + static_cast<int>(i);
        item.picture = {10, y, kGridSize, kGridSize};
        item.hasTextButton = true;
        item.textButton = {75, y, 104, kGridSize};
        if (captions) item.text = m_Items[i].caption;
        item.face = kThumbFaceWhite;
        controls.push_back(std::move(item));
    }
    return controls;
}

std::vector<ThumbRect> ThumbnailPalette2::Layout(int width, int height) const {
    std::vector<ThumbRect> pictures;
    // Passing false lets the columns follow the area's shape, although the builder starts with a
    // single column.
    for (const ThumbnailPlacement& place : PlaceRows(m_Items.size(), width, height, 100, 80, 80, false))
        pictures.push_back(place.picture);
    return pictures;
}

int ThumbnailPalette2::Scroll(ScrollCode code, int value) {
    const int before = m_ScrollPosition;
    int position = before;
    switch (code) {
        case ScrollCode::LineUp: position -= 1; break;
        case ScrollCode::LineDown: position += 1; break;
        case ScrollCode::ThumbPosition:
        case ScrollCode::ThumbTrack: position = value; break;
        // Page, top, bottom and end requests leave the position alone and so return 0.
        default: break;
    }
    // Clamping before taking the difference keeps the pixels in step with the position: a thumb
    // value of 120 from 98 stops at 100 and returns 32.
    m_ScrollPosition = std::clamp(position, 0, 100);
    return (m_ScrollPosition - before) * 16;
}

int ThumbnailPalette2::ThumbnailOf(int command) const { return ThumbnailOfCommand(command, m_Items.size()); }
