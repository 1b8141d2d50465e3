/*
 * Writes the selected part of a scene as one self-contained file and decodes such a file back into
 * free-standing records. Writing lets zeObjectExport choose and renumber the records, builds the
 * whole file in memory and hands it to SaveLibraryFile in one piece. Decoding walks the same
 * sequence: version, library header, optional train block and station position, emitters,
 * textures, mesh descriptions, items. A change to the order or size of a block has to be made on
 * both sides. Whether the optional blocks are expected comes from ObjectFileLayout, not from the
 * bytes, so both sides must arrive at the same layout.
 */
#include "engine/project/ObjectFile.h"

#include "engine/core/FileManager.h"
#include "engine/project/EditorRecords.h"
#include "engine/project/EmitterDescriptionRecord.h"
#include "engine/project/LibraryFile.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/MeshDescriptionBlock.h"
#include "engine/project/ObjectExport.h"
#include "engine/project/Project.h"
#include "engine/project/RecordFields.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTexture.h"
#include "engine/project/TrainFileItem.h"
#include "sys/os/Text.h"

namespace Zelta {

using namespace RecordFields;

namespace {

constexpr std::size_t kTrailerWords = 19;
// The train block's car meshes: three int32 after the three 4-byte colours.
constexpr std::size_t kTrainCarsOffset = 12;
constexpr std::size_t kTrainCarCount = 3;
// A scene item's description index, and the value exports write as 0.
constexpr std::size_t kItemMeshDescOffset = 152;
constexpr std::size_t kItemValue244Offset = 244;
// Nothing smaller is a mesh-description block: the shorter image and three counts.
constexpr std::size_t kSmallestMeshBlock = MeshDesc::kImageSizeVersion1 + 3 * 4;

// Only the path is lowered, so `what` must be given in lower case. It may match anywhere in the
// path, a folder's name included.
bool NameHolds(const std::wstring& path, const wchar_t* what) {
    return sys::os::AsciiLower(path).find(what) != std::wstring::npos;
}

std::int32_t Count(std::size_t n) { return static_cast<std::int32_t>(n); }

// Decoding: every count is checked against what is left before anything is made for it.
class Decoder {
public:
    // Both the reader and m_Bytes view the caller's bytes; m_Bytes lets ReadTrainBlock look at a
    // stretch of the file without moving the reader.
    Decoder(std::span<const std::uint8_t> bytes, std::wstring& reason) : r(bytes), m_Bytes(bytes), m_Reason(reason) {}

    bool Run(const ObjectFileLayout& layout, ObjectFileContents& out) {
        if (!r.ReadF32(out.version)) return Fail(L"the file ends before its version");
        if (!SkipLibraryHeader(r)) return Fail(L"its library header is cut short or its image length is wrong");
        // ReadTrainBlock has already set the reason, as has ReadCount further down, so a plain
        // false is enough.
        if (layout.trainBlock && !ReadTrainBlock(out)) return false;
        if (layout.station) {
            if (!ReadVec3(r, out.station)) return Fail(L"the file ends inside the station position");
            out.hasStation = true;
        }

        std::int32_t count = 0;
        if (!ReadCount(L"emitter descriptions", EmitterDescriptionRecord::kImageSize, count)) return false;
        for (std::int32_t i = 0; i < count; ++i) {
            auto& record = out.emitters.emplace_back(std::make_unique<EmitterDescriptionRecord>());
            record->Read(r);
            record->SettleAfterRead();
        }

        // The extra 4 bytes are the length that follows each entry even when no file is embedded,
        // which makes this the least a texture can take.
        if (!ReadCount(L"textures", SceneTexture::kStoredSize + 4, count)) return false;
        for (std::int32_t i = 0; i < count; ++i) {
            ObjectFileContents::Texture& texture = out.textures.emplace_back();
            texture.entry = std::make_unique<SceneTexture>();
            if (!texture.entry->Read(r)) return Fail(L"the file ends inside a texture entry");
            if (!ReadEmbeddedFile(r, texture.embedded)) return Fail(L"an embedded texture's length is wrong");
        }

        if (!ReadCount(L"mesh descriptions", kSmallestMeshBlock, count)) return false;
        // ReadMeshDescription adds to a scene, so it gets a scratch one and no real scene is
        // touched. Each description is taken off the scratch list before the unique_ptr owns it,
        // so it never has two owners, and its scene pointer is cleared because the scratch scene
        // is gone once Run returns.
        auto staging = std::make_unique<SceneRecord>();
        for (std::int32_t i = 0; i < count; ++i) {
            // The block reader has said why; the load only fails.
            if (!ReadMeshDescription(*staging, r, out.version)) return Fail(L"");
            MeshDesc* desc = staging->meshDescs.back();
            staging->meshDescs.pop_back();
            desc->m_Scene = nullptr;
            out.meshDescs.emplace_back(desc);
        }

        // The smallest item is its image and a value count of zero.
        if (!ReadCount(L"scene items", SceneItem::kImageSize + 4, count)) return false;
        for (std::int32_t i = 0; i < count; ++i) {
            SceneItem& item = *out.items.emplace_back(std::make_unique<SceneItem>());
            item.ReadImage(r);
            std::int32_t values = 0;
            if (!ReadCount(L"item values", 4, values)) return false;
            // Sized only after ReadCount has held the count against the bytes left, so a damaged
            // count cannot ask for a huge allocation.
            item.m_Values.resize(static_cast<std::size_t>(values));
            for (std::int32_t& value : item.m_Values) r.ReadI32(value);
        }
        // The trailing zeros are not needed to read the file.
        return r.Ok() || Fail(L"the file ends early");
    }

private:
    // Puts the reader into its failed state too, and returns false so that a caller can report and
    // leave in one statement.
    bool Fail(std::wstring reason) {
        m_Reason = std::move(reason);
        r.Fail();
        return false;
    }

    // `size` is the least one entry can take, not its exact length. With 100 bytes left, a count
    // of 25 four-byte values passes and 26 is refused.
    bool ReadCount(const wchar_t* what, std::size_t size, std::int32_t& count) {
        if (!r.ReadI32(count)) return Fail(sys::os::FormatW(L"the file ends before the count of %s", what));
        if (count < 0) return Fail(sys::os::FormatW(L"a negative count of %s (%d)", what, count));
        if (!r.CheckCount(static_cast<std::uint64_t>(count), size))
            return Fail(sys::os::FormatW(L"%d %s do not fit in the %d bytes left", count, what,
                                         static_cast<long long>(r.Remaining())));
        return true;
    }

    bool ReadTrainBlock(ObjectFileContents& out) {
        // Has to come before the subspan below, which does not check its own bounds.
        if (r.Remaining() < zeCoasterSettings::kTrainBlockSize) return Fail(L"the file ends inside the train block");
        // The cars are positions among the file's descriptions, which come later: kept as numbers.
        sys::os::BinaryReader cars(m_Bytes.subspan(r.Position() + kTrainCarsOffset, kTrainCarCount * 4));
        for (std::int32_t& car : out.trainCars) cars.ReadI32(car);
        out.train.ReadTrainBlock(r);
        std::int32_t count = 0;
        if (!ReadCount(L"train items", zeTrainFileItem::kStoredSize, count)) return false;
        auto& items = out.train.m_PathSettings.m_PathObjects;
        items.assign(static_cast<std::size_t>(count), zeTrainFileItem{});
        for (zeTrainFileItem& item : items) item.Read(r);
        // Set last, so it is true only when the block and its items' count were accepted.
        out.hasTrainBlock = true;
        return true;
    }

    sys::os::BinaryReader r;
    std::span<const std::uint8_t> m_Bytes;
    std::wstring& m_Reason;
};

// `written` must be in file order, since the block's cars are read back as positions among the
// file's descriptions.
void WriteTrainBlock(sys::os::BinaryWriter& w, const zeCoasterSettings& train, std::span<MeshDesc* const> written) {
    train.WriteTrainBlock(w, written);
    const auto& items = train.m_PathSettings.m_PathObjects;
    w.WriteI32(Count(items.size()));
    for (const zeTrainFileItem& item : items) item.Write(w);
}

}  // namespace

// Here the train block depends on the settings alone, whatever the name says.
ObjectFileLayout ObjectFileLayout::ForWriting(const std::wstring& path, bool withTrainSettings) {
    return {withTrainSettings, NameHolds(path, L".cvnstn")};
}

// The name alone also brings in the train block, so a ".cvntrn" file can be read by a caller that
// has no use for the settings. Such a file must therefore have been written with them.
ObjectFileLayout ObjectFileLayout::ForReading(const std::wstring& path, bool withTrainSettings) {
    return {withTrainSettings || NameHolds(path, L".cvntrn"), NameHolds(path, L".cvnstn")};
}

// Defaulted here rather than in the header, where the record types are only declared: destroying a
// unique_ptr needs the complete type.
ObjectFileContents::ObjectFileContents() = default;
ObjectFileContents::~ObjectFileContents() = default;
ObjectFileContents::ObjectFileContents(ObjectFileContents&&) noexcept = default;
ObjectFileContents& ObjectFileContents::operator=(ObjectFileContents&&) noexcept = default;

bool DecodeObjectFile(std::span<const std::uint8_t> bytes, const ObjectFileLayout& layout, ObjectFileContents& out,
                      std::wstring& reason) {
    // Whatever `out` held is dropped first, even if the decoding then fails.
    out = ObjectFileContents{};
    reason.clear();
    return Decoder(bytes, reason).Run(layout, out);
}

std::uint32_t WriteObjectFile(zeIFileManager& files, const std::wstring& path, const SceneRecord& scene,
                              const zeCoasterSettings* trainSettings, const Vec3& stationPosition) {
    // Nothing to export is settled before anything is written: no file is made for it.
    zeObjectExport selection(scene);
    selection.CollectSelection();
    if (selection.IsEmpty()) return 1;
    // The train block is on exactly when trainSettings is not null, which is what allows the
    // dereference below.
    const ObjectFileLayout layout = ObjectFileLayout::ForWriting(path, trainSettings != nullptr);

    // The file is built from the scene as it is; every reference leaves through the maps.
    sys::os::BinaryWriter w;
    w.WriteF32(kLibraryFileVersion);
    WriteLibraryHeader(w, g_ExportHeader, files);
    // Same order as selection.Meshes(), so a description's place here equals its entry in MeshMap.
    std::vector<MeshDesc*> written;
    for (const std::int32_t index : selection.Meshes())
        written.push_back(scene.meshDescs[static_cast<std::size_t>(index)]);
    if (layout.trainBlock) WriteTrainBlock(w, *trainSettings, written);
    if (layout.station) WriteVec3(w, stationPosition);

    w.WriteI32(Count(selection.Emitters().size()));
    for (const std::int32_t index : selection.Emitters()) {
        // A copy, so that renumbering leaves the scene's record alone. If descriptions 3, 7 and 9
        // are exported, a particle mesh of 7 is stored as 1.
        EmitterDescriptionRecord record = *scene.emitterDescriptions[static_cast<std::size_t>(index)];
        record.m_ParticleMesh = MapIndex(selection.MeshMap(), record.m_ParticleMesh);
        record.Write(w);
    }

    const bool embed = g_ExportOptions.EmbedTextures();
    w.WriteI32(Count(selection.Textures().size()));
    for (const std::int32_t index : selection.Textures()) {
        const SceneTexture& texture = *scene.textures[static_cast<std::size_t>(index)];
        texture.Write(w);
        // Called for every texture, embedded or not: the decoder expects this field after each
        // entry.
        WriteEmbeddedFile(w, texture.m_Path, embed && texture.m_Custom != 0, files);
    }

    w.WriteI32(Count(written.size()));
    for (const std::int32_t index : selection.Meshes()) {
        const MeshBlockReferences references{selection.MeshMap(), selection.TextureMap(), selection.EmitterMap(),
                                             selection.ItemMap(), selection.RootMark(index)};
        // Leaving here drops only the buffer; nothing has reached the disk yet.
        if (!WriteMeshDescription(scene, index, w, &references)) return kLibraryFileFailed;
    }

    w.WriteI32(Count(selection.Items().size()));
    for (const std::int32_t index : selection.Items()) {
        const SceneItem& item = *scene.items[static_cast<std::size_t>(index)];
        // The image goes out with the scene's own index and is then corrected in the buffer, which
        // saves copying the item. For an image starting at 1000 the patched words are at 1152 and
        // 1244. The start must be taken before WriteImage, as the writer's size moves on with it.
        const std::size_t start = w.Size();
        item.WriteImage(w);
        w.PatchU32(start + kItemMeshDescOffset,
                   static_cast<std::uint32_t>(MapIndex(selection.MeshMap(), item.m_MeshDescIndex)));
        w.PatchU32(start + kItemValue244Offset, 0);
        w.WriteI32(Count(item.m_Values.size()));
        for (const std::int32_t value : item.m_Values) w.WriteI32(value);
    }
    // 76 zero bytes; the decoder stops before them.
    w.WriteZeros(kTrailerWords * 4);
    return SaveLibraryFile(files, path, w.Bytes());
}

}  // namespace Zelta

namespace Zelta::Project {

int zeProject::SaveObjectFile(const std::wstring& path, const zeCoasterSettings* trainSettings, float x, float y,
                              float z) {
    SceneRecord* scene = GetFirstScene();
    // A project without a scene gives the same answer as an empty selection.
    if (!scene) return 1;
    zeIFileManager* files = File::zeFileManager::GetInstance();
    if (!files) return static_cast<int>(kLibraryFileFailed);
    return static_cast<int>(WriteObjectFile(*files, path, *scene, trainSettings, Vec3(x, y, z)));
}

// Here 0 means failure, the reverse of SaveObjectFile, where 0 means written.
int zeProject::LoadObjectFile(const std::wstring& path, zeIWorld* world, int withItems,
                              std::vector<MeshDesc*>* meshList, std::vector<std::int32_t>* flags,
                              zeCoasterSettings* trainSettings, Vec3* stationPosition) {
    zeIFileManager* files = File::zeFileManager::GetInstance();
    if (!files) return 0;
    return LoadObjectFileInto(*this, *files, path, world, withItems != 0,
                              {meshList, flags, trainSettings, stationPosition});
}

}  // namespace Zelta::Project
