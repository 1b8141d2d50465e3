#pragma once
// Park (".cvnprk"), project (".cvnprj") and theme (".ttl") files: one format, the library header
// only in park files. The scenes record by record, the park-wide records, the game's coaster data
// chunk and twenty reserved words. Version 1.0 files hold shorter records, end each scene after
// its 284-byte records and carry no coaster data.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/FileManager.h"
#include "engine/project/RawRecord.h"

namespace Zelta {

struct SceneRecord;
struct SceneTexture;

namespace Project {
class zeProject;
}

// The park file a load left open at its coaster data chunk (files after version 1.0), for the
// game's chunk reader; whoever reads the chunk closes it and clears this. Null otherwise.
extern zeFileHandle g_PendingChunkFile;

// What a park file may hold; anything beyond is refused rather than stored.
struct ParkFileLimits {
    static constexpr std::int32_t kMaxScenes = 20;
    static constexpr std::int32_t kMaxParkListRecords = 100;
    static constexpr std::int32_t kMaxBindingEntries = 50;  // each of the 996-byte record's lists
    static constexpr std::int32_t kMaxSublistEntries = 100;  // each list of a 1180-byte record
    static constexpr std::int32_t kMaxRecords284 = 100;
    static constexpr std::uint64_t kMaxGridPoints = 4097ull * 4097ull;
};

// A park file's header is there exactly when the lower-cased path holds ".cvnprk".
bool ParkFileHasHeader(const std::wstring& path);

// A whole park file decoded into records of its own; nothing in it belongs to a project yet.
struct ParkFileContents {
    struct SceneRelease {
        void operator()(SceneRecord* scene) const;
    };
    using ScenePtr = std::unique_ptr<SceneRecord, SceneRelease>;
    // A texture file embedded after its entry; the bytes view the decoded input.
    struct EmbeddedTexture {
        const SceneTexture* entry = nullptr;
        std::span<const std::uint8_t> bytes;
    };

    float version = 0.0f;
    std::vector<ScenePtr> scenes;
    std::vector<EmbeddedTexture> embedded;
    RawRecord<144> parkRecord;
    std::vector<std::unique_ptr<RawRecord<144>>> sceneParkRecords;
    std::vector<std::unique_ptr<RawRecord<356>>> parkListRecords;
    // The last scene's grid that has one: width × depth heights, row by row.
    std::vector<float> heights;
    std::int32_t width = 0;
    std::int32_t depth = 0;
    // Where the coaster data chunk starts: the end of the park list records.
    std::size_t chunkOffset = 0;
};

// How a decode ended; a failed one leaves `out` holding nothing of use.
enum class ParkFileStatus { Read, BadRecord, BadHeader, BadEmbeddedFile };

// Decodes a park file's bytes. Counts, lengths and grid sizes are checked against the limits and
// what is left of the input before anything is made for them; `reason` says what was wrong.
ParkFileStatus DecodeParkFile(std::span<const std::uint8_t> bytes, bool withHeader, ParkFileContents& out,
                              std::wstring& reason);

}  // namespace Zelta

namespace Zelta::Project {

// Writes the project as a park (with header) or project file through a file-manager write handle,
// the coaster data chunk through the project's writer callback. The file replaces the old one only
// when everything was written; any failure (a write, a chunk writer answering 0, the final rename)
// leaves the old file and no temporary file. 0, or E_FAIL.
int SaveParkFile(const std::wstring& path, zeProject* project, int withHeader);

}  // namespace Zelta::Project
