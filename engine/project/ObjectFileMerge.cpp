// Loading an object file: the whole file is decoded first, then its names and paths are settled
// against the first scene (asking the user about clashes), and only then is the scene changed, so a
// file that cannot be read leaves it as it was. Every reference of the file's records goes through
// the map of its kind.
#include <algorithm>
#include <map>
#include <unordered_map>

#include "engine/core/EngineError.h"
#include "engine/core/EventBits.h"
#include "engine/core/EventManager.h"
#include "engine/core/FileManager.h"
#include "engine/core/World.h"
#include "engine/material/MaterialManager.h"
#include "engine/project/EditorRecords.h"
#include "engine/project/EmitterDescriptionRecord.h"
#include "engine/project/InstanceObjects.h"
#include "engine/project/LibraryFile.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/MeshDescriptionBlock.h"
#include "engine/project/ObjectFile.h"
#include "engine/project/Project.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneItemObjects.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTexture.h"
#include "engine/project/ThemeScenery.h"
#include "engine/quadtree/SPTManager.h"
#include "engine/terrain/TerrainManager.h"
#include "sys/os/Path.h"
#include "sys/os/Text.h"

namespace Zelta {

namespace {

constexpr std::int32_t kNone = -1;
// The name-conflict callback's kinds, and the dialog's choices in its order.
constexpr std::int32_t kMeshConflict = 0;
constexpr std::int32_t kEmitterConflict = 2;
enum Choice : std::int32_t { kAutoRename = 0, kDeleteExisting = 1, kSkipNew = 2, kManualRename = 3 };
// A description whose name holds this is left out of the game's picking.
constexpr const wchar_t* kNoPickMark = L"_gs1_";
// The name fields of descriptions and emitter descriptions.
constexpr std::size_t kNameUnits = MeshDesc::kNameUnits;
static_assert(EmitterDescriptionRecord::kNameUnits == kNameUnits);

std::wstring Key(const std::wstring& text) { return sys::os::AsciiLower(text); }

// The first record of each name (or path), letter case aside, as a scan from the start finds it.
class NameIndex {
public:
    template <class Record, class NameOf>
    NameIndex(const std::vector<Record*>& records, NameOf nameOf) {
        m_Slots.reserve(records.size());
        for (std::size_t i = 0; i < records.size(); ++i)
            if (records[i]) Add(nameOf(*records[i]), static_cast<std::int32_t>(i));
    }
    void Add(const std::wstring& name, std::int32_t slot) { m_Slots.try_emplace(Key(name), Entry{slot, name}); }
    std::int32_t Find(const std::wstring& name) const {
        const auto found = m_Slots.find(Key(name));
        return found == m_Slots.end() ? kNone : found->second.slot;
    }
    const std::wstring& NameAt(const std::wstring& name) const { return m_Slots.at(Key(name)).name; }

private:
    struct Entry {
        std::int32_t slot;
        std::wstring name;
    };
    std::unordered_map<std::wstring, Entry> m_Slots;
};

// What became of a record whose name was settled.
struct Settled {
    std::int32_t choice = kAutoRename;  // kAutoRename: the record goes in under its (new) name
    std::int32_t existing = kNone;      // the record it clashed with, for the other two choices
};

// Where each of the file's records goes: appended after the scene's own, or onto a record the
// scene holds (or one appended before it in the same load).
struct Placement {
    std::vector<std::int32_t> map;                  // file index to scene index
    std::vector<std::int32_t> appended;             // file indices, in the order they are appended
    std::map<std::int32_t, std::int32_t> replaced;  // scene index to the file index that replaces it
    std::int32_t before = 0;                        // the scene's count before the load

    explicit Placement(std::size_t fileCount, std::size_t sceneCount)
        : map(fileCount, kNone), before(static_cast<std::int32_t>(sceneCount)) {}
    std::int32_t Append(std::int32_t file) {
        const std::int32_t slot = before + static_cast<std::int32_t>(appended.size());
        appended.push_back(file);
        return map[static_cast<std::size_t>(file)] = slot;
    }
    void Replace(std::int32_t slot, std::int32_t file) {
        map[static_cast<std::size_t>(file)] = slot;
        if (slot >= before)
            appended[static_cast<std::size_t>(slot - before)] = file;
        else
            replaced[slot] = file;
    }
};

class ObjectMerge {
public:
    ObjectMerge(Project::zeProject& project, SceneRecord& scene, ObjectFileContents& contents, zeIFileManager& files,
                const std::wstring& path, bool withItems)
        : m_Project(project),
          m_Scene(scene),
          m_File(contents),
          m_Files(files),
          m_Path(path),
          m_WithItems(withItems),
          m_Emitters(contents.emitters.size(), scene.emitterDescriptions.size()),
          m_Textures(contents.textures.size(), scene.textures.size()),
          m_Meshes(contents.meshDescs.size(), scene.meshDescs.size()),
          m_Items(contents.items.size(), scene.items.size()) {}

    // Settles every name and path; the scene is not changed.
    void Plan() {
        PlanEmitters();
        PlanTextures();
        PlanMeshes();
        if (m_WithItems)
            for (std::size_t i = 0; i < m_File.items.size(); ++i) m_Items.Append(static_cast<std::int32_t>(i));
        RenumberFileRecords();
    }

    // Whether, once merged, a new description would reach itself through its children: building
    // its objects would never end.
    bool ChildrenGoRound() const {
        const auto count = static_cast<std::size_t>(m_Meshes.before) + m_Meshes.appended.size();
        const auto childrenOf = [&](std::size_t slot) -> const std::vector<std::int32_t>& {
            if (slot >= static_cast<std::size_t>(m_Meshes.before))
                return FileDesc(m_Meshes.appended[slot - static_cast<std::size_t>(m_Meshes.before)]).m_ChildList;
            if (const auto replaced = m_Meshes.replaced.find(static_cast<std::int32_t>(slot));
                replaced != m_Meshes.replaced.end())
                return FileDesc(replaced->second).m_ChildList;
            static const std::vector<std::int32_t> kNoChildren;
            const MeshDesc* desc = m_Scene.meshDescs[slot];
            return desc ? desc->m_ChildList : kNoChildren;
        };
        enum : std::uint8_t { kUnseen, kOnPath, kDone };
        std::vector<std::uint8_t> state(count, kUnseen);
        std::vector<std::int32_t> starts;
        for (const auto& [slot, file] : m_Meshes.replaced) starts.push_back(slot);
        for (std::size_t k = 0; k < m_Meshes.appended.size(); ++k)
            starts.push_back(m_Meshes.before + static_cast<std::int32_t>(k));
        // Depth first without recursion: each entry is a slot and how many of its children are done.
        std::vector<std::pair<std::size_t, std::size_t>> path;
        for (const std::int32_t start : starts) {
            if (state[static_cast<std::size_t>(start)] != kUnseen) continue;
            path.emplace_back(static_cast<std::size_t>(start), 0);
            state[static_cast<std::size_t>(start)] = kOnPath;
            while (!path.empty()) {
                auto& [slot, next] = path.back();
                const std::vector<std::int32_t>& children = childrenOf(slot);
                if (next == children.size()) {
                    state[slot] = kDone;
                    path.pop_back();
                    continue;
                }
                const std::int32_t child = children[next++];
                if (child < 0 || static_cast<std::size_t>(child) >= count) continue;
                const auto c = static_cast<std::size_t>(child);
                if (state[c] == kOnPath) return true;
                if (state[c] == kDone) continue;
                state[c] = kOnPath;
                path.emplace_back(c, 0);
            }
        }
        return false;
    }

    void Commit(const ObjectFileOutputs& outputs) {
        CommitEmitters();
        CommitTextures();
        CommitMeshes(outputs);
        for (const std::int32_t file : m_Items.appended)
            m_Scene.items.push_back(m_File.items[static_cast<std::size_t>(file)].release());
        m_Scene.GatherSelectedItems();
        if (outputs.trainSettings && m_File.hasTrainBlock) HandOverTrain(*outputs.trainSettings);
        if (outputs.stationPosition && m_File.hasStation) *outputs.stationPosition = m_File.station;
    }

    // The new descriptions' entities, the new items' objects, and again the objects of the items
    // whose description was replaced.
    void Populate(zeIWorld* world) {
        SPT::zeIQuadTree* tree = SPT::FindSceneQuadTree();
        auto* events = dynamic_cast<zeIEventManager*>(world);
        zeITerrain* terrain = Terrain::FindSceneTerrain();
        for (const auto& [slot, desc] : m_NewDescs) m_Project.PopulateScenery(world, &m_Scene, desc, slot);
        const auto place = [&](SceneItem* item) {
            const std::int32_t index = item->m_MeshDescIndex;
            if (index < 0 || index >= m_Scene.GetMeshDescCount()) return;
            m_Project.PopulateThemeScenery(events, m_Scene.meshDescs[static_cast<std::size_t>(index)], item, &m_Scene,
                                           tree, item->m_Objects.get(), terrain, 0, 0, nullptr, nullptr, 0);
        };
        for (const std::int32_t file : m_Items.appended)
            place(m_Scene.items[static_cast<std::size_t>(m_Items.map[static_cast<std::size_t>(file)])]);
        for (SceneItem* item : m_Rebuild) place(item);
        if (events) events->Dispatch(ZE_EVENT_HOUSEKEEPING);
    }

private:
    // The answer to a clash of `kind`: the remembered one while "Repeat for all conflicts" holds,
    // else the dialog's, whose repeat box sets the memory. Without a dialog the name is renamed.
    const NameConflictAnswer& Ask(std::int32_t kind, const std::wstring& existing, const std::wstring& incoming) {
        NameConflictAnswer& answer = g_NameConflictAnswers[static_cast<std::size_t>(kind)];
        std::uint8_t& repeat = m_Project.ConflictRepeat()[static_cast<std::size_t>(kind)];
        if (repeat) return answer;
        answer = NameConflictAnswer{};
        answer.existingName = existing;
        answer.newName = incoming;
        m_Project.GetNameConflict()(kind);
        if (answer.repeat) repeat = 1;
        return answer;
    }

    // Settles `name` against the index: renamed until it is free, or the clash's choice. Renames
    // cut the base so that the number fits the 50-unit field.
    Settled Settle(std::int32_t kind, std::wstring& name, const NameIndex& names, std::int32_t (*next)()) {
        for (;;) {
            const std::int32_t existing = names.Find(name);
            if (existing == kNone) return {};
            const NameConflictAnswer& answer = Ask(kind, names.NameAt(name), name);
            const bool remembered = m_Project.ConflictRepeat()[static_cast<std::size_t>(kind)] != 0;
            switch (answer.choice) {
                case kDeleteExisting:
                case kSkipNew: return {answer.choice, existing};
                case kManualRename: {
                    std::wstring typed = answer.newName.substr(0, kNameUnits - 1);
                    // A remembered name serves once; after that the clash is renamed.
                    if (remembered && (typed.empty() || names.Find(typed) != kNone)) break;
                    if (!typed.empty()) name = std::move(typed);
                    continue;
                }
                default: break;
            }
            const std::wstring base = name;
            do {
                name = NumberedName(base, next(), kNameUnits);
            } while (names.Find(name) != kNone);
            return {};
        }
    }

    void PlanEmitters() {
        NameIndex names(m_Scene.emitterDescriptions, [](const EmitterDescriptionRecord& r) { return r.m_Name; });
        for (std::size_t i = 0; i < m_File.emitters.size(); ++i) {
            const auto file = static_cast<std::int32_t>(i);
            EmitterDescriptionRecord& record = *m_File.emitters[i];
            const Settled settled = Settle(kEmitterConflict, record.m_Name, names, &NextEmitterRenameNumber);
            if (settled.choice == kDeleteExisting)
                m_Emitters.Replace(settled.existing, file);
            else if (settled.choice == kSkipNew)
                m_Emitters.map[i] = settled.existing;
            else
                names.Add(record.m_Name, m_Emitters.Append(file));
        }
    }

    void PlanTextures() {
        NameIndex paths(m_Scene.textures, [](const SceneTexture& t) { return t.m_Path; });
        for (std::size_t i = 0; i < m_File.textures.size(); ++i) {
            SceneTexture& entry = *m_File.textures[i].entry;
            if (Key(entry.m_Path).find(L".dds") == std::wstring::npos) {
                const std::wstring dds = sys::os::DdsSibling(entry.m_Path);
                if (dds != entry.m_Path && m_Files.Exists(dds)) entry.m_Path = dds;
            }
            if (const std::int32_t existing = paths.Find(entry.m_Path); existing != kNone) {
                m_Textures.map[i] = existing;
                continue;
            }
            const std::wstring asWritten = entry.m_Path;
            if (!m_Files.Exists(entry.m_Path)) {
                // A texture sent along with the object file lies beside it.
                const std::wstring beside = sys::os::DirectoryPart(m_Path) + sys::os::FileNamePart(entry.m_Path);
                if (m_Files.Exists(beside)) entry.m_Path = beside;
            }
            const std::int32_t slot = m_Textures.Append(static_cast<std::int32_t>(i));
            paths.Add(asWritten, slot);
            paths.Add(entry.m_Path, slot);
        }
    }

    void PlanMeshes() {
        NameIndex names(m_Scene.meshDescs, [](const MeshDesc& d) { return d.m_Name; });
        for (std::size_t i = 0; i < m_File.meshDescs.size(); ++i) {
            const auto file = static_cast<std::int32_t>(i);
            MeshDesc& desc = *m_File.meshDescs[i];
            if (Key(desc.m_Name).find(kNoPickMark) != std::wstring::npos) desc.m_Hidden = 1;
            const Settled settled = Settle(kMeshConflict, desc.m_Name, names, &NextMeshRenameNumber);
            if (settled.choice == kDeleteExisting)
                m_Meshes.Replace(settled.existing, file);
            else if (settled.choice == kSkipNew)
                m_Meshes.map[i] = settled.existing;
            else
                names.Add(desc.m_Name, m_Meshes.Append(file));
        }
    }

    // The file's records take the scene's numbers; what the maps do not hold becomes -1.
    void RenumberFileRecords() {
        const auto mesh = [&](std::int32_t& index) { index = MapIndex(m_Meshes.map, index); };
        for (auto& record : m_File.emitters) mesh(record->m_ParticleMesh);
        for (auto& desc : m_File.meshDescs) {
            mesh(desc->m_ParentIndex);
            for (std::int32_t& child : desc->m_ChildList) mesh(child);
            for (auto& pass : desc->m_RenderPasses)
                for (std::int32_t& texture : pass->m_Textures) texture = MapIndex(m_Textures.map, texture);
            for (auto& part : desc->m_PartList) {
                for (auto& attachment : part->m_EmitterList)
                    attachment->m_EmitterDescription = MapIndex(m_Emitters.map, attachment->m_EmitterDescription);
                for (auto& joint : part->m_JointList) {
                    mesh(joint->m_TargetDescription);
                    joint->m_TargetItem = MapIndex(m_Items.map, joint->m_TargetItem);
                }
            }
        }
        for (auto& item : m_File.items) mesh(item->m_MeshDescIndex);
    }

    void CommitEmitters() {
        for (const auto& [slot, file] : m_Emitters.replaced)
            *m_Scene.emitterDescriptions[static_cast<std::size_t>(slot)] =
                *m_File.emitters[static_cast<std::size_t>(file)];
        for (const std::int32_t file : m_Emitters.appended)
            m_Scene.emitterDescriptions.push_back(m_File.emitters[static_cast<std::size_t>(file)].release());
    }

    void CommitTextures() {
        for (const std::int32_t file : m_Textures.appended) {
            ObjectFileContents::Texture& texture = m_File.textures[static_cast<std::size_t>(file)];
            AppendLoadedTexture(m_Scene, texture.entry.release(), texture.embedded);
        }
    }

    void CommitMeshes(const ObjectFileOutputs& outputs) {
        for (const auto& [slot, file] : m_Meshes.replaced) {
            MeshDesc* existing = m_Scene.meshDescs[static_cast<std::size_t>(slot)];
            ReleaseEngineObjects(existing);
            // The record stays where it is, so whatever points at it stays valid; the new
            // description's contents take its place.
            *existing = std::move(*m_File.meshDescs[static_cast<std::size_t>(file)]);
            m_File.meshDescs[static_cast<std::size_t>(file)].reset();
            m_Taken[file] = existing;
        }
        for (const std::int32_t file : m_Meshes.appended) {
            m_Taken[file] = m_File.meshDescs[static_cast<std::size_t>(file)].release();
            m_Scene.meshDescs.push_back(m_Taken[file]);
        }
        // In the file's order, as the outputs list them.
        for (const auto& [file, desc] : m_Taken) {
            desc->m_Scene = &m_Scene;
            m_NewDescs.emplace_back(m_Meshes.map[static_cast<std::size_t>(file)], desc);
            if (outputs.meshList) outputs.meshList->push_back(desc);
            if (outputs.flags) outputs.flags->push_back(desc->m_Selected);
        }
    }

    const MeshDesc& FileDesc(std::int32_t file) const { return *m_File.meshDescs[static_cast<std::size_t>(file)]; }

    void ReleaseEngineObjects(MeshDesc* desc) {
        Project::ReleaseReplacedDescription(m_Scene, desc, m_Project.GetObjectList(), m_Rebuild);
    }

    void HandOverTrain(zeCoasterSettings& settings) {
        settings = std::move(m_File.train);
        MeshDesc** cars[] = {&settings.m_Car1Mesh, &settings.m_Car2Mesh, &settings.m_Car3Mesh};
        for (std::size_t c = 0; c < std::size(cars); ++c) {
            const std::int32_t slot = MapIndex(m_Meshes.map, m_File.trainCars[c]);
            *cars[c] = slot == kNone ? nullptr : m_Scene.meshDescs[static_cast<std::size_t>(slot)];
        }
    }

    Project::zeProject& m_Project;
    SceneRecord& m_Scene;
    ObjectFileContents& m_File;
    zeIFileManager& m_Files;
    const std::wstring& m_Path;
    const bool m_WithItems;
    Placement m_Emitters, m_Textures, m_Meshes, m_Items;
    std::map<std::int32_t, MeshDesc*> m_Taken;                   // file index to the description it became
    std::vector<std::pair<std::int32_t, MeshDesc*>> m_NewDescs;  // scene index and description
    std::vector<SceneItem*> m_Rebuild;
};

}  // namespace

int LoadObjectFileInto(Project::zeProject& project, zeIFileManager& files, const std::wstring& path, zeIWorld* world,
                       bool withItems, const ObjectFileOutputs& outputs) {
    if (outputs.stationPosition) *outputs.stationPosition = Vec3(0.0f, 0.0f, 0.0f);
    project.ConflictRepeat()[kMeshConflict] = 0;
    project.ConflictRepeat()[kEmitterConflict] = 0;
    SceneRecord* scene = project.GetFirstScene();
    if (!scene) return 0;

    std::vector<std::uint8_t> bytes;
    if (!ReadLibraryFile(files, path, bytes)) {
        ShowEngineError(L"The object file could not be read: " + path);
        return 0;
    }
    ObjectFileContents contents;
    std::wstring reason;
    if (!DecodeObjectFile(bytes, ObjectFileLayout::ForReading(path, outputs.trainSettings != nullptr), contents,
                          reason)) {
        if (!reason.empty()) ShowEngineError(L"The object file " + path + L" could not be read: " + reason);
        return 0;
    }

    ObjectMerge merge(project, *scene, contents, files, path, withItems);
    merge.Plan();
    if (merge.ChildrenGoRound()) {
        ShowEngineError(L"The object file " + path + L" could not be read: its descriptions are their own children");
        return 0;
    }
    merge.Commit(outputs);
    merge.Populate(world);
    return 1;
}

}  // namespace Zelta
