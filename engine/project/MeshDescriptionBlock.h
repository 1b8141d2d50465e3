#pragma once
// The mesh-description block: how park and object files store one mesh description, with its
// children, values, render passes and frames, and per part its attachments, joints, geometry and
// frames. Files of version 1.0 hold shorter images and no frames, joints or geometry. Also the
// shader pair and textures a description is drawn with.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace sys::os {
class BinaryReader;
class BinaryWriter;
}  // namespace sys::os

namespace Zelta {

struct MaterialDescriptionRecord;
struct MeshDesc;
struct SceneRecord;

// How a block written into an exchange file renumbers what its description refers to. Each list
// takes a scene index to the file's own (-1: not in the file); byte 732 carries the root mark.
struct MeshBlockReferences {
    std::span<const std::int32_t> meshes;    // parent, children, joints' descriptions
    std::span<const std::int32_t> textures;  // every render pass's textures
    std::span<const std::int32_t> emitters;  // the parts' emitter attachments
    std::span<const std::int32_t> items;     // joints' items
    std::int32_t rootMark = 0;
};

// `index` through `map`: -1 for -1, and for any index the map does not hold.
inline std::int32_t MapIndex(std::span<const std::int32_t> map, std::int32_t index) {
    return index >= 0 && static_cast<std::size_t>(index) < map.size() ? map[static_cast<std::size_t>(index)] : -1;
}

// Writes the scene's description `index` as one block. Geometry goes out in the part's own
// coordinates, from a copy, whether or not the engine has a mesh of it; the frames are the
// animation object's when the description has one, else its own. With `references` the block
// carries the file's numbers in place of the scene's; the description itself is not touched. 1,
// or 0 (nothing written) when there is no such description, it holds more than a block may
// (passes, joints), or an animation object cannot hand out a frame it counts.
int WriteMeshDescription(const SceneRecord& scene, std::int32_t index, sys::os::BinaryWriter& writer,
                         const MeshBlockReferences* references = nullptr);

// Reads one block of a file of `version` and appends the new description to the scene. 1; or 0
// for a block that is short or holds impossible counts or indices: the reason is reported once
// through the engine's error report, the scene is left as it was and the reader fails.
int ReadMeshDescription(SceneRecord& scene, sys::os::BinaryReader& reader, float version);

// The vertex and pixel shader for a description (or, when it is null, the scene's description
// `index`), chosen by the shader kind of its first render pass, falling back to its own kind; then
// the paths of that pass's textures are appended to `textures`. 1, or 0 (nothing changed) when
// neither kind has shaders.
int GetMeshDescriptionShaders(const MeshDesc* desc, std::int32_t index, std::vector<std::wstring>& textures,
                              std::wstring& vertexShader, std::wstring& pixelShader, const SceneRecord& scene);
// The same for the description's render pass `pass` (0 is the first).
int GetRenderPassShaders(const MeshDesc& desc, std::size_t pass, std::vector<std::wstring>& textures,
                         std::wstring& vertexShader, std::wstring& pixelShader, const SceneRecord& scene);
// The same for a scene material record: its shader kind and textures, falling back to a static
// mesh's pair.
int GetMaterialRecordShaders(const MaterialDescriptionRecord& record, std::vector<std::wstring>& textures,
                             std::wstring& vertexShader, std::wstring& pixelShader, const SceneRecord& scene);

}  // namespace Zelta
