/*
 * Finds what lies under the cursor by casting one segment at many instances and keeping the
 * nearest hit. ViewRay makes the segment; PickSceneItem and PickTrainCar walk their candidates,
 * reject most by bounding box and send the rest through QueryInstance, which talks to the engine
 * through the pick state held by its root. The mesh behind a hit is then looked up among the
 * scene's descriptions, since a hidden description rules the hit out. Both searches write their
 * result only on success and start from the caller's distance, so passing one search's distance to
 * the next keeps the nearest of both.
 */
#include "game/editing/ViewPickQuery.h"

#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/EventBits.h"
#include "engine/core/EventManager.h"
#include "engine/core/Instance.h"
#include "engine/core/Zelta.h"
#include "engine/framework/VirtualPad.h"
#include "engine/project/InstanceObjects.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneRecord.h"
#include "game/ride/Train.h"
#include "game/track/Coaster.h"
#include "sys/math/Math.h"

using Zelta::Vec3;

namespace zeView {

float Distance(const Vec3& a, const Vec3& b) { return sys::math::Vec3Length(a - b); }

bool ViewRay(Zelta::zeICamera* camera, const Zelta::zeVirtualPad& pad, zeCursorRay& ray) {
    if (!camera) return false;
    // A camera without a direction or up vector is taken to look along world Z with Y up.
    const Vec3 forward = camera->GetDirection() ? *camera->GetDirection() : Vec3(0, 0, 1);
    const Vec3 up = camera->GetUp() ? *camera->GetUp() : Vec3(0, 1, 0);
    ray = CursorRay(camera->GetPosition(), forward, up, camera->GetAspectRatio(), pad.m_MouseX, pad.m_MouseY);
    return true;
}

bool QueryInstance(Zelta::zeIInstance* instance, const zeCursorRay& ray, Zelta::zePickResult& hit) {
    Zelta::IZelta* root = Zelta::GetZelta();
    if (!root || !instance || !instance->GetEventManager()) return false;
    // The old result is wiped before the event goes out, so a hit left by an earlier query can't
    // be taken for this one's. Mode and ray must also be in place by then, because the pick is
    // answered during the dispatch.
    root->SetPickResult(Zelta::zePickResult{});
    root->SetPickMode(3);
    root->SetPickRay(Zelta::zePickRay{ray.origin, ray.end});
    instance->GetEventManager()->Dispatch(Zelta::ZE_EVENT_PICK);
    const Zelta::zePickResult* result = root->GetPickResult();
    if (!result || result->hit != 1) return false;
    hit = *result;
    // The hit is copied out first, then the stored result is written back with just its flag
    // lowered; its other fields stay as they were.
    Zelta::zePickResult cleared = *result;
    cleared.hit = 0;
    root->SetPickResult(cleared);
    return true;
}

// Searches in list order, so the first description wins if several share a mesh. A null mesh is
// turned away at once, or it would match a description whose own mesh is null.
std::int32_t DescOfMesh(const Zelta::SceneRecord& scene, const Zelta::zeIEntity* mesh) {
    if (!mesh) return -1;
    for (std::size_t d = 0; d < scene.meshDescs.size(); ++d)
        if (scene.meshDescs[d] && scene.meshDescs[d]->m_Mesh == mesh) return static_cast<std::int32_t>(d);
    return -1;
}

std::int32_t DescOfInstance(const Zelta::SceneRecord& scene, Zelta::zeIInstance* instance,
                            const Zelta::zeIEntity* picked) {
    auto* concrete = dynamic_cast<Zelta::zeInstance*>(instance);
    // An instance of another class, or one without an owner, falls back to the mesh the pick
    // named.
    Zelta::zeIEntity* owner = concrete ? concrete->GetOwnerEntity() : nullptr;
    return DescOfMesh(scene, owner ? owner : picked);
}

bool PickTrainCar(const std::vector<zeGame::zeCoaster*>& coasters, const Zelta::SceneRecord& scene,
                  const zeCursorRay& ray, float nearerThan, zeCarHit& hit) {
    float best = nearerThan;
    bool found = false;
    for (zeGame::zeCoaster* coaster : coasters) {
        if (!coaster) continue;
        for (zeGame::zeTrain* train : coaster->m_TrainList) {
            if (!train) continue;
            for (Zelta::zeIInstance* car : train->m_CarInstances) {
                Zelta::zePickResult picked;
                // Cheap tests come first: a hidden car costs no pick, and PickInstance tries the
                // box before it asks the engine.
                if (!car || !car->GetVisible() || !PickInstance(car, ray, picked)) continue;
                const float distance = Distance(picked.position, ray.origin);
                if (!(distance < best)) continue;
                const std::int32_t desc = DescOfInstance(scene, car, picked.object);
                // Checked before the best distance is updated, so a hidden car doesn't mask one
                // behind it: with a hidden car at 80 and a shown one at 90, the one at 90 is
                // found.
                if (desc < 0 || desc >= scene.GetMeshDescCount() || !scene.meshDescs[static_cast<std::size_t>(desc)] ||
                    scene.meshDescs[static_cast<std::size_t>(desc)]->m_Hidden)
                    continue;
                best = distance;
                hit = zeCarHit{train, car, desc, picked.part, distance, picked.position, picked.element};
                found = true;
            }
        }
    }
    return found;
}

bool PickSceneItem(const Zelta::SceneRecord& scene, const zeCursorRay& ray, float nearerThan, bool boxKinds,
                   zeItemHit& hit) {
    float best = nearerThan;
    bool found = false;
    // Gives null for an index out of range, an empty slot or a hidden description, so one test by
    // the caller covers all three.
    auto visible = [&scene](std::int32_t desc) -> const Zelta::MeshDesc* {
        if (desc < 0 || desc >= scene.GetMeshDescCount()) return nullptr;
        const Zelta::MeshDesc* meshDesc = scene.meshDescs[static_cast<std::size_t>(desc)];
        return meshDesc && !meshDesc->m_Hidden ? meshDesc : nullptr;
    };
    // A child's description is the one whose mesh the pick names, so a child is picked first; an
    // item's own description is known, so a hidden one costs no pick.
    auto test = [&](std::size_t i, Zelta::zeIInstance* instance, std::int32_t desc, bool child) {
        if (!instance) return;
        Zelta::zePickResult picked;
        if (child) {
            if (!PickInstance(instance, ray, picked)) return;
            desc = DescOfMesh(scene, picked.object);
        }
        const Zelta::MeshDesc* meshDesc = visible(desc);
        if (!meshDesc) return;
        zeItemHit candidate{static_cast<std::int32_t>(i), desc, 0, 0.0f, Vec3(0, 0, 0), instance, nullptr, nullptr};
        if (boxKinds && (meshDesc->m_Kind == Zelta::MeshDesc::kVegetation ||
                         meshDesc->m_Kind == Zelta::MeshDesc::kVegetationBillboard)) {
            if (!BoxMeetsSegment(instance, ray)) return;
            // The box exists here, since BoxMeetsSegment fails without one. Ranking goes by its
            // centre: a box whose near face is 40 away and its centre 50 loses to a mesh hit at
            // 45.
            candidate.point = sys::math::BoxCentre(*instance->GetBoundingBox());
        } else {
            // A child was already picked above to learn its description, so its result is reused
            // instead of running a second query.
            if (!child && !PickInstance(instance, ray, picked)) return;
            candidate.point = picked.position;
            candidate.part = picked.part;
            candidate.element = picked.element;
            candidate.object = picked.object;
        }
        candidate.distance = Distance(candidate.point, ray.origin);
        // On equal distance the earlier candidate stays, which makes the order of the item list
        // the tie-break.
        if (candidate.distance >= best) return;
        best = candidate.distance;
        hit = candidate;
        found = true;
    };
    for (std::size_t i = 0; i < scene.items.size(); ++i) {
        const Zelta::SceneItem* item = scene.items[i];
        if (!item || !item->m_Objects) continue;
        test(i, item->m_Objects->m_Instance, item->m_MeshDescIndex, false);
        // Children are tested with their parent's index, so a hit on a child reports the item it
        // belongs to, while the instance and description are the child's own.
        for (Zelta::zeInstanceObjects* child : item->m_Objects->m_Children)
            if (child) test(i, child->m_Instance, -1, true);
    }
    return found;
}

}  // namespace zeView
