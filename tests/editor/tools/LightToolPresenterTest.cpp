// The light pane without a window: its engine objects made once, the grid's edits and limits, the
// colour both ways, the scene's lights edited together, and the modes the pane and "Place Lights"
// set.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor/tools/LightToolPresenter.h"
#include "editor/tools/ToolKit.h"
#include "engine/core/Instance.h"
#include "engine/project/SceneLight.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"

namespace {

using Zelta::Vec3;
using namespace light_grid;

// Plays the engine side of the light tool. It owns real instances for the markers, so tests can
// move them and read them back, and it logs the other requests.
class EngineSpy final : public LightToolEngine {
public:
    bool CreateMarker(EditorInstanceRecord& marker) override {
        // Copied before the instance pointer is filled in, so the log holds the marker just as the
        // tool asked for it.
        markers.push_back(marker);
        instances.push_back(std::make_unique<Zelta::zeInstance>(L"Marker", Vec3(1, 1, 1), Vec3(0, 0, 0), 1,
                                                                 marker.m_Position));
        marker.m_pInstance2 = instances.back().get();
        return true;
    }
    void CreatePreviewLight(const Zelta::zeSceneLight& light, Zelta::zeIInstance*) override {
        // The address is kept to prove which record was handed over; the name is copied because
        // the record can change later.
        previewLights.push_back(&light);
        previewNames.push_back(light.name);
    }
    void AddToWorld(const std::vector<Zelta::zeIInstance*>&) override { ++dispatches; }
    void MoveSceneLight(const Zelta::zeSceneLight& light) override {
        // Name and position are copied at the moment of the call, which shows that the record had
        // its new position before the engine was told.
        moved.push_back({light.name, light.description.offset});
    }
    std::vector<EditorInstanceRecord> markers;
    std::vector<std::unique_ptr<Zelta::zeInstance>> instances;
    std::vector<std::pair<std::wstring, Vec3>> moved;  // each light's name and position as moved
    std::vector<const Zelta::zeSceneLight*> previewLights;
    std::vector<std::wstring> previewNames;
    int dispatches = 0;
};

class LightPresenter : public ::testing::Test {
protected:
    // Also called by hand, once for each case of the limits test, so it must work repeatedly on
    // the same fixture.
    void SetUp() override {
        table.scenes[0] = &scene;
        table.count = 1;
        Zelta::g_SceneTable = &table;
        tool.onShow = [this](const ShowRecord& record) { shows.push_back(record); };
        tool.onValues = [this](const LightGridValues& values) {
            shown = values;
            // Sampled inside the callback, because the flag is back at 0 by the time the refresh
            // returns.
            refreshingWhileShown = g_bRefreshingDialogs;
        };
        tool.onPlacing = [this](bool placing) { placingShown = placing; };
    }
    // The lights belong to the test. Clearing the list after deleting them matters because
    // TearDown can run again on the same fixture, and the old pointers would otherwise be deleted
    // twice.
    void TearDown() override {
        Zelta::g_SceneTable = nullptr;
        for (Zelta::zeSceneLight* light : scene.lights) delete light;
        scene.lights.clear();
    }
    // The light is a heap object and the list holds pointers, so the returned reference stays
    // valid when more lights are added, until TearDown. Attenuation 40 equals the tool's own
    // default.
    Zelta::zeSceneLight& AddLight(const wchar_t* name, Vec3 at, Vec3 colour = {1, 1, 1}) {
        auto* light = new Zelta::zeSceneLight();
        light->name = name;
        light->description.offset = at;
        light->description.colour = colour;
        light->attenuation = 40.0f;
        scene.lights.push_back(light);
        return *light;
    }

    Zelta::SceneTable table;
    Zelta::SceneRecord scene;
    EngineSpy engine;
    // Declared after the engine, so it is destroyed first and does not outlive the object it
    // points to.
    LightToolPresenter tool{&engine};
    std::vector<ShowRecord> shows;
    LightGridValues shown;
    std::uint8_t refreshingWhileShown = 0;
    // Starts as true, so a later false can only come from the callback.
    bool placingShown = true;
};

TEST_F(LightPresenter, TheFirstRefreshWithASceneMakesTheMarkerAndPreviewLightOnce) {
    Zelta::g_SceneTable = nullptr;
    tool.InitDialog();
    EXPECT_TRUE(engine.markers.empty()) << "nothing without a scene";
    Zelta::g_SceneTable = &table;

    // The marker takes x and z from the tool's position, but its height is replaced by the parked
    // -100000, so the 7 does not appear in the check below.
    tool.m_State.m_Position = Vec3(30, 7, -20);
    tool.InitDialog();
    ASSERT_EQ(engine.markers.size(), 1u);
    EXPECT_EQ(engine.markers[0].m_Position, Vec3(30, -100000, -20));
    EXPECT_EQ(engine.markers[0].m_Scale, Vec3(10, 10, 10));
    ASSERT_EQ(tool.m_State.m_MarkerGroups.size(), 1u);
    ASSERT_EQ(tool.m_State.m_MarkerGroups[0].size(), 1u);
    ASSERT_EQ(engine.previewLights.size(), 1u);
    EXPECT_EQ(engine.previewLights[0], &tool.m_PreviewLight) << "the light map reads the tool's own record";
    EXPECT_EQ(engine.previewNames[0], L"Omni Sphere Light");
    EXPECT_EQ(tool.m_PreviewLight.description.colour, Vec3(1, 1, 1));
    // For an attenuation a, x is 1/a and y is 1/(a/2) - 1/a. With 40 that is 0.025 and 0.05 -
    // 0.025 = 0.025.
    EXPECT_FLOAT_EQ(tool.m_PreviewLight.description.attenuation.x, 1.0f / 40.0f);
    EXPECT_FLOAT_EQ(tool.m_PreviewLight.description.attenuation.y, 1.0f / 20.0f - 1.0f / 40.0f);
    EXPECT_EQ(tool.m_PreviewLight.description.attenuation.z, 0.0f);
    EXPECT_EQ(engine.dispatches, 1);
    EXPECT_TRUE(shows.empty()) << "a hidden pane parks the markers instead";
    EXPECT_EQ(tool.m_State.m_ToolMode, 0);

    tool.InitDialog();
    EXPECT_EQ(engine.markers.size(), 1u);
    EXPECT_EQ(engine.previewLights.size(), 1u);
    EXPECT_EQ(engine.dispatches, 1) << "a second refresh makes nothing";
}

// With no light in the scene, the list is empty, its selection is -1 and the grid falls back to
// the tool's defaults.
TEST_F(LightPresenter, WithoutLightsTheGridShowsTheToolsValues) {
    tool.InitDialog();
    EXPECT_TRUE(tool.ListNames().empty());
    EXPECT_EQ(tool.ListSelection(), -1);
    EXPECT_EQ(shown.attenuation, 40);
    EXPECT_EQ(shown.colour, 0xFFFFFFu);
    EXPECT_EQ(shown.lightType, L"Omni-Fast");
    EXPECT_EQ(refreshingWhileShown, 1) << "the grid's refill reports nothing back";
    EXPECT_EQ(g_bRefreshingDialogs, 0);
}

// Each edit on a scene with one light, in mode 0: what the tool stores, what it shows after, and
// what the light took.
TEST_F(LightPresenter, GridEditsAreHeldToTheirLimits) {
    // One edit and its check. The check gets the tool's state, the values last shown and the
    // scene's light, in that order, so a case can follow a number through all three.
    struct Case {
        const char* what;
        std::int32_t data, value;
        std::function<void(const LightToolState&, const LightGridValues&, const Zelta::zeSceneLight&)> check;
    };
    // Typed angles are degrees and are stored as radians. The limits met here are 360 for the
    // heading, 10000 either way for x and z, 1000 for y and for the event, and 1 to 100 for the
    // attenuation.
    const Case cases[] = {
        {"heading 90", kHeading, 90,
         [](const LightToolState& s, const LightGridValues& v, const Zelta::zeSceneLight& l) {
             EXPECT_EQ(s.m_Rotation.x, 1.5707964f);
             EXPECT_EQ(s.m_RotationRaw.x, 1.5707964f);
             EXPECT_EQ(v.heading, 90);
             EXPECT_EQ(l.rotation[0], 1.5707964f);
             // Compared with a tolerance because the direction is computed from an angle that only
             // approximates a quarter turn.
             EXPECT_NEAR(l.description.direction.x, 1.0f, 1e-6f);
         }},
        {"heading 400", kHeading, 400,
         [](const LightToolState& s, const LightGridValues& v, const Zelta::zeSceneLight&) {
             // 400 is held at 360 degrees, a full turn of 2 pi, and not wrapped round to 40.
             EXPECT_EQ(s.m_Rotation.x, 6.2831855f);
             EXPECT_EQ(v.heading, 360);
         }},
        {"offset x 20000", kOffsetX, 20000,
         [](const LightToolState& s, const LightGridValues& v, const Zelta::zeSceneLight& l) {
             EXPECT_EQ(s.m_Position.x, 10000.0f);
             EXPECT_EQ(s.m_PositionRaw.x, 10000.0f);
             EXPECT_EQ(v.offsetX, 10000);
             EXPECT_EQ(l.description.offset.x, 10000.0f);
         }},
        {"offset x 40000 is not wrapped to a negative", kOffsetX, 40000,
         [](const LightToolState& s, const LightGridValues&, const Zelta::zeSceneLight&) {
             // Squeezed into 16 signed bits, 40000 would become -25536 and end at the lower limit;
             // the limit has to be applied to the full number.
             EXPECT_EQ(s.m_Position.x, 10000.0f);
         }},
        {"offset z -20000", kOffsetZ, -20000,
         [](const LightToolState& s, const LightGridValues&, const Zelta::zeSceneLight&) {
             EXPECT_EQ(s.m_Position.z, -10000.0f);
         }},
        {"offset y 5000", kOffsetY, 5000,
         [](const LightToolState& s, const LightGridValues& v, const Zelta::zeSceneLight&) {
             EXPECT_EQ(s.m_Position.y, 1000.0f);
             EXPECT_EQ(v.offsetY, 1000);
         }},
        {"event 5000", kEnableEvent, 5000,
         [](const LightToolState& s, const LightGridValues& v, const Zelta::zeSceneLight& l) {
             EXPECT_EQ(s.m_EnableEvent, 1000);
             EXPECT_EQ(v.enableEvent, 1000);
             EXPECT_EQ(l.enabledOnEvent, 1000);
         }},
        {"attenuation 0", kAttenuation, 0,
         [](const LightToolState& s, const LightGridValues&, const Zelta::zeSceneLight& l) {
             // The lower limit of 1 keeps the reciprocals finite: 1/1 = 1 and 1/0.5 - 1/1 = 1.
             EXPECT_EQ(s.m_Attenuation, 1.0f);
             EXPECT_EQ(l.description.attenuation, Vec3(1.0f, 1.0f, 0.0f));
         }},
        {"attenuation 500", kAttenuation, 500,
         [](const LightToolState& s, const LightGridValues& v, const Zelta::zeSceneLight&) {
             EXPECT_EQ(s.m_Attenuation, 100.0f);
             EXPECT_EQ(v.attenuation, 100);
         }},
        {"attenuation 8", kAttenuation, 8,
         [](const LightToolState&, const LightGridValues&, const Zelta::zeSceneLight& l) {
             // 1/8 = 0.125 and 1/4 - 1/8 = 0.125.
             EXPECT_EQ(l.attenuation, 8.0f);
             EXPECT_EQ(l.description.attenuation, Vec3(0.125f, 0.125f, 0.0f));
         }},
        {"another item", 7, 50,
         [](const LightToolState& s, const LightGridValues&, const Zelta::zeSceneLight&) {
             // An item number that takes no value here leaves the position and the attenuation at
             // their defaults.
             EXPECT_EQ(s.m_Position, Vec3(0, 0, 0));
             EXPECT_EQ(s.m_Attenuation, 40.0f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Gives each case an empty scene. The tool itself lives on across the cases, so its state
        // is reset separately below.
        TearDown();
        SetUp();
        tool.m_State = LightToolState{};
        Zelta::zeSceneLight& light = AddLight(L"Light #0", Vec3(0, 0, 0));
        // InitDialog was not called, so the values that the check sees come from the refresh made
        // by the edit itself.
        tool.ChangeNumber(c.data, c.value);
        c.check(tool.m_State, shown, light);
    }
}

TEST_F(LightPresenter, ColoursGoBetweenBytesAndFloats) {
    Zelta::zeSceneLight& first = AddLight(L"A", Vec3(0, 0, 0), Vec3(0.5f, 0.2f, 1.0f));
    Zelta::zeSceneLight& second = AddLight(L"B", Vec3(50, 0, 0));
    tool.InitDialog();
    tool.OnListChoice(0);
    EXPECT_EQ(tool.m_State.m_ToolMode, 2) << "a light selected for editing";
    EXPECT_EQ(scene.selectedLight, 0);
    // Red sits in the lowest byte: 0.5 x 255 = 127.5 gives 127, 0.2 gives 51 and 1.0 gives 255.
    // The tool takes the colour over from the chosen light.
    EXPECT_EQ(tool.m_State.m_Colour, 127u | 51u << 8 | 255u << 16) << "each channel x 255, truncated";
    EXPECT_EQ(shown.colour, tool.m_State.m_Colour);

    // The low byte is red, so this is pure red. Choosing a light does not narrow the edit to that
    // light.
    tool.ChangeColour(0x0000FF);
    for (const Zelta::zeSceneLight* light : {&first, &second})
        EXPECT_EQ(light->description.colour, Vec3(1, 0, 0)) << "every light of the scene";
    tool.ChangeText(kLightType, L"Omni-HD");
    EXPECT_EQ(tool.m_State.m_LightType, 1);
    EXPECT_EQ(second.description.perObject, 1);
    EXPECT_EQ(shown.lightType, L"Omni-HD");
    // A text that is no light type is ignored, so the type stays at 1.
    tool.ChangeText(kLightType, L"Other");
    EXPECT_EQ(tool.m_State.m_LightType, 1);
}

TEST_F(LightPresenter, AnOffsetEditMovesEveryLightKeepingTheirSpacing) {
    Zelta::zeSceneLight& first = AddLight(L"A", Vec3(0, 10, 0));
    Zelta::zeSceneLight& second = AddLight(L"B", Vec3(100, 10, 0));
    tool.InitDialog();
    tool.OnListChoice(1);
    EXPECT_EQ(shown.offsetX, 100);
    // The tool stands at 100, taken from the selected light, so typing 105 means a shift of 5.
    // Adding that shift to each light, instead of writing 105 into both, keeps them 100 apart.
    tool.ChangeNumber(kOffsetX, 105);
    EXPECT_EQ(first.description.offset.x, 5.0f);
    EXPECT_EQ(second.description.offset.x, 105.0f);
    EXPECT_EQ(tool.m_State.m_ToolMode, 2);
    // The engine lights go where the records now put them (they keep a copy of the position).
    const std::vector<std::pair<std::wstring, Vec3>> moved = {{L"A", Vec3(5, 10, 0)}, {L"B", Vec3(105, 10, 0)}};
    EXPECT_EQ(engine.moved, moved);
}

TEST_F(LightPresenter, ShowingHidingAndPlaceLightsSetTheMode) {
    tool.InitDialog();
    tool.PaneShown(true);
    ASSERT_EQ(shows.size(), 1u);
    EXPECT_EQ(shows[0].unused, 0);
    // The record carries the address of the tool's own mode, so its receiver sees later mode
    // changes too.
    EXPECT_EQ(shows[0].mode, &tool.m_State.m_ToolMode);
    EXPECT_EQ(tool.m_Shown, 1);

    tool.SetPlacing(true);
    EXPECT_EQ(tool.m_State.m_ToolMode, 1);
    EXPECT_EQ(tool.m_State.m_SelectedGroup, 0);
    EXPECT_TRUE(placingShown);
    EditorInstanceRecord& marker = tool.m_State.m_MarkerGroups[0][0];
    // Puts the stored position above ground by hand, so the check after hiding can tell that it
    // was parked again.
    marker.m_Position = Vec3(5, 20, 5);

    tool.PaneShown(false);
    EXPECT_EQ(tool.m_State.m_ToolMode, 0);
    EXPECT_EQ(tool.m_Shown, 0);
    EXPECT_EQ(marker.m_Position.y, -100000.0f) << "its stored height parked";
    EXPECT_FALSE(placingShown) << "\"Place Lights\" unticked";

    tool.SetPlacing(true);
    // Resetting the markers ends placing as well: the mode returns to 0 and the tick is cleared.
    tool.ResetLightMarkers();
    EXPECT_EQ(tool.m_State.m_ToolMode, 0);
    EXPECT_FALSE(placingShown);
    tool.SetPlacing(true);
    tool.SetPlacing(false);
    EXPECT_EQ(tool.m_State.m_ToolMode, 0);
}

// The preview light hangs on the marker, which the game moves under the pointer while lights are
// placed: however placing ends, the marker goes down to the parked height (where the light map
// leaves its light dark) and keeps its x and z.
TEST_F(LightPresenter, EndingPlacingParksTheMarkerSoThePreviewLightGoesDark) {
    AddLight(L"A", Vec3(0, 0, 0));
    tool.InitDialog();
    tool.PaneShown(true);
    Zelta::zeIInstance* marker = tool.m_State.m_MarkerGroups[0][0].m_pInstance2;
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->GetPosition().y, -100000.0f) << "made parked";
    // The ways out of placing, run one after another on the same marker.
    const struct {
        const char* how;
        std::function<void()> end;
    } endings[] = {
        {"\"Place Lights\" unticked", [&] { tool.SetPlacing(false); }},
        {"the pane hidden", [&] { tool.PaneShown(false); }},
        {"the view's editing", [&] { tool.ResetLightMarkers(); }},
        {"a light chosen from the list", [&] { tool.OnListChoice(0); }},
    };
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.how);
        // No light is selected at the start of a round, and the pane is shown again because one of
        // the endings hides it.
        scene.selectedLight = -1;
        tool.PaneShown(true);
        tool.SetPlacing(true);
        // From the second round on, this also shows that the ending before it left the marker
        // parked.
        EXPECT_EQ(marker->GetPosition().y, -100000.0f) << "the game brings it up, not the tick";
        marker->SetPosition(12, 30, -7);  // as the game leaves it under the pointer
        ending.end();
        // Choosing a light leads to the selected mode and not to 0, so the check only asks that
        // placing is over.
        EXPECT_NE(tool.m_State.m_ToolMode, LightToolState::kPlacing);
        EXPECT_EQ(marker->GetPosition(), Vec3(12, -100000, -7));
    }
}

// While lights are placed an edit turns the markers and the preview light; the scene's lights
// stay as they are.
TEST_F(LightPresenter, PlacingEditsTurnTheMarkersAndThePreviewLight) {
    Zelta::zeSceneLight& light = AddLight(L"A", Vec3(0, 0, 0));
    tool.InitDialog();
    tool.SetPlacing(true);
    tool.m_State.m_MarkerGroups[0][0].m_Rotation = Vec3(0.5f, 0, 0);
    tool.ChangeNumber(kHeading, 90);
    // The marker is turned by the change, from 0 to 90 degrees, on top of its own 0.5, and so
    // keeps its own turn. The preview light started at 0 and ends at the typed angle.
    EXPECT_EQ(tool.m_State.m_MarkerGroups[0][0].m_Rotation.x, 0.5f + 1.5707964f);
    EXPECT_EQ(tool.m_PreviewLight.rotation[0], 1.5707964f);
    EXPECT_NEAR(tool.m_PreviewLight.description.direction.x, 1.0f, 1e-6f);
    tool.ChangeColour(0x00FF00);
    EXPECT_EQ(tool.m_PreviewLight.description.colour, Vec3(0, 1, 0));
    // In the other modes the same edit would recolour the scene's lights; here the placed light
    // stays white and unturned.
    EXPECT_EQ(light.description.colour, Vec3(1, 1, 1));
    EXPECT_EQ(light.rotation[0], 0.0f);
    EXPECT_EQ(tool.m_State.m_ToolMode, 1);
}

TEST_F(LightPresenter, RollTurnsTheOtherWay) {
    // The light tool negates the roll: roll 90 tips up over to +x.
    AddLight(L"A", Vec3(0, 0, 0));
    // Nothing is selected and the mode is 0, yet the edit reaches the scene's light. The results
    // are near 1 and 0 only, since a float cannot hold a quarter turn exactly.
    tool.ChangeNumber(kRoll, 90);
    EXPECT_NEAR(scene.lights[0]->description.up.x, 1.0f, 1e-6f);
    EXPECT_NEAR(scene.lights[0]->description.up.y, 0.0f, 1e-6f);
}

TEST_F(LightPresenter, TypingRenamesOnlyTheSelectedLight) {
    AddLight(L"A", Vec3(0, 0, 0));
    AddLight(L"B", Vec3(0, 0, 0));
    tool.InitDialog();
    // With no light selected there is nothing to rename, so the text is dropped.
    tool.OnListRename(L"Nothing selected");
    EXPECT_EQ(scene.lights[0]->name, L"A");
    tool.OnListChoice(1);
    // Names are cut to 49 characters, so 60 typed ones lose the last 11, and the list shows the
    // shortened name as stored.
    tool.OnListRename(std::wstring(60, L'x'));
    EXPECT_EQ(scene.lights[0]->name, L"A");
    EXPECT_EQ(scene.lights[1]->name, std::wstring(49, L'x'));
    EXPECT_EQ(tool.ListNames()[1], std::wstring(49, L'x'));
}

}  // namespace
