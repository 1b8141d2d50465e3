/*
 * Turns a park file into project records and back. Loading decodes the byte buffer into a
 * ParkFileContents before the project is touched, then hands the records over and leaves a handle
 * open for the coaster data that follows them. The format carries no tags, so the Decoder's reads
 * and WriteScene's writes must name the same fields in the same order and sizes. The version at
 * the front picks the layout: version 1.0 files hold shorter records, which are widened while they
 * are read, and files above 1.0 add a tail to each scene. Saving gathers records in a ParkOutput,
 * lets the coaster writer append its chunk to the same handle, and ends in Close or, on failure,
 * Discard.
 */
#include "engine/project/ParkFile.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <limits>

#include "engine/core/EngineError.h"
#include "engine/material/MaterialManager.h"
#include "engine/proceduralgardens/TreeDefinition.h"
#include "engine/project/CompoundMeshRecord.h"
#include "engine/project/EditorRecords.h"
#include "engine/project/EmitterDescriptionRecord.h"
#include "engine/project/EnvironmentRecord.h"
#include "engine/project/LibraryFile.h"
#include "engine/project/MaterialDescriptionRecord.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/MeshDescriptionBlock.h"
#include "engine/project/Project.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneLight.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTexture.h"
#include "engine/project/TerrainSettingsRecord.h"
#include "engine/project/WaterDescriptionRecord.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainManager.h"
#include "engine/terrain/TerrainMeshData.h"
#include "sys/os/BinaryReader.h"
#include "sys/os/BinaryWriter.h"
#include "sys/os/Text.h"

namespace Zelta {

// Set at the end of a successful LoadParkFile and positioned at the coaster data; null after a
// failed load or for a file without that chunk. The next load closes it if it is still set, so a
// reader that closes the handle itself has to clear this too.
zeFileHandle g_PendingChunkFile = nullptr;

namespace {

// Sizes of what version 1.0 files store in place of the later records.
constexpr std::size_t kRecord716Version1 = 204;
constexpr std::size_t kAudioElementVersion1 = 288;
// The name runs from this byte to the record's end: (288 - 104) / 2 = 92 units.
constexpr std::size_t kAudioNameVersion1 = 104;
constexpr std::size_t kEnvironmentVersion1 = 644;
// The path takes bytes 0 to 99 and the seven values bytes 100 to 127; the other 80 bytes are read
// past and dropped.
constexpr std::size_t kTextureVersion1 = 208;
constexpr std::size_t kTextureVersion1Units = 50;
constexpr std::size_t kTextureVersion1Values = 100;  // seven 32-bit values, to bytes 512 … 539
constexpr std::size_t kTextureValuesOffset = 512;
constexpr std::size_t kTextureValuesSize = 28;
// Twenty strings of 50 two-byte units fill 2000 of these bytes; the last 80 are read past and
// dropped.
constexpr std::size_t kBlock10320Version1 = 2080;
constexpr std::size_t kBlockStrings = 20;
constexpr std::size_t kBlockStringUnits = 50;
constexpr std::size_t kBlockSlotBytes = 512;
// Version 1.0 environments name their two sky images at bytes 16 and 116 (50 units each); later
// records keep eight slots, the last six filled with the default sky's faces.
constexpr std::size_t kEnvironmentSkyName0 = 16;
constexpr std::size_t kEnvironmentSkyName1 = 116;
constexpr std::size_t kEnvironmentNameUnits = 50;
constexpr const wchar_t* kDefaultSkyFaces[6] = {
    L"textures\\skies\\kormi1_ft.tga", L"textures\\skies\\kormi1_bk.tga", L"textures\\skies\\kormi1_rt.tga",
    L"textures\\skies\\kormi1_lf.tga", L"textures\\skies\\kormi1_up.tga", L"textures\\skies\\kormi1_dn.tga"};
// Nothing smaller is a mesh-description block: the shorter image and three counts.
constexpr std::size_t kSmallestMeshBlock = MeshDesc::kImageSizeVersion1 + 3 * 4;

// Goes through memcpy because the offsets used here point into byte arrays, where an int32 need
// not be aligned.
std::int32_t GetI32(const std::uint8_t* bytes) {
    std::int32_t v;
    std::memcpy(&v, bytes, sizeof v);
    return v;
}
void PutI32(std::uint8_t* bytes, std::int32_t v) { std::memcpy(bytes, &v, sizeof v); }
// Counts are stored as signed 32-bit values, and the reader refuses negative ones.
std::int32_t Count(std::size_t n) { return static_cast<std::int32_t>(n); }

// Copies a UTF-16 string of at most `fromUnits` units (cut at its terminator) into a field of
// `toUnits` units, terminated; the field's rest is zeroed.
void CopyUtf16(const std::uint8_t* from, std::size_t fromUnits, std::uint8_t* to, std::size_t toUnits) {
    // Testing n + 1 against the target size keeps one unit for the terminator even when the source
    // has none. A full 50-unit name going into a 256-unit slot copies 100 bytes and zeroes the
    // other 412.
    std::size_t n = 0;
    while (n < fromUnits && n + 1 < toUnits && (from[2 * n] | from[2 * n + 1]) != 0) ++n;
    // Several callers pass a source and a target inside the same record buffer, so the two may
    // overlap and memcpy would not do.
    std::memmove(to, from, 2 * n);
    std::memset(to + 2 * n, 0, 2 * (toUnits - n));
}

// ---- Decoding: every count is checked before anything is made for it ----

class Decoder {
public:
    Decoder(std::span<const std::uint8_t> bytes, std::wstring& reason) : r(bytes), m_Reason(reason) {}

    // A failure at any step returns m_Status, with the reason already stored. What was decoded
    // until then stays in `out`; DecodeParkFile is the one that clears it.
    ParkFileStatus Run(bool withHeader, ParkFileContents& out) {
        if (!r.ReadF32(out.version)) return Stop(L"the file ends before its version");
        m_Version = out.version;
        // 1.0 is exact in binary, so the equality test is reliable. A version below 1.0 sets
        // neither flag: it is read with the current record sizes but without the scene tail.
        m_Version1 = out.version == 1.0f;
        m_Later = out.version > 1.0f;
        if (withHeader && !SkipLibraryHeader(r)) {
            // The status has to change before Stop, which returns whatever m_Status holds; left
            // alone it would report BadRecord.
            m_Status = ParkFileStatus::BadHeader;
            return Stop(L"its park header is cut short or its image length is wrong");
        }
        std::int32_t scenes = 0;
        // No scene is shorter than its image and its 996-byte record.
        if (!ReadCount(L"scenes", ParkFileLimits::kMaxScenes, SceneRecord::kImageSizeVersion1 + 996, scenes))
            return Failed();
        for (std::int32_t i = 0; i < scenes; ++i) {
            SceneRecord* scene = Project::NewParkScene();
            // The scene gets its owner before it is filled, so a read that fails halfway still
            // releases it together with the records it has gathered.
            out.scenes.emplace_back(scene);
            if (!ReadScene(*scene, out)) return Failed();
        }
        if (!r.ReadBytes(out.parkRecord.bytes.data(), out.parkRecord.bytes.size()))
            return Stop(L"the file ends inside the park record");
        // These records stand together behind the last scene, not beside their scenes, and have no
        // count of their own: there is one for each scene read above.
        for (std::int32_t i = 0; i < scenes; ++i) {
            auto& record = out.sceneParkRecords.emplace_back(std::make_unique<RawRecord<144>>());
            if (!r.ReadBytes(record->bytes.data(), record->bytes.size()))
                return Stop(L"the file ends inside a scene's park record");
        }
        std::int32_t parkList = 0;
        if (!ReadCount(L"park list records", ParkFileLimits::kMaxParkListRecords, 356, parkList)) return Failed();
        for (std::int32_t i = 0; i < parkList; ++i) {
            auto& record = out.parkListRecords.emplace_back(std::make_unique<RawRecord<356>>());
            // The result can be ignored because ReadCount has checked that this many 356-byte
            // records fit in what is left; the Ok test after the loop covers the rest.
            r.ReadBytes(record->bytes.data(), record->bytes.size());
        }
        if (!r.Ok()) return Stop(L"the file ends early");
        // The first byte behind the park list. LoadParkFile opens the coaster data here, so a
        // field added to the park body has to be read before this line.
        out.chunkOffset = r.Position();
        return ParkFileStatus::Read;
    }

private:
    // Keeps the first reason given, so a general message from a caller cannot replace the precise
    // one from deeper down. It also puts the reader itself into its failed state, which makes
    // later Ok tests fail, and returns false so that callers can return it directly.
    bool Fail(std::wstring reason) {
        if (m_Reason.empty()) m_Reason = std::move(reason);
        r.Fail();
        return false;
    }
    ParkFileStatus Stop(std::wstring reason) {
        Fail(std::move(reason));
        return m_Status;
    }
    // For steps whose helper has already called Fail; it only passes the status on, so using it
    // without an earlier Fail would report a failure with no reason.
    ParkFileStatus Failed() const { return m_Status; }

    // A count of at most `limit` (no limit when negative) elements of at least `size` bytes each.
    bool ReadCount(const wchar_t* what, std::int32_t limit, std::size_t size, std::int32_t& count) {
        if (!r.ReadI32(count)) return Fail(sys::os::FormatW(L"the file ends before the count of %s", what));
        if (count < 0) return Fail(sys::os::FormatW(L"a negative count of %s (%d)", what, count));
        // A limit of -1 switches this cap off; such lists are then bounded only by the bytes left
        // in the file.
        if (limit >= 0 && count > limit)
            return Fail(sys::os::FormatW(L"%d %s, more than %d", count, what, limit));
        // Compares the count with the data before any allocation depends on it. With 1000 bytes
        // left, two 356-byte records (712) pass and three (1068) are refused.
        if (!r.CheckCount(static_cast<std::uint64_t>(count), size))
            return Fail(sys::os::FormatW(L"%d %s do not fit in the %d bytes left", count, what,
                                         static_cast<long long>(r.Remaining())));
        return true;
    }
    // Returns false so that it can stand behind a read as `read || Short(...)`, giving the reason
    // only when the read failed.
    bool Short(const wchar_t* what) {
        Fail(sys::os::FormatW(L"the file ends inside %s", what));
        return false;
    }
    template <std::size_t N>
    bool ReadRaw(RawRecord<N>& record, const wchar_t* what) {
        return r.ReadBytes(record.bytes.data(), N) || Short(what);
    }
    // A counted list of raw records, each in its own allocation.
    template <class Record, std::size_t N = Record::kImageSize>
    bool ReadRawList(std::vector<Record*>& list, std::int32_t count, const wchar_t* what) {
        // Repeats the check of ReadCount because some counts come from inside a record's head or
        // tail and never went through it. The cast makes a negative count enormous, but callers
        // still reject negatives first to give a clearer reason.
        if (!r.CheckCount(static_cast<std::uint64_t>(count), N)) return Short(what);
        for (std::int32_t i = 0; i < count; ++i) {
            // The record joins the list before its bytes are read, so the scene already holds it
            // if the read fails.
            list.push_back(new Record());
            r.ReadBytes(list.back()->bytes.data(), N);
        }
        return r.Ok() || Short(what);
    }
    template <class Record, std::size_t N = Record::kImageSize>
    bool ReadCountedRawList(std::vector<Record*>& list, std::int32_t limit, const wchar_t* what) {
        std::int32_t count = 0;
        return ReadCount(what, limit, N, count) && ReadRawList(list, count, what);
    }

    // Reads one scene block in exactly the order WriteScene stores it. Nothing marks where a list
    // begins, so one read too many or too few shifts everything behind it. The environment, water
    // and terrain settings are read into objects that NewParkScene must have made; the other
    // records are allocated here.
    bool ReadScene(SceneRecord& scene, ParkFileContents& out) {
        const std::size_t imageSize = m_Version1 ? SceneRecord::kImageSizeVersion1 : SceneRecord::kImageSize;
        // A version 1.0 file fills only the first kImageSizeVersion1 bytes; the image behind them
        // keeps what NewParkScene put there.
        if (!r.ReadBytes(scene.image.data(), imageSize)) return Short(L"a scene record");
        if (!ReadBindingRecord(scene) || !ReadKindedItems(scene) || !Read1180Records(scene)) return false;

        std::int32_t count = 0;
        if (!ReadCount(L"emitter descriptions", -1, EmitterDescriptionRecord::kImageSize, count)) return false;
        for (std::int32_t i = 0; i < count; ++i) {
            auto* record = scene.emitterDescriptions.emplace_back(new EmitterDescriptionRecord());
            record->Read(r);
            record->SettleAfterRead();
        }
        if (!Read716Records(scene)) return false;
        if (!ReadCountedRawList(scene.records1808, -1, L"1808-byte records")) return false;
        if (!ReadTextures(scene, out)) return false;

        if (!ReadCount(L"mesh descriptions", -1, kSmallestMeshBlock, count)) return false;
        for (std::int32_t i = 0; i < count; ++i) {
            // The block reader has said why it failed.
            if (!ReadMeshDescription(scene, r, m_Version)) return Fail(L"a mesh description is wrong");
        }
        // The smallest item is its image and the four-byte count of its values, with no values
        // behind it.
        if (!ReadCount(L"scene items", -1, SceneItem::kImageSize + 4, count)) return false;
        for (std::int32_t i = 0; i < count; ++i) {
            SceneItem& item = *scene.items.emplace_back(new SceneItem());
            if (!item.ReadImage(r)) return Short(L"a scene item");
            std::int32_t values = 0;
            if (!ReadCount(L"item values", -1, 4, values)) return false;
            item.m_Values.resize(static_cast<std::size_t>(values));
            for (std::int32_t& value : item.m_Values) r.ReadI32(value);
        }
        // Has to wait until the item list is complete, because it works from the items the scene
        // holds.
        scene.GatherSelectedItems();
        if (!ReadTrees(scene) || !ReadAudioElements(scene) || !ReadEnvironment(scene)) return false;
        scene.block584 = new RawRecord<584>();
        if (!ReadRaw(*scene.block584, L"the 584-byte block")) return false;
        if (!scene.water->Read(r)) return Short(L"the water record");
        if (!ReadBlock10320(scene)) return false;
        if (!ReadCountedRawList(scene.records284, ParkFileLimits::kMaxRecords284, L"284-byte records")) return false;
        // Older files end the scene here. Their materials, object-map lists, lights, terrain
        // settings and grid stay as NewParkScene left them.
        if (!m_Later) return r.Ok() || Short(L"a scene");
        return ReadSceneTail(scene, out);
    }

    bool ReadBindingRecord(SceneRecord& scene) {
        auto* record = scene.record996 = new SceneRecord996();
        if (!ReadRaw(record->head, L"the 996-byte record")) return false;
        std::array<std::int32_t, 3> counts{};
        for (std::size_t l = 0; l < 3; ++l) {
            // The three counts lie side by side in the head, four bytes apart, and the lists
            // follow the head in the same order. They are checked together, before the first list
            // is read.
            counts[l] = GetI32(record->head.bytes.data() + SceneRecord996::kListCountOffset + 4 * l);
            if (counts[l] < 0 || counts[l] > ParkFileLimits::kMaxBindingEntries)
                return Fail(sys::os::FormatW(L"the 996-byte record counts %d entries in a list", counts[l]));
        }
        return ReadRawList(record->listA, counts[0], L"list A") && ReadRawList(record->listB, counts[1], L"list B") &&
               ReadRawList(record->listC, counts[2], L"list C");
    }

    bool ReadKindedItems(SceneRecord& scene) {
        std::int32_t count = 0;
        if (!ReadCount(L"kinded items", -1, 192, count)) return false;
        for (std::int32_t i = 0; i < count; ++i) {
            auto* item = scene.kindedItems.emplace_back(new SceneKindedItem());
            if (!ReadRaw(item->head, L"a kinded item")) return false;
            const std::int32_t kind = GetI32(item->head.bytes.data() + SceneKindedItem::kKindOffset);
            // The tail has no stored length: its size follows from the kind in the head, so
            // TailSize must agree between reading and writing or the items behind would be
            // misread.
            const std::size_t tail = SceneKindedItem::TailSize(kind);
            const std::span<const std::uint8_t> bytes = r.ReadSpan(tail);
            if (!r.Ok()) return Short(L"a kinded item's tail");
            item->tail.assign(bytes.begin(), bytes.end());
            if (kind != SceneKindedItem::kKindWithList) continue;
            // The count of the 188-byte records is itself part of the tail, so it can be looked at
            // only after the tail has been read. ReadRawList then compares it with the bytes left.
            const std::int32_t listCount = GetI32(item->tail.data() + SceneKindedItem::kTailListCountOffset);
            if (listCount < 0) return Fail(sys::os::FormatW(L"a negative count of 188-byte records (%d)", listCount));
            if (!ReadRawList(item->tailList, listCount, L"a kinded item's 188-byte records")) return false;
        }
        return true;
    }

    bool Read1180Records(SceneRecord& scene) {
        std::int32_t count = 0;
        // Eight bytes on top of the head are the counts of its two sublists, which are present
        // even when both lists are empty.
        if (!ReadCount(L"1180-byte records", -1, 1180 + 8, count)) return false;
        for (std::int32_t i = 0; i < count; ++i) {
            auto* record = scene.records1180.emplace_back(new SceneRecord1180());
            if (!ReadRaw(record->head, L"a 1180-byte record")) return false;
            if (!ReadCountedRawList(record->first, ParkFileLimits::kMaxSublistEntries, L"204-byte records") ||
                !ReadCountedRawList(record->second, ParkFileLimits::kMaxSublistEntries, L"208-byte records"))
                return false;
        }
        return true;
    }

    bool Read716Records(SceneRecord& scene) {
        if (!m_Version1) return ReadCountedRawList(scene.records716, -1, L"716-byte records");
        std::int32_t count = 0;
        if (!ReadCount(L"716-byte records", -1, kRecord716Version1, count)) return false;
        for (std::int32_t i = 0; i < count; ++i) {
            auto* record = scene.records716.emplace_back(new RawRecord<716>());
            std::uint8_t* bytes = record->bytes.data();
            r.ReadBytes(bytes, kRecord716Version1);
            // The old 204 bytes stay at the front and are also read as text of at most 102 units,
            // which goes into bytes 204 to 715. That field holds 256 units, so the text and its
            // terminator fit.
            CopyUtf16(bytes, kRecord716Version1 / 2, bytes + kRecord716Version1, (716 - kRecord716Version1) / 2);
        }
        return r.Ok() || Short(L"a 716-byte record");
    }

    bool ReadTextures(SceneRecord& scene, ParkFileContents& out) {
        std::int32_t count = 0;
        const std::size_t size = m_Version1 ? kTextureVersion1 : SceneTexture::kStoredSize + 4;
        if (!ReadCount(L"textures", -1, size, count)) return false;
        for (std::int32_t i = 0; i < count; ++i) {
            auto* texture = scene.textures.emplace_back(new SceneTexture());
            if (m_Version1) {
                // The old entry's path and its seven values, in the places the later entry has them.
                std::array<std::uint8_t, SceneTexture::kStoredSize> later{};
                const std::span<const std::uint8_t> old = r.ReadSpan(kTextureVersion1);
                if (!r.Ok()) return Short(L"a texture entry");
                // Builds the later layout in a zeroed buffer and reads the entry from that, so
                // SceneTexture::Read stays the only place that takes a stored entry apart. The
                // path goes to byte 0 and the values from bytes 100 to 127 go to 512 to 539.
                CopyUtf16(old.data(), kTextureVersion1Units, later.data(), SceneTexture::kPathUnits);
                std::memcpy(later.data() + kTextureValuesOffset, old.data() + kTextureVersion1Values,
                            kTextureValuesSize);
                sys::os::BinaryReader entry(later.data(), later.size());
                texture->Read(entry);
            } else {
                if (!texture->Read(r)) return Short(L"a texture entry");
                std::span<const std::uint8_t> embedded;
                if (!ReadEmbeddedFile(r, embedded)) {
                    // Gives this failure its own status; LoadParkFile returns kFailed for it,
                    // where an ordinary bad record returns 0.
                    m_Status = ParkFileStatus::BadEmbeddedFile;
                    return Fail(L"an embedded texture file's length is wrong");
                }
                // Only textures that brought a file along are listed. The span does not own its
                // bytes and the texture pointer belongs to the scene, so an entry is usable only
                // while the file's buffer and the scene both exist.
                if (!embedded.empty()) out.embedded.push_back({texture, embedded});
            }
            // Done before anything looks the texture up, so the same path in different letter case
            // leads to the same name.
            texture->m_Path = sys::os::AsciiLower(texture->m_Path);
            texture->m_Preview = nullptr;
        }
        return true;
    }

    bool ReadTrees(SceneRecord& scene) {
        std::int32_t count = 0;
        if (!ReadCount(L"tree definitions", -1, zeTreeDesc::kStoredSize + zeBranchDescNode::kStoredSize, count))
            return false;
        for (std::int32_t i = 0; i < count; ++i) {
            auto* tree = scene.treeDefinitions.emplace_back(new zeTreeDesc());
            if (!tree->Read(r)) return Short(L"a tree definition");
            auto* root = new zeBranchDescNode();
            zeBranchDescNode::Presence present;
            if (!root->Read(r, present)) {
                // The tree does not hold the node yet, so it must be deleted here. Once m_Root is
                // set below, a failure in the subtree leaves the nodes to the scene's release.
                delete root;
                return Short(L"a tree definition's root node");
            }
            // An address is only good within the running process, so the node's pointer to itself
            // is set anew after the read.
            root->m_Self = root;
            tree->m_Root = root;
            int failedLine = 0;
            // `present` carries what the root's own read learned about the nodes that follow it;
            // the subtree reader needs it to know which of them the file holds.
            if (!ReadBranchSubtree(r, *root, present, failedLine)) {
                if (failedLine != 0) ShowEngineErrorAt(kTreeDefinitionSource, failedLine);
                return Short(L"a tree definition's nodes");
            }
        }
        return true;
    }

    bool ReadAudioElements(SceneRecord& scene) {
        if (!m_Version1) return ReadCountedRawList(scene.audioElements, -1, L"audio elements");
        std::int32_t count = 0;
        if (!ReadCount(L"audio elements", -1, kAudioElementVersion1, count)) return false;
        for (std::int32_t i = 0; i < count; ++i) {
            auto* record = scene.audioElements.emplace_back(new AudioDescriptionRecord());
            std::uint8_t* bytes = record->bytes.data();
            r.ReadBytes(bytes, kAudioElementVersion1);
            // The old record's name, up to 92 units from byte 104, moves to where later records
            // keep it, in a field that runs to byte 800. Both places are in this one buffer.
            CopyUtf16(bytes + kAudioNameVersion1, (kAudioElementVersion1 - kAudioNameVersion1) / 2,
                      bytes + SceneRecord::kSoundNameOffset, (800 - SceneRecord::kSoundNameOffset) / 2);
        }
        return r.Ok() || Short(L"an audio element");
    }

    bool ReadEnvironment(SceneRecord& scene) {
        EnvironmentRecord& environment = *scene.environment;
        if (!m_Version1) return environment.Read(r) || Short(L"the environment record");
        // The old record is the later one's first 644 bytes; its two sky names move to slots 0 and
        // 1, the default sky's faces fill the rest.
        sys::os::BinaryWriter image;
        // Writing the new scene's environment first gives a full-size image of default values. The
        // file then overwrites its first 644 bytes, and whatever lies behind them keeps its
        // default.
        environment.Write(image);
        std::vector<std::uint8_t> bytes = image.Take();
        if (!r.ReadBytes(bytes.data(), kEnvironmentVersion1)) return Short(L"the environment record");
        // The offsets come from the struct but are used on the stored bytes, so this conversion
        // holds only while EnvironmentRecord is stored with the same layout it has in memory.
        PutI32(bytes.data() + offsetof(EnvironmentRecord, skyMode), 0);
        const std::size_t slots = offsetof(EnvironmentRecord, textureSlots);
        const std::size_t slotBytes = 2 * EnvironmentRecord::kSlotUnits;
        CopyUtf16(bytes.data() + kEnvironmentSkyName0, kEnvironmentNameUnits, bytes.data() + slots,
                  EnvironmentRecord::kSlotUnits);
        CopyUtf16(bytes.data() + kEnvironmentSkyName1, kEnvironmentNameUnits, bytes.data() + slots + slotBytes,
                  EnvironmentRecord::kSlotUnits);
        // Faces 0 to 5 go to slots 2 to 7. WriteUtf16Field pads each name to a full slot, so the
        // copy also clears what was in the slot before.
        for (std::size_t face = 0; face < 6; ++face) {
            sys::os::BinaryWriter name;
            name.WriteUtf16Field(kDefaultSkyFaces[face], EnvironmentRecord::kSlotUnits);
            std::memcpy(bytes.data() + slots + (2 + face) * slotBytes, name.Bytes().data(), slotBytes);
        }
        sys::os::BinaryReader converted(bytes.data(), bytes.size());
        return environment.Read(converted);
    }

    bool ReadBlock10320(SceneRecord& scene) {
        auto* block = scene.mainBlock = new RawRecord<10320>();
        if (!m_Version1) return ReadRaw(*block, L"the 10320-byte block");
        const std::span<const std::uint8_t> old = r.ReadSpan(kBlock10320Version1);
        if (!r.Ok()) return Short(L"the 10320-byte block");
        // Each string moves from a 100-byte place to a 512-byte slot: string 3 goes from byte 300
        // to byte 1536. The slots cover 10240 bytes, and the block's last 80 are not touched.
        for (std::size_t s = 0; s < kBlockStrings; ++s)
            CopyUtf16(old.data() + 2 * kBlockStringUnits * s, kBlockStringUnits,
                      block->bytes.data() + kBlockSlotBytes * s, kBlockSlotBytes / 2);
        return true;
    }

    bool ReadSceneTail(SceneRecord& scene, ParkFileContents& out) {
        std::int32_t count = 0;
        if (!ReadCount(L"materials", -1, MaterialDescriptionRecord::kStoredSize, count)) return false;
        for (std::int32_t i = 0; i < count; ++i) {
            auto* material = scene.materials.emplace_back(new MaterialDescriptionRecord());
            material->Read(r);
            // The engine's material object is not part of the file, so a loaded description starts
            // without one.
            material->m_Material = nullptr;
        }
        if (!r.ReadI32(scene.currentMaterial)) return Short(L"a scene's tail");
        // Besides its image a list stores at least the four-byte count of its entries; each entry
        // is then two 32-bit indices, hence the 8 bytes below.
        if (!ReadCount(L"object-map lists", -1, CompoundMeshRecord::kImageSize + 4, count)) return false;
        for (std::int32_t i = 0; i < count; ++i) {
            auto* list = scene.compoundMeshes.emplace_back(new CompoundMeshRecord());
            if (!list->ReadImage(r)) return Short(L"an object-map list");
            std::int32_t entries = 0;
            if (!ReadCount(L"object-map entries", -1, 8, entries)) return false;
            list->m_Members.resize(static_cast<std::size_t>(entries));
            for (auto& member : list->m_Members) r.ReadI32(member.materialIndex), r.ReadI32(member.meshDescIndex);
        }
        if (!r.ReadI32(scene.currentCompoundMesh)) return Short(L"a scene's tail");
        if (!ReadCount(L"lights", -1, zeSceneLight::kStoredSize, count)) return false;
        for (std::int32_t i = 0; i < count; ++i) scene.lights.emplace_back(new zeSceneLight())->Read(r);
        if (!r.ReadI32(scene.selectedLight)) return Short(L"a scene's tail");
        if (!scene.terrainSettings->Read(r)) return Short(L"the terrain settings");

        std::int32_t width = 0, depth = 0;
        if (!r.ReadI32(width) || !r.ReadI32(depth)) return Short(L"the terrain grid");
        // WriteTerrainGrid stores two zeros for a missing grid, with no heights behind them. This
        // is not an error, and a grid taken from an earlier scene stays in `out`.
        if (width < 1 || depth < 1) return true;
        // Multiplied in 64 bits: 65536 by 65536 would wrap to 0 in 32 bits and slip under the
        // limit.
        const std::uint64_t points = std::uint64_t(width) * std::uint64_t(depth);
        if (points > ParkFileLimits::kMaxGridPoints)
            return Fail(sys::os::FormatW(L"a terrain grid of %d by %d points", width, depth));
        if (!r.CheckCount(points, 4)) return Short(L"the terrain grid");
        // The last scene with a grid wins.
        out.heights.resize(static_cast<std::size_t>(points));
        for (float& height : out.heights) r.ReadF32(height);
        // Set together with the heights, so that width times depth matches their number.
        out.width = width;
        out.depth = depth;
        return r.Ok() || Short(L"the terrain grid");
    }

    sys::os::BinaryReader r;
    std::wstring& m_Reason;
    // The status of any failure that does not choose another one; the park header and the embedded
    // files do.
    ParkFileStatus m_Status = ParkFileStatus::BadRecord;
    float m_Version = 0.0f;
    bool m_Version1 = false;
    bool m_Later = false;
};

// ---- Writing ----

void WriteRawList(sys::os::BinaryWriter& w, const auto& list) {
    for (const auto* record : list) w.WriteBytes(record->bytes.data(), record->bytes.size());
}
void WriteCountedRawList(sys::os::BinaryWriter& w, const auto& list) {
    w.WriteI32(Count(list.size()));
    WriteRawList(w, list);
}

// The stored counts of a record's lists are the lists it holds, so the file always reads back;
// its pointer slots are stored as zeros.
void WriteBindingRecord(sys::os::BinaryWriter& w, const SceneRecord996* record) {
    // A scene without this record still writes a blank one with three zero counts, because the
    // reader expects it in every scene.
    SceneRecord996 empty;
    const SceneRecord996& r = record ? *record : empty;
    // The patch offsets count from the start of the writer's buffer, which usually holds earlier
    // records. No flush may come between here and the patches, as it would empty that buffer.
    const std::size_t start = w.Size();
    w.WriteZeros(SceneRecord996::kListCountOffset);
    w.WriteBytes(r.head.bytes.data() + SceneRecord996::kListCountOffset,
                 r.head.bytes.size() - SceneRecord996::kListCountOffset);
    const std::size_t counts[3] = {r.listA.size(), r.listB.size(), r.listC.size()};
    for (std::size_t l = 0; l < 3; ++l)
        w.PatchU32(start + SceneRecord996::kListCountOffset + 4 * l, static_cast<std::uint32_t>(counts[l]));
    WriteRawList(w, r.listA);
    WriteRawList(w, r.listB);
    WriteRawList(w, r.listC);
}

void WriteKindedItem(sys::os::BinaryWriter& w, const SceneKindedItem& item) {
    w.WriteBytes(item.head.bytes.data(), item.head.bytes.size());
    const std::int32_t kind = GetI32(item.head.bytes.data() + SceneKindedItem::kKindOffset);
    // Works on a copy cut or padded to the size the reader will derive from the kind. The stored
    // count is then replaced by the real length of the list, so the two cannot disagree in the
    // file.
    std::vector<std::uint8_t> tail = item.tail;
    tail.resize(SceneKindedItem::TailSize(kind), 0);
    if (kind == SceneKindedItem::kKindWithList)
        PutI32(tail.data() + SceneKindedItem::kTailListCountOffset, Count(item.tailList.size()));
    w.WriteBytes(tail.data(), tail.size());
    if (kind == SceneKindedItem::kKindWithList) WriteRawList(w, item.tailList);
}

template <std::size_t N>
void WriteRawOrZeros(sys::os::BinaryWriter& w, const RawRecord<N>* record) {
    // Zeros of the same size keep everything behind the record in its place.
    if (record)
        w.WriteBytes(record->bytes.data(), N);
    else
        w.WriteZeros(N);
}

// The scene terrain's grid: width, depth and heights, or two zeros without one.
void WriteTerrainGrid(sys::os::BinaryWriter& w) {
    // The grid comes from the live terrain, not from a scene record, so edits made to the terrain
    // since loading are what is saved.
    zeITerrain* terrain = Terrain::FindSceneTerrain();
    zeITerrainMeshData* data = terrain ? terrain->GetTerrainMeshData() : nullptr;
    float grid[2] = {0.0f, 0.0f};
    const float* heights = data && data->GetGridSize(grid) ? data->GetHeights() : nullptr;
    const auto width = static_cast<std::int32_t>(grid[0]);
    const auto depth = static_cast<std::int32_t>(grid[1]);
    if (!heights || width < 1 || depth < 1) {
        w.WriteI32(0);
        w.WriteI32(0);
        return;
    }
    w.WriteI32(width);
    w.WriteI32(depth);
    const std::size_t points = static_cast<std::size_t>(width) * static_cast<std::size_t>(depth);
    for (std::size_t i = 0; i < points; ++i) w.WriteF32(heights[i]);
}

// The file being written: records are put together in memory and go to the handle a few
// megabytes at a time, so a park of large embedded files is never held twice.
struct ParkOutput {
    // 4 << 20 is 4194304 bytes. A single record may take the buffer past this, since the size is
    // tested only between records.
    static constexpr std::size_t kChunkBytes = std::size_t(4) << 20;
    zeIFileManager& files;
    zeFileHandle handle;
    sys::os::BinaryWriter w;
    bool ok = true;

    // Writes what has gathered, once it is a chunk or when `all` is set; false once any write failed.
    bool Flush(bool all = false) {
        // A failed write is remembered: later calls return false without writing, so a caller may
        // test the result late and still learn of it.
        if (!ok || (!all && w.Size() < kChunkBytes)) return ok;
        const std::vector<std::uint8_t> bytes = w.Take();
        // An empty buffer counts as success without calling Write, which happens when a final
        // flush finds nothing left over.
        ok = bytes.empty() || files.Write(handle, bytes.data(), bytes.size()) == 1;
        return ok;
    }
};

// One scene block; false when a mesh description cannot be written or a write failed.
bool WriteScene(ParkOutput& out, const SceneRecord& scene, bool embed, const std::vector<std::uint8_t>& grid) {
    // Every list writes its count even when empty, and missing single records are replaced by
    // blanks, because the reader has no way to skip a field.
    sys::os::BinaryWriter& w = out.w;
    zeIFileManager& files = out.files;
    w.WriteBytes(scene.image.data(), scene.image.size());
    WriteBindingRecord(w, scene.record996);
    w.WriteI32(Count(scene.kindedItems.size()));
    for (const SceneKindedItem* item : scene.kindedItems) WriteKindedItem(w, *item);
    w.WriteI32(Count(scene.records1180.size()));
    for (const SceneRecord1180* record : scene.records1180) {
        w.WriteBytes(record->head.bytes.data(), record->head.bytes.size());
        WriteCountedRawList(w, record->first);
        WriteCountedRawList(w, record->second);
    }
    w.WriteI32(Count(scene.emitterDescriptions.size()));
    for (const EmitterDescriptionRecord* record : scene.emitterDescriptions) record->Write(w);
    WriteCountedRawList(w, scene.records716);
    WriteCountedRawList(w, scene.records1808);
    w.WriteI32(Count(scene.textures.size()));
    for (const SceneTexture* texture : scene.textures) {
        texture->Write(w);
        // Called for a texture that is not embedded too, since the reader looks for an
        // embedded-file part behind each entry. Only custom textures are embedded, and only when
        // the export asks for it.
        WriteEmbeddedFile(w, texture->m_Path, embed && texture->m_Custom != 0, files);
        // Flushed after each texture because an embedded file can be large; waiting for the end of
        // the list would gather them all in memory.
        if (!out.Flush()) return false;
    }
    w.WriteI32(Count(scene.meshDescs.size()));
    for (std::size_t i = 0; i < scene.meshDescs.size(); ++i)
        if (!WriteMeshDescription(scene, static_cast<std::int32_t>(i), w) || !out.Flush()) return false;
    w.WriteI32(Count(scene.items.size()));
    for (const SceneItem* item : scene.items) {
        item->WriteImage(w);
        w.WriteI32(Count(item->m_Values.size()));
        for (const std::int32_t value : item->m_Values) w.WriteI32(value);
    }
    w.WriteI32(Count(scene.treeDefinitions.size()));
    for (const zeTreeDesc* tree : scene.treeDefinitions) {
        tree->Write(w);
        // Pre-order: a node, its side-branch subtree, its continuation subtree, then its leaf.
        if (!tree->m_Root) {
            // The reader takes a root node for every tree, so a tree without one stores a blank
            // node that has no children.
            zeBranchDescNode().Write(w);
            continue;
        }
        // A node being walked and the next thing to do for it: 0 its side branch, 1 its
        // continuation, 2 its leaf.
        struct Frame {
            const zeBranchDescNode* node;
            int stage;
        };
        tree->m_Root->Write(w);
        std::vector<Frame> stack{{tree->m_Root, 0}};
        while (!stack.empty()) {
            const zeBranchDescNode* node = stack.back().node;
            // Node and stage are copied out, and the stage is advanced in place, before push_back
            // can move the stack's frames. For a root with a side child and a leaf, the order is
            // root, child, the child's own subtree and leaf, then the root's leaf.
            const int stage = stack.back().stage++;
            if (stage < 2) {
                if (const zeBranchDescNode* child = stage == 0 ? node->m_SideChild : node->m_Continuation) {
                    child->Write(w);
                    stack.push_back({child, 0});
                }
                continue;
            }
            if (node->m_Leaf) node->m_Leaf->Write(w);
            stack.pop_back();
        }
    }
    WriteCountedRawList(w, scene.audioElements);
    // A missing environment becomes zeros, while missing water or terrain settings are written
    // from freshly constructed records and so carry those types' own initial values.
    if (scene.environment)
        scene.environment->Write(w);
    else
        w.WriteZeros(EnvironmentRecord::kStoredSize);
    WriteRawOrZeros(w, scene.block584);
    if (scene.water)
        scene.water->Write(w);
    else
        Water::zeWaterData().Write(w);
    WriteRawOrZeros(w, scene.mainBlock);
    WriteCountedRawList(w, scene.records284);
    w.WriteI32(Count(scene.materials.size()));
    for (const MaterialDescriptionRecord* material : scene.materials) material->Write(w);
    w.WriteI32(scene.currentMaterial);
    w.WriteI32(Count(scene.compoundMeshes.size()));
    for (const CompoundMeshRecord* list : scene.compoundMeshes) {
        list->WriteImage(w);
        w.WriteI32(Count(list->m_Members.size()));
        for (const auto& member : list->m_Members) {
            w.WriteI32(member.materialIndex);
            w.WriteI32(member.meshDescIndex);
        }
    }
    w.WriteI32(scene.currentCompoundMesh);
    w.WriteI32(Count(scene.lights.size()));
    for (const zeSceneLight* light : scene.lights) light->Write(w);
    w.WriteI32(scene.selectedLight);
    if (scene.terrainSettings)
        scene.terrainSettings->Write(w);
    else
        TerrainSettingsRecord().Write(w);
    // Already encoded by the caller, width and depth included, so it goes in unchanged as the end
    // of the scene block.
    w.WriteBytes(grid.data(), grid.size());
    return out.Flush();
}

}  // namespace

// The deleter for scenes that ParkFileContents still owns, as after a failed decode. Scenes handed
// to the project are released from their pointer first and do not come through here.
void ParkFileContents::SceneRelease::operator()(SceneRecord* scene) const { ReleaseSceneRecord(scene); }

// Decides by the name alone, whatever its letter case, and finds the text anywhere in the path: a
// folder or a longer extension containing it also counts.
bool ParkFileHasHeader(const std::wstring& path) {
    return sys::os::AsciiLower(path).find(L".cvnprk") != std::wstring::npos;
}

ParkFileStatus DecodeParkFile(std::span<const std::uint8_t> bytes, bool withHeader, ParkFileContents& out,
                              std::wstring& reason) {
    // Starts from empty contents and empties them again on failure, so a caller sees either a
    // complete park or nothing. Assigning also releases scenes left from an earlier decode into
    // the same object.
    out = ParkFileContents{};
    reason.clear();
    const ParkFileStatus status = Decoder(bytes, reason).Run(withHeader, out);
    if (status != ParkFileStatus::Read) out = ParkFileContents{};
    return status;
}

}  // namespace Zelta

namespace Zelta::Project {

namespace {

constexpr int kFailed = static_cast<int>(kLibraryFileFailed);

// The body up to the coaster data chunk; false when a scene cannot be written or a write failed.
bool WriteParkBody(ParkOutput& out, const zeProject& project, const SceneTable& table, bool withHeader) {
    sys::os::BinaryWriter& w = out.w;
    // The scene tail is written without a condition, so this version has to stay above 1.0 or the
    // reader would stop each scene before its tail.
    w.WriteF32(kLibraryFileVersion);
    if (withHeader) WriteLibraryHeader(w, g_ExportHeader, out.files);
    // The clamped number is both stored and used for the loops below, so the count in the file
    // matches the blocks behind it.
    const std::int32_t scenes = std::clamp(table.count, 0, zeProject::kMaxScenes);
    w.WriteI32(scenes);
    sys::os::BinaryWriter grid;
    // Encoded once and repeated in every scene block. The reader keeps the last grid it meets, so
    // the repeats give the same result.
    WriteTerrainGrid(grid);
    const bool embed = g_ExportOptions.EmbedTextures();
    for (std::int32_t i = 0; i < scenes; ++i) {
        const SceneRecord* scene = table.scenes[static_cast<std::size_t>(i)];
        // An empty table slot fails the save: the count is already written, and skipping the scene
        // would leave one block too few.
        if (!scene || !WriteScene(out, *scene, embed, grid.Bytes())) return false;
    }
    w.WriteBytes(project.m_ParkRecord.bytes.data(), project.m_ParkRecord.bytes.size());
    for (std::int32_t i = 0; i < scenes; ++i) WriteRawOrZeros(w, project.m_SceneParkRecords[static_cast<std::size_t>(i)]);
    const std::int32_t parkList = std::clamp(project.m_ParkListCount, 0, zeProject::kMaxParkListRecords);
    w.WriteI32(parkList);
    for (std::int32_t i = 0; i < parkList; ++i) WriteRawOrZeros(w, project.m_ParkListRecords[static_cast<std::size_t>(i)]);
    // Must empty the buffer completely, because the coaster writer writes straight to the handle;
    // bytes still held here would land behind its chunk.
    return out.Flush(true);
}

}  // namespace

// Returns 0 on success and kFailed otherwise, unlike LoadParkFile, where 1 means success.
int SaveParkFile(const std::wstring& path, zeProject* project, int withHeader) {
    zeIFileManager* files = File::zeFileManager::GetInstance();
    GetMaterialManager();
    if (!project || !files) return kFailed;
    zeFileHandle handle = nullptr;
    files->Open(path, &handle, false, nullptr);
    if (!handle) return kFailed;
    ParkOutput out{*files, handle, {}};
    bool ok = WriteParkBody(out, *project, *project->GetSceneTable(), withHeader != 0);
    const zeFileCallback& chunkWriter = project->GetCoasterWriter();
    // Without a registered writer the file simply has no coaster chunk; a writer that returns 0
    // fails the whole save.
    if (ok && !chunkWriter.IsEmpty()) ok = chunkWriter(handle) != 0;
    if (ok) {
        // These words follow the coaster chunk. They go through the emptied buffer again and need
        // a flush of their own.
        for (const std::int32_t word : project->m_Reserved) out.w.WriteI32(word);
        ok = out.Flush(true);
    }
    if (!ok) {
        // Every failure after the file was opened ends here, so a half-written park is discarded
        // instead of being closed as a finished one.
        files->Discard(handle);
        return kFailed;
    }
    // The result of Close counts too: the save is reported as done only when closing succeeds.
    return files->Close(handle) == 1 ? 0 : kFailed;
}

// Returns 1 for a loaded park, 0 without a project or for a bad record, and kFailed for a bad
// header or embedded file. A file that cannot be read keeps the initial BadRecord status and so
// gives 0 as well.
int LoadParkFile(zeProject* project, const std::wstring& path) {
    if (!project) return 0;
    zeIFileManager* files = File::zeFileManager::GetInstance();
    GetMaterialManager();
    // Coaster data of an earlier load that nobody took up is closed here; once the pointer is
    // overwritten the handle could no longer be reached.
    if (g_PendingChunkFile && files) files->Close(g_PendingChunkFile);
    g_PendingChunkFile = nullptr;

    std::vector<std::uint8_t> bytes;
    ParkFileContents contents;
    std::wstring reason;
    ParkFileStatus status = ParkFileStatus::BadRecord;
    if (files && ReadLibraryFile(*files, path, bytes))
        status = DecodeParkFile(bytes, ParkFileHasHeader(path), contents, reason);
    else
        reason = files && !files->LastFailure().empty() ? files->LastFailure() : L"it cannot be read";

    // The coaster reader gets a handle over the bytes already read, standing past what was decoded.
    zeFileHandle chunk = nullptr;
    if (status == ParkFileStatus::Read && contents.version > 1.0f) {
        chunk = files->OpenBytes(std::move(bytes), contents.chunkOffset);
        // Files above 1.0 are expected to have a chunk, so failing to open it fails the load, and
        // this is settled before the project's scenes are released.
        if (!chunk) {
            status = ParkFileStatus::BadRecord;
            reason = L"its coaster data is missing";
        }
    }

    // The first change to the project. The old scenes go even when the load failed; the failure
    // branch then appends a new scene, so the project is not left without one.
    project->ReleaseScenes();
    project->m_ParkRecord = {};
    project->m_ParkWord = 0;
    project->m_CurrentParkListRecord = -1;
    if (status != ParkFileStatus::Read) {
        project->AppendScene();
        ShowEngineError(sys::os::FormatW(L"The park file %s was not read: %s.", path, reason));
        return status == ParkFileStatus::BadRecord ? 0 : kFailed;
    }

    SceneTable& table = *project->GetSceneTable();
    // Ownership passes from the contents to the table. The decoder's cap on scenes is what bounds
    // the index, so that limit must not exceed the table's size.
    for (auto& scene : contents.scenes) table.scenes[static_cast<std::size_t>(table.count++)] = scene.release();
    table.current = 0;
    if (zeIMaterialManager* materials = GetMaterialManager()) {
        // A texture the material manager already knows under this path is kept; the embedded file
        // is used only when the lookup finds nothing.
        for (const auto& embedded : contents.embedded)
            if (!materials->FindTexture(embedded.entry->m_Path))
                materials->CreateTextureFromFile(embedded.entry->m_Path, embedded.entry->m_Path, -1,
                                                 embedded.bytes.data(), static_cast<std::uint32_t>(embedded.bytes.size()),
                                                 0, nullptr);
    }
    project->m_ParkRecord = contents.parkRecord;
    // The decoder made one record for each scene in scene order, so the same index serves both.
    for (std::size_t i = 0; i < contents.sceneParkRecords.size(); ++i)
        project->m_SceneParkRecords[i] = contents.sceneParkRecords[i].release();
    for (std::size_t i = 0; i < contents.parkListRecords.size(); ++i)
        project->m_ParkListRecords[i] = contents.parkListRecords[i].release();
    project->m_ParkListCount = Count(contents.parkListRecords.size());
    // The first record becomes the current one; -1 stands for an empty list.
    project->m_CurrentParkListRecord = project->m_ParkListCount > 0 ? 0 : -1;
    // The heights are only stored with the project here; this function does not touch the terrain.
    // Both dimensions are passed on with them, as they are needed to read the flat array as a
    // grid.
    project->m_PendingHeights = std::move(contents.heights);
    project->m_PendingWidth = contents.width;
    project->m_PendingDepth = contents.depth;
    // Published last, once the project holds the new scenes; null when the file's version has no
    // coaster chunk.
    g_PendingChunkFile = chunk;
    return 1;
}

}  // namespace Zelta::Project
