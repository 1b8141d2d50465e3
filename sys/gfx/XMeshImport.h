#pragma once
// ".x" files (text and binary; not the compressed forms) through our XFileReader, kept in the
// file's own left-handed space with its winding and texture orientation. Every count and index
// of the file is checked while it is read, so no input makes the import read outside it,
// allocate beyond what it holds, or produce an index out of range. Failures return false with a
// reason; the caller names the file in its message.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "sys/gfx/MeshData.h"
#include "sys/gfx/SkinnedModel.h"

namespace sys::gfx {

class XMeshImport {
public:
    // All meshes of the file in one, each moved by its frames' transforms; faces sorted by
    // material with the attribute table built. The layout is the file's: XYZ, then NORMAL,
    // DIFFUSE and up to two texture coordinate sets where the file has them. Polygons become
    // fans from their first corner; corners with the same values share one vertex, and vertices
    // no face uses are left out. Meshes without a material list get a mid-grey material. More
    // than 65,535 vertices are refused.
    static bool LoadMesh(std::span<const std::uint8_t> bytes, MeshData& out, std::wstring* error = nullptr);
    static bool LoadMeshFile(const std::filesystem::path& path, MeshData& out, std::wstring* error = nullptr);

    // The hierarchy with its meshes in their frames' local spaces, bones and animation sets
    // (the keys the file has; a matrix key gives a position, rotation and scale key).
    static bool LoadSkinned(std::span<const std::uint8_t> bytes, SkinnedModel& out, std::wstring* error = nullptr);
    static bool LoadSkinnedFile(const std::filesystem::path& path, SkinnedModel& out, std::wstring* error = nullptr);

    // Reads the file's structure and checks it, as the loaders do first.
    static bool CheckFile(std::span<const std::uint8_t> bytes, std::wstring* error = nullptr);

    // A model for import through Assimp, from the file's bytes: ".dae", and ".x" once CheckFile
    // accepts it (`extension` with its dot, any letter case). Post-processed into triangles of
    // left-handed space with tangents, smooth normals and at most 65,535 vertices a mesh (larger
    // ones are split); Collada nodes keep their own names. model.meshes parallels the file's
    // meshes and frames name them by index; each mesh's layout holds position, and normal,
    // texture set 0, tangent and binormal where it has them; its one material carries the diffuse
    // and normal-map paths as written. A face of other than three corners keeps its first three
    // (missing ones 0) and is counted in `nonTriangleFaces`.
    // Assimp reads in a child process (sys/os/ChildProcess.h) and the model comes back as bytes:
    // its readers crash on some malformed files, which then fail here with a reason ("the model
    // reader crashed (signal 11, …)"), as does a read that takes longer than `timeLimit`.
    static constexpr std::chrono::milliseconds kModelReadTime{120000};
    static bool LoadModel(std::span<const std::uint8_t> bytes, std::wstring_view extension, SkinnedModel& out,
                          std::wstring* error = nullptr, std::chrono::milliseconds timeLimit = kModelReadTime);
    // The same read in this process, where a crash of Assimp's is a crash of the caller: for
    // comparing and measuring the child's work only.
    static bool ReadModelInProcess(std::span<const std::uint8_t> bytes, std::wstring_view extension,
                                   SkinnedModel& out, std::wstring* error = nullptr);
    static bool IsModelExtension(std::wstring_view extension);
    // Every `count` and `stride` of a Collada file, and their product in one element, at most the
    // file's size: each element takes at least a byte, and Assimp allocates what they declare
    // before reading the elements.
    static bool CheckColladaCounts(std::span<const std::uint8_t> bytes, std::wstring* error = nullptr);

    // Assimp's log, verbose, into `file` (replacing an earlier log); null closes it.
    static void StartImportLog(const std::filesystem::path& file);
    static void StopImportLog();
    // An info line in the import log; nothing without one.
    static void LogImportInfo(const std::string& text);
};

}  // namespace sys::gfx
