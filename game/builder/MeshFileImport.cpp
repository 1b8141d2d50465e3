/*
 * Turns the records of the two scenery text files into scene objects. Both imports take the
 * current scene, load the file through ReadFile and have the readers check it whole, and only then
 * clear the selection and start changing the scene. A mesh list finds or adds textures and makes
 * descriptions, while an instance file reuses the current description; PlaceItem then makes the
 * items. The first engine call that fails ends the loop, and nothing already made is undone. The
 * dialog versions choose the path and remember its folder before calling the same imports.
 */
#include "game/builder/MeshFileImport.h"

#include <vector>

#include "engine/core/FileManager.h"
#include "engine/core/MathHelpers.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/MeshPart.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTexture.h"
#include "game/bridge/EditorGlobals.h"
#include "game/builder/MeshFileReaders.h"
#include "game/builder/SceneObjectLifecycle.h"
#include "game/builder/SceneRecordBuilders.h"
#include "game/builder/ShaderPresetTable.h"
#include "game/core/CurrentScene.h"
#include "game/editing/SceneItemSelection.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/Path.h"
#include "sys/os/StartFolder.h"
#include "sys/os/Text.h"

namespace {

using Zelta::Vec3;

// Bytes lets the import go on, Ignored ends it with an empty result and no message, Refused ends
// it through Refuse with the message that was set.
enum class Read { Bytes, Ignored, Refused };

// The file's bytes through the file manager's one read. A file that cannot be opened is ignored;
// one over the limit is refused with a message.
Read ReadFile(const std::wstring& path, std::vector<std::uint8_t>& bytes, std::wstring& message) {
    Zelta::zeIFileManager* files = Zelta::File::zeFileManager::GetInstance();
    // Without a file manager the file counts as one that cannot be opened, so nothing is shown.
    if (!files) return Read::Ignored;
    switch (files->ReadWholeFile(path, kMaxMeshFileBytes, bytes)) {
        case Zelta::zeReadResult::Read:
        // An empty file is not an error here: it goes on to the reader, which finds no records in
        // it.
        case Zelta::zeReadResult::Empty: return Read::Bytes;
        case Zelta::zeReadResult::TooLong:
            message = sys::os::FormatW(L"%s: the file is larger than 16 MiB and is not read.", path);
            return Read::Refused;
        default: return Read::Ignored;
    }
}

// The message is shown before it is moved into the result, since it must not be read after the
// move. The result keeps ok false and both counts at zero.
MeshFileImportResult Refuse(std::wstring message) {
    sys::os::ShowError(message, L"Zelta Error");
    MeshFileImportResult result;
    result.message = std::move(message);
    return result;
}

// The scene's texture whose file name is `file` (case ignored), else a new entry for `path`,
// whose thumbnail the editor makes once. -1 when it cannot be added.
std::int32_t TextureFor(Zelta::SceneRecord& scene, std::int32_t sceneIndex, const std::wstring& file,
                        const std::wstring& path) {
    const std::wstring wanted = sys::os::AsciiLower(file);
    // Only file names are compared, so "Textures\Brick.tga" serves a record that asks for
    // "brick.tga", and the record's own path is then not used. Empty slots are skipped before
    // their path is read.
    for (std::size_t t = 0; t < scene.textures.size(); ++t)
        if (scene.textures[t] && sys::os::AsciiLower(sys::os::FileNamePart(scene.textures[t]->m_Path)) == wanted)
            return static_cast<std::int32_t>(t);
    const std::int32_t added = AddSceneTexture(path, sceneIndex, sys::os::PathToWide(sys::os::StartFolder()));
    // The callback is optional and runs only for an entry added just now, not for one found above.
    if (added >= 0 && g_TextureAddedCallback) g_TextureAddedCallback(scene, added);
    return added;
}

// A selected item of description `descIndex`, placed as given, with its objects built. False when
// the objects could not be made.
bool PlaceItem(Zelta::SceneRecord& scene, std::int32_t descIndex, const Vec3& position, const Vec3& scale,
               const Vec3& rotation) {
    Zelta::MeshDesc* desc = scene.meshDescs[static_cast<std::size_t>(descIndex)];
    auto* item = new Zelta::SceneItem();
    item->m_MeshDescId = desc->m_Id;
    item->m_Position = position;
    item->m_Scale = scale;
    item->m_Rotation = rotation;
    item->m_Kind = Zelta::SceneItem::kPlaced;  // trait "None"
    // The name is made before the item joins the list, so the number passed is the index the item
    // is about to get: 5 when the scene holds five items.
    item->m_Name = SceneItemName(desc->m_Name, scene.items.size());
    item->m_MeshDescIndex = descIndex;
    item->m_LinkId = -1;
    item->m_Bolted = 0;
    // From here the scene's list holds the item. It has to be in the list before its objects are
    // built, because CreateSceneItemObject is given an index and not the item.
    scene.items.push_back(item);
    scene.SetItemSelected(*item, 1);
    scene.selectedItem = scene.GetItemCount() - 1;
    // Zero means success. On failure the item stays in the list, selected, and the caller stops.
    return CreateSceneItemObject(scene.selectedItem, descIndex) == 0;
}

// Yaw comes first and lands in x, pitch in y and roll in z, so callers pass a record's y angle
// before its x angle. 180 degrees become about 3.1416.
Vec3 Radians(float yawDegrees, float pitchDegrees, float rollDegrees) {
    return {yawDegrees * Zelta::kDegreesToRadians, pitchDegrees * Zelta::kDegreesToRadians,
            rollDegrees * Zelta::kDegreesToRadians};
}

}  // namespace

MeshFileImportResult ImportMeshList(const std::wstring& path, bool ctrlHeld) {
    Zelta::SceneRecord* scene = CurrentScene();
    if (!scene || !Zelta::g_SceneTable) return {};
    const std::int32_t sceneIndex = Zelta::g_SceneTable->current;
    std::vector<std::uint8_t> bytes;
    std::wstring message;
    switch (ReadFile(path, bytes, message)) {
        case Read::Ignored: return {};
        case Read::Refused: return Refuse(std::move(message));
        case Read::Bytes: break;
    }
    std::vector<MeshListRecord> records;
    const std::wstring base = MeshListBaseFolder(path, sys::os::PathToWide(sys::os::StartFolder()));
    // Last point at which the scene is still untouched; a refused file must return before the
    // selection is cleared below.
    if (!ReadMeshList(bytes, path, base, records, message)) return Refuse(std::move(message));

    // Built once, by the first import that gets this far, and shared by later ones.
    static const ShaderPresetTable presets;
    ClearSceneSelection(1);
    MeshFileImportResult result;
    for (std::size_t r = 0; r < records.size(); ++r) {
        const MeshListRecord& record = records[r];
        const std::int32_t diffuse = TextureFor(*scene, sceneIndex, record.diffuseFile, record.diffusePath);
        // A texture that cannot be added ends the whole import, not just this record; what earlier
        // records made stays.
        if (diffuse < 0) break;
        const std::int32_t normal = TextureFor(*scene, sceneIndex, record.normalFile, record.normalPath);
        if (normal < 0) break;
        if (AddMeshDescription(presets, sceneIndex, record.name.c_str(), diffuse, normal, -1, -1, record.modelPath) !=
            0)
            break;
        // The new description is taken to be the last one in the scene, so nothing may add another
        // between the call above and this line.
        const std::int32_t descIndex = scene->GetMeshDescCount() - 1;
        Zelta::MeshDesc* desc = scene->meshDescs[static_cast<std::size_t>(descIndex)];
        // The angles go to the selected part, which relies on AddMeshDescription, and AddMeshPart
        // further down, leaving the part they added selected.
        desc->m_PartList[static_cast<std::size_t>(desc->m_SelectedPart)]->m_Rotation = record.angles;
        ++result.descriptions;
        bool partsAdded = true;
        if (ctrlHeld) {
            // With three records, records 1 and 2 become parts of the description made from record
            // 0. Only their model path and angles are used; their names, textures and positions
            // are not.
            for (std::size_t p = r + 1; p < records.size(); ++p) {
                if (AddMeshPart(sceneIndex, descIndex, records[p].modelPath) != 0) {
                    partsAdded = false;
                    break;
                }
                desc->m_PartList[static_cast<std::size_t>(desc->m_SelectedPart)]->m_Rotation = records[p].angles;
            }
            // Ends the outer loop after this pass, as the remaining records are used up. The
            // reference `record` still names the first one, whose position and angles place the
            // item.
            r = records.size();
        }
        // The mesh is rebuilt once, after the last part and its angles are in. If a part or the
        // rebuild fails, the description stays counted but gets no item.
        if (!partsAdded || RecreateMeshDescriptionMesh(descIndex) != 0) break;
        // The item turns by (-y, x, z) of the part's angles: its heading is the part's negated.
        const Vec3 rotation = Radians(-record.angles.y, record.angles.x, record.angles.z);
        // Counted before the call because PlaceItem leaves the item in the scene even when its
        // objects cannot be made.
        ++result.items;
        if (!PlaceItem(*scene, descIndex, record.position, Vec3(1, 1, 1), rotation)) break;
    }
    // A file without records is a success with zero counts; otherwise at least one description
    // must have been made.
    result.ok = result.descriptions > 0 || records.empty();
    return result;
}

MeshFileImportResult ImportInstanceFile(const std::wstring& path) {
    Zelta::SceneRecord* scene = CurrentScene();
    if (!scene) return {};
    const std::int32_t descIndex = scene->GetCurrentMeshDesc();
    // Checked before the file is read, since items need a description to belong to. The slot
    // itself may also be null.
    if (descIndex < 0 || descIndex >= scene->GetMeshDescCount() ||
        !scene->meshDescs[static_cast<std::size_t>(descIndex)])
        return {};
    std::vector<std::uint8_t> bytes;
    std::wstring message;
    switch (ReadFile(path, bytes, message)) {
        case Read::Ignored: return {};
        case Read::Refused: return Refuse(std::move(message));
        case Read::Bytes: break;
    }
    std::vector<InstanceRecord> records;
    if (!ReadInstanceFile(bytes, path, records, message)) return Refuse(std::move(message));

    ClearSceneSelection(1);
    // The index was taken before the selection was cleared, so the description is made current and
    // marked selected again.
    scene->SetCurrentMeshDesc(descIndex);
    Zelta::MeshDesc* desc = scene->meshDescs[static_cast<std::size_t>(descIndex)];
    desc->m_Selected = 1;
    MeshFileImportResult result;
    for (const InstanceRecord& record : records) {
        // One draw per axis, x first, within the description's scale range.
        const float sx = Zelta::RandomInRange(desc->m_ScaleMin.x, desc->m_ScaleMax.x);
        const float sy = Zelta::RandomInRange(desc->m_ScaleMin.y, desc->m_ScaleMax.y);
        const float sz = Zelta::RandomInRange(desc->m_ScaleMin.z, desc->m_ScaleMax.z);
        // The random draw is multiplied by the record's factor: a draw of 1.2 and a factor of 2
        // give 2.4. A range whose ends are both 1 leaves the factor as written.
        const Vec3 scale(sx * record.scale.x, sy * record.scale.y, sz * record.scale.z);
        // Yaw and pitch are turned the other way by taking them from a full circle: angles (10,
        // 90, 0) give yaw 270, pitch 350 and roll 0 before conversion.
        const Vec3 rotation = Radians(360.0f - record.angles.y, 360.0f - record.angles.x, record.angles.z);
        ++result.items;
        if (!PlaceItem(*scene, descIndex, record.position, scale, rotation)) break;
    }
    result.ok = true;
    return result;
}

namespace {
// Where the list and instance dialogs opened a file last.
std::wstring g_LastMeshListFolder;
// Kept apart from the list folder so that opening one kind of file does not move the other dialog.
// Both last as long as the program runs.
std::wstring g_LastInstanceFolder;
}  // namespace

MeshFileImportResult ImportMeshListFromDialog(bool ctrlHeld) {
    // Asked first so that no dialog opens when there is no scene to import into.
    if (!CurrentScene()) return {};
    sys::os::FileRequest request;
    request.title = L"Open Mesh List File";
    request.filterText = L"Mesh List Files (.ml)";
    request.filterPattern = L"*.ml";
    request.folder = sys::os::DialogFolder(g_LastMeshListFolder, L"Mesh Lists");
    request.flags = sys::os::kFileMustExist | sys::os::kKeepWorkingFolder;
    const std::optional<std::wstring> path = sys::os::AskFile(request);
    if (!path) return {};
    // Remembered before the import runs, so the next dialog starts here even if this file is
    // refused.
    g_LastMeshListFolder = sys::os::ChosenFolder(*path);
    return ImportMeshList(*path, ctrlHeld);
}

MeshFileImportResult ImportInstanceFileFromDialog() {
    if (!CurrentScene()) return {};
    sys::os::FileRequest request;
    request.title = L"Open Instance File";
    request.filterText = L"Instance Files (.mi)";
    request.filterPattern = L"*.mi";
    request.folder = sys::os::DialogFolder(g_LastInstanceFolder, L"Instances");
    request.flags = sys::os::kFileMustExist | sys::os::kKeepWorkingFolder;
    const std::optional<std::wstring> path = sys::os::AskFile(request);
    if (!path) return {};
    // As with mesh lists, the folder is kept whatever becomes of the import.
    g_LastInstanceFolder = sys::os::ChosenFolder(*path);
    return ImportInstanceFile(*path);
}
