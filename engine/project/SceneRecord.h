#pragma once
// One scene of the open park: its stored image, and beside it the records and lists that hang
// from it. The project that holds the scene owns all of them (ReleaseSceneRecord); code that
// builds a scene of its own for a moment (tests, previews) owns what it puts in.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "engine/project/AudioDescriptionRecord.h"
#include "engine/project/CompoundMeshRecord.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/RawRecord.h"
#include "engine/project/SceneItem.h"
#include "engine/project/WaterDescriptionRecord.h"

namespace Zelta {

namespace AI {
struct zeFollowPathSettings;
}  // namespace AI

struct EnvironmentRecord;
struct EmitterDescriptionRecord;
struct TerrainSettingsRecord;
struct MaterialDescriptionRecord;
struct SceneTexture;
class zeSceneLight;
class zeTreeDesc;

struct SceneRecord {
    // The stored image: what park files keep of the scene before its lists (shorter in version
    // 1.0 files). Only the values below are named; the rest is carried byte for byte.
    static constexpr std::size_t kImageSize = 27736;
    static constexpr std::size_t kImageSizeVersion1 = 27720;
    // Offsets of the named values in the image.
    static constexpr std::size_t kRadarOffset = 0;  // five int32: map texture, three values, blip texture
    static constexpr std::size_t kRadarValueCount = 5;
    static constexpr std::size_t kCurrentMeshDescOffset = 20;  // int32, the description an object export takes
    // The main block's file names: 256 UTF-16 units each, 512 bytes apart, then 80 bytes carried
    // as they are.
    static constexpr std::int32_t kMainBlockEntries = 20;
    static constexpr std::size_t kMainBlockEntryUnits = 256;
    // Entries 4 to 15 name the terrain's twelve textures.
    static constexpr std::int32_t kFirstTerrainTexture = 4;
    static constexpr std::int32_t kTerrainTextureCount = 12;
    // A sound record's file name: UTF-16 from byte 288 to its terminator or the record's end.
    static constexpr std::size_t kSoundNameOffset = 288;

    SceneRecord() = default;
    SceneRecord(const SceneRecord&) = delete;
    SceneRecord& operator=(const SceneRecord&) = delete;

    std::array<std::uint8_t, kImageSize> image{};

    std::int32_t GetImageValue(std::size_t offset) const {
        std::int32_t v;
        std::memcpy(&v, image.data() + offset, sizeof v);
        return v;
    }
    void SetImageValue(std::size_t offset, std::int32_t v) { std::memcpy(image.data() + offset, &v, sizeof v); }
    // Indices into `textures`; -1 for none.
    std::int32_t GetRadarMapTexture() const { return GetImageValue(kRadarOffset); }
    std::int32_t GetRadarBlipTexture() const { return GetImageValue(kRadarOffset + 4 * (kRadarValueCount - 1)); }
    std::int32_t GetCurrentMeshDesc() const { return GetImageValue(kCurrentMeshDescOffset); }
    // The selected description (-1 none): what the mesh pane shows and an object export takes.
    void SetCurrentMeshDesc(std::int32_t index) { SetImageValue(kCurrentMeshDescOffset, index); }

    // The park file's blocks and records, in the order a scene stores them.
    SceneRecord996* record996 = nullptr;
    std::vector<SceneKindedItem*> kindedItems;
    std::vector<SceneRecord1180*> records1180;
    std::vector<EmitterDescriptionRecord*> emitterDescriptions;
    std::vector<RawRecord<716>*> records716;
    std::vector<RawRecord<1808>*> records1808;
    std::vector<SceneTexture*> textures;
    // The texture pane's current entry in `textures` (the last added), -1 none. Not stored.
    std::int32_t currentTexture = -1;
    std::vector<MeshDesc*> meshDescs;
    // In the order the file stores them; joints and `selectedItem` name items by their index. A
    // deque, so that deleting the oldest of thousands moves none of the rest.
    std::deque<SceneItem*> items;
    std::vector<zeTreeDesc*> treeDefinitions;
    // The scene's sounds: 800-byte audio elements whose sound name is the wide string at 288.
    std::vector<AudioDescriptionRecord*> audioElements;
    EnvironmentRecord* environment = nullptr;
    RawRecord<584>* block584 = nullptr;
    Water::zeWaterData* water = nullptr;
    // Twenty file names of 256 wide characters, 512 bytes apart (0 the terrain's height map, 2
    // and 3 its further images, 4 to 15 its textures, 16 to 19 further layers). Null: the scene
    // has no terrain.
    RawRecord<10320>* mainBlock = nullptr;
    std::vector<RawRecord<284>*> records284;
    std::vector<MaterialDescriptionRecord*> materials;
    std::int32_t currentMaterial = -1;
    // The object-map list the material editor's preview reset leaves unchosen, -1 none. Not stored.
    std::int32_t currentObjectMapList = -1;
    std::vector<CompoundMeshRecord*> compoundMeshes;
    std::int32_t currentCompoundMesh = -1;  // the scenery builder's, -1 none
    std::vector<zeSceneLight*> lights;
    // The light pane's selection in `lights`, -1 none (selecting an item sets 0 when its
    // description's last part has lights).
    std::int32_t selectedLight = -1;
    // The audio tool's selected element, -1 none. Not stored.
    std::int32_t selectedAudioDescription = -1;
    TerrainSettingsRecord* terrainSettings = nullptr;
    // Two further indices kept with the current material, and the lists of the running scene
    // that no file stores.
    std::int32_t tailIndex2 = -1;
    std::int32_t tailIndex3 = -1;
    // The behaviour settings each AI process gives its items' follow paths, index for index with
    // `kindedItems` (null for a kind that moves nothing); not owned: `followPathSettings` holds them.
    std::vector<void*> followPaths;
    std::vector<AI::zeFollowPathSettings*> followPathSettings;  // owned; never shrinks while the scene lives
    // The selected item, -1 none. Not stored: a loaded scene starts with nothing selected.
    std::int32_t selectedItem = -1;
    // The selected items, in the order they were selected, so that a drag frame and a clear walk
    // only them. Not owned and not stored. Kept by SetItemSelected, the one way to set an item's
    // flag; GatherSelectedItems takes in the flags a file read.
    std::vector<SceneItem*> selectedItems;
    // The emitter description the particle pane edits, -1 none. Not stored.
    std::int32_t selectedEmitterDescription = -1;
    // The lights of the selected description's parts, as the light dialog lists them. Not owned
    // (the parts own them) and not stored.
    std::vector<zeSceneLight*> partLights;
    // The names the mesh pane lists for the scene's AI processes, vegetation types and winds, in
    // list order (a description stores indices into them). Filled by the project; not stored.
    std::vector<std::wstring> aiProcessNames;
    std::vector<std::wstring> vegetationNames;
    std::vector<std::wstring> windNames;

    // The water pane's "Height Level", 0 without a water record. Read from the table's first
    // scene only: meshes whose box reaches below it draw in the water's refraction pass.
    float GetWaterHeight() const { return water ? water->m_HeightLevel : 0.0f; }

    // Entry 0 to 19 of the main block; empty without a block or for another entry.
    std::wstring GetMainBlockEntry(std::int32_t entry) const;
    // Writes the name, cut to 255 units and terminated; nothing without a block or for another entry.
    void SetMainBlockEntry(std::int32_t entry, const std::wstring& name);
    // The file name of sound record `index`; empty outside the list.
    std::wstring GetSoundFileName(std::int32_t index) const;
    // Writes the name, cut to fit and terminated; nothing outside the list.
    void SetSoundFileName(std::int32_t index, const std::wstring& name);
    std::int32_t GetSoundCount() const { return static_cast<std::int32_t>(audioElements.size()); }

    std::int32_t GetMeshDescCount() const { return static_cast<std::int32_t>(meshDescs.size()); }
    std::int32_t GetItemCount() const { return static_cast<std::int32_t>(items.size()); }

    // Sets the item's selection flag and keeps `selectedItems` in step with it.
    void SetItemSelected(SceneItem& item, std::int32_t selected);
    // Takes a freed item out of `selectedItems`.
    void ForgetSelectedItem(const SceneItem* item);
    // Rebuilds `selectedItems` from the flags, in scene order.
    void GatherSelectedItems();
    // Clears the flag of every selected item, walking `selectedItems` alone.
    void ClearItemSelection();
};

static_assert(SceneRecord::kMainBlockEntries * 2 * SceneRecord::kMainBlockEntryUnits <= RawRecord<10320>::kImageSize,
              "the main block's names fit its stored size");

// Deletes everything the scene holds, then the scene. The preview handles of its textures go
// through the texture-preview release first. Null does nothing.
void ReleaseSceneRecord(SceneRecord* scene);

}  // namespace Zelta
