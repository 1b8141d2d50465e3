/*
 * Turns edits of a node's values into changes of a shared NodeDialogValues record and numbered
 * commands, and turns that record back into what the controls show. Refresh is the reading side:
 * it converts the record into a View and changes nothing. On the editing side a method limits or
 * converts the input where needed, stores it through a reference into the record and calls Emit.
 * Angle commands carry the change since the last value, while tension, position and block commands
 * carry the new value itself. Tension sliders and spins only store and return text, which the
 * caller must pass to OnTensionText to get the command sent.
 */
#include "editor/tools/NodeEditorPresenter.h"

#include <algorithm>

#include "editor/PropertyPages.h"
#include "editor/tools/ToolKit.h"
#include "engine/project/SceneTable.h"
#include "game/track/TrackBlock.h"

namespace {

using namespace node_grid;

// The index is the value stored in m_Direction. The same strings are the grid's options and what
// ChangeText compares with, so wording and order matter in all three uses.
constexpr const wchar_t* kDirections[] = {L"Forwards", L"Backwards", L"Both Directions"};

// The minimum and maximum given here go into the grid item only. ChangeNumber does not read them
// and takes its own from Limits.
GridItemSpec Number(const wchar_t* category, const wchar_t* name, const wchar_t* description, std::int32_t data,
                    std::int32_t minimum, std::int32_t maximum, const wchar_t* chars) {
    return {category, name, description, data, GridItemKind::Number, minimum, maximum, chars, {}, false};
}

GridItemSpec Check(const wchar_t* category, const wchar_t* description, std::int32_t data) {
    return {category, L"Enabled", description, data, GridItemKind::Check, 0, 0, L"", {}, false};
}

GridItemSpec Direction(const wchar_t* category, const wchar_t* description, std::int32_t data) {
    return {category,
            L"Direction",
            description,
            data,
            GridItemKind::Options,
            0,
            0,
            L"",
            {kDirections[0], kDirections[1], kDirections[2]},
            false};
}

// The limits the handler applies (a position's spin reaches further than "Position Y" takes).
std::pair<std::int32_t, std::int32_t> Limits(std::int32_t data) {
    switch (data) {
        case kPositionY: return {0, 1000};
        case kPositionX:
        case kPositionZ: return {-10000, 10000};
        case kTorque:
        case kBrakePressure: return {1, 50};
        case kMaxSpeed:
        case kTargetSpeed: return {1, 200};
        // Reached by the four on and off items; ChangeNumber turns away data that is not a number
        // item before asking for limits.
        default: return {1, 100};
    }
}

// The slider's position for an angle: heading over 0..100, pitch and roll centred on 50.
int AngleSlider(NodeEditorPresenter::Angle angle, float value) {
    // A full turn spans 100 steps. A quarter turn is 25, which gives 25 for heading and 75 for
    // pitch or roll, and the cast drops any fraction. OnAngleSlider does the reverse.
    const float position = value / NodeEditorPresenter::kTwoPi * 100.0f;
    return static_cast<int>(angle == NodeEditorPresenter::Angle::Heading ? position : position + 50.0f);
}

// Returns a reference so that ChangeNumber can assign through it. An axis other than 0 or 1 means
// z, so callers keep to 0 to 2.
float& Coordinate(Zelta::Vec3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

}  // namespace

const std::vector<GridItemSpec>& NodeEditorPresenter::PositionItems() {
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid.
    static const std::vector<GridItemSpec> items{
        Number(L"", L"Position X", L"Set Position X", kPositionX, -10000, 10000, L"0123456789.-"),
        Number(L"", L"Position Y", L"Set Position Y", kPositionY, 0, 10000, L"0123456789.-"),
        Number(L"", L"Position Z", L"Set Position Z", kPositionZ, -10000, 10000, L"0123456789.-"),
    };
    return items;
}

const std::vector<GridItemSpec>& NodeEditorPresenter::BlockItems() {
    constexpr const wchar_t* a = L"Accelerator";
    constexpr const wchar_t* b = L"Brake";
    constexpr const wchar_t* digits = L"0123456789.";
    // Edits come back by each item's data value, not by its place in this list.
    static const std::vector<GridItemSpec> items{
        Check(a, L"Enables the accelerator", kAcceleratorEnabled),
        Direction(a, L"Specifies the direction of the accelerator", kAcceleratorDirection),
        Number(a, L"Torque", L"Set Torque", kTorque, 1, 50, digits),
        Number(a, L"Max Speed", L"Set Max Speed", kMaxSpeed, 1, 200, digits),
        Number(a, L"Enabled On", L"Set Enabled On", kAcceleratorOn, 1, 100, digits),
        Number(a, L"Disabled On", L"Set Disabled On", kAcceleratorOff, 1, 100, digits),
        Check(b, L"Enables the brake", kBrakeEnabled),
        Direction(b, L"Specifies the direction of the brake", kBrakeDirection),
        Number(b, L"Brake Pressure", L"Set Brake Pressure", kBrakePressure, 1, 50, digits),
        Number(b, L"Target Speed", L"Set Target Speed", kTargetSpeed, 1, 200, digits),
        Number(b, L"Enabled On", L"Set Enabled On", kBrakeOn, 1, 100, digits),
        Number(b, L"Disabled On", L"Set Disabled On", kBrakeOff, 1, 100, digits),
    };
    return items;
}

const wchar_t* NodeEditorPresenter::DirectionText(std::int32_t direction) {
    // Checks the range first because the stored direction is used directly as an array index.
    return direction >= 0 && direction <= 2 ? kDirections[direction] : nullptr;
}

NodeEditorPresenter::View NodeEditorPresenter::Refresh() const {
    View view;
    view.enabled = m_Values->enabled != 0;
    for (int i = 0; i < 3; ++i)
        view.position[static_cast<std::size_t>(i)] = NodePositionDisplay::Shown(Coordinate(m_Values->position, i));
    // Heading, pitch and roll in the order of the Angle enum, which is also the order of the
    // dialog's rows.
    const std::array<std::pair<Angle, float>, 3> angles{
        {{Angle::Heading, m_Values->yaw}, {Angle::Pitch, m_Values->pitch}, {Angle::Roll, m_Values->roll}}};
    for (std::size_t i = 0; i < 3; ++i) {
        view.angleSliders[i] = AngleSlider(angles[i].first, angles[i].second);
        // The format gives one decimal and pads to four characters, so half of pi reads as 90.0.
        view.angleTexts[i] = FormatField("%4.1f", angles[i].second * kDegreesPerRadian);
    }
    // Enter is the out handle and Exit the in handle. TensionOf makes the same pairing, and the
    // two must agree or an edit would show up in the other row.
    const std::array<float, 2> tensions{m_Values->outHandle, m_Values->inHandle};
    for (std::size_t i = 0; i < 2; ++i) {
        // A stored 0.25 puts the slider at 25 and the text at 25.0. The slider drops fractions of
        // a percent that the text still shows to one decimal.
        view.tensionSliders[i] = static_cast<int>(tensions[i] * 100.0f);
        view.tensionTexts[i] = FormatField("%4.1f", tensions[i] / 0.01f);
    }
    // Runs on across both blocks, so the accelerator fills entries 0 to 3 and the brake 4 to 7.
    std::size_t n = 0;
    for (const zeGame::zeTrackBlock* block : {&m_Values->accelerator, &m_Values->brake}) {
        const std::size_t k = block == &m_Values->brake ? 1 : 0;
        // Only the value 1 counts as enabled; any other number shows as unchecked.
        view.blockEnabled[k] = block->m_Enabled == 1;
        // For a direction outside 0 to 2 the text stays empty, which tells the dialog to leave its
        // cell alone.
        if (const wchar_t* text = DirectionText(block->m_Direction)) view.blockDirection[k] = text;
        for (std::int32_t value : {block->m_Strength, block->m_SpeedLimit, block->m_FirstEntry, block->m_LastEntry})
            view.blockNumbers[n++] = value;
    }
    return view;
}

// Sends no command, because this position comes from the game and is not a user's edit.
void NodeEditorPresenter::SetPosition(float x, float y, float z) { m_Values->position = Zelta::Vec3(x, y, z); }

void NodeEditorPresenter::Emit(float x, float y, float z, std::int32_t code) {
    // The code travels as a float like the values, which is exact for numbers this small. The
    // record lives only until m_Send returns. With no m_Send set the command is dropped, but the
    // caller's change to the values remains.
    if (m_Send) m_Send(NodeCommandRecord{x, y, z, static_cast<float>(code)});
}

void NodeEditorPresenter::OnButton(std::int32_t control) {
    if (!Zelta::g_SceneTable) return;
    switch (control) {
        case kType1: Emit(0, 0, 0, 1); break;
        case kType2: Emit(0, 0, 0, 2); break;
        case kType3: Emit(0, 0, 0, 3); break;
        // The fourth type sends 11, since 4 is the heading slider's code.
        case kType4: Emit(0, 0, 0, 11); break;
        case kTunnel: Emit(0, 0, 0, 12); break;
        default: break;
    }
}

// Code 0 is sent whether or not a scene exists, unlike the button commands.
void NodeEditorPresenter::OnClose() { Emit(0, 0, 0, 0); }

float& NodeEditorPresenter::AngleOf(Angle angle) {
    return angle == Angle::Heading ? m_Values->yaw : angle == Angle::Pitch ? m_Values->pitch : m_Values->roll;
}

float& NodeEditorPresenter::TensionOf(Tension tension) {
    return tension == Tension::Enter ? m_Values->outHandle : m_Values->inHandle;
}

namespace {

// Heading sends new - old, pitch and roll old - new; the slider codes are 4, 5, 6, the edit box
// and spin codes 40, 50, 60.
float Difference(NodeEditorPresenter::Angle angle, float oldValue, float newValue) {
    // Going from 1.0 to 1.5 sends 0.5 for heading and -0.5 for pitch or roll.
    return angle == NodeEditorPresenter::Angle::Heading ? newValue - oldValue : oldValue - newValue;
}

std::int32_t Code(NodeEditorPresenter::Angle angle, bool slider) {
    const std::int32_t code = angle == NodeEditorPresenter::Angle::Heading ? 4
                              : angle == NodeEditorPresenter::Angle::Pitch ? 5
                                                                           : 6;
    return slider ? code : code * 10;
}

}  // namespace

void NodeEditorPresenter::OnAngleSlider(Angle angle, int position) {
    if (g_bRefreshingDialogs) return;
    // Position 50 is half a turn for heading but zero for pitch and roll, where 75 gives a quarter
    // turn and 0 gives minus half a turn.
    const float value = angle == Angle::Heading ? static_cast<float>(position) / 100.0f * kTwoPi
                                                : static_cast<float>(position - 50) / 100.0f * kTwoPi;
    float& stored = AngleOf(angle);
    if (value == stored) return;
    // A copy is needed because stored refers to the record itself; after the assignment the old
    // angle would be gone and the difference would be zero.
    const float old = stored;
    stored = value;
    Emit(Difference(angle, old, value), 0, 0, Code(angle, true));
}

// Text is returned only for an angle out of range. An empty result covers a stored angle, an
// unchanged one and a call during a refresh, and the caller need not tell them apart.
std::optional<std::wstring> NodeEditorPresenter::OnAngleText(Angle angle, const std::wstring& text) {
    if (g_bRefreshingDialogs) return std::nullopt;
    double degrees = 0;
    // Text that cannot be parsed counts as 0 degrees and is then handled like a typed zero.
    if (!ParseField(text, degrees)) degrees = 0;
    const float value = static_cast<float>(degrees) / kDegreesPerRadian;
    const float minimum = angle == Angle::Heading ? 0.0f : -kPi;
    const float maximum = angle == Angle::Heading ? kTwoPi : kPi;
    // The limit itself, typed back as its degrees, is taken as the limit.
    if (value < minimum - 1e-5f || value > maximum + 1e-5f)
        return FormatField("%4.1f", std::clamp(value, minimum, maximum) * kDegreesPerRadian);
    // Pulls a value within the small margin back onto the limit, so an angle stored from text
    // stays inside its range.
    const float limited = std::clamp(value, minimum, maximum);
    float& stored = AngleOf(angle);
    if (limited == stored) return std::nullopt;
    const float old = stored;
    stored = limited;
    Emit(Difference(angle, old, limited), 0, 0, Code(angle, false));
    return std::nullopt;
}

void NodeEditorPresenter::OnAngleSpin(Angle angle, int delta) {
    float& stored = AngleOf(angle);
    const float old = stored;
    // One step is one degree. The up arrow's -1 adds 0.01745 radians, sent as 0.01745 with code 40
    // for heading and as -0.01745 with code 50 for pitch.
    stored = old - static_cast<float>(delta) * kRadiansPerDegree;
    Emit(Difference(angle, old, stored), 0, 0, Code(angle, false));
}

std::optional<std::wstring> NodeEditorPresenter::OnTensionText(Tension tension, const std::wstring& text) {
    if (g_bRefreshingDialogs) return std::nullopt;
    double percent = 0;
    if (!ParseField(text, percent)) percent = 0;
    float value = static_cast<float>(percent) * 0.01f;
    std::optional<std::wstring> written;
    // Typing 150 gives 1.5, which is stored as 1.0 and returned as 100.0 for the box.
    if (value < 0.0f || value > 1.0f) {
        value = std::clamp(value, 0.0f, 1.0f);
        written = FormatField("%4.1f", value / 0.01f);
    }
    TensionOf(tension) = value;
    // Sent even when the value equals the stored one. Slider and spin moves have already stored
    // their tension by the time they get here, so skipping equal values would lose their commands.
    Emit(value, 0, 0, tension == Tension::Enter ? 7 : 8);
    return written;
}

std::optional<std::wstring> NodeEditorPresenter::OnTensionSlider(Tension tension, int position) {
    if (g_bRefreshingDialogs) return std::nullopt;
    const float value = static_cast<float>(position) / 100.0f;
    // The dialog reads both tension sliders on every slider move, and this test keeps a slider
    // that still matches its tension from causing a command.
    if (value == TensionOf(tension)) return std::nullopt;
    TensionOf(tension) = value;
    return FormatField("%4.1f", value / 0.01f);
}

std::wstring NodeEditorPresenter::OnTensionSpin(Tension tension, int delta) {
    float& stored = TensionOf(tension);
    // Not limited here, as the returned text goes through OnTensionText, which limits it. A step
    // of -1 from 0.5 stores 0.51 and returns 51.0.
    stored -= static_cast<float>(delta) / 100.0f;
    return FormatField("%4.1f", stored / 0.01f);
}

void NodeEditorPresenter::ChangeNumber(std::int32_t data, std::int32_t value) {
    // Relies on the three position items being numbered 0 to 2, which lets data serve as the axis
    // as well.
    if (data >= kPositionX && data <= kPositionZ) {
        const auto [minimum, maximum] = Limits(data);
        Coordinate(m_Values->position, data) = static_cast<float>(std::clamp(value, minimum, maximum));
        // All three coordinates are sent, although only one was edited.
        Emit(m_Values->position.x, m_Values->position.y, m_Values->position.z, 9);
        return;
    }
    const bool brake = data >= kBrakeEnabled;
    zeGame::zeTrackBlock& block = brake ? m_Values->brake : m_Values->accelerator;
    // The slot picks both the field and the command code. Max speed is 6 - 5 = 1, so it sets
    // m_SpeedLimit and sends 16; the brake's off item is 14 - 11 = 3, so it sets m_LastEntry and
    // sends 24. The enabled and direction items give negative slots and are turned away.
    const std::int32_t slot = data - (brake ? kBrakePressure : kTorque);
    if (slot < 0 || slot > 3) return;
    const auto [minimum, maximum] = Limits(data);
    const std::int32_t limited = value <= 0 ? 1 : std::clamp(value, minimum, maximum);
    // Must follow the order of the number items in the node_grid enum, because slot indexes it.
    std::int32_t* fields[] = {&block.m_Strength, &block.m_SpeedLimit, &block.m_FirstEntry, &block.m_LastEntry};
    *fields[slot] = limited;
    Emit(static_cast<float>(limited), 0, 0, (brake ? 21 : 15) + slot);
}

void NodeEditorPresenter::ChangeCheck(std::int32_t data, bool on) {
    if (data != kAcceleratorEnabled && data != kBrakeEnabled) return;
    zeGame::zeTrackBlock& block = data == kBrakeEnabled ? m_Values->brake : m_Values->accelerator;
    // Stored as exactly 1 or 0, since Refresh tests for 1.
    block.m_Enabled = on ? 1 : 0;
    Emit(on ? 1.0f : 0.0f, 0, 0, data == kBrakeEnabled ? 19 : 13);
}

void NodeEditorPresenter::ChangeText(std::int32_t data, const std::wstring& text) {
    if (data != kAcceleratorDirection && data != kBrakeDirection) return;
    zeGame::zeTrackBlock& block = data == kBrakeDirection ? m_Values->brake : m_Values->accelerator;
    // The text is matched exactly, and the index of the match becomes the stored direction.
    for (std::int32_t i = 0; i < 3; ++i)
        if (text == kDirections[i]) block.m_Direction = i;
    // Text that names no direction still sends the field as it stands.
    Emit(static_cast<float>(block.m_Direction), 0, 0, data == kBrakeDirection ? 20 : 14);
}
