// Deleting a coaster: its pieces and markers, the links other nodes have to it, its child paths,
// and the indices left behind.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "tests/engine/mesh/MeshStubs.h"
#include "tests/game/BridgeFixture.h"

namespace {

using bridgetest::NodeSetup;
using bridgetest::Vec3;
using zeCoaster = zeGame::zeCoaster;
using zeTrackPiece = zeGame::zeTrackPiece;

// A marker mesh: logs "<mesh> <instance>" for each instance deleted from it.
class MarkerMeshSpy : public meshtest::EntityStub<Zelta::zeIEntity> {
public:
    MarkerMeshSpy(std::wstring name, std::vector<std::wstring>* log) : EntityStub(std::move(name)), m_Log(log) {}
    int DeleteInstance(Zelta::zeIInstance* instance) override {
        m_Log->push_back(m_Name + L" " + instance->GetName());
        return 1;
    }

private:
    std::vector<std::wstring>* m_Log;
};

class CoasterDeletion : public bridgetest::BridgeTest {
protected:
    // Coasters whose names say what they are, so the list can be read back after the shifts.
    zeCoaster* Named(const std::wstring& name, std::size_t pieces, std::int32_t style = -1) {
        std::vector<NodeSetup> nodes;
        for (std::size_t i = 0; i < pieces; ++i) nodes.push_back({Vec3(100.0f * (i + 1), 5, 0)});
        zeCoaster* coaster = AddCoaster(Vec3(0, 5, 0), nodes, style);
        names[coaster] = name;
        return coaster;
    }
    std::vector<std::wstring> Remaining() {
        std::vector<std::wstring> left;
        for (zeCoaster* coaster : inspect->Coasters()) left.push_back(names[coaster]);
        return left;
    }
    std::map<zeCoaster*, std::wstring> names;
};

// The only coaster goes with its start and placement markers (out of the tree, then out of their
// meshes in a fixed order); nothing is current afterwards and the track markers are back.
TEST_F(CoasterDeletion, TheOnlyCoasterLeavesNoneCurrent) {
    std::vector<std::wstring> deleted;
    MarkerMeshSpy normal(L"normal", &deleted), selected(L"selected", &deleted), locked(L"locked", &deleted),
        arrow(L"arrow", &deleted), placement(L"placement", &deleted);
    const auto meshes = inspect->MarkerMeshes();
    *meshes[0] = &normal;
    *meshes[1] = &selected;
    *meshes[2] = &locked;
    *meshes[3] = &arrow;
    *meshes[4] = &placement;
    zeCoaster* ride = AddRide(1);
    ride->m_SupportPlacementArrow = MakeInstance(L"Placement Arrow", {}, 0.5f);
    ride->m_SupportPlacementNode = MakeInstance(L"Placement Node", {}, 0.5f);
    inspect->CurrentCoaster() = 0;
    inspect->SupportEditing() = 1;

    EXPECT_EQ(game->DeleteCoaster(0, 1), 1);
    EXPECT_TRUE(inspect->Coasters().empty());
    EXPECT_EQ(inspect->CurrentCoaster(), -1);
    EXPECT_EQ(inspect->SupportEditing(), 0);
    EXPECT_EQ(deleted, (std::vector<std::wstring>{
                           L"normal Coaster 0 Piece 0 NodeNormal", L"selected Coaster 0 Piece 0 NodeSelected",
                           L"locked Coaster 0 Piece 0 NodeLocked", L"arrow Coaster 0 Piece 0 NodeArrow",
                           L"arrow Placement Arrow", L"placement Placement Node",
                           L"selected Coaster 0 Start NodeSelected", L"locked Coaster 0 Start NodeLocked",
                           L"normal Coaster 0 Start NodeNormal", L"arrow Coaster 0 Start NodeArrow"}));
    EXPECT_EQ(tree.removed.size(), 10u);
    EXPECT_EQ(editor.refreshCount, 1);

    // An index outside the list, or an empty coaster, is no trouble.
    EXPECT_EQ(game->DeleteCoaster(0, 1), 1);
    auto* empty = new zeCoaster();
    inspect->Coasters().push_back(empty);
    EXPECT_EQ(game->DeleteCoaster(0, 1), 1);
    EXPECT_TRUE(inspect->Coasters().empty());
}

// A coaster joined alone to node 2 of a path: the node loses its flags and attachment (index and
// kind together), the node before it its link; an attachment that still has items keeps its index.
TEST_F(CoasterDeletion, ALoneJoinedChildClearsItsNodesLinks) {
    zeCoaster* parent = Named(L"parent", 3);
    Named(L"child", 1);
    zeTrackPiece* joint = parent->m_TrackPieceList[2];
    zeTrackPiece* before = parent->m_TrackPieceList[1];
    joint->m_JoinedCoasters = {1};
    joint->m_PartMask = zeTrackPiece::kIntersection;
    joint->m_StationIndex = 4;
    joint->m_AttachmentKind = 1;
    before->m_LinkedPiece = joint;
    before->m_StationIndex = 2;
    before->m_AttachmentKind = 0;

    game->DeleteCoaster(1, 1);
    EXPECT_EQ(Remaining(), std::vector<std::wstring>{L"parent"});
    EXPECT_TRUE(joint->m_JoinedCoasters.empty());
    EXPECT_EQ(joint->m_PartMask, 0);
    EXPECT_EQ(joint->m_StationIndex, -1);
    EXPECT_EQ(joint->m_AttachmentKind, -1);
    EXPECT_EQ(before->m_LinkedPiece, nullptr);
    EXPECT_EQ(before->m_StationIndex, -1);
    EXPECT_EQ(before->m_AttachmentKind, -1);
    EXPECT_EQ(inspect->CurrentCoaster(), 0);
}

// A parent path takes its children wherever they sit in the list; every node's joined indices
// name the same coasters afterwards, one that named the deleted coaster forgetting it.
TEST_F(CoasterDeletion, AParentTakesItsChildrenAndIndicesStayRight) {
    zeCoaster* ride = Named(L"ride", 2, 0);
    zeCoaster* parent = Named(L"parent", 2);
    zeCoaster* other = Named(L"other", 1);
    Named(L"first child", 1);
    Named(L"far", 1);
    Named(L"second child", 2);
    zeCoaster* last = Named(L"last", 1);
    parent->m_TrackPieceList[0]->m_JoinedCoasters = {3};
    parent->m_TrackPieceList[1]->m_JoinedCoasters = {5};
    ride->m_TrackPieceList[1]->m_JoinedCoasters = {4, 6};
    other->m_TrackPieceList[0]->m_JoinedCoasters = {1, 0};
    last->m_TrackPieceList[0]->m_JoinedCoasters = {2};

    game->DeleteCoaster(1, 1);
    EXPECT_EQ(Remaining(), (std::vector<std::wstring>{L"ride", L"other", L"far", L"last"}));
    EXPECT_EQ(ride->m_TrackPieceList[1]->m_JoinedCoasters, (std::vector<std::int32_t>{2, 3}));
    EXPECT_EQ(other->m_TrackPieceList[0]->m_JoinedCoasters, std::vector<std::int32_t>{0});
    EXPECT_EQ(last->m_TrackPieceList[0]->m_JoinedCoasters, std::vector<std::int32_t>{1});
    EXPECT_EQ(inspect->CurrentCoaster(), 3);
}

}  // namespace
