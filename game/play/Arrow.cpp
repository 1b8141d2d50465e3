// Marker arrows and support blockers.
#include "game/play/Arrow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Entity.h"
#include "engine/core/Instance.h"
#include "engine/core/Zelta.h"
#include "engine/gui/Radar.h"
#include "engine/quadtree/QuadTree.h"
#include "game/play/Objective.h"
#include "game/play/PlayMode.h"
#include "game/rideprops/RidePropParts.h"

zeGame::zeArrow::zeArrow(Zelta::zeIEntity* arrow, std::int32_t kind, zeGame* game)
    : m_ArrowEntity(arrow), m_Kind(kind), m_Game(game) {
    // Reset applies a placement's triple as the arrow's scale, so ones mean natural size.
    m_Placement.m_Triple = {1.0f, 1.0f, 1.0f};
}

namespace {
// The kinds that have instances. For others, creating, resetting and deleting do nothing and still
// return 1.
bool Acts(std::int32_t kind) { return kind == 11 || kind == 12; }
}  // namespace

// Puts the arrows back to their starting state, moving them first if a placement is given. Kind 12
// starts hidden, kind 11 visible.
int zeGame::zeArrow::Reset(Zelta::SPT::zeIQuadTree* world, const zePlacement* placement) {
    if (!Acts(m_Kind)) return 1;
    for (Zelta::zeIInstance* arrow : m_Arrows) {
        if (!arrow) continue;
        if (placement) {
            const Zelta::Vec3 &p = placement->m_Position, &r = placement->m_Rotation, &s = placement->m_Triple;
            arrow->SetInitialPosition(p.x, p.y, p.z);
            arrow->SetInitialRotation(r.x, r.y, r.z);
            arrow->SetInitialScale(s.x, s.y, s.z);
        }
        if (m_Kind == 12) {
            arrow->SetInitialVisible(0);
            arrow->SetVisible(0);
        } else {
            arrow->SetVisible(1);
        }
        // The initial values must be set before this call, and the tree is checked after it, once
        // the arrow is where it belongs.
        arrow->Reset(0);
        if (world) world->VerifyNodePlacement(arrow);
    }
    m_Points = 0.0f;
    m_Done = 0;
    if (g_HUDRadar && m_Objective && m_Objective->m_SecondName == L"HelpArrow" && !m_Arrows.empty() && m_Arrows[0]) {
        // Removing first keeps repeated resets from stacking blips for the same arrow.
        g_HUDRadar->RemoveBlip(m_Arrows[0]);
        g_HUDRadar->AddBlip(m_Arrows[0], 1);
    }
    // Has to come last, as it overrides the visibility set in the loop above.
    if (m_Game && m_Game->GetApplicationMode() == kModeFreeRide)
        for (Zelta::zeIInstance* arrow : m_Arrows)
            if (arrow) {
                arrow->SetVisible(0);
                arrow->SetInitialVisible(0);
            }
    return 1;
}

int zeGame::zeArrow::Update(std::uint32_t) {
    const bool help = m_Objective && m_Objective->m_SecondName == L"HelpArrow";
    if (m_Arrows.empty() || !(help || m_Kind == 11)) return 1;
    Zelta::IZelta* root = Zelta::GetZelta();
    const float f = root ? root->GetFrameFactor() : 1.0f;
    // The step grows with the frame factor: at 2, kind 11 turns by 0.1 per call instead of 0.05.
    // All arrows share this angle and turn together.
    m_Spin.x += f * (m_Kind == 11 ? 0.05f : 0.1f);
    Zelta::Vec3 forward, up;
    Zelta::AnglesToDirection(m_Spin, forward, up);
    auto* cameras = Zelta::Camera::zeCameraManager::PeekInstance();
    Zelta::zeICamera* camera = cameras ? cameras->GetCurrentCamera() : nullptr;
    for (Zelta::zeIInstance* arrow : m_Arrows) {
        if (!arrow || !arrow->GetVisible()) continue;
        arrow->SetDirection(forward.x, forward.y, forward.z);
        arrow->SetUp(up.x, up.y, up.z);
        if (m_Kind == 11 || !camera) continue;
        const Zelta::Vec3 d = arrow->GetPosition() - camera->GetPosition();
        const float distance = std::clamp(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), 10.0f, 500.0f);
        // Arrows grow with distance to stay noticeable: scale 0.5 at 10 or nearer, 1.0 at 255, 1.5
        // at 500 and beyond.
        const float s = (distance - 10.0f) / 490.0f + 0.5f;
        arrow->SetScale(s, 0.7f * s, s);
    }
    return 1;
}

// Each call adds one more arrow. Kind 12 is also entered in g_SupportBlockers, which
// DeleteInstances must undo.
int zeGame::zeArrow::CreateInstance(Zelta::SPT::zeIQuadTree* world) {
    if (!Acts(m_Kind) || !m_ArrowEntity) return 1;
    Zelta::zeIInstance* arrow =
        m_ArrowEntity->CreateInstance(L"Arrow", m_Placement.m_Position, {1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f}, 0);
    if (!arrow) return 1;
    m_Arrows.push_back(arrow);
    if (world) world->InsertNode(arrow);
    if (m_Kind == 12) g_SupportBlockers.push_back(arrow);
    return 1;
}

int zeGame::zeArrow::DeleteInstances(Zelta::SPT::zeIQuadTree* world) {
    if (!Acts(m_Kind)) return 1;
    for (Zelta::zeIInstance* arrow : m_Arrows) {
        if (!arrow) continue;
        // The blocker list, radar and tree let go of the arrow before its entity deletes it, so
        // none is left with a dangling pointer.
        std::erase(g_SupportBlockers, static_cast<Zelta::zeINode*>(arrow));
        RemoveBlip(arrow);
        if (world) world->RemoveNode(arrow);
        if (m_ArrowEntity) m_ArrowEntity->DeleteInstance(arrow);
    }
    m_Arrows.clear();
    return 1;
}
