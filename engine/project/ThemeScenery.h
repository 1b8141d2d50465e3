#pragma once
// A scene's scenery library: one engine entity per mesh description (zeProject::PopulateScenery),
// the material each is drawn with, and their release when the world goes. Which descriptions of a
// theme make anything is decided by the project's two theme flags and a few fixed names.
#include <cstdint>
#include <string>
#include <vector>

namespace Zelta {
class zeIMaterial;
struct MaterialDescriptionRecord;
struct MeshDesc;
struct SceneRecord;
}  // namespace Zelta

namespace Zelta::Project {

class zeProject;

// The two theme libraries that make the garden pieces; compared exactly.
inline constexpr const wchar_t* kTropicalBaseLibrary = L"Tropical/Base.ttl";
inline constexpr const wchar_t* kTropicalBuilderLibrary = L"Tropical/BaseSceneryBuilder.ttl";

// True when the project makes nothing of the description: a kind other than static mesh,
// billboard or tree; a tree or "Trunk1" while the vegetation flag is clear; a garden piece outside
// the two base libraries; a castle or rail piece; a description bound to the terrain while the
// filter flag is clear.
bool IsSceneryFiltered(const zeProject& project, const MeshDesc& desc);

// The material a description (or a scene material record) is drawn with: found by name, else made
// from the record's or the description's first render pass with its shaders and textures. Without
// a record the name is the description's material name, else the override, else the description's
// name and " Material", and a name so chosen is written into the description; a material newly made
// for a description is also appended as a record to the first scene of the table, once. Null when
// nothing could be found or made.
zeIMaterial* CreateMaterialForRecord(MeshDesc* desc, const std::wstring* nameOverride, zeProject* project,
                                     SceneRecord* scene, std::int32_t index, MaterialDescriptionRecord* record);

// Deletes, at once, every description's entity and the animations of the descriptions and their
// parts, and clears the pointers. Animations listed in `createdObjects` leave the list. Returns 1.
int ReleaseMeshDescriptionEntities(SceneRecord* scene, std::vector<void*>* createdObjects = nullptr);
// The same for one description. Returns 1.
int ReleaseMeshDescriptionEntity(MeshDesc* desc, std::vector<void*>* createdObjects = nullptr);

}  // namespace Zelta::Project
