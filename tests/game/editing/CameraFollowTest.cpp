// The editor camera's one-frame orbit jump on the started editor game: the camera follow links the
// orbit to the last selected node, steps it once and gives the view back to the editor camera.
#include <gtest/gtest.h>

#include "engine/core/CameraManager.h"
#include "engine/framework/ControllerLinkedNode.h"
#include "tests/game/BridgeFixture.h"

namespace {

using Zelta::Vec3;

class CameraFollow : public bridgetest::BridgeTest {};

// Mode 3 lasts one frame, with or without a coaster; editing blocked leaves it for later.
TEST_F(CameraFollow, TheOrbitJumpEndsInItsFrame) {
    Zelta::g_SceneTable = &table;
    inspect->EditingEnabled() = 1;
    auto* cameras = Zelta::Camera::zeCameraManager::GetInstance();
    const auto& controllers = game->GetRideControllers();
    auto* orbit = controllers.size() > 3 ? dynamic_cast<Zelta::zeIControllerLinkedNode*>(controllers[3]) : nullptr;
    for (const bool withCoaster : {false, true}) {
        SCOPED_TRACE(withCoaster);
        Zelta::zeIInstance* node = nullptr;
        if (withCoaster) {
            zeGame::zeCoaster* ride = AddRide(2);
            game->SelectTrackPiece(ride->m_TrackPieceList[1], 1, 1);
            node = ride->m_TrackPieceList[1]->m_Markers[zeGame::kMarkerNormal];
        }
        inspect->CameraMode() = inspect->SavedCameraMode() = 3;
        inspect->EditingBlocked() = 1;
        EXPECT_EQ(game->UpdateCameraFollow(), 1);
        EXPECT_EQ(inspect->CameraMode(), 3);
        inspect->EditingBlocked() = 0;
        EXPECT_EQ(game->UpdateCameraFollow(), 1);
        EXPECT_EQ(inspect->CameraMode(), -1);
        EXPECT_EQ(inspect->SavedCameraMode(), -1);
        EXPECT_EQ(cameras->GetCurrentCamera(), game->GetEditorCamera());
        if (node && orbit) {
            EXPECT_EQ(orbit->GetLinkedNode(), node);
            EXPECT_EQ(inspect->OrbitPivot(), node->GetPosition());
        }
    }
}

}  // namespace
