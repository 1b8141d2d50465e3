#pragma once
// Emitter description files (".cvnemd"): the version 1.0 and one 488-byte description, 492 bytes.
#include <cstdint>
#include <span>
#include <string>

namespace Zelta {

struct SceneRecord;
struct EmitterDescriptionRecord;

inline constexpr std::size_t kEmitterDescriptionFileSize = 492;

// Writes description `index` of the scene through the file manager; the old file stays unless
// the new one was written whole. 0, or E_FAIL (also for an index outside the list).
std::int32_t SaveEmitterDescriptionFile(const SceneRecord& scene, std::int32_t index, const std::wstring& path);

// The description a file's bytes hold; false when they are shorter than the file or do not decode.
bool DecodeEmitterDescriptionFile(std::span<const std::uint8_t> bytes, EmitterDescriptionRecord& record);

// The particle pane's add step: a new description (named after the count before it) appended and
// selected. Returns 0.
std::int32_t AddEmitterDescription(SceneRecord& scene);

// Reads the whole file first and appends the description only once it was read (its particle mesh
// reset to -1) and selects it; `newIndex` gets its index. A file that cannot be read or is shorter than 492 bytes
// leaves the scene as it was, is reported as "<name> could not be read" and gives E_FAIL.
std::int32_t LoadEmitterDescriptionFile(SceneRecord& scene, const std::wstring& path, std::int32_t* newIndex);

}  // namespace Zelta
