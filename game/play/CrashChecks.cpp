// The crash checks of the building phase: the glider against the ground under it and the play
// area's bounds.
#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/Zelta.h"
#include "engine/framework/Controller.h"
#include "engine/framework/ControllerGlider.h"
#include "game/core/Game.h"
#include "game/ride/Train.h"
#include "game/ride/TrainPart.h"

namespace {
// A glider whose direction points further down than this dives.
constexpr float kSteepDive = -0.7071f;
// In free flight, ground contact may last this long in total before it counts as a collision.
constexpr float kGroundSlideSeconds = 5.0f;
// Largest distance from the origin along x or z, either way, so the area is a square 3800 wide.
constexpr float kPlayArea = 1900.0f;
}  // namespace

// The glider flies by this update: nothing else updates its controller.
int zeGame::CheckCrash() {
    if (!m_Gliding || !m_GliderNode) return 1;
    if (m_GliderController) m_GliderController->Update();
    Zelta::IZelta* root = Zelta::GetZelta();
    const Zelta::Vec3 position = m_GliderNode->GetPosition();
    const float ground = TerrainHeightAt(position);
    const bool freeFlight = m_GliderController && m_GliderController->GetStraight();
    const Zelta::Vec3 direction = *m_GliderNode->GetDirection();
    // Shallow contact slides along the ground; a steep dive, or free flight with its slide time
    // used up, collides instead. A direction with y -0.5 slides, one with y -0.8 does not. Outside
    // free flight the slide has no time limit.
    if (direction.y > kSteepDive && (!freeFlight || m_GroundTime < kGroundSlideSeconds)) {
        if (position.y < ground) {
            if (freeFlight && root) m_GroundTime += root->GetFrameTime();
            Zelta::Vec3 flat = direction;
            flat.y = 0.0f;
            sys::math::Vec3Normalize(&flat, flat);
            m_GliderNode->SetPosition(position.x, ground, position.z);
            m_GliderNode->SetDirection(flat.x, flat.y, flat.z);
            m_GliderNode->SetUp(0.0f, 1.0f, 0.0f);
            // The controller gets the same pose as the node, so the two agree at the next update.
            if (auto* glider = dynamic_cast<Zelta::zeIController*>(m_GliderController)) {
                glider->SetPosition(position.x, ground, position.z);
                glider->SetDirection(flat.x, flat.y, flat.z);
                glider->SetUp(0.0f, 1.0f, 0.0f);
            }
        } else if (position.y > ground + 3.0f) {
            // Between the ground and 3 above it the time neither grows nor clears, so a small hop
            // does not restart the five seconds.
            m_GroundTime = 0.0f;
        }
    } else if (position.y < ground) {
        OnTrainCollision(nullptr);
    } else if (position.y > ground + 3.0f) {
        m_GroundTime = 0.0f;
    }

    // The bounds are tested on the front part of the first train, not on the glider's node, and
    // height plays no part.
    const zeTrain* train = CurrentFirstTrain();
    Zelta::zeINode* car =
        train && !train->m_Parts.empty() && train->m_Parts.front() ? train->m_Parts.front()->target : nullptr;
    if (car) {
        const Zelta::Vec3 at = car->GetPosition();
        if (std::fabs(at.x) > kPlayArea || std::fabs(at.z) > kPlayArea) OnTrainCollision(nullptr);
    }
    return 1;
}
