#pragma once
// Reading the files of mesh parts, shared by the static and the skinned mesh data: every part
// file comes through the file manager's one read under one limit, and ".x" models (from a file
// or the "Meshes" resources) go through our own count checks before the importer. What each
// kind builds from the bytes stays with that kind.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/FileManager.h"
#include "sys/gfx/MeshData.h"

namespace Zelta::Mesh {

// Far above any part a park uses (16-bit indices keep a part under 65,536 vertices); a longer
// file is refused before it is read.
inline constexpr std::uint64_t kMaxMeshFileBytes = std::uint64_t(64) << 20;

// What a mesh data shows when a part file cannot be opened.
inline constexpr const wchar_t* kUnableToOpenMeshFile = L"Unable to open mesh file";

// Opens a part file for reading through the file manager: its length, the handle left in `handle`
// for the caller to read and close. Without a handle it shows kUnableToOpenMeshFile and gives 0.
std::int64_t OpenMeshPartFile(const std::wstring& fileName, zeFileHandle* handle);

// The whole part file through the file manager, under kMaxMeshFileBytes.
zeReadResult ReadMeshPartFile(const std::wstring& fileName, std::vector<std::uint8_t>& bytes,
                              const zeReadFailureTexts& texts);

// An ".x" model part: resource `resourceId` of the "Meshes" table when it is not negative,
// otherwise the file. False when it does not load: a missing resource silently, anything else
// with "Mesh did not load: <name>".
bool LoadModelPart(const std::wstring& fileName, std::int32_t resourceId, sys::gfx::MeshData& model);

}  // namespace Zelta::Mesh
