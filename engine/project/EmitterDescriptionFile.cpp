/*
 * Saves one of a scene's emitter descriptions to its own file and appends descriptions to the
 * scene, either loaded from such a file or new with default values. A file is a 4-byte version
 * followed by the record's image, which the record reads and writes itself. Both ways of appending
 * also select the new entry.
 */
#include "engine/project/EmitterDescriptionFile.h"

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/FileManager.h"
#include "engine/project/EmitterDescriptionRecord.h"
#include "engine/project/LibraryFile.h"
#include "engine/project/SceneRecord.h"
#include "sys/os/BinaryReader.h"
#include "sys/os/BinaryWriter.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/Path.h"
#include "sys/os/Result.h"

namespace Zelta {

std::int32_t SaveEmitterDescriptionFile(const SceneRecord& scene, std::int32_t index, const std::wstring& path) {
    zeIFileManager* files = File::zeFileManager::GetInstance();
    // The index is tested for being negative before the cast, which would turn -1 into a huge
    // unsigned value.
    if (!files || index < 0 || static_cast<std::size_t>(index) >= scene.emitterDescriptions.size()) return E_FAIL;
    const EmitterDescriptionRecord* description = scene.emitterDescriptions[static_cast<std::size_t>(index)];
    if (!description) return E_FAIL;
    sys::os::BinaryWriter writer;
    writer.WriteF32(1.0f);
    description->Write(writer);
    return SaveLibraryFile(*files, path, writer.Bytes()) == 0 ? 0 : E_FAIL;
}

bool DecodeEmitterDescriptionFile(std::span<const std::uint8_t> bytes, EmitterDescriptionRecord& record) {
    // Longer input passes: bytes after the first 492 are ignored.
    if (bytes.size() < kEmitterDescriptionFileSize) return false;
    // The version is written but never examined.
    sys::os::BinaryReader reader(bytes.data() + 4, bytes.size() - 4);
    return record.Read(reader);
}

std::int32_t LoadEmitterDescriptionFile(SceneRecord& scene, const std::wstring& path, std::int32_t* newIndex) {
    zeIFileManager* files = File::zeFileManager::GetInstance();
    std::vector<std::uint8_t> bytes;
    auto record = std::make_unique<EmitterDescriptionRecord>();
    // The checks run left to right, so decoding sees only bytes that were read; on failure the
    // unique_ptr frees the record.
    if (!files || !ReadLibraryFile(*files, path, bytes) || !DecodeEmitterDescriptionFile(bytes, *record)) {
        sys::os::ShowError(sys::os::FileNamePart(path) + L" could not be read", L"Zelta Error");
        return E_FAIL;
    }
    // The stored value indexes the mesh list of the scene that saved it and means nothing in this
    // one.
    record->m_ParticleMesh = -1;
    // The size before the append is the new entry's index.
    const auto index = static_cast<std::int32_t>(scene.emitterDescriptions.size());
    if (newIndex) *newIndex = index;
    scene.emitterDescriptions.push_back(record.release());
    scene.selectedEmitterDescription = index;
    return 0;
}

std::int32_t AddEmitterDescription(SceneRecord& scene) {
    const auto index = static_cast<std::int32_t>(scene.emitterDescriptions.size());
    // With three descriptions present, the new one gets index 3 and the name "Emitter Description
    // # 3".
    scene.emitterDescriptions.push_back(new EmitterDescriptionRecord(index));
    scene.selectedEmitterDescription = index;
    return 0;
}

}  // namespace Zelta
