// The node markers each frame: which marker a node shows, and the arrows growing while a node is
// selected and shrinking back once it is not.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Zelta.h"
#include "engine/spline/FollowSplineInstance.h"
#include "game/track/SupportPiece.h"
#include "tests/game/BridgeFixture.h"

namespace {

using zeCoaster = zeGame::zeCoaster;
using zeTrackPiece = zeGame::zeTrackPiece;

class NodeMarkers : public bridgetest::BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        root->SetFrameFactor(1.0f);
    }
    static float Arrow(const zeTrackPiece* piece) { return piece->m_Markers[zeGame::kMarkerArrow]->GetScale()->x; }
    void Frame() { game->UpdatePieceManipulation(); }
};

// At a frame factor of 1 a selected arrow grows from 0.1 to 0.5 in four frames; deselected it
// shrinks back to 0.1 and then leaves the unselected list. A piece in neither list keeps the 0.01
// it was made with.
TEST_F(NodeMarkers, ArrowsGrowAndShrinkByATenthAFrame) {
    zeCoaster* ride = AddRide(2);
    zeTrackPiece* piece = ride->m_TrackPieceList[0];
    zeTrackPiece* untouched = ride->m_TrackPieceList[1];
    Frame();
    EXPECT_FLOAT_EQ(Arrow(untouched), 0.01f);
    EXPECT_FLOAT_EQ(Arrow(piece), 0.01f);

    piece->m_Markers[zeGame::kMarkerArrow]->SetScale(0.1f, 0.1f, 0.1f);
    game->SelectTrackPiece(piece, 1, 1);
    const float growing[] = {0.2f, 0.3f, 0.4f, 0.5f, 0.5f};
    for (float expected : growing) {
        Frame();
        EXPECT_FLOAT_EQ(Arrow(piece), expected);
        EXPECT_FLOAT_EQ(piece->m_Markers[zeGame::kMarkerArrow]->GetScale()->z, expected);
    }
    EXPECT_EQ(Shown(piece->m_Markers), (std::array<int, 4>{0, 1, 0, 1}));
    EXPECT_FLOAT_EQ(Arrow(untouched), 0.01f);

    // Selecting the other piece alone sends this one to the unselected list.
    game->SelectTrackPiece(untouched, 1, 1);
    ASSERT_EQ(ride->m_UnselectTrackPieceList, std::vector<zeTrackPiece*>{piece});
    const float shrinking[] = {0.4f, 0.3f, 0.2f, 0.1f};
    for (float expected : shrinking) {
        Frame();
        EXPECT_FLOAT_EQ(Arrow(piece), expected);
    }
    EXPECT_EQ(Shown(piece->m_Markers), (std::array<int, 4>{1, 0, 0, 1}));
    // It leaves the list the frame its arrow would fall below 0.1, and rests there.
    for (int frame = 0; frame < 2 && !ride->m_UnselectTrackPieceList.empty(); ++frame) Frame();
    EXPECT_TRUE(ride->m_UnselectTrackPieceList.empty());
    EXPECT_FLOAT_EQ(Arrow(piece), 0.1f);
    Frame();
    EXPECT_FLOAT_EQ(Arrow(piece), 0.1f);
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(NodeMarkers, BoltedAndLockedPiecesShowTheLockedMarker) {
    zeCoaster* ride = AddRide(3);
    zeTrackPiece* bolted = ride->m_TrackPieceList[0];
    zeTrackPiece* locked = ride->m_TrackPieceList[1];
    zeTrackPiece* plain = ride->m_TrackPieceList[2];
    bolted->m_Bolted = 1;
    locked->m_MarkerState = 2;
    game->SelectTrackPiece(bolted, 1, 1);
    game->SelectTrackPiece(locked, 0, 1);
    game->SelectTrackPiece(plain, 0, 1);
    ride->m_MarkerState = 1;
    Frame();
    EXPECT_EQ(Shown(bolted->m_Markers), (std::array<int, 4>{0, 0, 1, 0}));
    EXPECT_EQ(Shown(locked->m_Markers), (std::array<int, 4>{0, 0, 1, 1}));
    EXPECT_EQ(Shown(plain->m_Markers), (std::array<int, 4>{0, 1, 0, 1}));
    EXPECT_EQ(Shown(ride->m_StartMarkers), (std::array<int, 4>{0, 1, 0, 1}));
    // The bolted piece's hidden arrow grows all the same.
    EXPECT_FLOAT_EQ(Arrow(bolted), 0.11f);
}

// The markers are left alone while editing is off: support editing, a ride, or before the start.
TEST_F(NodeMarkers, NothingMovesWhilePieceEditingIsOff) {
    zeCoaster* ride = AddRide(1);
    zeTrackPiece* piece = ride->m_TrackPieceList[0];
    game->SelectTrackPiece(piece, 1, 1);
    inspect->SupportEditing() = 1;
    Frame();
    inspect->SupportEditing() = 0;
    inspect->Riding() = 1;
    Frame();
    inspect->Riding() = 0;
    EXPECT_FLOAT_EQ(Arrow(piece), 0.01f);
    Frame();
    EXPECT_FLOAT_EQ(Arrow(piece), 0.11f);
}

// A shrunk piece or support that is not on its list is reported once, naming the list as the
// fixed text does; the others still leave it.
TEST_F(NodeMarkers, AShrunkNodeMissingFromTheListIsReported) {
    zeCoaster* ride = AddRide(3);
    auto& pieces = ride->m_TrackPieceList;
    std::vector<std::unique_ptr<zeGame::zeSupportPiece>> owned;
    std::vector<zeGame::zeSupportPiece*> supports;
    for (int i = 0; i < 3; ++i) {
        owned.push_back(std::make_unique<zeGame::zeSupportPiece>(
            nullptr, nullptr, std::array<Zelta::zeIInstance*, 4>{}, 0, nullptr,
            std::vector<Zelta::Spline::zeFollowSplineInstance*>{}, nullptr, 0.0f));
        supports.push_back(owned.back().get());
    }
    struct Case {
        const char* name;
        std::function<std::size_t()> remove;  // what is left on the list
        const wchar_t* text;
    };
    const Case cases[] = {
        {"pieces",
         [&] {
             std::vector<zeTrackPiece*> unselected{pieces[0], pieces[2]};
             zeGame::RemoveShrunkPieces(unselected, {pieces[0], pieces[1], pieces[2]});
             return unselected.size();
         },
         L"Unable to find instance to in m_CoasterList[h].m_UnselectTrackPieceList"},
        {"supports",
         [&] {
             std::vector<zeGame::zeSupportPiece*> unselected{supports[0], supports[2]};
             zeGame::RemoveShrunkSupports(unselected, {supports[0], supports[1], supports[2]});
             return unselected.size();
         },
         L"Unable to find instance to in m_CoasterList[h].m_UnselectSupportPieceList"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink.Clear();
        EXPECT_EQ(c.remove(), 0u);
        ASSERT_EQ(sink.messages.size(), 1u);
        EXPECT_EQ(sink.messages[0].text, c.text);
        EXPECT_EQ(sink.messages[0].caption, L"Zelta Error");
    }
}

}  // namespace
