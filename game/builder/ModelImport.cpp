/*
 * Copies a loaded model into a scene's records. ModelImport::Import sets up a Conversion, whose
 * Run walks the frame tree from frame 0 and converts child frames before their parents, so that a
 * parent finds its children's descriptions ready to link. Each mesh becomes a description, a
 * further part of a merged one, or a detail level of its "lod1" partner, and m_Records keeps the
 * outcome per mesh. Once the tree is done, Place builds the descriptions and adds items for the
 * top-level ones. Train parts are neither linked nor placed; their kind and car number are read
 * from their names at the end.
 */
#include "game/builder/ModelImport.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

#include "engine/project/LibraryFile.h"
#include "engine/project/MaterialDescriptionRecord.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTexture.h"
#include "game/builder/SceneRecordBuilders.h"
#include "game/builder/ShaderPresetTable.h"
#include "game/core/CurrentScene.h"
#include "sys/gfx/Types.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/Text.h"

namespace {

using sys::gfx::MeshData;
using sys::gfx::SkinnedModel;
using sys::math::Mat4;
using Zelta::MeshDesc;
using Zelta::MeshPart;
using Zelta::SceneRecord;

// The longest name a description holds, one unit being left for the terminating null.
constexpr std::size_t kNameRoom = MeshDesc::kNameUnits - 1;

std::wstring Lower(const std::wstring& text) { return sys::os::AsciiLower(text); }
bool Contains(const std::wstring& text, const wchar_t* part) { return text.find(part) != std::wstring::npos; }
// Expects a lower-cased name. "lod1" does not count as a level here, because that mesh owns the
// description the other two are attached to.
bool IsLevel(const std::wstring& lower) { return Contains(lower, L"lod2") || Contains(lower, L"lod3"); }

// `path` with `letter` put before its last '.' (at the end when it has none).
std::wstring WithLetter(const std::wstring& path, wchar_t letter) {
    // A dot that stands before the last slash belongs to a folder and is ignored: "a.b\wall" with
    // N gives "a.b\wallN", while "wall.dds" gives "wallN.dds".
    const std::size_t dot = path.find_last_of(L'.');
    const std::size_t slash = path.find_last_of(L"\\/");
    std::wstring out = path;
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash))
        out.push_back(letter);
    else
        out.insert(dot, 1, letter);
    return out;
}

// Replaces the last extension, or appends one when the file name has none; as in WithLetter, a dot
// in a folder name does not count.
std::wstring WithExtension(const std::wstring& path, const wchar_t* extension) {
    const std::size_t dot = path.find_last_of(L'.');
    const std::size_t slash = path.find_last_of(L"\\/");
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return path + extension;
    return path.substr(0, dot) + extension;
}

// The part of a frame's matrix the records can take over: there is no rotation, and the
// description, part and item all get zero angles instead.
struct Decomposed {
    Zelta::Vec3 position{0, 0, 0};
    Zelta::Vec3 scale{1, 1, 1};
};

// Reads a row-vector matrix: the lengths of rows 0 to 2 are the scale, row 3 is the position. With
// `swap`, a position of (1, 2, 3) becomes (1, -3, 2).
Decomposed Decompose(const Mat4& m, bool swap) {
    Decomposed d;
    const auto length = [&](int row) {
        return std::sqrt(m.m[row][0] * m.m[row][0] + m.m[row][1] * m.m[row][1] + m.m[row][2] * m.m[row][2]);
    };
    d.scale = {length(0), length(1), length(2)};
    d.position = swap ? Zelta::Vec3{m.m[3][0], -m.m[3][2], m.m[3][1]} : Zelta::Vec3{m.m[3][0], m.m[3][1], m.m[3][2]};
    return d;
}

// One mesh of the model during an import.
struct Record {
    // Set as soon as the mesh is reached, even if the user then skips it, so a loaded record can
    // still have a null desc.
    bool loaded = false;
    std::wstring name;
    MeshPart::Geometry pending;  // a "lod2"/"lod3" level whose "lod1" partner is not converted yet
    std::int32_t descIndex = -1;
    // Null for skipped meshes and for detail levels, which have no description of their own.
    // Merged meshes share the pointer of the record that created it.
    MeshDesc* desc = nullptr;
    MeshPart* part = nullptr;
    int frame = -1;
    std::int32_t diffuse = -1;  // -1 for meshes merged into another's description
};

// The state of a single import. It keeps references to the constructor's arguments, so those must
// outlive Run, and the tables below are filled for one pass only.
class Conversion {
public:
    Conversion(const ModelImport& owner, const ShaderPresetTable& presets, IModelImportHost& host,
               const std::wstring& dataRoot, const SkinnedModel& model, const std::wstring& folder,
               std::int32_t sceneIndex, SceneRecord& scene, const ModelImportOptions& options, bool trainPart,
               ModelImportResult& result)
        : m_Owner(owner),
          m_Presets(presets),
          m_Host(host),
          m_DataRoot(dataRoot),
          m_Model(model),
          m_Folder(folder),
          m_SceneIndex(sceneIndex),
          m_Scene(scene),
          m_Options(options),
          m_Train(trainPart),
          m_Result(result),
          m_Records(model.meshes.size()),
          m_Children(model.frames.size()) {
        // Only a parent with a lower index than its child is accepted. That rules out cycles, so
        // the recursion in ImportScene ends.
        for (std::size_t f = 0; f < model.frames.size(); ++f) {
            const int parent = model.frames[f].parent;
            if (parent >= 0 && static_cast<std::size_t>(parent) < f) m_Children[parent].push_back(static_cast<int>(f));
        }
        // try_emplace keeps the first of several equal names, so a conflict is settled against the
        // lowest index. Null slots are passed over.
        for (std::int32_t i = 0; i < scene.GetMeshDescCount(); ++i)
            if (scene.meshDescs[i]) m_Names.try_emplace(Lower(scene.meshDescs[i]->m_Name), i);
        for (std::size_t t = 0; t < scene.textures.size(); ++t)
            if (scene.textures[t]) m_Textures.try_emplace(Lower(scene.textures[t]->m_Path), static_cast<std::int32_t>(t));
    }

    // Placement waits for the whole tree, since a description's parent is known only after the
    // frame above it has been converted. The face warning is shown once, with the total of all
    // converted meshes.
    void Run() {
        if (!m_Model.frames.empty()) ImportScene(0, -1, Mat4());
        Place();
        if (m_Result.nonTriangleFaces > 0) {
            sys::os::ShowError(L"Must be 3 indices per face", L"Zelta Error");
            m_Host.Log("Faces without 3 indices: " + std::to_string(m_Result.nonTriangleFaces));
        }
    }

private:
    // `parent` is the frame above if that frame has meshes to convert, else -1. A call with -1
    // clears m_Abort, so a skipped object stops only the group of mesh frames it belongs to.
    void ImportScene(int frame, int parent, const Mat4& matrix) {
        if (parent < 0) m_Abort = false;
        if (m_Abort) return;
        const sys::gfx::ModelFrame& node = m_Model.frames[static_cast<std::size_t>(frame)];
        // The meshes of a frame named "sketchup" are ignored, but its children are still imported,
        // as top-level objects.
        const bool sketchup = Lower(node.name) == L"sketchup";
        const bool hasMeshes = !node.meshes.empty() && !sketchup;
        const Mat4 world = node.transform * matrix;  // node, then its ancestors
        for (const int child : m_Children[static_cast<std::size_t>(frame)])
            ImportScene(child, hasMeshes ? frame : -1, world);
        // m_Abort may have been set by a child just visited; the parent's own meshes are then left
        // out too.
        if (!hasMeshes || m_Abort) return;

        std::vector<std::uint32_t> converted;
        for (const std::uint32_t mesh : node.meshes) {
            if (mesh >= m_Records.size()) continue;
            // A skip ends the frame: its remaining meshes are not converted and its children are
            // not linked.
            if (!ConvertMesh(frame, parent, mesh, world)) return;
            converted.push_back(mesh);
        }
        if (!m_Train) LinkChildren(frame, converted);
    }

    // False when the user skips the object.
    bool ConvertMesh(int frame, int parent, std::uint32_t mesh, const Mat4& world) {
        // Both `frame` and `mesh` must be valid indices; ImportScene checks the mesh number before
        // the call. Detail levels return early, before any texture or description is made.
        const sys::gfx::ModelFrame& node = m_Model.frames[static_cast<std::size_t>(frame)];
        Record& record = m_Records[mesh];
        record.loaded = true;
        record.name = node.name;
        record.frame = frame;
        // The shortened name is for the description; level matching uses the full frame name, so a
        // "lod" tag beyond the limit is still found.
        std::wstring name = node.name.substr(0, kNameRoom);
        const std::wstring lower = Lower(node.name);
        const bool level = IsLevel(lower);

        std::int32_t replace = -1;
        // Levels create no description, so their names cannot conflict. For other meshes the loop
        // ends with a free name, with `replace` set to the slot to take over, or with a skip.
        if (!level) {
            for (;;) {
                const auto found = m_Names.find(Lower(name));
                if (found == m_Names.end()) break;
                // An answer given with `repeat` settles later conflicts without asking again.
                if (!m_Repeat) {
                    m_Answer = m_Host.AskConflict(name);
                    if (m_Answer.repeat) m_Repeat = true;
                }
                if (m_Answer.choice == ModelImportConflict::kDeleteExisting) {
                    replace = found->second;
                    break;
                }
                if (m_Answer.choice == ModelImportConflict::kSkipNew) {
                    // Skipping a child also drops the siblings still to come and the parent's own
                    // meshes. An object without a mesh parent is skipped alone.
                    if (parent >= 0) m_Abort = true;
                    return false;
                }
                if (m_Answer.choice == ModelImportConflict::kManualRename) {
                    // A typed name fits one object only, so the next conflict must ask again. The
                    // typed name goes round the loop because it may be taken as well.
                    m_Repeat = false;
                    std::wstring typed = m_Answer.newName.substr(0, kNameRoom);
                    // A name that changes nothing would be asked about forever: it is renamed.
                    if (!typed.empty() && Lower(typed) != Lower(name)) {
                        name = std::move(typed);
                        continue;
                    }
                }
                // The counter never repeats, so this ends.
                const std::wstring base = name;
                do {
                    name = Zelta::NumberedName(base, Zelta::NextMeshRenameNumber(), MeshDesc::kNameUnits);
                } while (m_Names.count(Lower(name)));
                break;
            }
        }

        MeshPart::Geometry geometry = Convert(m_Model.meshes[mesh], world);

        if (level) {
            std::wstring partner = lower;
            // find returns npos, the largest value, for a missing tag, so the minimum is the tag
            // that is present. "wall_lod3" gives slot 2 and the partner "wall_lod1".
            const std::size_t at = std::min(partner.find(L"lod2"), partner.find(L"lod3"));
            const std::size_t slot = partner.compare(at, 4, L"lod2") == 0 ? 1 : 2;
            partner.replace(at, 4, L"lod1");
            const auto found = m_Lod1.find(partner);
            // The "lod1" mesh may come before or after its levels. If it is already converted the
            // geometry goes straight into its part, where the first one to fill a slot wins;
            // otherwise it waits in m_Pending.
            if (found != m_Lod1.end() && m_Records[found->second].part) {
                MeshPart::Geometry& target = m_Records[found->second].part->m_Levels[slot];
                if (target.vertices.empty()) target = std::move(geometry);
            } else {
                record.pending = std::move(geometry);
                m_Pending[lower] = mesh;
            }
            return true;
        }

        // Textures.
        const sys::gfx::MeshMaterial* material =
            m_Model.meshes[mesh].mesh.materials.empty() ? nullptr : &m_Model.meshes[mesh].mesh.materials[0];
        const std::array<std::wstring, 4> paths = m_Owner.TexturePaths(
            material ? material->textureFileName : std::wstring(), material ? material->normalMapFileName : std::wstring(),
            m_Folder);
        std::array<std::int32_t, 4> textures{-1, -1, -1, -1};
        for (std::size_t s = 0; s < paths.size(); ++s)
            if (!paths[s].empty()) textures[s] = Texture(paths[s]);

        // The description.
        MeshDesc* desc = nullptr;
        std::int32_t descIndex = -1;
        // Merging goes by the scene index of the diffuse texture alone: normal map, mask and name
        // of a later mesh play no part in the choice.
        const auto merged = m_Options.Merge() ? m_ByDiffuse.find(textures[0]) : m_ByDiffuse.end();
        if (merged != m_ByDiffuse.end()) {
            const Record& owner = m_Records[merged->second];
            descIndex = owner.descIndex;
            desc = owner.desc;
            m_Scene.SetCurrentMeshDesc(descIndex);
            AddMeshPart(m_SceneIndex, descIndex, ModelImport::kPartFile);
        } else {
            AddMeshDescription(m_Presets, m_SceneIndex, name.c_str(), textures[0], textures[1], textures[2], textures[3],
                               ModelImport::kPartFile);
            // Relies on AddMeshDescription appending at the end of the scene's list.
            descIndex = m_Scene.GetMeshDescCount() - 1;
            desc = m_Scene.meshDescs.back();
            // A mask texture needs a render pass that uses it, so the first pass is switched to
            // the mask preset.
            if (textures[3] != -1 && !desc->m_RenderPasses.empty())
                SetRenderPassMaterial(*desc->m_RenderPasses[0], ModelImport::kMaskPreset, m_Presets, 0);
            if (replace >= 0) {
                // Replace frees the new record after moving its contents into the old slot, so
                // `desc` has to be read again from the list.
                descIndex = Replace(replace, desc);
                desc = m_Scene.meshDescs[static_cast<std::size_t>(descIndex)];
            }
            // Registers the name actually stored, so that later meshes of this same model conflict
            // with it too.
            m_Names[Lower(desc->m_Name)] = descIndex;
            record.diffuse = textures[0];
            if (m_Options.Merge()) m_ByDiffuse.try_emplace(textures[0], mesh);
        }
        // Both branches must have left the new part at the back of the list.
        MeshPart* part = desc->m_PartList.back().get();
        part->m_Rotation = {0, 0, 0};
        part->m_Levels[0] = std::move(geometry);
        record.descIndex = descIndex;
        record.desc = desc;
        record.part = part;

        if (Contains(lower, L"lod1")) {
            m_Lod1[lower] = mesh;
            // Collects levels that were converted earlier and are waiting for this mesh;
            // "wall_lod1" looks for "wall_lod2" and "wall_lod3".
            for (std::size_t slot = 1; slot <= 2; ++slot) {
                std::wstring partner = lower;
                partner.replace(partner.find(L"lod1"), 4, slot == 1 ? L"lod2" : L"lod3");
                const auto found = m_Pending.find(partner);
                if (found == m_Pending.end()) continue;
                MeshPart::Geometry& source = m_Records[found->second].pending;
                if (part->m_Levels[slot].vertices.empty()) part->m_Levels[slot] = std::move(source);
                source = {};
                m_Pending.erase(found);
            }
        }

        // Placement inside the object.
        const Decomposed d = Decompose(node.transform, m_Options.SwapYZ());
        if (merged == m_ByDiffuse.end()) {
            // Pre-transformed vertices already contain the frame matrices, so placing the object
            // by them again would apply them twice.
            if (m_Options.PreTransform()) {
                desc->m_Placement912 = {Zelta::Vec3{0, 0, 0}, Zelta::Vec3{1, 1, 1}, Zelta::Vec3{0, 0, 0}};
            } else if (!m_Options.Merge() || m_Train) {
                desc->m_Placement912 = {d.position, d.scale, Zelta::Vec3{0, 0, 0}};
            } else {
                desc->m_Placement912 = {Zelta::Vec3{0, 0, 0}, Zelta::Vec3{1, 1, 1}, Zelta::Vec3{0, 0, 0}};
            }
        }
        // Meshes merged into one description can stand in different places, so position and scale
        // go on the part.
        if (!m_Options.PreTransform() && m_Options.Merge() && !m_Train) {
            part->m_Offset = d.position;
            part->m_Scale = d.scale;
        }
        if (m_Train && merged == m_ByDiffuse.end()) m_Result.trainDescriptions.push_back(desc);
        return true;
    }

    // The geometry of one mesh in the engine's vertex, in the description's space.
    MeshPart::Geometry Convert(const sys::gfx::SkinnedMesh& source, const Mat4& world) {
        // With pre-transform the vertices pass through `world`. Without it they only change axes,
        // (1, 2, 3) becoming (1, -3, 2), whatever the swap option says.
        const MeshData& mesh = source.mesh;
        m_Result.nonTriangleFaces += source.nonTriangleFaces;
        const bool pre = m_Options.PreTransform();
        const bool normals = mesh.layout.Find(sys::gfx::D3DDECLUSAGE_NORMAL) != nullptr;
        const bool uv = mesh.layout.Find(sys::gfx::D3DDECLUSAGE_TEXCOORD) != nullptr;
        const bool frame = mesh.layout.Find(sys::gfx::D3DDECLUSAGE_TANGENT) != nullptr &&
                           mesh.layout.Find(sys::gfx::D3DDECLUSAGE_BINORMAL) != nullptr;
        const auto swizzle = [](const sys::math::Vec4& v) { return Zelta::Vec3{v.x, -v.z, v.y}; };
        const auto direction = [&](const sys::math::Vec4& v) {
            // Directions must not pick up the matrix's translation, hence a different transform
            // from the one for positions.
            if (!pre) return swizzle(v);
            sys::math::Vec3 out;
            sys::math::Vec3TransformNormal(&out, sys::math::Vec3(v.x, v.y, v.z), world);
            return Zelta::Vec3{out.x, out.y, out.z};
        };
        MeshPart::Geometry g;
        g.vertices.resize(mesh.vertexCount);
        for (std::uint32_t v = 0; v < mesh.vertexCount; ++v) {
            Zelta::Mesh::zeMeshVertex& out = g.vertices[v];
            const sys::math::Vec4 p = mesh.Get(v, sys::gfx::D3DDECLUSAGE_POSITION);
            if (pre) {
                sys::math::Vec3 q;
                sys::math::Vec3TransformCoord(&q, sys::math::Vec3(p.x, p.y, p.z), world);
                out.position = {q.x, q.y, q.z};
            } else {
                out.position = swizzle(p);
            }
            // The two unit options are independent and add up: with both set, 24 becomes 2 and
            // then 1.524.
            if (m_Options.InchesToFeet())
                out.position = {out.position.x / 12.0f, out.position.y / 12.0f, out.position.z / 12.0f};
            if (m_Options.TwoMetreToTenFeet())
                out.position = {out.position.x * 0.762f, out.position.y * 0.762f, out.position.z * 0.762f};
            out.normal = normals ? direction(mesh.Get(v, sys::gfx::D3DDECLUSAGE_NORMAL)) : Zelta::Vec3{0, 1, 0};
            if (uv) {
                const sys::math::Vec4 t = mesh.Get(v, sys::gfx::D3DDECLUSAGE_TEXCOORD);
                out.u = t.x;
                out.v = -t.y;
            }
            // Tangent and binormal are copied only as a pair; a mesh with just one of them leaves
            // both at the vertex's defaults.
            if (frame) {
                out.tangent = direction(mesh.Get(v, sys::gfx::D3DDECLUSAGE_TANGENT));
                out.binormal = direction(mesh.Get(v, sys::gfx::D3DDECLUSAGE_BINORMAL));
            }
        }
        // An index beyond the vertices is redirected to vertex 0, so with 100 vertices index 120
        // becomes 0 and no triangle reads past the array.
        g.indices = mesh.indices;
        for (std::uint16_t& index : g.indices)
            if (index >= mesh.vertexCount) index = 0;
        g.inMemory = g.vertices.empty() ? 0 : 1;
        return g;
    }

    // Looks the texture up by the path form the scene stores, ignoring case, so a file is added
    // once however many meshes use it. Returns -1 when adding fails; that is not remembered, and
    // the next mesh tries again.
    std::int32_t Texture(const std::wstring& path) {
        const std::wstring key = Lower(SceneTexturePath(path, m_DataRoot));
        if (const auto found = m_Textures.find(key); found != m_Textures.end()) return found->second;
        const std::int32_t index = AddSceneTexture(path, m_SceneIndex, m_DataRoot);
        if (index < 0) return -1;
        m_Textures.emplace(key, index);
        m_Host.TextureAdded(m_Scene, index);
        return index;
    }

    // "Delete Existing": the new description takes the old one's slot, so what refers to that
    // slot (items, children, links) now shows the new one.
    std::int32_t Replace(std::int32_t slot, MeshDesc* fresh) {
        // `fresh` must be the last description of the scene, because pop_back is what takes it off
        // the list. The old record keeps its address and index, so no other index shifts.
        MeshDesc* existing = m_Scene.meshDescs[static_cast<std::size_t>(slot)];
        // Release and name removal come first, since both need the old contents that the move
        // overwrites.
        m_Host.ReleaseDescription(m_Scene, *existing);
        m_Names.erase(Lower(existing->m_Name));
        // Links belong to the slot rather than to the contents, so they are saved here and put
        // back after the move.
        const std::int32_t parentIndex = existing->m_ParentIndex;
        std::vector<std::int32_t> children = std::move(existing->m_ChildList);
        *existing = std::move(*fresh);
        existing->m_Id = slot;
        existing->m_ParentIndex = parentIndex;
        existing->m_ChildList = std::move(children);
        m_Scene.meshDescs.pop_back();
        FreeMeshDesc(fresh);
        m_Scene.SetCurrentMeshDesc(slot);
        m_Host.DescriptionReplaced(m_Scene, slot);
        return slot;
    }

    void LinkChildren(int frame, const std::vector<std::uint32_t>& converted) {
        if (converted.empty()) return;
        // The frame's first converted mesh becomes the parent of all children. If it is a detail
        // level it has no description, and nothing is linked.
        const Record& self = m_Records[converted.front()];
        if (!self.desc) return;
        for (const int child : m_Children[static_cast<std::size_t>(frame)]) {
            for (const std::uint32_t mesh : m_Model.frames[static_cast<std::size_t>(child)].meshes) {
                if (mesh >= m_Records.size()) continue;
                const Record& record = m_Records[mesh];
                if (!record.loaded || IsLevel(Lower(record.name))) continue;
                // A merged mesh is passed over because its description is linked through the
                // record that created it. Without merging, a missing description is unexpected: a
                // skipped child sets m_Abort, and its parent then never gets here.
                if (!record.desc || record.diffuse == -1) {
                    if (!m_Options.Merge() && !record.desc)
                        sys::os::ShowError(L"This should not happen in importer 2", L"Zelta Error");
                    continue;
                }
                // Keeps a description from becoming its own child or getting a second parent.
                if (record.desc == self.desc || record.desc->m_ParentIndex != -1) continue;
                self.desc->m_ChildList.push_back(record.descIndex);
                record.desc->m_ParentIndex = self.descIndex;
            }
        }
    }

    void Place() {
        if (!m_Train) m_Host.ClearPlacementSelection();
        for (const Record& record : m_Records) {
            // Merged meshes have diffuse -1, so a shared description is not built and placed again
            // for each of its parts.
            if (!record.loaded || !record.desc || record.frame < 0 || record.diffuse == -1) continue;
            m_Host.BuildDescription(m_Scene, record.descIndex);
            // Children are built but get no item of their own; they belong to their parent's
            // description.
            if (m_Train || record.desc->m_ParentIndex != -1) continue;
            const Decomposed d = Decompose(m_Model.frames[static_cast<std::size_t>(record.frame)].transform,
                                           m_Options.SwapYZ());
            auto* item = new Zelta::SceneItem();
            item->m_Kind = Zelta::SceneItem::kPlaced;
            // The number is the item count before adding: "Wall" in a scene of 5 items becomes
            // "Wall #5".
            item->m_Name = sys::os::FormatW(L"%s #%d", record.desc->m_Name, m_Scene.GetItemCount())
                               .substr(0, Zelta::SceneItem::kNameUnits - 1);
            item->m_Position = m_Options.PreTransform() ? Zelta::Vec3{0, 0, 0} : d.position;
            item->m_Scale = m_Options.PreTransform() ? Zelta::Vec3{1, 1, 1} : d.scale;
            item->m_Rotation = {0, 0, 0};
            item->m_MeshDescId = record.desc->m_Id;
            item->m_MeshDescIndex = record.descIndex;
            // Taken before push_back, so it is the position the new item is about to get.
            const std::int32_t index = m_Scene.GetItemCount();
            m_Scene.items.push_back(item);
            m_Scene.SetItemSelected(*item, 1);
            m_Host.CreateItemObjects(m_Scene, index);
            m_Host.AddToPlacementSelection(index);
            m_Result.placedItems.push_back(index);
        }
    }

    const ModelImport& m_Owner;
    const ShaderPresetTable& m_Presets;
    IModelImportHost& m_Host;
    const std::wstring& m_DataRoot;
    const SkinnedModel& m_Model;
    const std::wstring& m_Folder;
    const std::int32_t m_SceneIndex;
    SceneRecord& m_Scene;
    const ModelImportOptions& m_Options;
    const bool m_Train;
    ModelImportResult& m_Result;

    // Indexed by the model's mesh number and sized once, so references into it stay valid
    // throughout the import.
    std::vector<Record> m_Records;
    // For each frame, the indices of its direct children.
    std::vector<std::vector<int>> m_Children;
    std::unordered_map<std::wstring, std::int32_t> m_Names;     // lower-cased description name to index
    std::unordered_map<std::wstring, std::int32_t> m_Textures;  // lower-cased stored path to index
    std::unordered_map<std::int32_t, std::uint32_t> m_ByDiffuse;  // diffuse texture to the record that owns it
    std::unordered_map<std::wstring, std::uint32_t> m_Lod1;       // lower-cased "lod1" name to its record
    std::unordered_map<std::wstring, std::uint32_t> m_Pending;    // lower-cased level name to its record
    // The last conflict answer, reused while m_Repeat is set.
    ModelImportConflict m_Answer;
    bool m_Repeat = false;
    bool m_Abort = false;
};

}  // namespace

// A missing scene returns before `result` is reset, so the caller's old result is then left as it
// was. Tags are applied after Run, which fills the list of train descriptions.
bool ModelImport::Import(const SkinnedModel& model, const std::wstring& folder, std::int32_t sceneIndex,
                         const ModelImportOptions& options, bool trainPart, ModelImportResult& result) {
    SceneRecord* scene = SceneAt(sceneIndex);
    if (!scene) return false;
    result = ModelImportResult{};
    Conversion(*this, m_Presets, m_Host, m_DataRoot, model, folder, sceneIndex, *scene, options, trainPart, result)
        .Run();
    if (trainPart) ApplyTrainPartTags(result.trainDescriptions);
    return true;
}

// Picks the wanted file names first, then looks for each in the model's folder. Slot 2 stays
// empty.
std::array<std::wstring, 4> ModelImport::TexturePaths(const std::wstring& diffuseAsWritten,
                                                       const std::wstring& normalAsWritten,
                                                       const std::wstring& folder) const {
    // Lower-cases the path and keeps it if it contains a listed extension; otherwise "wall.tif"
    // and "wall" both become "wall.dds".
    const auto known = [](std::wstring path) {
        path = Lower(path);
        for (const wchar_t* extension : {L".bmp", L".dds", L".jpg", L".png", L".ppm", L".tga"})
            if (Contains(path, extension)) return path;
        return WithExtension(path, L".dds");
    };
    const std::wstring diffuse = diffuseAsWritten.empty() ? std::wstring() : known(diffuseAsWritten);
    std::array<std::wstring, 4> wanted;
    wanted[0] = diffuse.empty() ? std::wstring(kWhite) : diffuse;
    // A written normal map comes first; without one the name is derived from the diffuse map,
    // "brick.jpg" giving "brickN.jpg". The mask is sought the same way as "brickM.jpg".
    wanted[1] = !normalAsWritten.empty() ? known(normalAsWritten)
                : !diffuse.empty()       ? WithLetter(diffuse, L'N')
                                         : std::wstring(kBlankNormal);
    if (!diffuse.empty()) wanted[3] = WithLetter(diffuse, L'M');

    std::wstring base = folder;
    while (!base.empty() && (base.back() == L'\\' || base.back() == L'/')) base.pop_back();
    std::array<std::wstring, 4> out;
    for (const std::size_t slot : {0u, 1u, 3u}) {
        if (wanted[slot].empty()) continue;
        std::wstring path = wanted[slot];
        std::replace(path.begin(), path.end(), L'/', L'\\');
        const std::size_t slash = path.find_last_of(L'\\');
        // Only the file name survives: "c:/art/brick.jpg" with the folder "Models\Tree\" becomes
        // "Models\Tree\brick.jpg". If that does not exist, "brick.dds" is tried beside it.
        const std::wstring candidate = base + (slash == std::wstring::npos ? L"\\" + path : path.substr(slash));
        if (m_Host.FileExists(candidate))
            out[slot] = candidate;
        else if (const std::wstring dds = WithExtension(candidate, L".dds"); m_Host.FileExists(dds))
            out[slot] = dds;
        else if (slot != 3)
            out[slot] = kBlankNormal;
    }
    return out;
}

// A tag is prefix, one digit, suffix, and the first table row that matches wins. "Coach_ax2_c3_"
// contains "_ax2_" and "_c3_", so it gives kind 3 and car 3.
void ModelImport::TrainPartTags(const std::wstring& name, std::int32_t& kind, std::int32_t& car) {
    static constexpr struct {
        const wchar_t* prefix;
        const wchar_t* suffix;
        std::int32_t kind;
    } kTags[] = {
        {L"_f", L"_", 1},    {L"_fr", L"_", 1},   {L"_ax", L"_", 3},   {L"_axr", L"_", 3},  {L"_axl", L"_", 3},
        {L"_wt", L"_", 4},   {L"_wb", L"_", 5},   {L"_wo", L"_", 6},   {L"_wi", L"_", 7},   {L"_wor", L"_", 6},
        {L"_wir", L"_", 7},  {L"_wol", L"_", 7},  {L"_wil", L"_", 6},  {L"_s", L"_", 8},    {L"_sf", L"_", 8},
        {L"_seat", L"_", 9}, {L"_gs", L"_", 9},   {L"_seat", L"", 9},  {L"_st", L"_", 9},   {L"_gu", L"_", 10},
    };
    const std::wstring lower = Lower(name);
    // The car number is read only together with a kind tag: "coach_c2_" has none and stays at kind
    // 1, car 1.
    kind = 1;
    car = 1;
    for (const auto& tag : kTags)
        for (wchar_t digit = L'0'; digit <= L'9'; ++digit)
            if (Contains(lower, (std::wstring(tag.prefix) + digit + tag.suffix).c_str())) {
                kind = tag.kind;
                car = Contains(lower, L"_c2_") ? 2 : Contains(lower, L"_c3_") ? 3 : 1;
                return;
            }
}

// Null entries are skipped. A description without parts still gets its usage, but has nowhere to
// store kind and car; with several parts, only the first is marked.
void ModelImport::ApplyTrainPartTags(const std::vector<MeshDesc*>& descriptions) {
    for (MeshDesc* desc : descriptions) {
        if (!desc) continue;
        desc->m_Usage = 1;
        if (desc->m_PartList.empty()) continue;
        std::int32_t kind = 1, car = 1;
        TrainPartTags(desc->m_Name, kind, car);
        MeshPart& part = *desc->m_PartList.front();
        part.m_PartType = kind;
        part.m_CarNumber = car;
    }
}
