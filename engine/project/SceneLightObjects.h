#pragma once
// The engine lights of a scene's placed lights. Each is a point light on the light map that reads
// its light record live (colour, attenuation and the rest of the description), so an edit of the
// record shows at the next light-map update; the point goes before the record does.
namespace Zelta {

struct SceneRecord;
class zeSceneLight;

// A point light for `light` at its stored position (the light map's world coordinates). False
// without a light manager or when the light already has one.
bool CreateSceneLightObject(const SceneRecord* scene, const zeSceneLight* light);
// The light's point moved to its record's position, direction and up, as they stand after an
// edit. False when the light has no point.
bool MoveSceneLightObject(const zeSceneLight* light);
// Deletes the points made for the scene's lights (the records are about to go).
void ReleaseSceneLightObjects(const SceneRecord* scene);
// How many points are held for the scene's lights.
int SceneLightObjectCount(const SceneRecord* scene);

}  // namespace Zelta
