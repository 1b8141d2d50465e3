#pragma once
// The node pane without a window: what its controls show of the values the game pushed for the
// selected node, and the node command each edit sends (three values and a code). Angles are
// stored in radians and shown in degrees; tensions are stored 0 to 1 and shown as percentages.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/tools/GridItems.h"
#include "game/bridge/EditorArguments.h"
#include "game/bridge/NodeDialogValues.h"

namespace node_grid {
// The items' data: the position grid's three, then the accelerator's six and the brake's six.
enum : std::int32_t {
    kPositionX = 0,
    kPositionY = 1,
    kPositionZ = 2,
    kAcceleratorEnabled = 3,
    kAcceleratorDirection = 4,
    kTorque = 5,
    kMaxSpeed = 6,
    kAcceleratorOn = 7,
    kAcceleratorOff = 8,
    kBrakeEnabled = 9,
    kBrakeDirection = 10,
    kBrakePressure = 11,
    kTargetSpeed = 12,
    kBrakeOn = 13,
    kBrakeOff = 14,
};
}  // namespace node_grid

class NodeEditorPresenter {
public:
    // The buttons' controls: the four type buttons and the tunnel button.
    static constexpr std::int32_t kType1 = 1001, kType2 = 1002, kType3 = 1003, kType4 = 1004, kTunnel = 1007;
    static constexpr float kRadiansPerDegree = 0.017453292f;
    static constexpr float kDegreesPerRadian = 57.295776f;
    static constexpr float kTwoPi = 6.2831855f;
    static constexpr float kPi = 3.1415927f;

    enum class Angle { Heading, Pitch, Roll };
    enum class Tension { Enter, Exit };

    using Send = std::function<void(const NodeCommandRecord&)>;

    struct View {
        bool enabled = false;  // every control but the type and tunnel buttons
        std::array<std::int16_t, 3> position{};
        std::array<int, 3> angleSliders{};         // heading, pitch, roll
        std::array<std::wstring, 3> angleTexts;    // degrees, "%4.1f"
        std::array<int, 2> tensionSliders{};       // enter, exit
        std::array<std::wstring, 2> tensionTexts;  // percent, "%4.1f"
        // The accelerator and brake grid: checks, direction texts and numbers by item data.
        std::array<bool, 2> blockEnabled{};
        std::array<std::wstring, 2> blockDirection;
        std::array<std::int32_t, 8> blockNumbers{};  // torque, max speed, on, off; pressure, target, on, off
    };

    NodeEditorPresenter(NodeDialogValues& values, Send send) : m_Values(&values), m_Send(std::move(send)) {}
    void SetValues(NodeDialogValues& values) { m_Values = &values; }
    void SetSend(Send send) { m_Send = std::move(send); }

    static const std::vector<GridItemSpec>& PositionItems();
    static const std::vector<GridItemSpec>& BlockItems();
    static const wchar_t* DirectionText(std::int32_t direction);  // null outside 0..2

    View Refresh() const;
    NodeDialogValues& Values() { return *m_Values; }
    // The game's position of the selected node (SetPropertyValues).
    void SetPosition(float x, float y, float z);

    // A type or tunnel button (only while a scene exists), and the pane's "Close".
    void OnButton(std::int32_t control);
    void OnClose();

    // A slider moved to `position` (0 to 100).
    void OnAngleSlider(Angle angle, int position);
    // The edit box left with `text`: the text to write back when the value was out of its limits
    // (nothing else happens then).
    std::optional<std::wstring> OnAngleText(Angle angle, const std::wstring& text);
    // The spin's step (the arrow up reports -1).
    void OnAngleSpin(Angle angle, int delta);

    // The tension box left with `text` (a percentage): the text to write back when limited.
    std::optional<std::wstring> OnTensionText(Tension tension, const std::wstring& text);
    // A slider move: the text its box then shows when the tension changed (that text is then
    // handled as typed).
    std::optional<std::wstring> OnTensionSlider(Tension tension, int position);
    // A spin step: the text the box shows (handled as typed).
    std::wstring OnTensionSpin(Tension tension, int delta);

    // A grid edit by item data: a number typed, a check, an option's text.
    void ChangeNumber(std::int32_t data, std::int32_t value);
    void ChangeCheck(std::int32_t data, bool on);
    void ChangeText(std::int32_t data, const std::wstring& text);

private:
    float& AngleOf(Angle angle);
    float& TensionOf(Tension tension);
    void Emit(float x, float y, float z, std::int32_t code);

    NodeDialogValues* m_Values;
    Send m_Send;
};
