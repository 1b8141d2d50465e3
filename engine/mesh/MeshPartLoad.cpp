/*
 * Opens or reads mesh part files through the file manager, and turns the bytes of a file or an
 * embedded resource into a model with the X mesh importer.
 */
#include "engine/mesh/MeshPartLoad.h"

#include <span>

#include "engine/core/EngineError.h"
#include "sys/gfx/XMeshImport.h"
#include "sys/os/Resources.h"
#include "sys/os/Text.h"

namespace Zelta::Mesh {

std::int64_t OpenMeshPartFile(const std::wstring& fileName, zeFileHandle* handle) {
    *handle = nullptr;
    const std::int64_t length = File::zeFileManager::GetInstance()->Open(fileName, handle, true, nullptr);
    // The handle decides success, not the length: an opened file of length 0 also returns 0, so
    // callers must test the handle.
    if (*handle) return length;
    ShowEngineError(kUnableToOpenMeshFile);
    return 0;
}

zeReadResult ReadMeshPartFile(const std::wstring& fileName, std::vector<std::uint8_t>& bytes,
                              const zeReadFailureTexts& texts) {
    return File::zeFileManager::GetInstance()->ReadWholeFile(fileName, kMaxMeshFileBytes, bytes, texts);
}

bool LoadModelPart(const std::wstring& fileName, std::int32_t resourceId, sys::gfx::MeshData& model) {
    // Declared outside the branches because bytes is only a view and must not outlive the buffer
    // it points into.
    std::vector<std::uint8_t> fileBytes;
    std::span<const std::uint8_t> bytes;
    // Resource 0 counts as a resource; -1 selects the file.
    if (resourceId >= 0) {
        const sys::os::Resource* resource = sys::os::FindResource(L"Meshes", resourceId);
        if (!resource) return false;
        bytes = resource->data;
    } else {
        ReadMeshPartFile(fileName, fileBytes, {});
        bytes = fileBytes;
    }
    if (bytes.empty() || !sys::gfx::XMeshImport::LoadMesh(bytes, model)) {
        // The whole message stays within 256 characters.
        ShowEngineError(sys::os::FormatW(L"Mesh did not load: %s\n", fileName.substr(0, 220)));
        return false;
    }
    return true;
}

}  // namespace Zelta::Mesh
