/*
 * Turns the editor options into the bytes of the options file and back, and finds that file under
 * the user's documents folder. SaveOptions and LoadOptions are the disk ends: each first gets a
 * documents folder from FindDocuments, then works on the global g_Options. In between,
 * WriteOptionsFile and ReadOptionsFile walk one shared field list, VisitFields, with a visitor
 * that either writes or reads. Range checks happen on reading only, so the writer stores whatever
 * the options hold.
 */
#include "engine/framework/OptionsFile.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <system_error>

#include "engine/core/EngineError.h"
#include "engine/core/FileManager.h"
#include "sys/os/BinaryReader.h"
#include "sys/os/BinaryWriter.h"
#include "sys/os/FileIO.h"
#include "sys/os/KnownFolders.h"
#include "sys/os/Path.h"
#include "sys/os/Text.h"

namespace Zelta {

namespace {

namespace fs = std::filesystem;

// Far more than any options file; anything longer is not one.
constexpr std::uint64_t kMaxOptionsFileBytes = 64 * 1024;

constexpr const wchar_t* kNoPath = L"Unable to find path";

// Visits every stored field in file order, so that the reader and the writer cannot drift apart.
template <typename Options, typename Visitor>
void VisitFields(Options& o, Visitor&& v) {
    // The order of these calls is the file layout: the 18 four-byte fields before keptAt72 fill
    // bytes 0 to 71 of the record. Moving, adding or removing a line changes the format for both
    // directions. Options is deduced as const when writing, and the 0.5f matters only to the
    // reader.
    v.Speed(o.scrollSpeed, 0.5f);
    v.Speed(o.rotationSpeed, 0.5f);
    v.Speed(o.zoomSpeed, 0.5f);
    v.Flag(o.edgeScrolling);
    v.Flag(o.invertPitch);
    v.Flag(o.swapRotateMove);
    v.Flag(o.smooth);
    v.Detail(o.sceneryDetail);
    v.Detail(o.coasterDetail);
    v.Detail(o.particleDetail);
    v.Detail(o.treeDetail);
    v.Flag(o.reflectScenery);
    v.Flag(o.refractScenery);
    v.Flag(o.reflectTerrain);
    v.Flag(o.refractTerrain);
    v.Flag(o.reflectTrees);
    v.Flag(o.refractTrees);
    v.Flag(o.shadows);
    v.Kept(o.keptAt72);
    v.Kept(o.keptAt76);
    v.Flag(o.antialias);
    v.Flag(o.glow);
    v.Kept(o.keptAt88);
    v.Kept(o.keptAt92);
    v.Kept(o.keptAt96);
    v.Kept(o.keptAt100);
    v.Kept(o.keptAt104);
    v.Kept(o.keptAt108);
    v.Kept(o.keptAt112);
    v.Kept(o.keptAt116);
}

// The overloads of Kept pick the stored form from the field's declared type, so changing a type in
// EditorOptions can change the file. Speed ignores its second argument, which exists to match the
// reader's signature.
struct FieldWriter {
    sys::os::BinaryWriter& w;
    void Speed(float v, float) { w.WriteF32(v); }
    void Flag(std::int32_t v) { w.WriteI32(v); }
    void Detail(std::int32_t v) { w.WriteI32(v); }
    void Kept(std::int32_t v) { w.WriteI32(v); }
    void Kept(float v) { w.WriteF32(v); }
    template <std::size_t N>
    void Kept(const std::array<std::uint8_t, N>& v) {
        w.WriteBytes(v.data(), N);
    }
};

struct FieldReader {
    sys::os::BinaryReader& r;
    void Speed(float& v, float fallback) {
        float read = 0.0f;
        r.ReadF32(read);
        // The NaN test must come first: comparisons with NaN are false, so std::clamp would hand
        // it back unchanged. A stored 1.7 becomes 1.0, a NaN becomes the fallback 0.5.
        v = std::isnan(read) ? fallback : std::clamp(read, 0.0f, 1.0f);
    }
    void Flag(std::int32_t& v) {
        std::int32_t read = 0;
        r.ReadI32(read);
        v = read != 0 ? 1 : 0;
    }
    void Detail(std::int32_t& v) {
        std::int32_t read = 0;
        r.ReadI32(read);
        v = std::clamp(read, 0, 2);
    }
    void Kept(std::int32_t& v) { r.ReadI32(v); }
    void Kept(float& v) { r.ReadF32(v); }
    template <std::size_t N>
    void Kept(std::array<std::uint8_t, N>& v) {
        r.ReadBytes(v.data(), N);
    }
};

// The documents folder, or empty (after the one message) when there is none.
fs::path FindDocuments(bool create) {
    fs::path documents = sys::os::DocumentsFolder();
    std::error_code ec;
    if (!documents.empty() && create) fs::create_directories(documents, ec);
    // Also catches a failed creation above, whose error code is not looked at, and a path that
    // names something other than a folder.
    if (documents.empty() || !fs::is_directory(documents, ec)) {
        ShowEngineError(kNoPath);
        return {};
    }
    return documents;
}

}  // namespace

std::vector<std::uint8_t> WriteOptionsFile(const EditorOptions& options) {
    sys::os::BinaryWriter writer;
    writer.WriteI32(kOptionsFileVersion);
    VisitFields(options, FieldWriter{writer});
    writer.WriteZeros(kOptionsReservedSize);
    return writer.Take();
}

bool ReadOptionsFile(std::span<const std::uint8_t> bytes, EditorOptions& options) {
    // Resetting first means every refusal below leaves the defaults, not the caller's earlier
    // values.
    options = EditorOptions{};
    sys::os::BinaryReader reader(bytes);
    std::int32_t version = 0;
    // The size test runs before the version is read; the smallest accepted file is 4 + 516 = 520
    // bytes, which leaves out the reserved tail.
    if (bytes.size() < 4 + kOptionsRecordSize || !reader.ReadI32(version) || version != kOptionsFileVersion)
        return false;
    // Fields go into a local copy, so a read that fails halfway cannot leave a mixture in the
    // caller's options.
    EditorOptions read;
    VisitFields(read, FieldReader{reader});
    if (!reader.Ok()) return false;
    options = read;
    return true;
}

fs::path ProgramDocumentsFolder(const fs::path& documents) { return documents / "Holvik" / "Corvane"; }

fs::path OptionsFilePath(const fs::path& documents) {
    return ProgramDocumentsFolder(documents) / "Options" / "Options.cvnopt";
}

int LoadOptions() {
    const fs::path documents = FindDocuments(false);
    if (documents.empty()) return 1;
    std::vector<std::uint8_t> bytes;
    File::zeFileManager::GetInstance()->ReadWholeFile(sys::os::PathToWide(OptionsFilePath(documents)),
                                                      kMaxOptionsFileBytes, bytes);
    // The result is not needed: if no bytes arrived, the size test refuses the empty buffer and
    // g_Options gets the defaults.
    ReadOptionsFile(bytes, g_Options);
    return 1;
}

int SaveOptions() {
    const fs::path documents = FindDocuments(true);
    if (documents.empty()) return 0;
    const fs::path path = OptionsFilePath(documents);
    std::error_code ec;
    // An error here is not reported on its own; without the folder the save below cannot succeed,
    // and that failure is shown with its reason.
    fs::create_directories(path.parent_path(), ec);
    std::string reason;
    if (!sys::os::SaveFileAtomic(path, WriteOptionsFile(g_Options), &reason)) {
        ShowEngineError(L"Unable to save options file " + sys::os::PathToWide(path) + L": " +
                        sys::os::Utf8ToWide(reason));
        return 0;
    }
    return 1;
}

}  // namespace Zelta
