// The node pane without a window: one table of UI events and the node command each sends, the
// limits typed values meet (written back or not), and what the pane shows, enabled or not.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/tools/NodeEditorPresenter.h"
#include "editor/tools/ToolKit.h"
#include "engine/project/SceneTable.h"

namespace {

using Angle = NodeEditorPresenter::Angle;
using Tension = NodeEditorPresenter::Tension;
using namespace node_grid;

// The presenter works on the fixture's own values and reports through a callback that appends to
// sent, so a test drives an event and then reads both. GoogleTest builds a new fixture for each
// test, so no edits or records carry over.
class NodeEditor : public ::testing::Test {
protected:
    // Buttons send nothing while this pointer is null, so the rows that press one need a table
    // here, even an empty one.
    void SetUp() override { Zelta::g_SceneTable = &table; }
    // The table dies with the fixture; clearing the global keeps it from pointing at a destroyed
    // object.
    void TearDown() override { Zelta::g_SceneTable = nullptr; }

    Zelta::SceneTable table;
    NodeDialogValues values;
    std::vector<NodeCommandRecord> sent;
    // Declared last because it is bound to values and its callback writes to sent: both are built
    // before it and destroyed after it.
    NodeEditorPresenter node{values, [this](const NodeCommandRecord& r) { sent.push_back(r); }};
};

// One row: act performs a single event on freshly reset values, and the numbers are the record
// that event must send.
struct EventCase {
    const char* event;
    std::function<void(NodeEditorPresenter&, NodeDialogValues&)> act;
    // For angles x is a difference from the old angle, not the new angle; a tension is a fraction
    // of 1, and a position edit fills all three.
    float x, y, z;
    float code;
};

TEST_F(NodeEditor, EachEventSendsItsCommand) {
    // One degree in radians, 2 pi / 360.
    constexpr float kDegree = 0.017453292f;
    // Heading is sent as new minus old, pitch and roll as old minus new: pitch text -45 from 0
    // gives +45 degrees in radians. Slider moves use codes 4 to 6, while text and spins share 40,
    // 50 and 60. Numbers out of range are sent already limited, so torque 0 goes out as 1 and 80
    // as 50.
    const std::vector<EventCase> cases{
        {"type 1", [](auto& n, auto&) { n.OnButton(1001); }, 0, 0, 0, 1},
        {"type 2", [](auto& n, auto&) { n.OnButton(1002); }, 0, 0, 0, 2},
        {"type 3", [](auto& n, auto&) { n.OnButton(1003); }, 0, 0, 0, 3},
        {"type 4", [](auto& n, auto&) { n.OnButton(1004); }, 0, 0, 0, 11},
        {"tunnel", [](auto& n, auto&) { n.OnButton(1007); }, 0, 0, 0, 12},
        {"close", [](auto& n, auto&) { n.OnClose(); }, 0, 0, 0, 0},
        {"heading slider 25 from 0", [](auto& n, auto&) { n.OnAngleSlider(Angle::Heading, 25); },
         NodeEditorPresenter::kTwoPi / 4, 0, 0, 4},
        {"pitch slider 75 from 0 (old - new)", [](auto& n, auto&) { n.OnAngleSlider(Angle::Pitch, 75); },
         -NodeEditorPresenter::kTwoPi / 4, 0, 0, 5},
        {"roll slider 25 from 0.5",
         [](auto& n, auto& v) {
             // A start other than zero proves that the old angle enters the record. Position 25
             // stands for minus a quarter turn, so old minus new is 0.5 + 2 pi / 4.
             v.roll = 0.5f;
             n.OnAngleSlider(Angle::Roll, 25);
         },
         0.5f + NodeEditorPresenter::kTwoPi / 4, 0, 0, 6},
        {"heading text 90 from 0", [](auto& n, auto&) { n.OnAngleText(Angle::Heading, L"90"); }, 90.0f / 57.295776f, 0,
         0, 40},
        {"pitch text -45 from 0", [](auto& n, auto&) { n.OnAngleText(Angle::Pitch, L"-45"); }, 45.0f / 57.295776f, 0, 0,
         50},
        {"roll text 10 from 0", [](auto& n, auto&) { n.OnAngleText(Angle::Roll, L"10"); }, -10.0f / 57.295776f, 0, 0,
         60},
        {"heading spin up", [](auto& n, auto&) { n.OnAngleSpin(Angle::Heading, -1); }, kDegree, 0, 0, 40},
        {"pitch spin up", [](auto& n, auto&) { n.OnAngleSpin(Angle::Pitch, -1); }, -kDegree, 0, 0, 50},
        {"roll spin down", [](auto& n, auto&) { n.OnAngleSpin(Angle::Roll, 1); }, kDegree, 0, 0, 60},
        {"enter tension 40", [](auto& n, auto&) { n.OnTensionText(Tension::Enter, L"40"); }, 0.4f, 0, 0, 7},
        {"exit tension 150", [](auto& n, auto&) { n.OnTensionText(Tension::Exit, L"150"); }, 1.0f, 0, 0, 8},
        {"position Y 2000",
         [](auto& n, auto& v) {
             // X and Z are set to show that editing Y alone still sends the whole position, with
             // just Y limited from 2000 to 1000.
             v.position = {5, 0, -7};
             n.ChangeNumber(kPositionY, 2000);
         },
         5, 1000, -7, 9},
        {"position X -20000", [](auto& n, auto&) { n.ChangeNumber(kPositionX, -20000); }, -10000, 0, 0, 9},
        {"accelerator on", [](auto& n, auto&) { n.ChangeCheck(kAcceleratorEnabled, true); }, 1, 0, 0, 13},
        {"accelerator both", [](auto& n, auto&) { n.ChangeText(kAcceleratorDirection, L"Both Directions"); }, 2, 0, 0,
         14},
        {"torque 0", [](auto& n, auto&) { n.ChangeNumber(kTorque, 0); }, 1, 0, 0, 15},
        {"torque 80", [](auto& n, auto&) { n.ChangeNumber(kTorque, 80); }, 50, 0, 0, 15},
        {"max speed 250", [](auto& n, auto&) { n.ChangeNumber(kMaxSpeed, 250); }, 200, 0, 0, 16},
        {"accelerator enabled on 5", [](auto& n, auto&) { n.ChangeNumber(kAcceleratorOn, 5); }, 5, 0, 0, 17},
        {"accelerator disabled on 101", [](auto& n, auto&) { n.ChangeNumber(kAcceleratorOff, 101); }, 100, 0, 0, 18},
        {"brake on", [](auto& n, auto&) { n.ChangeCheck(kBrakeEnabled, true); }, 1, 0, 0, 19},
        {"brake backwards", [](auto& n, auto&) { n.ChangeText(kBrakeDirection, L"Backwards"); }, 1, 0, 0, 20},
        {"brake direction nonsense",
         [](auto& n, auto& v) {
             // A text that names no direction leaves the stored 2 alone, yet the command still
             // goes out carrying it.
             v.brake.m_Direction = 2;
             n.ChangeText(kBrakeDirection, L"Up");
         },
         2, 0, 0, 20},
        {"brake pressure -3", [](auto& n, auto&) { n.ChangeNumber(kBrakePressure, -3); }, 1, 0, 0, 21},
        {"target speed 30", [](auto& n, auto&) { n.ChangeNumber(kTargetSpeed, 30); }, 30, 0, 0, 22},
        {"brake enabled on 0", [](auto& n, auto&) { n.ChangeNumber(kBrakeOn, 0); }, 1, 0, 0, 23},
        {"brake disabled on 50", [](auto& n, auto&) { n.ChangeNumber(kBrakeOff, 50); }, 50, 0, 0, 24},
    };
    for (const EventCase& c : cases) {
        SCOPED_TRACE(c.event);
        // Assigned in place, because the presenter keeps working on this same object from row to
        // row; without the reset an earlier row's angle would change the next difference.
        values = NodeDialogValues{};
        sent.clear();
        c.act(node, values);
        // Fatal, since the checks below index sent[0]; a row that sends nothing or twice also ends
        // the rows after it.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_FLOAT_EQ(sent[0].x, c.x);
        EXPECT_FLOAT_EQ(sent[0].y, c.y);
        EXPECT_FLOAT_EQ(sent[0].z, c.z);
        EXPECT_EQ(sent[0].code, c.code);
    }
}

TEST_F(NodeEditor, GridEditsAreStoredLimitedAndShown) {
    node.ChangeNumber(kPositionY, 2000);
    node.ChangeNumber(kTorque, 80);
    node.ChangeNumber(kBrakePressure, 0);
    node.ChangeText(kAcceleratorDirection, L"Backwards");
    node.ChangeCheck(kBrakeEnabled, true);
    // Taken after the edits, so the view has to come from what they stored.
    const NodeEditorPresenter::View view = node.Refresh();
    EXPECT_EQ(view.position[1], 1000);
    EXPECT_EQ(view.blockNumbers[0], 50);  // torque
    EXPECT_EQ(view.blockNumbers[4], 1);   // brake pressure
    EXPECT_EQ(view.blockDirection[0], L"Backwards");
    EXPECT_TRUE(view.blockEnabled[1]);
    // The limit reaches the stored record too, not just the number shown.
    EXPECT_EQ(values.accelerator.m_Strength, 50);
}

TEST_F(NodeEditor, AnAngleBeyondItsLimitIsWrittenBackAndTakenOnlyWhenLeftAgain) {
    // 400 is over the limit of 360: the returned text is for the box, and neither the stored
    // heading nor the game hears of it yet.
    EXPECT_EQ(node.OnAngleText(Angle::Heading, L"400"), std::optional<std::wstring>(L"360.0"));
    EXPECT_TRUE(sent.empty());
    EXPECT_FLOAT_EQ(values.yaw, 0.0f);
    // The limit itself is accepted. An empty result means there is nothing to write back to the
    // box.
    EXPECT_EQ(node.OnAngleText(Angle::Heading, L"360.0"), std::nullopt);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_FLOAT_EQ(sent[0].x, NodeEditorPresenter::kTwoPi);
    EXPECT_EQ(sent[0].code, 40);
    // The same value again sends nothing.
    EXPECT_EQ(node.OnAngleText(Angle::Heading, L"360.0"), std::nullopt);
    EXPECT_EQ(sent.size(), 1u);

    // Pitch and roll run from -180 to 180 degrees, heading from 0 to 360, so -1 is already too low
    // for a heading.
    EXPECT_EQ(node.OnAngleText(Angle::Pitch, L"270"), std::optional<std::wstring>(L"180.0"));
    EXPECT_EQ(node.OnAngleText(Angle::Roll, L"-200"), std::optional<std::wstring>(L"-180.0"));
    EXPECT_EQ(node.OnAngleText(Angle::Heading, L"-1"), std::optional<std::wstring>(L" 0.0"));
    // Still the one heading command from above: none of the three corrected texts was sent.
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(NodeEditor, SpinsStepTheStoredAngleByADegree) {
    node.OnAngleSpin(Angle::Heading, -1);
    node.OnAngleSpin(Angle::Pitch, -1);
    EXPECT_FLOAT_EQ(values.yaw, 0.017453292f);
    // The stored pitch rises by a degree, although the command for the same spin carries the
    // opposite sign.
    EXPECT_FLOAT_EQ(values.pitch, 0.017453292f);
    // Unclamped: a step below zero heading is taken.
    node.OnAngleSpin(Angle::Heading, 2);
    // One degree up and then a spin of 2 down leaves minus one degree, where typed text would have
    // been held at 0.
    EXPECT_LT(values.yaw, 0.0f);
}

TEST_F(NodeEditor, SlidersMapToAngles) {
    // Position 50 means zero pitch, so starting from the default 0 the first move would be no
    // change and send nothing.
    values.pitch = 1.0f;
    node.OnAngleSlider(Angle::Pitch, 50);
    EXPECT_FLOAT_EQ(values.pitch, 0.0f);
    // The same position again: no change, nothing sent.
    node.OnAngleSlider(Angle::Pitch, 50);
    EXPECT_EQ(sent.size(), 1u);
    {
        // While this scope lives, slider events are ignored, so filling the controls from the
        // values does not send commands back. The braces end it before the check.
        DialogRefreshScope refreshing;
        node.OnAngleSlider(Angle::Heading, 10);
    }
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(NodeEditor, TensionsAreLimitedWrittenBackAndSent) {
    // Unlike an angle, a tension beyond its limit is corrected, stored and sent in one go: 150
    // becomes 100.0 in the box and 1.0 in the record.
    EXPECT_EQ(node.OnTensionText(Tension::Enter, L"150"), std::optional<std::wstring>(L"100.0"));
    EXPECT_FLOAT_EQ(values.outHandle, 1.0f);
    // The slider counts in percent, so the stored 1.0 shows as 100.
    EXPECT_EQ(node.Refresh().tensionSliders[0], 100);
    EXPECT_EQ(node.OnTensionText(Tension::Exit, L"-5"), std::optional<std::wstring>(L" 0.0"));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].code, 8);
    EXPECT_FLOAT_EQ(sent[1].x, 0.0f);

    // A slider move writes its box, which is then handled as typed.
    const std::optional<std::wstring> text = node.OnTensionSlider(Tension::Exit, 30);
    // Fatal because the text is dereferenced next.
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, L"30.0");
    node.OnTensionText(Tension::Exit, *text);
    EXPECT_FLOAT_EQ(sent.back().x, 0.3f);
    // A spin of -1 steps up, as for angles: the stored 0.3 is 30 percent, so the box gets 31.0.
    EXPECT_EQ(node.OnTensionSpin(Tension::Exit, -1), L"31.0");
}

TEST_F(NodeEditor, TheViewShowsThePushedValuesEnabledOrNot) {
    // Being disabled changes just the flag; the checks below expect the values to be filled in all
    // the same.
    values.enabled = 0;
    values.position = {12.9f, 40.2f, -3.7f};
    values.yaw = 3.1415927f;
    values.pitch = -3.1415927f / 2;
    values.outHandle = 0.25f;
    values.accelerator.m_Direction = 7;
    NodeEditorPresenter::View view = node.Refresh();
    EXPECT_FALSE(view.enabled);
    // Fractions are cut toward zero, not rounded: 12.9 shows as 12 and -3.7 as -3.
    EXPECT_EQ(view.position, (std::array<std::int16_t, 3>{12, 40, -3}));
    // The heading slider starts at 0, so half a turn is 50 of 100.
    EXPECT_EQ(view.angleSliders[0], 50);
    // The pitch slider has zero in its middle: minus a quarter turn is 50 - 25 = 25. The untouched
    // roll below therefore stands at 50.
    EXPECT_EQ(view.angleSliders[1], 25);
    EXPECT_EQ(view.angleSliders[2], 50);
    EXPECT_EQ(view.angleTexts[0], L"180.0");
    EXPECT_EQ(view.angleTexts[1], L"-90.0");
    EXPECT_EQ(view.tensionSliders[0], 25);
    EXPECT_EQ(view.tensionTexts[0], L"25.0");
    EXPECT_EQ(view.blockDirection[0], L"");  // no such direction: the item keeps its text
    // This number and the next were not set here; they are the defaults of a new record.
    EXPECT_EQ(view.blockNumbers[0], 25);
    EXPECT_EQ(view.blockNumbers[5], 10);
    values.enabled = 1;
    EXPECT_TRUE(node.Refresh().enabled);
}

TEST_F(NodeEditor, ButtonsSendNothingWithoutAScene) {
    // Undoes what SetUp installed; TearDown clearing it again does no harm.
    Zelta::g_SceneTable = nullptr;
    node.OnButton(1001);
    node.OnButton(1007);
    EXPECT_TRUE(sent.empty());
}

}  // namespace
