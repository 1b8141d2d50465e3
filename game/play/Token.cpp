// Token groups: collection bookkeeping, spinning and their reset.
#include "game/play/Token.h"

#include <array>
#include <string_view>

#include "engine/core/Entity.h"
#include "engine/core/Instance.h"
#include "engine/core/Zelta.h"
#include "engine/gui/Radar.h"
#include "engine/quadtree/QuadTree.h"
#include "game/play/Objective.h"
#include "game/play/ObjectiveHUD.h"
#include "game/play/PlayMode.h"
#include "game/ride/Ride.h"
#include "game/rideprops/RidePropParts.h"

// Runs a token group from its first hit to its completion. Hits add points to a running total,
// while Update reads progress from the instances' visibility rather than from a count of hits.
// Once no token or glow is visible, Update marks the group and its objective done, shows the total
// and may raise a ride's start flag. Reset makes the group collectable again, and DeleteInstances
// empties both lists, after which Update does nothing.
zeGame::zeToken::zeToken(zeObjectiveHUD* popup, Zelta::zeIEntity* token, std::int32_t pattern, std::int32_t type,
                         Zelta::zeIEntity* glow)
    : m_TokenEntity(token), m_GlowEntity(glow), m_Pattern(pattern), m_Type(type) {
    m_Popup = popup;
    m_Placement.m_Triple = {1.0f, 1.0f, 1.0f};
}

int zeGame::zeToken::OnHit(Zelta::zeIPhysics* other) {
    // A hit the base class turns down earns no points and triggers neither popup nor sound.
    if (!zeObjectiveInstance::OnHit(other)) return 0;
    m_Points += static_cast<float>(ScoredPoints());
    ActivatePopup(nullptr);
    PlayGameSound(3);
    return 1;
}

int zeGame::zeToken::Reset(Zelta::SPT::zeIQuadTree* world, const zePlacement* placement) {
    // Leaves before anything is touched, so collected tokens stay hidden and the points are kept.
    if (g_TrackRide) return 1;
    for (auto* list : {&m_Tokens, &m_Glows})
        for (Zelta::zeIInstance* instance : *list) {
            if (!instance) continue;
            // Without a placement the instances keep their initial rotation and scale; the
            // placement's position is not applied in either case.
            if (placement) {
                const Zelta::Vec3& r = placement->m_Rotation;
                const Zelta::Vec3& s = placement->m_Triple;
                instance->SetInitialRotation(r.x, r.y, r.z);
                instance->SetInitialScale(s.x, s.y, s.z);
            }
            instance->SetVisible(1);
            instance->Reset(0);
            if (world) world->VerifyNodePlacement(instance);
        }
    m_Done = 0;
    if (m_Popup) m_Popup->Reset();
    m_Points = 0.0f;
    return 1;
}

int zeGame::zeToken::Update(std::uint32_t) {
    // The empty test also guards the front() call below, and m_Done lets the completion steps run
    // once until the next Reset.
    if (m_Tokens.empty() || m_Done) return 1;
    Zelta::IZelta* root = Zelta::GetZelta();
    m_Spin.x += (root ? root->GetFrameFactor() : 1.0f) * 0.1f;
    Zelta::Vec3 forward, up;
    Zelta::AnglesToDirection(m_Spin, forward, up);
    bool done = true;
    for (std::size_t i = 0; i < m_Tokens.size(); ++i) {
        Zelta::zeIInstance* token = m_Tokens[i];
        Zelta::zeIInstance* glow = i < m_Glows.size() ? m_Glows[i] : nullptr;
        const bool tokenShown = token && token->GetVisible();
        const bool glowShown = glow && glow->GetVisible();
        // A pair is finished only when both halves are hidden, so a glow still showing keeps the
        // group open.
        if (!tokenShown && !glowShown) continue;
        done = false;
        for (Zelta::zeIInstance* instance : {token, glow})
            if (instance) {
                instance->SetDirection(forward.x, forward.y, forward.z);
                instance->SetUp(up.x, up.y, up.z);
            }
    }
    if (!done) return 1;
    m_Done = 1;
    if (m_Objective) {
        m_Objective->m_Done = 1;
        if (m_Objective->m_Counted) ++g_CompletedObjectives;
    }
    const std::int32_t earned = static_cast<std::int32_t>(m_Points);
    ActivatePopup(&earned);
    RemoveBlip(m_Tokens.front());
    if (m_Objective) {
        static constexpr std::array<std::wstring_view, 9> kKeys = {
            L"DinoInit",   L"CarouselInit",     L"FWInit",      L"CondorInit",     L"FerrusInit",
            L"WindmillInit", L"SpaceShuttleInit", L"BiplaneInit", L"SeamonsterInit"};
        // The position in kKeys is the flag's index: "FWInit" is third and sets
        // g_RideStartFlags[2]. Reordering the keys would start the wrong rides.
        for (std::size_t k = 0; k < kKeys.size(); ++k)
            if (m_Objective->m_SecondName == kKeys[k]) g_RideStartFlags[k] = 1;
    }
    return 1;
}

int zeGame::zeToken::DeleteInstances(Zelta::SPT::zeIQuadTree* world) {
    // The radar and the quadtree are given the pointer before the entity deletes the instance
    // behind it.
    const auto drop = [world](std::vector<Zelta::zeIInstance*>& list, Zelta::zeIEntity* entity) {
        for (Zelta::zeIInstance* instance : list) {
            if (!instance) continue;
            RemoveBlip(instance);
            if (world) world->RemoveNode(instance);
            if (entity) entity->DeleteInstance(instance);
        }
        list.clear();
    };
    drop(m_Tokens, m_TokenEntity);
    drop(m_Glows, m_GlowEntity);
    return 1;
}
