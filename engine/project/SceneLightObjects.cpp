/*
 * Keeps one list for the whole program that ties a placed light's record to the engine point made
 * for it. Creating adds an entry, moving finds the point by the record's address, and releasing
 * deletes a scene's points and drops their entries. The entries are bare pointers, so a scene's
 * lights must be released here before their records are freed.
 */
#include "engine/project/SceneLightObjects.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/light/LightManagerPlatform.h"
#include "engine/light/LightMap.h"
#include "engine/light/Point.h"
#include "engine/project/SceneLight.h"

namespace Zelta {
namespace {

struct Held {
    const SceneRecord* scene;
    const zeSceneLight* light;
    Light::zeIPoint* point;
};

std::vector<Held>& HeldLights() {
    static std::vector<Held> held;
    return held;
}

}  // namespace

bool CreateSceneLightObject(const SceneRecord* scene, const zeSceneLight* light) {
    if (!scene || !light) return false;
    std::vector<Held>& held = HeldLights();
    // The search goes by the light's address alone, so a light already held for one scene is
    // refused for another too.
    if (std::any_of(held.begin(), held.end(), [light](const Held& h) { return h.light == light; })) return false;
    Light::zeLightManagerPlatform* lights = Light::GetLightManager();
    if (!lights) return false;
    static int serial = 0;
    const Light::zeLightDescription& d = light->description;
    Light::zeIPoint* point = lights->CreatePoint(L"Scene Light " + std::to_wstring(++serial), d.colour.x, d.colour.y,
                                                 d.colour.z, 1.0f, d.attenuation.x, d.attenuation.y, d.attenuation.z,
                                                 0, nullptr);
    if (!point) return false;
    // The map gets the address of the record's own description, not of a copy, so the record must
    // stay where it is while the point lives. Without a map the point is still held and counted.
    if (Light::zeILightMap* map = lights->GetLightMap()) map->AddLight(point, &d, nullptr, d.offset, d.direction, d.up);
    held.push_back({scene, light, point});
    return true;
}

bool MoveSceneLightObject(const zeSceneLight* light) {
    const std::vector<Held>& held = HeldLights();
    const auto it = std::find_if(held.begin(), held.end(), [light](const Held& h) { return h.light == light; });
    if (!light || it == held.end()) return false;
    Light::zeLightManagerPlatform* lights = Light::zeLightManager::PeekInstance() ? Light::GetLightManager() : nullptr;
    Light::zeILightMap* map = lights ? lights->GetLightMap() : nullptr;
    if (!map) return false;
    const Light::zeLightDescription& d = light->description;
    map->MoveLight(it->point, d.offset, d.direction, d.up);
    return true;
}

void ReleaseSceneLightObjects(const SceneRecord* scene) {
    std::vector<Held>& held = HeldLights();
    // Without the light manager its points (and their light-map entries) are gone already.
    Light::zeLightManagerPlatform* lights = Light::zeLightManager::PeekInstance() ? Light::GetLightManager() : nullptr;
    for (const Held& h : held)
        if (h.scene == scene && lights) lights->DeletePoint(h.point, 0);
    // Entries go even when no manager is left; a stale one would make a later light at the same
    // address look as if it already had a point.
    std::erase_if(held, [scene](const Held& h) { return h.scene == scene; });
}

int SceneLightObjectCount(const SceneRecord* scene) {
    const std::vector<Held>& held = HeldLights();
    return static_cast<int>(std::count_if(held.begin(), held.end(), [scene](const Held& h) { return h.scene == scene; }));
}

}  // namespace Zelta
