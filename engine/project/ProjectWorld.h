#pragma once
// The engine world a project's park is shown in. The first zeProject::CreateWorld of a run builds
// the world's lasting parts (quad tree, sun, winds, terrain, water); each later one dresses that
// world for its scene (sky, clear colour, water switches). Both make the scene's sounds, scenery
// and items; zeProject::DeleteWorld takes the per-scene part away again.
#include <cstdint>

namespace Zelta {
class zeIWorld;
struct AudioDescriptionRecord;
struct SceneRecord;

// The scene whose environment the render states take on every render of the world; each
// CreateWorld points it at its scene.
inline SceneRecord* g_RenderScene = nullptr;
}  // namespace Zelta

namespace Zelta::Project {

class zeProject;

// The lasting parts of a new world, then the scene's own. Returns 1.
int BuildDefaultWorld(zeIWorld* world, SceneRecord* scene, zeProject* project);
// The scene's part on a world built before. Returns 1.
int DressExistingWorld(zeIWorld* world, SceneRecord* scene, zeProject* project);
// One sound per sound record, named by its file; DeleteSceneSounds destroys them at once.
int CreateSceneSounds(SceneRecord* scene, zeProject* project);
int DeleteSceneSounds(SceneRecord* scene);
// The sound of one sound record as CreateSceneSounds makes it (name and file the record's path,
// the record as the sound's data), unless a sound of that name exists: what an element added or
// given another file while the world stands needs. 1 when the sound exists afterwards.
int CreateSceneSound(const AudioDescriptionRecord* record);
// One entity per mesh description, with progress from 25 towards 75. Returns 1.
int PopulateAllScenery(zeProject* project, zeIWorld* world, SceneRecord* scene);
// Finds the radar, or makes it from the scene's radar textures when both indices name one.
// Returns 1.
int SetUpRadar(SceneRecord* scene, zeProject* project);
// Moves the heights the park reader left into the terrain's grid and height map when the sizes
// match, rebuilds the patches, and frees the buffer in every case. Returns 1.
int ApplyPendingHeights(zeProject* project);

}  // namespace Zelta::Project
