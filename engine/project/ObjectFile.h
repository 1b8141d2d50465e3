#pragma once
// Object files: custom scenery (".cvnscn"), station (".cvnstn") and train (".cvntrn") files carry
// a selection of a scene: mesh descriptions with the emitter descriptions and textures they use,
// the placed items, and for trains and stations a train block or a station position. Inside the
// file every reference is a position in the file's own lists.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/MathHelpers.h"
#include "engine/project/CoasterSettings.h"

namespace Zelta {

class zeIFileManager;
class zeIWorld;
struct EmitterDescriptionRecord;
struct MeshDesc;
struct SceneItem;
struct SceneRecord;
struct SceneTexture;

namespace Project {
class zeProject;
}

// Which optional blocks a file holds: the train block when the writer was given train settings
// (and the reader is given a settings record or the name holds ".cvntrn"), the station position
// when the lower-cased name holds ".cvnstn".
struct ObjectFileLayout {
    bool trainBlock = false;
    bool station = false;

    static ObjectFileLayout ForWriting(const std::wstring& path, bool withTrainSettings);
    static ObjectFileLayout ForReading(const std::wstring& path, bool withTrainSettings);
};

// A whole object file decoded into records of its own; nothing in it refers to a scene yet.
struct ObjectFileContents {
    struct Texture {
        std::unique_ptr<SceneTexture> entry;
        std::span<const std::uint8_t> embedded;  // views the file's bytes; empty when not embedded
    };

    ObjectFileContents();
    ~ObjectFileContents();
    ObjectFileContents(ObjectFileContents&&) noexcept;
    ObjectFileContents& operator=(ObjectFileContents&&) noexcept;

    float version = 0.0f;
    // The train block, its car meshes as positions in `meshDescs` (-1 none).
    bool hasTrainBlock = false;
    zeCoasterSettings train;
    std::int32_t trainCars[3] = {-1, -1, -1};
    bool hasStation = false;
    Vec3 station{0, 0, 0};
    std::vector<std::unique_ptr<EmitterDescriptionRecord>> emitters;
    std::vector<Texture> textures;
    std::vector<std::unique_ptr<MeshDesc>> meshDescs;
    std::vector<std::unique_ptr<SceneItem>> items;
};

// Decodes the file's bytes. False, with the reason, for input that ends early, a negative count
// or length, or a count or length beyond what is left; `out` then holds nothing of use.
bool DecodeObjectFile(std::span<const std::uint8_t> bytes, const ObjectFileLayout& layout, ObjectFileContents& out,
                      std::wstring& reason);

// Writes the export of the scene's selection through the file manager, from the scene as it is
// (the scene is only read): 0 when written, 1 when there is nothing to export (no file is made),
// E_FAIL when it could not be written (any old file stays).
std::uint32_t WriteObjectFile(zeIFileManager& files, const std::wstring& path, const SceneRecord& scene,
                              const zeCoasterSettings* trainSettings, const Vec3& stationPosition);

// What a load hands back besides the merged scene; each may be null.
struct ObjectFileOutputs {
    std::vector<MeshDesc*>* meshList = nullptr;  // the descriptions the load added
    std::vector<std::int32_t>* flags = nullptr;  // each one's root mark as the file holds it
    zeCoasterSettings* trainSettings = nullptr;  // the train block, its cars among the scene's
    Vec3* stationPosition = nullptr;             // zeroed, then the file's position
};

// Reads the file whole and merges it into the project's first scene: descriptions, emitter
// descriptions and textures through maps (names and paths compared without case, clashes settled
// through the project's name-conflict callback), items only with `withItems`; then builds the new
// descriptions' entities and items' objects. 1 on success; 0, with the first scene untouched, when
// the file cannot be read or decoded.
int LoadObjectFileInto(Project::zeProject& project, zeIFileManager& files, const std::wstring& path, zeIWorld* world,
                       bool withItems, const ObjectFileOutputs& outputs);

}  // namespace Zelta
