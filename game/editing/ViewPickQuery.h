#pragma once
// The view's queries along the cursor ray: marker spheres, instance boxes and the engine's pick.
#include <cstdint>
#include <vector>

#include "engine/core/MathHelpers.h"
#include "engine/core/Instance.h"
#include "engine/core/PickResult.h"
#include "game/core/Game.h"
#include "game/editing/ViewEditingMath.h"
#include "sys/math/Math.h"

namespace Zelta {
class zeICamera;
class zeIInstance;
class zeIEntity;
struct zeVirtualPad;
struct SceneRecord;
}  // namespace Zelta

namespace zeView {

float Distance(const Zelta::Vec3& a, const Zelta::Vec3& b);
// The cursor ray of `camera` through pad 0's cursor; false without a camera.
bool ViewRay(Zelta::zeICamera* camera, const Zelta::zeVirtualPad& pad, zeCursorRay& ray);
inline constexpr float kMarkerRadius = 10.0f;
// A marker sphere of radius 10 met by the ray: the distance from the eye to its centre. Inline:
// a click runs it once for every node of every coaster.
inline bool MarkerHit(Zelta::zeIInstance* marker, const zeCursorRay& ray, float& distance) {
    if (!marker) return false;
    const Zelta::Vec3 centre = marker->GetPosition();
    float along = 0.0f;
    if (!sys::math::IntersectSphere(centre, kMarkerRadius, ray.origin, ray.end - ray.origin, &along)) return false;
    distance = Distance(centre, ray.origin);
    return true;
}
// The instance's box meets the segment: the ray from the eye meets it, and the end point is inside
// it or the ray cast on from the end misses it. Inline: a pick runs it for every placed instance,
// and nearly all of them fail it.
inline bool BoxMeetsSegment(Zelta::zeIInstance* instance, const zeCursorRay& ray) {
    const Zelta::BoundingBox* box = instance ? instance->GetBoundingBox() : nullptr;
    if (!box) return false;
    const Zelta::Vec3 direction = ray.end - ray.origin;
    float along = 0.0f;
    if (!sys::math::IntersectBox(box->min, box->max, ray.origin, direction, &along)) return false;
    return sys::math::BoxContainsPoint(*box, ray.end) ||
           !sys::math::IntersectBox(box->min, box->max, ray.end, direction, &along);
}
// The engine's pick query (mode 3) on one instance, for a caller that has tested its box. The
// engine's hit flag is cleared again at once, so the next query starts afresh.
bool QueryInstance(Zelta::zeIInstance* instance, const zeCursorRay& ray, Zelta::zePickResult& hit);
// The same query on an instance whose box meets the segment.
inline bool PickInstance(Zelta::zeIInstance* instance, const zeCursorRay& ray,
                         Zelta::zePickResult& hit) {
    return BoxMeetsSegment(instance, ray) && QueryInstance(instance, ray, hit);
}
// The description whose engine mesh is `mesh`; -1 when none.
std::int32_t DescOfMesh(const Zelta::SceneRecord& scene, const Zelta::zeIEntity* mesh);
// The description of the mesh that made `instance`, else of `picked` (the mesh a pick named); -1
// when none.
std::int32_t DescOfInstance(const Zelta::SceneRecord& scene, Zelta::zeIInstance* instance,
                            const Zelta::zeIEntity* picked = nullptr);

// A scene item met by the cursor ray: its own instance or one of its children's.
struct zeItemHit {
    std::int32_t item = -1;  // index in the scene's item list
    std::int32_t desc = -1;  // the description of the instance met
    std::int32_t part = 0;
    float distance = 0.0f;  // from the eye
    Zelta::Vec3 point{0, 0, 0};
    Zelta::zeIInstance* instance = nullptr;
    Zelta::zeIElement* element = nullptr;  // null for a box hit
    Zelta::zeIEntity* object = nullptr;    // null for a box hit
};
// The nearest scene item strictly nearer than `nearerThan` whose description is not hidden; a later
// one wins only when strictly nearer. With `boxKinds`, vegetation descriptions are met by their
// instance's box at its centre instead of the engine's pick.
bool PickSceneItem(const Zelta::SceneRecord& scene, const zeCursorRay& ray, float nearerThan, bool boxKinds,
                   zeItemHit& hit);

// A train car met by the cursor ray: the car's instance (a car or one of its child meshes), the
// train it belongs to, the description it shows and the part and element the pick named.
struct zeCarHit {
    zeGame::zeTrain* train = nullptr;
    Zelta::zeIInstance* car = nullptr;
    std::int32_t desc = -1;
    std::int32_t part = 0;
    float distance = 0.0f;  // from the eye
    Zelta::Vec3 point{0, 0, 0};
    Zelta::zeIElement* element = nullptr;
};
// The nearest visible car of the coasters' trains whose pick hits strictly nearer than
// `nearerThan` and whose description is there and not hidden.
bool PickTrainCar(const std::vector<zeGame::zeCoaster*>& coasters, const Zelta::SceneRecord& scene,
                  const zeCursorRay& ray, float nearerThan, zeCarHit& hit);

}  // namespace zeView
