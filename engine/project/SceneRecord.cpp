/*
 * Reads and writes the names in a scene's records, keeps the selection list in step with the
 * items' flags, and frees the scene with what it owns. The selection list holds bare pointers, so
 * an item freed on its own has to be taken out before the list is next walked. Flags set without
 * SetItemSelected reach the list through GatherSelectedItems.
 */
#include "engine/project/SceneRecord.h"

#include <algorithm>

#include "engine/ai/FollowPath.h"
#include "engine/project/EditorRecords.h"
#include "engine/project/EmitterDescriptionRecord.h"
#include "engine/project/EnvironmentRecord.h"
#include "engine/project/MaterialDescriptionRecord.h"
#include "engine/project/SceneLight.h"
#include "engine/project/SceneLightObjects.h"
#include "engine/project/SceneTexture.h"
#include "engine/project/TerrainSettingsRecord.h"
#include "engine/project/WaterDescriptionRecord.h"
#include "engine/proceduralgardens/TreeDefinition.h"
#include "sys/os/Text.h"

namespace Zelta {

namespace {

// Null entries do no harm, as deleting null does nothing. The record types must be complete here
// for their destructors to run, which is why their headers are included above.
template <class Records>
void DeleteAll(Records& records) {
    for (auto* record : records) delete record;
    records.clear();
}

// The name as UTF-16LE in a field of `units` units, cut to leave room for the terminator.
void WriteUtf16(std::uint8_t* field, std::size_t units, const std::wstring& name) {
    std::u16string text = sys::os::WideToUtf16(name);
    if (text.size() > units - 1) text.resize(units - 1);
    // Clearing the whole field supplies the terminator and wipes what a longer old name left
    // behind: of 256 units at most 255 are text, and the last stays zero.
    std::memset(field, 0, 2 * units);
    for (std::size_t i = 0; i < text.size(); ++i) {
        field[2 * i] = static_cast<std::uint8_t>(text[i] & 0xFF);
        field[2 * i + 1] = static_cast<std::uint8_t>(text[i] >> 8);
    }
}

// UTF-16LE from `bytes` up to the terminator or `units` units, whichever comes first.
std::wstring ReadUtf16(const std::uint8_t* bytes, std::size_t units) {
    std::u16string text;
    for (std::size_t i = 0; i < units; ++i) {
        const auto unit = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        if (unit == 0) break;
        text.push_back(unit);
    }
    return sys::os::Utf16ToWide(text);
}

}  // namespace

std::wstring SceneRecord::GetMainBlockEntry(std::int32_t entry) const {
    if (!mainBlock || entry < 0 || entry >= kMainBlockEntries) return {};
    // Entry 4, for example, starts at byte 2 * 256 * 4 = 2048.
    return ReadUtf16(mainBlock->bytes.data() + 2 * kMainBlockEntryUnits * static_cast<std::size_t>(entry),
                     kMainBlockEntryUnits);
}

void SceneRecord::SetMainBlockEntry(std::int32_t entry, const std::wstring& name) {
    if (!mainBlock || entry < 0 || entry >= kMainBlockEntries) return;
    WriteUtf16(mainBlock->bytes.data() + 2 * kMainBlockEntryUnits * static_cast<std::size_t>(entry),
               kMainBlockEntryUnits, name);
}

std::wstring SceneRecord::GetSoundFileName(std::int32_t index) const {
    if (index < 0 || index >= GetSoundCount() || !audioElements[static_cast<std::size_t>(index)]) return {};
    return audioElements[static_cast<std::size_t>(index)]->GetSourcePath();
}

void SceneRecord::SetSoundFileName(std::int32_t index, const std::wstring& name) {
    if (index < 0 || index >= GetSoundCount() || !audioElements[static_cast<std::size_t>(index)]) return;
    audioElements[static_cast<std::size_t>(index)]->SetSourcePath(name);
}

// An item is listed exactly while its flag is 1, so selecting needs no search of the list.
void SceneRecord::SetItemSelected(SceneItem& item, std::int32_t selected) {
    // Only the value 1 counts as selected: any other is stored but takes the item off the list,
    // and setting 1 twice lists it once.
    const bool was = item.m_Selected == 1;
    item.m_Selected = selected;
    if (selected == 1 && !was)
        selectedItems.push_back(&item);
    else if (selected != 1 && was)
        std::erase(selectedItems, &item);
}

void SceneRecord::ForgetSelectedItem(const SceneItem* item) {
    // Compares addresses only, so the item may already have been freed.
    std::erase(selectedItems, item);
}

void SceneRecord::ClearItemSelection() {
    // Writes through each listed pointer, so every one must still be a live item.
    for (SceneItem* item : selectedItems) item->m_Selected = 0;
    selectedItems.clear();
}

void SceneRecord::GatherSelectedItems() {
    selectedItems.clear();
    for (SceneItem* item : items)
        if (item && item->m_Selected == 1) selectedItems.push_back(item);
}

// In the order the project has always released a scene: tree definitions, items, descriptions,
// then the records in the order the scene stores them.
void ReleaseSceneRecord(SceneRecord* scene) {
    if (!scene) return;
    for (zeTreeDesc* tree : scene->treeDefinitions) ReleaseTreeDefinition(tree);
    scene->treeDefinitions.clear();
    DeleteAll(scene->items);
    DeleteAll(scene->meshDescs);
    for (SceneTexture* texture : scene->textures) {
        // The handle is kept in the texture, so it is released before the texture is deleted.
        if (texture && texture->m_Preview) g_TexturePreviewCallbacks.release(texture->m_Preview);
        delete texture;
    }
    scene->textures.clear();
    DeleteAll(scene->records1808);
    DeleteAll(scene->records716);
    DeleteAll(scene->emitterDescriptions);
    DeleteAll(scene->records1180);
    DeleteAll(scene->kindedItems);
    DeleteAll(scene->followPathSettings);
    // These point to the settings just deleted and are not owned, so they are dropped, not freed.
    scene->followPaths.clear();
    // The single records may be null, which delete allows; their pointers need no reset, because
    // the scene itself is deleted at the end.
    delete scene->record996;
    DeleteAll(scene->audioElements);
    delete scene->environment;
    delete scene->block584;
    delete scene->water;
    delete scene->mainBlock;
    DeleteAll(scene->records284);
    DeleteAll(scene->materials);
    DeleteAll(scene->compoundMeshes);
    // Their engine lights read the records.
    ReleaseSceneLightObjects(scene);
    DeleteAll(scene->lights);
    delete scene->terrainSettings;
    delete scene;
}

}  // namespace Zelta
