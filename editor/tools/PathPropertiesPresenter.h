#pragma once
// The path properties pane without a window: which parts the path is made of (road surface, two
// fence variants, side parts), each part's size and the fence type, all kept in the path tools'
// current settings. Every change asks the game to rebuild the selected path pieces from them (the
// path command (0, 0)).
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/project/PathSettings.h"

class PathPropertiesPresenter {
public:
    // The geometry buttons' controls and the bits each sets.
    static constexpr std::int32_t kRoad = 1125, kFenceA = 1101, kFenceB = 1102, kSides = 1103;
    static constexpr std::int32_t kRoadBits = 0x1, kFenceABits = 0x2, kFenceBBits = 0x4, kSideBits = 0x18;
    static constexpr std::int32_t kRail = 0, kWall = 1;

    enum class Part { Road, Fence, Side };

    // Sends the path command record.
    using Send = std::function<void(std::intptr_t record)>;

    struct View {
        bool buttonsEnabled = false;
        std::array<bool, 4> checked{};          // road, fence A, fence B, sides
        std::array<bool, 3> rowEnabled{};       // road, fence (with the fence type), side
        std::array<int, 3> sliders{};           // set only for the enabled rows
        std::array<std::wstring, 3> texts;      // empty for the disabled rows
        std::optional<std::int32_t> fenceType;  // the checked radio, none while no part is on
    };

    PathPropertiesPresenter(Zelta::zePathSettings& settings, Send send)
        : m_Settings(&settings), m_Send(std::move(send)) {}
    void SetSettings(Zelta::zePathSettings& settings) { m_Settings = &settings; }
    void SetSend(Send send) { m_Send = std::move(send); }

    View Refresh() const;

    // A geometry button clicked to `checked`. False when the click is refused (the button is to
    // show checked again; nothing was sent).
    bool OnGeometryButton(std::int32_t control, bool checked);
    void OnFenceType(std::int32_t type);
    // The part's edit box left with `text`: the text to write back when the value was limited.
    std::optional<std::wstring> OnEditText(Part part, const std::wstring& text);
    // A spin step (up is -1): handled as the stepped size typed; the text the box then shows.
    std::wstring OnSpin(Part part, int delta);
    // Trackbar positions of the three rows (0 to 100); rows whose part is off or whose size is
    // unchanged are skipped, the others handled as their size typed. The texts the boxes show.
    std::array<std::optional<std::wstring>, 3> OnSliders(const std::array<int, 3>& positions);

    static int SliderOf(Part part, float size);
    static float SizeOf(Part part, int position);
    static std::wstring Text(Part part, float size);
    bool PartOn(Part part) const;
    float SizeNow(Part part) const { return const_cast<PathPropertiesPresenter*>(this)->SizeRef(part); }

private:
    float& SizeRef(Part part);
    void Changed();

    Zelta::zePathSettings* m_Settings;
    Send m_Send;
};
