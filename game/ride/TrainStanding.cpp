// Trains on their tracks while editing: a new coaster's train, and every train once a ride has
// ended, waits where the ride would start it, so the user sees the cars on the track they placed.
#include "engine/core/Element.h"
#include "engine/core/Instance.h"
#include "engine/core/Node.h"
#include "engine/physics/Physics.h"
#include "engine/quadtree/QuadTree.h"
#include "engine/spline/FollowSpline.h"
#include "game/core/Game.h"
#include "game/ride/Train.h"
#include "game/ride/TrainPart.h"
#include "game/track/Coaster.h"

namespace {

// A ride's end hides the cars' parts and sends their bodies back to where the cars were made.
bool Hidden(const zeGame::zeTrain& train) {
    const zeGame::zeTrainPart* first = train.m_Parts.front();
    return first && first->m_Element && !first->m_Element->GetVisible();
}

}  // namespace

int zeGame::UpdateStandingTrains() {
    if (m_Riding || m_ApplicationMode != kModeEditor) return 1;
    for (zeCoaster* coaster : m_CoasterList)
        if (zeTrain* train = RideableTrain(coaster); train && (!train->m_Standing || Hidden(*train)))
            StandTrainOnTrack(*coaster);
    return 1;
}

// The world's update puts each part's element where the part's body is, so the bodies are what
// is placed: each at its follow node, as the ride's start places them.
void zeGame::StandTrainOnTrack(zeCoaster& coaster) {
    zeTrain* train = RideableTrain(&coaster);
    if (!train) return;
    train->m_Standing = 1;
    Zelta::Spline::zeIFollowSpline* follow = train->m_FollowSpline;
    // Without track the cars stay where they were made, hidden.
    if (follow->GetSplines().empty()) return;
    std::int32_t segment = 0;
    float distance = 77.0f;
    FindTrainStart(coaster, segment, distance);
    follow->SetSplineIndex(segment);
    follow->SetDistance(distance);
    follow->SetSpeed(0.0f);
    follow->Update(0);
    for (zeTrainPart* part : train->m_Parts) {
        if (!part) continue;
        Zelta::zeINode* node = part->target;
        if (Zelta::zeIPhysics* body = part->m_Physics; body && node) {
            const Zelta::Vec3 position = node->GetPosition();
            body->SetPosition(position.x, position.y, position.z);
            if (const Zelta::Vec3* direction = node->GetDirection())
                body->SetDirection(direction->x, direction->y, direction->z);
            if (const Zelta::Vec3* up = node->GetUp()) body->SetUp(up->x, up->y, up->z);
            body->UpdateOrientation();
            body->SetLinearVelocity(0, 0, 0);
            body->SetAngularVelocity(0, 0, 0);
            // Placed now rather than at the world's update, so that its box is known below.
            if (auto* synchronised = dynamic_cast<Zelta::Physics::zePhysics*>(body)) synchronised->OnUpdate();
        }
        if (Zelta::zeIElement* element = part->m_Element) {
            element->SetVisible(1);
            element->UpdateBoundingBox();
        }
    }
    // The cars' boxes still enclose the place they were made at, where the view's quad tree would
    // look for them: they are taken from the parts' new places, and the cars filed there.
    for (Zelta::zeIInstance* car : train->m_CarInstances) {
        if (!car) continue;
        car->UpdateBoundingBox();
        if (m_SceneRoot) m_SceneRoot->VerifyNodePlacement(car);
    }
}
