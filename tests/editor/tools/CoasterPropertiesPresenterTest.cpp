// The Properties pane's coaster grid without a window: the edits' units and limits, what reaches
// the game, the car mesh lists from a small scene, and what a refresh shows.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "editor/tools/CoasterPropertiesPresenter.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/SceneRecord.h"
#include "game/bridge/EditorArguments.h"

namespace {

using namespace coaster_grid;
using Zelta::MeshDesc;

// Each change handed to the game: a copy of the block it pointed at.
struct Sent {
    std::vector<Zelta::zeCoasterSettings> blocks;
    CoasterPropertiesPresenter::Send Sender() {
        return [this](std::intptr_t argument) {
            const auto* record = reinterpret_cast<const PropertyRecord*>(argument);
            ASSERT_EQ(record->code, 1);
            blocks.push_back(*record->settings);
        };
    }
};

// Cars "Front" (children "Seat" and a leaf cluster "Flag") and "Middle", a non-train "Bench" and
// a train child "Wheel" of Front.
struct SceneFixture {
    Zelta::SceneRecord scene;
    std::vector<std::unique_ptr<MeshDesc>> owned;
    MeshDesc* Add(const wchar_t* name, std::int32_t usage, std::int32_t parent = -1,
                  std::int32_t kind = MeshDesc::kStaticMesh) {
        owned.push_back(std::make_unique<MeshDesc>());
        MeshDesc* mesh = owned.back().get();
        mesh->m_Name = name;
        mesh->m_Usage = usage;
        mesh->m_ParentIndex = parent;
        mesh->m_Kind = kind;
        scene.meshDescs.push_back(mesh);
        return mesh;
    }
    SceneFixture() {
        front = Add(L"Front", 1);
        seat = Add(L"Seat", 1, 0);
        flag = Add(L"Flag", 1, 0, MeshDesc::kVegetationBillboard);
        middle = Add(L"Middle", 1);
        Add(L"Bench", 0);
        front->m_ChildList = {1, 2, 99};  // 99: no such description
    }
    ~SceneFixture() { scene.meshDescs.clear(); }
    MeshDesc *front, *seat, *flag, *middle;
};

class CoasterPropertiesPresenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        presenter.SetSend(sent.Sender());
        presenter.SetScene(&fixture.scene);
        presenter.RefreshCarMeshLists();
    }
    SceneFixture fixture;
    Sent sent;
    CoasterPropertiesPresenter presenter;
};

TEST_F(CoasterPropertiesPresenterTest, NumbersAreConvertedLimitedAndSent) {
    const struct {
        std::int32_t data;
        std::int32_t typed;
        float Zelta::zeCoasterSettings::*field;
        float stored;
    } cases[] = {
        {kHorizOffset, 150, &Zelta::zeCoasterSettings::m_HorizOffset, 10.0f},
        {kHorizOffset, 18, &Zelta::zeCoasterSettings::m_HorizOffset, 1.5f},
        {kVertOffset, -500, &Zelta::zeCoasterSettings::m_VertOffset, -10.0f},
        {kCar1Separation, 6, &Zelta::zeCoasterSettings::m_Car1Separation, 0.5f},
        {kCar2Separation, 50000, &Zelta::zeCoasterSettings::m_Car2Separation, 10.0f},  // no 16-bit wrap
        {kCar3Separation, -24, &Zelta::zeCoasterSettings::m_Car3Separation, -2.0f},
        {kSafetyRotation, -90, &Zelta::zeCoasterSettings::m_SafetyRotation, -1.5707963f},
        {kSafetyRotation, 720, &Zelta::zeCoasterSettings::m_SafetyRotation, 6.2831855f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        sent.blocks.clear();
        presenter.ChangeNumber(c.data, c.typed);
        EXPECT_FLOAT_EQ(presenter.m_Settings.*c.field, c.stored);
        ASSERT_EQ(sent.blocks.size(), 1u);
        EXPECT_FLOAT_EQ(sent.blocks[0].*c.field, c.stored);
    }
    for (const auto& [typed, stored] : {std::pair{0, 1}, {25, 10}, {7, 7}}) {
        presenter.ChangeNumber(kCar2Copies, typed);
        EXPECT_EQ(presenter.m_Settings.m_Car2Copies, stored);
    }
    // Unknown data, or a number for a text item: nothing written, nothing sent.
    sent.blocks.clear();
    presenter.ChangeNumber(42, 5);
    presenter.ChangeNumber(kCar1Mesh, 5);
    EXPECT_TRUE(sent.blocks.empty());
}

// The grid then shows the stored value: 150 typed shows 120.
TEST_F(CoasterPropertiesPresenterTest, RefreshShowsTheStoredValues) {
    CoasterGridValues shown = presenter.Refresh();
    EXPECT_EQ(shown.safetyRotation, -90);  // the default -pi/2
    EXPECT_EQ(shown.car2Copies, 4);
    EXPECT_FALSE(shown.car1.has_value());  // car 1 keeps its text
    EXPECT_EQ(shown.car2, L"Unassigned");
    EXPECT_EQ(shown.loftType, L"Steel");

    presenter.ChangeNumber(kHorizOffset, 150);
    presenter.ChangeNumber(kCar1Separation, -7);
    presenter.m_Settings.m_RailColour = {200, 10, 20, 255};
    presenter.m_Settings.m_TrackStyle = 8;
    shown = presenter.Refresh();
    EXPECT_EQ(shown.horizOffset, 120);
    EXPECT_EQ(shown.car1Separation, -7);  // truncated toward zero
    EXPECT_EQ(shown.colours[0], (Zelta::zeCoasterSettings::Colour{200, 10, 20, 255}));
    EXPECT_EQ(shown.loftType, L"Wing");
    presenter.m_Settings.m_TrackStyle = 3;  // no option of its own: the item keeps its text
    EXPECT_FALSE(presenter.Refresh().loftType.has_value());
}

TEST_F(CoasterPropertiesPresenterTest, LoftTypesAndColoursSendTheWholeBlock) {
    const std::pair<const wchar_t*, std::int32_t> lofts[] = {
        {L"Steel", 0}, {L"Inverted", 1}, {L"Wood", 6}, {L"Beam", 7}, {L"Wing", 8}};
    for (const auto& [text, value] : lofts) {
        presenter.ChangeText(kLoftType, text);
        EXPECT_EQ(presenter.m_Settings.m_TrackStyle, value);
    }
    presenter.ChangeNumber(kCar2Copies, 3);
    sent.blocks.clear();
    presenter.ChangeText(kLoftType, L"Kastelmark");  // unknown: unchanged, still sent
    ASSERT_EQ(sent.blocks.size(), 1u);
    EXPECT_EQ(sent.blocks[0].m_TrackStyle, 8);
    EXPECT_EQ(sent.blocks[0].m_Car2Copies, 3);

    presenter.ChangeColour(kTieColour, {255, 0, 0, 255});
    ASSERT_EQ(sent.blocks.size(), 2u);
    EXPECT_EQ(sent.blocks[1].m_TieColour, (Zelta::zeCoasterSettings::Colour{255, 0, 0, 255}));
    presenter.ChangeColour(kLoftType, {1, 2, 3, 255});
    EXPECT_EQ(sent.blocks.size(), 2u);
}

// Root descriptions of the vehicle type "Train", in scene order.
TEST_F(CoasterPropertiesPresenterTest, CarMeshListsOfferRootTrainDescriptions) {
    EXPECT_EQ(presenter.m_CarMeshOptions, (std::vector<MeshDesc*>{fixture.front, fixture.middle}));
    EXPECT_EQ(presenter.m_CarMeshNames, (std::vector<std::wstring>{L"Front", L"Middle"}));
    presenter.SetScene(nullptr);
    presenter.RefreshCarMeshLists();
    EXPECT_TRUE(presenter.m_CarMeshOptions.empty());
}

TEST_F(CoasterPropertiesPresenterTest, CarMeshesFillTheTrainMeshList) {
    // Car 1 none: nothing reaches the game.
    presenter.ChangeText(kCar2Mesh, L"Middle");
    EXPECT_TRUE(sent.blocks.empty());
    EXPECT_TRUE(presenter.m_TrainMeshList.empty());

    presenter.ChangeText(kCar1Mesh, L"Front");
    ASSERT_EQ(sent.blocks.size(), 1u);
    EXPECT_EQ(sent.blocks[0].m_Car1Mesh, fixture.front);
    // Children follow their car; the leaf cluster and a missing child are left out.
    EXPECT_EQ(presenter.m_TrainMeshList, (std::vector<MeshDesc*>{fixture.front, fixture.seat, fixture.middle}));

    presenter.ChangeText(kCar3Mesh, L"Front");
    EXPECT_EQ(presenter.m_TrainMeshList.size(), 5u);
    // "Unassigned" for car 2 leaves car 3 out.
    presenter.ChangeText(kCar2Mesh, L"Unassigned");
    EXPECT_EQ(presenter.m_Settings.m_Car3Mesh, fixture.front);
    EXPECT_EQ(presenter.m_TrainMeshList, (std::vector<MeshDesc*>{fixture.front, fixture.seat}));
    // Names match exactly.
    presenter.ChangeText(kCar2Mesh, L"middle");
    EXPECT_EQ(presenter.m_Settings.m_Car2Mesh, nullptr);

    // Refreshing twice lists each description once.
    presenter.ChangeText(kCar2Mesh, L"Middle");
    presenter.Refresh();
    const CoasterGridValues shown = presenter.Refresh();
    EXPECT_EQ(presenter.m_TrainMeshList.size(), 5u);
    EXPECT_EQ(shown.car1, L"Front");
    EXPECT_EQ(shown.car2, L"Middle");
}

// A description deleted from the scene is never followed: the block, the options and the train
// list drop it and the item shows "Unassigned".
TEST_F(CoasterPropertiesPresenterTest, DeletedDescriptionsAreDropped) {
    presenter.ChangeText(kCar1Mesh, L"Front");
    presenter.ChangeText(kCar2Mesh, L"Middle");
    auto& list = fixture.scene.meshDescs;
    list.erase(std::find(list.begin(), list.end(), fixture.middle));
    // A refresh alone already drops it.
    const CoasterGridValues shown = presenter.Refresh();
    EXPECT_EQ(shown.car2, L"Unassigned");
    EXPECT_EQ(presenter.m_Settings.m_Car2Mesh, nullptr);
    presenter.RefreshCarMeshLists();
    EXPECT_EQ(presenter.m_CarMeshOptions, (std::vector<MeshDesc*>{fixture.front}));
    EXPECT_EQ(std::count(presenter.m_TrainMeshList.begin(), presenter.m_TrainMeshList.end(), fixture.middle), 0);
    // A block copied in with a pointer the scene no longer has shows "Unassigned" too.
    presenter.m_Settings.m_Car3Mesh = fixture.middle;
    EXPECT_EQ(presenter.Refresh().car3, L"Unassigned");
}

}  // namespace
