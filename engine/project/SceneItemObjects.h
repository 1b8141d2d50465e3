#pragma once
// The engine objects of placed items. zeProject::PopulateThemeScenery makes an item's instance of
// its description's entity with, per element, the lights, emitters, bodies, controllers and sounds
// its parts ask for, the animations, paths, obstacle mark and radar blip, and its children's
// instances; CreatePartJoints joins the bodies; ReleaseInstanceObjects takes all of it away again.
#include <cstdint>
#include <vector>

namespace Zelta {
class zeIInstance;
class zeInstanceObjects;
struct MeshDesc;
struct SceneItem;
struct SceneRecord;
namespace SPT {
class zeIQuadTree;
}
}  // namespace Zelta

namespace Zelta::Project {

class zeProject;

// The program-wide counters that name the objects: they only grow, but for the "FerrisLF"
// counter, which wraps.
struct zeSceneryCounters {
    std::uint32_t objectSerial = 0;  // lights, emitters and sounds
    std::uint32_t childSerial = 0;   // child instances
    std::uint32_t partAnimationSerial = 0;
    std::uint32_t controllerSerial = 0;
    std::int32_t ferrisCount = 0;  // only every third "FerrisLF" item is made
};
zeSceneryCounters& GetSceneryCounters();

// A part's physics kinds.
inline constexpr std::int32_t kPhysicsStaticBox = 101;
inline constexpr std::int32_t kPhysicsDynamicBox = 102;
inline constexpr std::int32_t kPhysicsDynamicBoxB = 103;
inline constexpr std::int32_t kPhysicsCylinder = 104;
inline constexpr std::int32_t kPhysicsMesh = 105;
// The key an item's instance marks the path-finding grid with.
inline constexpr std::int32_t kObstacleKey = 201;

// Joins the bodies of the description's parts (and of its children's) as the parts' joint records
// ask: fixed joints, and hinges with an optional motor. Returns 1.
int CreatePartJoints(zeProject* project, MeshDesc* desc, SceneItem* item, SceneRecord* scene,
                     zeInstanceObjects* objects);
// Updates the transform of the top instance above this one. Returns 1.
int UpdateRootTransform(zeIInstance* instance);
// Releases, children first, everything PopulateThemeScenery made and recorded in `objects`, the
// instance included, and leaves the record empty. Returns 1.
int ReleaseInstanceObjects(zeInstanceObjects* objects, int topLevel, SPT::zeIQuadTree* tree);
// How far above its item's height an instance of a tree description stands: some of the theme's
// default tree kinds are lifted by their trunk's girth; every other description is not.
float TreeLift(const MeshDesc& desc, const SceneRecord& scene);
// What the engine made of a description that another takes the place of ("Delete Existing"):
// the objects of every item of the scene that shows it (those items are added to `rebuild` once,
// to get the new description's objects), any other objects made of it, and its entity.
void ReleaseReplacedDescription(SceneRecord& scene, MeshDesc* desc, std::vector<void*>* objectList,
                                std::vector<SceneItem*>& rebuild);

}  // namespace Zelta::Project
