#pragma once
// Which optional passes (shadow map, water reflection, water refraction) an instance's mesh
// joins under the editor's options, the engine's water switches and the park's water height:
// one table for every mesh kind, run by each kind's own fixture. The water is measured against the
// lower of two instances.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/EventBits.h"
#include "engine/core/EventEntry.h"
#include "engine/core/Instance.h"
#include "engine/core/Zelta.h"
#include "engine/framework/EditorOptions.h"
#include "engine/mesh/MeshManager.h"
#include "engine/project/SceneTable.h"

namespace Zelta::Mesh::testing {

inline constexpr zeEventMask kShadow = ZE_EVENT_RENDER_SHADOW_MAP;
inline constexpr zeEventMask kReflect = ZE_EVENT_RENDER_REFLECTION;
inline constexpr zeEventMask kRefract = ZE_EVENT_RENDER_REFRACTION;

struct PassOptionCase {
    const char* what;
    EditorOptions options;
    bool waterEffects;
    // The first scene's water height over the lowest y of the instance's box; none: no open scene.
    std::optional<float> waterOverLowest;
    float drawDistance;
    zeEventMask joins;        // skinned meshes, lofts and primitives
    zeEventMask staticJoins;  // static meshes: the backdrop distance is always reflected, never refracted
};

// The options with "Reflect Scenery", "Refract Scenery" and "Shadows Enabled" set, the rest default.
inline EditorOptions PassOptions(std::int32_t reflect, std::int32_t refract, std::int32_t shadows) {
    EditorOptions options;
    options.reflectScenery = reflect;
    options.refractScenery = refract;
    options.shadows = shadows;
    return options;
}

inline const PassOptionCase kPassOptionCases[] = {
    {"all off", PassOptions(0, 0, 0), true, 1.0f, 0.0f, 0, 0},
    {"shadows", PassOptions(0, 0, 1), true, 1.0f, 0.0f, kShadow, kShadow},
    {"reflect scenery", PassOptions(1, 0, 0), true, 1.0f, 0.0f, kReflect, kReflect},
    {"refract scenery, water above", PassOptions(0, 1, 0), true, 1.0f, 0.0f, kRefract, kRefract},
    {"refract scenery, water at the lowest y", PassOptions(0, 1, 0), true, 0.0f, 0.0f, 0, 0},
    {"refract scenery, water below", PassOptions(0, 1, 0), true, -1.0f, 0.0f, 0, 0},
    {"refract scenery, no open scene", PassOptions(0, 1, 0), true, std::nullopt, 0.0f, 0, 0},
    {"all on, water effects off", PassOptions(1, 1, 1), false, 1.0f, 0.0f, kShadow, kShadow},
    {"all on", PassOptions(1, 1, 1), true, 1.0f, 0.0f, kShadow | kReflect | kRefract, kShadow | kReflect | kRefract},
    {"non-zero is on", PassOptions(7, -1, 2), true, 1.0f, 0.0f, kShadow | kReflect | kRefract,
     kShadow | kReflect | kRefract},
    {"backdrop, options off", PassOptions(0, 0, 0), true, 1.0f, 100000.0f, 0, kReflect},
    {"backdrop, all on", PassOptions(1, 1, 1), true, 1.0f, 100000.0f, kShadow | kReflect | kRefract, kShadow | kReflect},
};

// Sets the options, the engine's water switches and (unless the case has none) an open scene whose
// water lies the case's height over `lowestY`.
class PassOptionScene {
public:
    PassOptionScene(const PassOptionCase& c, float lowestY) {
        g_Options = c.options;
        IZelta* root = GetZelta();
        root->SetWaterEffects(c.waterEffects ? 1 : 0);
        root->SetReflectMeshes(1);
        root->SetRefractMeshes(1);
        m_Table.scenes[0] = &m_Scene;
        m_Table.count = 1;
        if (c.waterOverLowest) {
            m_Water.m_HeightLevel = lowestY + *c.waterOverLowest;
            m_Scene.water = &m_Water;
            g_SceneTable = &m_Table;
        }
    }
    ~PassOptionScene() {
        g_SceneTable = nullptr;
        g_Options = EditorOptions{};
        GetZelta()->SetWaterEffects(0);
    }
    PassOptionScene(const PassOptionScene&) = delete;
    PassOptionScene& operator=(const PassOptionScene&) = delete;

private:
    Water::zeWaterData m_Water;
    SceneRecord m_Scene;
    SceneTable m_Table;
};

// The tests' second instance stands this far above the first, well clear of the water.
inline constexpr float kHighAbove = 50.0f;

// What the culling does for two visible instances, in either order: the passes a mesh joins must
// not depend on which instance the culling reports first.
inline void ShowInOrder(zeIInstance* low, zeIInstance* high, bool lowFirst) {
    EXPECT_GT(high->GetBoundingBox()->min.y, low->GetBoundingBox()->max.y);
    for (zeIInstance* instance : {lowFirst ? low : high, lowFirst ? high : low})
        instance->GetEventManager()->Dispatch(ZE_EVENT_RENDER);
}

inline const char* Order(bool lowFirst) { return lowFirst ? " (low instance first)" : " (low instance last)"; }

// The optional passes the mesh (a process) has active on the mesh manager.
inline zeEventMask JoinedPasses(zeIProcess* mesh) {
    zeEventMask joined = 0;
    for (const zeEventEntry* entry : zeMeshManager::GetInstance()->GetActiveEntries())
        if (entry->GetProcess() == mesh) joined |= entry->GetMask() & (kShadow | kReflect | kRefract);
    return joined;
}

inline std::string PassNames(zeEventMask mask) {
    std::string names;
    for (auto [bit, name] : {std::pair{kShadow, "shadow "}, {kReflect, "reflect "}, {kRefract, "refract "}})
        if (mask & bit) names += name;
    return names.empty() ? "none" : names;
}

}  // namespace Zelta::Mesh::testing
