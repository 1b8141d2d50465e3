/*
 * Turns the pane's input into changes of the settings that m_Settings points to, and reads them
 * back into a View for display. Typed text, spin steps and trackbar moves all meet in OnEditText,
 * which parses, limits and stores a size and then has Changed send the command. OnGeometryButton,
 * OnFenceType and OnEditText change nothing while there is no scene.
 */
#include "editor/tools/PathPropertiesPresenter.h"

#include <algorithm>

#include "editor/tools/ToolKit.h"
#include "engine/project/SceneTable.h"
#include "game/bridge/EditorArguments.h"

namespace {

using Part = PathPropertiesPresenter::Part;

// Both limits belong to the range. The format also sets the precision of a stepped or dragged
// size, because that text is parsed again.
struct PartRange {
    float minimum, maximum;
    const char* format;
};

PartRange RangeOf(Part part) {
    switch (part) {
        case Part::Road: return {1.0f, 200.0f, "%3.0f"};
        case Part::Fence: return {1.0f, 20.0f, "%2.1f"};
        default: return {1.0f, 100.0f, "%3.0f"};
    }
}

// The sides stand for two bits that are set and cleared together. An unknown control gives 0,
// which OnGeometryButton takes as nothing to do.
std::int32_t BitsOf(std::int32_t control) {
    switch (control) {
        case PathPropertiesPresenter::kRoad: return PathPropertiesPresenter::kRoadBits;
        case PathPropertiesPresenter::kFenceA: return PathPropertiesPresenter::kFenceABits;
        case PathPropertiesPresenter::kFenceB: return PathPropertiesPresenter::kFenceBBits;
        case PathPropertiesPresenter::kSides: return PathPropertiesPresenter::kSideBits;
        default: return 0;
    }
}

}  // namespace

// Fits each size to a trackbar of 0 to 100: road 200 and fence 20 both give 100. The cast drops
// the fraction, so road 31 gives 15, which SizeOf turns into 30.
int PathPropertiesPresenter::SliderOf(Part part, float size) {
    switch (part) {
        case Part::Road: return static_cast<int>(size * 0.5f);
        case Part::Fence: return static_cast<int>(size * 5.0f);
        default: return static_cast<int>(size);
    }
}

// Position 0 gives size 0, below the minimum of 1; OnEditText raises it.
float PathPropertiesPresenter::SizeOf(Part part, int position) {
    switch (part) {
        case Part::Road: return static_cast<float>(position) * 2.0f;
        case Part::Fence: return static_cast<float>(position) / 5.0f;
        default: return static_cast<float>(position);
    }
}

std::wstring PathPropertiesPresenter::Text(Part part, float size) { return FormatField(RangeOf(part).format, size); }

float& PathPropertiesPresenter::SizeRef(Part part) {
    switch (part) {
        case Part::Road: return m_Settings->m_Width;
        case Part::Fence: return m_Settings->m_WallHeight;
        default: return m_Settings->m_VergeWidth;
    }
}

// A part with several bits is on when at least one of them is set, so either fence variant turns
// the fence row on.
bool PathPropertiesPresenter::PartOn(Part part) const {
    const std::int32_t flags = m_Settings->m_PartFlags;
    switch (part) {
        case Part::Road: return (flags & kRoadBits) != 0;
        case Part::Fence: return (flags & (kFenceABits | kFenceBBits)) != 0;
        default: return (flags & kSideBits) != 0;
    }
}

PathPropertiesPresenter::View PathPropertiesPresenter::Refresh() const {
    View view;
    const std::int32_t flags = m_Settings->m_PartFlags;
    view.buttonsEnabled = flags != 0;
    view.checked = {(flags & kRoadBits) != 0, (flags & kFenceABits) != 0, (flags & kFenceBBits) != 0,
                    (flags & kSideBits) != 0};
    const std::array<float, 3> sizes{m_Settings->m_Width, m_Settings->m_WallHeight, m_Settings->m_VergeWidth};
    for (std::size_t i = 0; i < 3; ++i) {
        const Part part = static_cast<Part>(i);
        view.rowEnabled[i] = PartOn(part);
        if (!view.rowEnabled[i]) continue;
        view.sliders[i] = SliderOf(part, sizes[i]);
        view.texts[i] = Text(part, sizes[i]);
    }
    // Every style other than 0 is shown as the wall.
    if (flags != 0) view.fenceType = m_Settings->m_WallStyle == 0 ? kRail : kWall;
    return view;
}

void PathPropertiesPresenter::Changed() {
    // The record lives on the stack and is passed by address, so the receiver has to read it
    // before Send returns.
    const PathCommandRecord command{0, 0};
    if (m_Send) m_Send(reinterpret_cast<std::intptr_t>(&command));
}

// With flags 0x3, clearing the road leaves 0x2 and is accepted; with 0x18, clearing the sides
// would leave 0 and is refused before anything is stored. True is also the answer without a scene
// or for an unknown control.
bool PathPropertiesPresenter::OnGeometryButton(std::int32_t control, bool checked) {
    if (!Zelta::g_SceneTable) return true;
    const std::int32_t bits = BitsOf(control);
    if (!bits) return true;
    std::int32_t& flags = m_Settings->m_PartFlags;
    if (checked) {
        flags |= bits;
    } else {
        // The path keeps at least one part.
        if ((flags & ~bits) == 0) return false;
        flags &= ~bits;
    }
    Changed();
    return true;
}

void PathPropertiesPresenter::OnFenceType(std::int32_t type) {
    if (!Zelta::g_SceneTable) return;
    m_Settings->m_WallStyle = type == kRail ? 0 : 1;
    Changed();
}

std::optional<std::wstring> PathPropertiesPresenter::OnEditText(Part part, const std::wstring& text) {
    if (g_bRefreshingDialogs || !Zelta::g_SceneTable) return std::nullopt;
    double typed = 0;
    // Text that is not a number counts as 0, which is below each minimum, so the part ends up at 1
    // and the caller gets that text to show.
    if (!ParseField(text, typed)) typed = 0;
    const PartRange range = RangeOf(part);
    float& size = SizeRef(part);
    size = static_cast<float>(typed);
    std::optional<std::wstring> written;
    if (size < range.minimum || size > range.maximum) {
        size = std::clamp(size, range.minimum, range.maximum);
        written = Text(part, size);
    }
    // Sent even when the size is the same as before, and after the limiting, so the receiver finds
    // a size within range.
    Changed();
    return written;
}

std::wstring PathPropertiesPresenter::OnSpin(Part part, int delta) {
    const float step = part == Part::Fence ? 0.1f : 1.0f;
    // The stepped size is rounded by its text before it is stored: road 30.6 stepped up is 31.6,
    // which reads as 32.
    const std::wstring text = Text(part, SizeRef(part) - static_cast<float>(delta) * step);
    return OnEditText(part, text).value_or(text);
}

std::array<std::optional<std::wstring>, 3> PathPropertiesPresenter::OnSliders(const std::array<int, 3>& positions) {
    std::array<std::optional<std::wstring>, 3> written;
    if (g_bRefreshingDialogs) return written;
    for (std::size_t i = 0; i < 3; ++i) {
        const Part part = static_cast<Part>(i);
        if (!PartOn(part)) continue;
        const float size = SizeOf(part, positions[i]);
        // A trackbar that already stands for the stored size sends no command.
        if (size == SizeRef(part)) continue;
        SizeRef(part) = size;
        const std::wstring text = Text(part, size);
        // Going through the text gives a drag the same limits as typing: road position 0 is size
        // 0, which is stored and shown as 1.
        written[i] = OnEditText(part, text).value_or(text);
    }
    return written;
}
