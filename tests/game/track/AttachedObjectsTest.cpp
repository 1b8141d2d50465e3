// Objects attached at a node following it, and the placement operations of placed objects.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "engine/core/Element.h"
#include "engine/core/Group.h"
#include "engine/framework/ProgramGlobals.h"
#include "engine/physics/Physics.h"
#include "engine/project/ElementObject.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/SceneItem.h"
#include "engine/terrain/Terrain.h"
#include "game/placement/Path.h"
#include "game/placement/Station.h"
#include "game/track/TrackLoftDesc.h"
#include "sys/input/ScriptedInput.h"
#include "sys/input/SystemInput.h"
#include "sys/input/VirtualKeys.h"
#include "tests/game/BridgeFixture.h"

namespace {

using bridgetest::NodeSetup;
using bridgetest::Vec3;
using zeCoaster = zeGame::zeCoaster;
using zeTrackPiece = zeGame::zeTrackPiece;
constexpr float kPi = std::numbers::pi_v<float>;

// Ground at a fixed height everywhere, or nowhere.
class FlatTerrain : public Zelta::zeITerrain {
public:
    Zelta::zePickResult* Pick(Zelta::zePickResult* result, const Zelta::zePickRay&) override { return result; }
    int GetHeightAt(float* height, float*, float, float, Vec3*) override {
        if (height) *height = hit ? ground : 0.0f;
        return hit ? 1 : 0;
    }
    bool hit = true;
    float ground = 0.0f;
};

void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class AttachedObjects : public bridgetest::BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        sys::input::SetInputSource(&input);
        Zelta::g_AppActive = 1;
    }
    void TearDown() override {
        sys::input::SetInputSource(nullptr);
        for (Zelta::SceneItem* item : items) delete item;
        BridgeTest::TearDown();
    }
    // A placed item whose objects bind the terrain, with an instance of its own.
    Zelta::SceneItem* MakeItem() {
        auto* item = new Zelta::SceneItem();
        item->m_Objects->m_Instance = MakeInstance(L"Building", Vec3(0, 0, 0), 1.0f, 1);
        item->m_Objects->m_TerrainBinding = 2;
        items.push_back(item);
        return item;
    }
    // A ride of three pieces along +x whose last node carries a catalogue station and one
    // building; the node leans upwards.
    zeTrackPiece* StationNode(zeCoaster** rideOut = nullptr) {
        inspect->StationList().push_back(new zeGame::zeStation());
        zeCoaster* ride = AddCoaster(Vec3(0, 50, 0), {NodeSetup{Vec3(100, 50, 0)}, NodeSetup{Vec3(200, 50, 0)},
                                                      NodeSetup{Vec3(300, 50, 0), Vec3(0.8f, 0.6f, 0)}});
        zeTrackPiece* node = ride->m_TrackPieceList[2];
        node->m_StationIndex = 0;
        node->m_AttachmentKind = 0;
        node->m_AttachedItems = {MakeItem()};
        if (rideOut) *rideOut = ride;
        return node;
    }
    static Vec3 At(Zelta::zeIInstance* marker) { return marker->GetPosition(); }

    sys::input::ScriptedInput input;
    FlatTerrain ground;
    std::vector<Zelta::SceneItem*> items;
};

// A catalogue station lifts its node to the terrain + 1 + 20.5 (off the terrain, keeps it) and levels it, pulls the
// node before it 84 back and turns its buildings by pi; a station file's offset takes the place of the catalogue's
// values; Ctrl keeps the moved buildings out of the terrain area.
TEST_F(AttachedObjects, StationNodes) {
    const struct {
        const char* what;
        bool terrain, terrainHit, ctrl;
        Vec3 fileOffset;
        float nodeY, previousBack, itemY;
        bool turned, boundsGrow;
    } cases[] = {
        {"no terrain", false, false, false, {0, 0, 0}, 81.5f, 84.0f, 61.0f, true, true},
        {"terrain here", true, true, false, {0, 0, 0}, 31.5f, 84.0f, 11.0f, true, true},
        // Off the terrain the station keeps its node's height, not the terrain's "none" under everything.
        {"terrain missed", true, false, false, {0, 0, 0}, 50.0f, 84.0f, 29.5f, true, true},
        {"station file", false, false, false, {0, 10, 30}, 71.0f, 30.0f, 61.0f, false, true},
        {"ctrl held", false, false, true, {0, 0, 0}, 81.5f, 84.0f, 61.0f, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ground.hit = c.terrainHit;
        ground.ground = 10.0f;
        inspect->Terrain() = c.terrain ? &ground : nullptr;
        input.SetKeys(c.ctrl ? std::initializer_list<int>{sys::input::VK_CONTROL} : std::initializer_list<int>{});
        inspect->TerrainBoundsDirty() = 0;
        zeCoaster* ride = nullptr;
        zeTrackPiece* node = StationNode(&ride);
        node->m_AttachmentValues = c.fileOffset;
        tree.refiled.clear();
        g_SceneModified = 0;

        EXPECT_EQ(game->UpdateAttachedObjects(node), 1);
        const Vec3 q(300, c.nodeY, 0);
        for (Zelta::zeIInstance* marker : node->m_Markers) {
            ExpectNear(At(marker), q);
            ExpectNear(*marker->GetDirection(), Vec3(1, 0, 0));
            ExpectNear(*marker->GetUp(), Vec3(0, 1, 0));
        }
        ExpectNear(node->m_StartPoint, q);
        zeTrackPiece* previous = ride->m_TrackPieceList[1];
        ExpectNear(At(previous->m_Markers[zeGame::kMarkerNormal]), Vec3(300 - c.previousBack, c.nodeY, 0));
        ExpectNear(previous->m_StartPoint, Vec3(300 - c.previousBack, c.nodeY, 0));
        // Its segment's handles at half its length, from the node before it.
        const float half = std::hypot(300 - c.previousBack - 100, c.nodeY - 50) / 2.0f;
        EXPECT_NEAR(previous->m_SegmentSpline->GetNode(0)->GetOutHandleLength(), half, 1e-3f);
        EXPECT_NEAR(previous->m_SegmentSpline->GetNode(1)->GetInHandleLength(), half, 1e-3f);

        Zelta::SceneItem* item = node->m_AttachedItems[0];
        Zelta::zeIInstance* building = item->m_Objects->m_Instance;
        ExpectNear(building->GetPosition(), Vec3(300, c.itemY, 0));
        ExpectNear(*building->GetInitialPosition(), Vec3(300, c.itemY, 0));
        ExpectNear(item->m_Position, Vec3(300, c.itemY, 0));
        ExpectNear(*building->GetDirection(), c.turned ? Vec3(-1, 0, 0) : Vec3(1, 0, 0));
        EXPECT_NEAR(item->m_Rotation.x, c.turned ? kPi / 2 + kPi : kPi / 2, 1e-4f);
        EXPECT_EQ(inspect->TerrainBoundsDirty(), c.boundsGrow ? 1 : 0);
        EXPECT_EQ(g_SceneModified, 1);
        // The node's markers and the building were filed again where they now stand.
        EXPECT_NE(std::find(tree.refiled.begin(), tree.refiled.end(), building), tree.refiled.end());
        EXPECT_NE(std::find(tree.refiled.begin(), tree.refiled.end(), node->m_Markers[0]), tree.refiled.end());
    }
}

// On the first piece the station pulls the coaster's own start node.
TEST_F(AttachedObjects, TheFirstNodePullsTheStartMarkers) {
    inspect->StationList().push_back(new zeGame::zeStation());
    zeCoaster* ride = AddCoaster(Vec3(0, 50, 0), {NodeSetup{Vec3(100, 50, 0)}, NodeSetup{Vec3(200, 50, 0)}});
    zeTrackPiece* node = ride->m_TrackPieceList[0];
    node->m_StationIndex = 0;
    node->m_AttachmentKind = 0;
    node->m_AttachedItems = {MakeItem()};
    game->UpdateAttachedObjects(node);
    for (Zelta::zeIInstance* marker : ride->m_StartMarkers) ExpectNear(At(marker), Vec3(16, 81.5f, 0));
    ExpectNear(At(ride->m_TrackPieceList[1]->m_Markers[0]), Vec3(200, 50, 0));
}

// A path item: its child path's lone node below ground goes 50 ahead of the joint; an
// intersection measures the node before it by the loft width and adds it to the selection.
TEST_F(AttachedObjects, PathItemsJoinTheirChildren) {
    auto* item = new zeGame::zePath();
    item->m_NodeHeight = 2.0f;
    item->m_PrevNodeOffsetPosition = {0, 0, 40};
    zeGame::zeChildCoaster child;
    child.m_OffsetPosition = {10, 0, 20};
    child.m_OffsetYaw = kPi / 2;
    item->m_Children = {child};
    inspect->PathList().push_back(item);
    zeCoaster* path = AddCoaster(
        Vec3(0, 5, 0), {NodeSetup{Vec3(100, 5, 0)}, NodeSetup{Vec3(200, 5, 0)}, NodeSetup{Vec3(300, 5, 0)}}, -1);
    zeCoaster* branch = AddCoaster(Vec3(0, 5, 500), {NodeSetup{Vec3(0, -5, 600)}}, -1);
    zeTrackPiece* node = path->m_TrackPieceList[2];
    node->m_StationIndex = 0;
    node->m_AttachmentKind = 1;
    node->m_JoinedCoasters = {1};
    node->m_PartMask = zeTrackPiece::kIntersection;
    node->m_Loft.m_LoftDescs.push_back(new zeGame::zeTrackLoftDesc({}, 80.0f, 1, 10.0f));
    game->SelectTrackPiece(node, 1, 1);

    game->UpdateAttachedObjects(node);
    // The node stands 2 up and faces +x; right is -z.
    const Vec3 q(300, 7, 0);
    ExpectNear(At(node->m_Markers[0]), q);
    // An intersection's node before it is one loft width back.
    ExpectNear(At(path->m_TrackPieceList[1]->m_Markers[0]), Vec3(220, 7, 0));
    // The child: half that width back, scaled across by the loft width over 40 (no items here),
    // and turned a quarter to the right of the node.
    const Vec3 joint(300 - 40, 7, 10 * 80.0f / 40.0f);
    ExpectNear(At(branch->m_StartMarkers[0]), joint);
    ExpectNear(*branch->m_StartMarkers[0]->GetDirection(), Vec3(0, 0, -1));
    ExpectNear(At(branch->m_TrackPieceList[0]->m_Markers[0]), Vec3(joint.x, joint.y, joint.z - 50));
    EXPECT_NEAR(branch->m_TrackPieceList[0]->m_SegmentSpline->GetNode(1)->GetInHandleLength(), 25.0f, 1e-3f);
    // The intersection takes the node before it into the selection.
    EXPECT_EQ(path->m_SelectTrackPieceList, (std::vector<zeTrackPiece*>{node, path->m_TrackPieceList[1]}));
}

// Nothing happens without editing, without an attachment or with one outside its catalogue; the
// placement operations with no record or instance leave even g_SceneModified alone.
TEST_F(AttachedObjects, NullAndUnattachedChangeNothing) {
    zeTrackPiece* node = StationNode();
    const Vec3 before = At(node->m_Markers[0]);
    inspect->EditingEnabled() = 0;
    game->UpdateAttachedObjects(node);
    inspect->EditingEnabled() = 1;
    node->m_StationIndex = -1;
    game->UpdateAttachedObjects(node);
    node->m_StationIndex = 1;
    game->UpdateAttachedObjects(node);
    node->m_StationIndex = 0;
    node->m_AttachmentKind = 1;
    game->UpdateAttachedObjects(node);
    game->UpdateAttachedObjects(nullptr);
    ExpectNear(At(node->m_Markers[0]), before);

    Zelta::zeInstanceObjects objects;
    Zelta::zeIInstance* instance = MakeInstance(L"Lamp", Vec3(1, 2, 3), 1.0f);
    g_SceneModified = 0;
    game->SetPlacedObjectPosition(nullptr, instance, 9, 9, 9, 1, 1);
    game->SetPlacedObjectPosition(&objects, nullptr, 9, 9, 9, 1, 1);
    game->SetPlacedObjectScale(nullptr, instance, 9, 9, 9, 1);
    game->SetPlacedObjectOrientation(&objects, nullptr, Vec3(1, 0, 0), Vec3(0, 1, 0), 1);
    EXPECT_EQ(g_SceneModified, 0);
    ExpectNear(instance->GetPosition(), Vec3(1, 2, 3));
    EXPECT_EQ(inspect->TerrainBoundsDirty(), 0);
}

// The terrain area grows by the box of every placed object that binds the terrain, unless the
// instance belongs to a user object.
TEST_F(AttachedObjects, PlacementKeepsInstanceTreeAndTerrainAreaInStep) {
    Zelta::zeInstanceObjects objects;
    objects.m_TerrainBinding = 1;
    auto* instance = MakeInstance(L"Rock", Vec3(0, 0, 0), 1.0f);
    auto* child = MakeInstance(L"Moss", Vec3(0, 0, 0), 1.0f);
    instance->AddChildInstance(child);
    game->SetPlacedObjectScale(&objects, instance, 2, 2, 2, 1);
    ExpectNear(*instance->GetInitialScale(), Vec3(2, 2, 2));
    EXPECT_EQ(tree.refiled, (std::vector<Zelta::zeINode*>{child, instance}));
    EXPECT_EQ(inspect->TerrainBoundsDirty(), 1);

    // The area takes in the object's box, and the next one's.
    inspect->TerrainBoundsMin() = {1000000, 1000000, 1000000};
    inspect->TerrainBoundsMax() = {-1000000, -1000000, -1000000};
    instance->SetBoundingBox({{-1, 0, -2}, {3, 4, 5}});
    game->SetInstanceMeshFlag(&objects, instance, 1);
    child->SetBoundingBox({{2, -3, 0}, {8, 1, 1}});
    game->AddInstanceToTerrainBounds(child);
    ExpectNear(inspect->TerrainBoundsMin(), Vec3(-1, -3, -2));
    ExpectNear(inspect->TerrainBoundsMax(), Vec3(8, 4, 5));

    inspect->TerrainBoundsDirty() = 0;
    int owner = 0;
    instance->SetUserPointer(&owner);
    game->SetPlacedObjectPosition(&objects, instance, 4, 5, 6, 1, 1);
    EXPECT_EQ(inspect->TerrainBoundsDirty(), 0);
    ExpectNear(instance->GetCentre(), Vec3(4, 5, 6));
    game->SetPlacedObjectOrientation(&objects, instance, Vec3(0, 0, -1), Vec3(0, 1, 0), 1);
    EXPECT_NEAR(instance->GetInitialRotation()->x, kPi, 1e-4f);
}

// A body that logs its joint anchors and updates.
class BodySpy : public Zelta::zeIPhysics {
public:
    Vec3 GetPosition() override { return {}; }
    int SetPosition(float, float, float) override { return 1; }
    Zelta::Mat4 GetRotation() override { return {}; }
    int SetRotation(const Zelta::Mat4&) override { return 1; }
    Vec3 GetLinearVelocity() override { return {}; }
    int SetLinearVelocity(float, float, float) override { return 1; }
    const Vec3* GetAngularVelocity() override { return &m_Zero; }
    int SetAngularVelocity(float, float, float) override { return 1; }
    int SetForce(float, float, float) override { return 1; }
    int AddForce(float, float, float) override { return 1; }
    int AddTorque(float, float, float) override { return 1; }
    float GetMass() override { return 1.0f; }
    int AddContact(const Vec3&, const Vec3&, float, float, float, float, const Vec3&) override { return 1; }
    int SetJointAnchor(std::int32_t index, float x, float y, float z) override {
        calls.push_back("anchor " + std::to_string(index) + " " + std::to_string(static_cast<int>(x)) + " " +
                        std::to_string(static_cast<int>(y)) + " " + std::to_string(static_cast<int>(z)));
        return 1;
    }
    int Update(int) override {
        calls.push_back("update");
        return 1;
    }
    std::vector<std::string> calls;

private:
    Vec3 m_Zero{0, 0, 0};
};

// Moving an object re-anchors its parts' hinge joints that join another object: the joint's
// offset from the part's element in the world; then the body takes its node's placement.
TEST_F(AttachedObjects, MovingAnObjectReanchorsItsHinges) {
    Zelta::MeshDesc desc;
    Zelta::MeshPart& part = desc.AddPart();
    const struct {
        std::int32_t type, description, targetPart, item;
    } joints[] = {{0, 1, 0, 2}, {3, 1, 0, 2}, {0, 1, 0, -1}, {0, 4, 1, 0}};
    for (const auto& j : joints) {
        auto& joint = *part.m_JointList.emplace_back(std::make_unique<Zelta::PhysicsJoint>());
        joint.m_Type = j.type;
        joint.m_TargetDescription = j.description;
        joint.m_TargetPart = j.targetPart;
        joint.m_TargetItem = j.item;
        joint.m_Position = {1, 2, 3};
    }
    BodySpy body;
    Zelta::zeInstanceObjects objects;
    objects.m_MeshDesc = &desc;
    auto* element = new Zelta::zeElementObject();
    element->m_Physics.push_back(&body);
    objects.m_ElementObjects.push_back(element);
    Zelta::zeIInstance* instance = MakeInstance(L"Swing", Vec3(0, 0, 0), 1.0f);
    instance->CreateGroup(L"Swing Group 0")
        ->CreateElement(L"Swing Element 0", Vec3(0, 0, 0), Vec3(0, 0, 0), {{-1, -1, -1}, {1, 1, 1}}, Vec3(0, 0, 0),
                        Vec3(1, 1, 1), Vec3(0, 0, 0));
    game->SetPlacedObjectPosition(&objects, instance, 10, 20, 30, 0, 0);
    EXPECT_EQ(body.calls, (std::vector<std::string>{"anchor 0 11 22 33", "anchor 3 11 22 33", "update"}));
}

}  // namespace
