// Rebuilding a built piece after its shape, variant, style or path settings changed: a new loft,
// instance and record take the old ones' place, and what was spread along it is spread again.
#include <algorithm>
#include <numbers>

#include "engine/core/Entity.h"
#include "engine/core/Instance.h"
#include "engine/light/LightManager.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/MeshData.h"
#include "engine/mesh/MeshGroup.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/loft/Loft.h"
#include "engine/mesh/loft/LoftGroup.h"
#include "engine/framework/ControllerGlider.h"
#include "engine/particle/ParticleManager.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/PathSettings.h"
#include "engine/project/SceneRecord.h"
#include "engine/quadtree/QuadTree.h"
#include "engine/spline/Spline.h"
#include "game/track/Coaster.h"
#include "game/core/CurrentScene.h"
#include "game/bridge/EditorServices.h"
#include "game/core/Game.h"
#include "game/track/LoftEntity.h"
#include "game/track/LoftEntityPart.h"
#include "game/track/PathCrossSections.h"
#include "game/track/TrackLoftDesc.h"
#include "game/track/TrackPiece.h"
#include "game/track/TrackPieceEntity.h"
#include "game/track/TrackStyle.h"

namespace {

// Null covers -1, the loft type of a path, as well as a slot that is itself empty:
// CreateTrackStyles makes nine slots and fills only 0, 1, 6, 7 and 8.
const zeGame::zeTrackStyle* StyleAt(const std::vector<zeGame::zeTrackStyle*>& styles, std::int32_t style) {
    return style >= 0 && style < static_cast<std::int32_t>(styles.size()) ? styles[static_cast<std::size_t>(style)]
                                                                          : nullptr;
}

// The definitions a piece's entities were spread from: a path's first loft entity, else the
// style's list for its preset value; null when there is none to read.
const std::vector<zeGame::zeLoftEntityPart*>* Definitions(const zeGame::zeTrackPiece& piece,
                                                          const zeGame::zeTrackStyle* style, bool path,
                                                          std::int32_t preset) {
    // A path ignores style and preset. The list returned lives inside the piece's own loft entity,
    // so it must be used before that entity is deleted.
    if (path)
        return !piece.m_Loft.m_LoftEntities.empty() && piece.m_Loft.m_LoftEntities.front()
                   ? &piece.m_Loft.m_LoftEntities.front()->m_Parts
                   : nullptr;
    if (!style || preset < 0 || preset >= static_cast<std::int32_t>(style->m_EntityDefinitions.size())) return nullptr;
    return &style->m_EntityDefinitions[static_cast<std::size_t>(preset)];
}

}  // namespace

// One loft entity part per path object of the pane that names a mesh description of the current
// scene; the object's enlarge and turn flags are the low two bytes of its word at 24.
std::vector<zeGame::zeLoftEntityPart*> zeGame::PathObjectParts(const Zelta::zePathSettings* pane) {
    // The parts follow the order of the path objects, but a skipped object leaves no gap, so a
    // part's index can be lower than its object's. Both rebuild methods hand the new parts to a
    // zeLoftEntity.
    std::vector<zeGame::zeLoftEntityPart*> parts;
    const Zelta::SceneRecord* scene = CurrentScene();
    if (!pane || !scene) return parts;
    for (const Zelta::zeTrainFileItem& object : pane->m_PathObjects) {
        // An object not yet resolved to a description has nothing to spread.
        if (object.meshDescIndex < 0 || object.meshDescIndex >= scene->GetMeshDescCount()) continue;
        const Zelta::MeshDesc* desc = scene->meshDescs[static_cast<std::size_t>(object.meshDescIndex)];
        if (!desc) continue;
        const float s = object.enlarge ? 1.5f : 1.0f;
        const float turn = object.turn ? 2.0f * std::numbers::pi_v<float> : 0.0f;
        Zelta::MeshPart* first = desc->m_PartList.empty() ? nullptr : desc->m_PartList.front().get();
        parts.push_back(new zeGame::zeLoftEntityPart(
            desc->m_Mesh, Zelta::Vec3(object.offsetX, object.offsetY, object.offsetZ), Zelta::Vec3(1, 1, 1),
            Zelta::Vec3(s, s, s), Zelta::Vec3(0, 0, 0), Zelta::Vec3(turn, 0, 0), object.distance,
            object.origin, first, nullptr));
    }
    return parts;
}

// Tested before CreateEntityGroup in both rebuild methods. When it holds, the pieces still get
// their entity records, but nothing is spread into them.
bool zeGame::GliderSuppressesEntityGroups() const {
    return m_GliderControllerFlag && m_GliderController && m_GliderController->GetStraight();
}

// Entity e is paired with definition e, so the list must be the one the entities were spread from,
// in the same order. With a null or shorter list the nodes still leave the scene, but their
// instances are not deleted. The entity records themselves stay in the piece, emptied.
void zeGame::ReleaseTrackPieceEntities(zeTrackPiece& piece, const std::vector<zeLoftEntityPart*>* definitions) {
    auto* lights = Zelta::Light::zeLightManager::PeekInstance();
    for (std::size_t e = 0; e < piece.m_Entities.size(); ++e) {
        zeTrackPieceEntity* entity = piece.m_Entities[e];
        if (!entity) continue;
        auto* particles = Zelta::Particle::GetParticleManager();
        for (Zelta::Particle::zeIParticleEmitter* emitter : entity->m_List3)
            if (emitter && particles) particles->DestroyEmitter(emitter);
        entity->m_List3.clear();
        for (Zelta::Light::zeIPoint* light : entity->m_List2)
            if (light && lights) lights->DeletePoint(light, 0);
        entity->m_List2.clear();
        // The definition's m_Entity is the one asked to delete the instances that were spread from
        // it.
        Zelta::zeIEntity* owner =
            definitions && e < definitions->size() && (*definitions)[e] ? (*definitions)[e]->m_Entity : nullptr;
        for (Zelta::zeINode* node : entity->m_List1) {
            if (!node) continue;
            // The node leaves the scene before its instance is deleted, so the scene root is never
            // left holding a deleted node.
            if (m_SceneRoot) m_SceneRoot->RemoveNode(node);
            if (auto* instance = dynamic_cast<Zelta::zeIInstance*>(node); instance && owner)
                owner->DeleteInstance(instance);
        }
        entity->m_List1.clear();
    }
}

// Looks the definitions up by the loft type the piece was built with, where -1 means a path, and
// by the piece's own preset.
void zeGame::ReleaseTrackPieceEntities(zeTrackPiece& piece, std::int32_t loftType) {
    const bool path = loftType == -1;
    ReleaseTrackPieceEntities(piece, Definitions(piece, path ? nullptr : StyleAt(m_TrackStyles, loftType), path,
                                                 piece.m_Preset));
}

// Returns 1 on every way out, so the result does not tell whether anything was rebuilt. The early
// returns come before any teardown and leave the piece as it was. After a rebuild the old record
// is deleted and the caller's pointer is dead; the new record stands at the same position in the
// coaster's piece list.
int zeGame::RebuildTrackPiece(std::int32_t coasterIndex, std::int32_t preset, zeTrackPiece* piece, std::uint8_t hidden,
                              std::uint8_t alternate, std::int32_t style) {
    if (!piece || coasterIndex < 0 || coasterIndex >= static_cast<std::int32_t>(m_CoasterList.size()) ||
        !m_CoasterList[static_cast<std::size_t>(coasterIndex)])
        return 1;
    zeCoaster& coaster = *m_CoasterList[static_cast<std::size_t>(coasterIndex)];
    // `style` is the loft type the piece was built with: it tells what to tear down. The new loft
    // and entities follow the coaster's own loft type, which a Properties change has just set.
    const bool builtAsPath = style == -1;
    const zeTrackStyle* builtStyle = builtAsPath ? nullptr : StyleAt(m_TrackStyles, style);
    const bool path = coaster.m_Settings.m_TrackStyle == -1;
    const zeTrackStyle* trackStyle = path ? nullptr : StyleAt(m_TrackStyles, coaster.m_Settings.m_TrackStyle);
    // A style lists its five plain variants first and their see-through forms after them: preset 2
    // reads loft 2, or loft 7 when the piece is marked alternate.
    const std::int32_t entityIndex = piece->m_Preset + (piece->m_Alternate ? 5 : 0);
    const zeTrackLoftDesc* styleLoft = nullptr;
    // A style or variant the list does not hold would be read out of bounds: the piece stays.
    if (!builtAsPath && !builtStyle) return 1;
    if (!path) {
        if (!trackStyle || entityIndex < 0 || entityIndex >= static_cast<std::int32_t>(trackStyle->m_LoftDescs.size()))
            return 1;
        styleLoft = trackStyle->m_LoftDescs[static_cast<std::size_t>(entityIndex)];
        if (!styleLoft) return 1;
    }

    // Teardown uses the style the piece was built with and its old preset, because the entities
    // must be matched with the definitions that made them. It must come before the delete below,
    // as a path's definitions belong to the piece.
    ReleaseTrackPieceEntities(*piece, Definitions(*piece, builtStyle, builtAsPath, piece->m_Preset));
    auto* meshes = Zelta::Mesh::zeMeshManager::PeekInstance();
    // The instance goes first, while the mesh that deletes it still exists; the loft follows. The
    // old record lives on until the delete further down, so its two pointers are cleared here.
    if (piece->m_MeshInstance) {
        if (m_SceneRoot) m_SceneRoot->RemoveNode(piece->m_MeshInstance);
        if (piece->m_TrackMesh) piece->m_TrackMesh->DeleteInstance(piece->m_MeshInstance);
    }
    if (auto* loft = dynamic_cast<Zelta::Mesh::zeILoft*>(piece->m_TrackMesh); loft && meshes)
        meshes->DeleteLoft(loft, 1);
    piece->m_TrackMesh = nullptr;
    piece->m_MeshInstance = nullptr;

    // The counter goes up before use, so each rebuild gets a fresh name: from 41 it gives "Track
    // Piece 42 Segement 42".
    const std::wstring counter = std::to_wstring(++m_TrackPieceCounter);
    const std::wstring name = L"Track Piece " + counter + L" Segement " + counter;

    zeTrackLoftDesc* pathDesc = nullptr;
    zeIEditorServices* editor = GetEditorServices();
    Zelta::zePathSettings* pane = editor ? editor->GetPathSettings() : nullptr;
    if (path) {
        const zeCoaster* current =
            m_CurrentCoaster >= 0 && m_CurrentCoaster < static_cast<std::int32_t>(m_CoasterList.size())
                ? m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)]
                : nullptr;
        if (current && current->m_Settings.m_TrackStyle == -1 && pane) {
            // The pane is changed in place and put back once the descriptions are made. The bits
            // are tried in the listed order, which decides what survives: with flags 0x6 and mask
            // 0x6, 0x4 is removed, then 0x2 stays because removing it would leave nothing.
            const Zelta::zePathSettings saved = *pane;
            // The piece leaves out the parts its mask names, but never every part of the pane.
            for (std::int32_t bit : {0x4, 0x2, 0x1, 0x8, 0x10})
                if ((piece->m_PartMask & bit) && (pane->m_PartFlags & ~bit) != 0) pane->m_PartFlags &= ~bit;
            const auto& track = coaster.m_TrackPieceList;
            const auto at = std::find(track.begin(), track.end(), piece);
            // A piece at position 3 gives 2. The first piece gives -1, the same value as a piece
            // that is not in the list.
            const std::int32_t preceding = at == track.end() ? -1 : static_cast<std::int32_t>(at - track.begin()) - 1;
            // Only marker state 1 takes over the pane, already reduced by the mask; in other
            // states the settings stored in the piece are used.
            if (piece->m_MarkerState == 1) piece->m_PathSettings = *pane;
            CreateTrackLoftDescriptions(preceding, piece->m_LinkedPiece, &pathDesc, &piece->m_PathSettings);
            *pane = saved;
        } else {
            // With no pane, or when the current coaster is not a path, the piece is rebuilt from
            // its stored settings alone and no preceding piece is named.
            CreateTrackLoftDescriptions(-1, piece->m_LinkedPiece, &pathDesc, &piece->m_PathSettings);
        }
    }
    const zeTrackLoftDesc* loftDesc = path ? pathDesc : styleLoft;

    // Both stay null when there is no mesh manager, spline or strand to loft. The new record is
    // still made and takes the old one's place, just without a mesh.
    Zelta::Mesh::zeILoft* loft = nullptr;
    Zelta::zeIInstance* instance = nullptr;
    if (meshes && piece->m_SegmentSpline && loftDesc && !loftDesc->m_LoftDescs.empty())
        loft = meshes->CreateLoftParts(name, piece->m_SegmentSpline->GetName(), loftDesc->m_LoftDescs, 0, nullptr);
    if (loft) {
        if (!path && loft->GetMeshGroupCount() > 0)
            if (auto* group = dynamic_cast<Zelta::Mesh::zeILoftGroup*>(loft->GetMeshGroup(0))) group->SetCastsShadow(1);
        const Zelta::Vec3 origin(0, 0, 0);
        instance = loft->CreateInstance(name + L" Instance", origin, Zelta::Vec3(1, 1, 1), origin, 0);
        if (instance) {
            if (m_SceneRoot) m_SceneRoot->InsertNode(instance);
            if (!path) {
                // Scales the colour so that 255 becomes 1.0 and 51 becomes 0.2. Path pieces are
                // not tinted.
                const auto& rail = coaster.m_Settings.m_RailColour;
                instance->SetColour(rail[0] / 255.0f, rail[1] / 255.0f, rail[2] / 255.0f, 1.0f);
            }
        }
    }

    if (path) BindPathObjectEntries(pane);
    std::vector<zeLoftEntityPart*> parts = path ? PathObjectParts(pane) : std::vector<zeLoftEntityPart*>{};
    // One record per definition, in the same order, because ReleaseTrackPieceEntities later pairs
    // the two by index. For a path they are counted here, before the parts are moved into the loft
    // entity.
    std::vector<zeTrackPieceEntity*> entities;
    if (path) {
        for (std::size_t i = 0; i < parts.size(); ++i) entities.push_back(new zeTrackPieceEntity());
    } else if (const auto* definitions = Definitions(*piece, trackStyle, false, preset)) {
        for (std::size_t i = 0; i < definitions->size(); ++i) entities.push_back(new zeTrackPieceEntity());
    }
    bool groups = !GliderSuppressesEntityGroups();

    // The new record refers to the same spline and markers as the old one; only the loft, instance
    // and entity records are new.
    auto* rebuilt = new zeTrackPiece(loft, instance, piece->m_SegmentSpline, piece->m_Markers, std::move(entities),
                                     piece->m_Kind, preset, piece->m_StagePiece);
    // From here to the delete, the pointers to the old record are redirected: the piece list,
    // links from pieces of every coaster, both selection lists and the picked piece. One that is
    // missed would point to freed memory.
    for (zeTrackPiece*& p : coaster.m_TrackPieceList)
        if (p == piece) p = rebuilt;
    for (zeCoaster* other : m_CoasterList)
        if (other)
            for (zeTrackPiece* p : other->m_TrackPieceList)
                if (p && p->m_LinkedPiece == piece) p->m_LinkedPiece = rebuilt;
    for (auto* list : {&coaster.m_SelectTrackPieceList, &coaster.m_UnselectTrackPieceList})
        if (auto it = std::find(list->begin(), list->end(), piece); it != list->end()) *it = rebuilt;
    if (m_PickedPiece == piece) m_PickedPiece = rebuilt;
    rebuilt->TakeOver(*piece);
    // The sweep over the links ran when the lists no longer held the old record, so a piece linked
    // to itself can still bring the old pointer along.
    if (rebuilt->m_LinkedPiece == piece) rebuilt->m_LinkedPiece = rebuilt;

    // Comes after TakeOver because it reads the terrain binding from the new record. A loft exists
    // only if loftDesc was not null.
    if (loft) loftDesc->SetTerrainRaise(*loft, path, rebuilt->m_TerrainBinding == 2);
    // The old record's own loft lists go with it; the new one builds its own below.
    delete piece;

    // A hidden piece keeps its entity records but gets nothing spread into them.
    if (hidden) {
        if (instance) instance->SetVisible(0);
        groups = false;
        rebuilt->m_Hidden = 1;
    }
    if (alternate) rebuilt->m_Alternate = 1;
    zeLoftEntity* loftEntity = nullptr;
    if (path) {
        // The loft entity is kept in the record because Definitions reads the first one when the
        // piece is next torn down.
        rebuilt->m_Loft.m_LoftDescs.push_back(pathDesc);
        loftEntity = new zeLoftEntity(std::move(parts));
        rebuilt->m_Loft.m_LoftEntities.push_back(loftEntity);
    }
    if (groups) {
        if (path)
            CreateEntityGroup(preset, rebuilt->m_Entities, rebuilt->m_SegmentSpline, &loftEntity->m_Parts, 1.0f,
                              pathDesc, rebuilt);
        else
            CreateEntityGroup(preset, rebuilt->m_Entities, rebuilt->m_SegmentSpline, nullptr, 1.0f, nullptr, nullptr);
    }
    return 1;
}

// Renews only what is spread along a path piece. The loft and the record stay, so unlike with
// RebuildTrackPiece the caller's pointer remains valid. Loft types other than -1 are left
// untouched.
int zeGame::RebuildTrackPieceEntities(std::int32_t coasterIndex, zeTrackPiece* piece, std::int32_t preset,
                                      std::int32_t style) {
    if (style != -1 || !piece || coasterIndex < 0 || coasterIndex >= static_cast<std::int32_t>(m_CoasterList.size()))
        return 1;
    // Must run before the loft entities are deleted, since the definitions it reads are the parts
    // of the first one.
    ReleaseTrackPieceEntities(*piece, Definitions(*piece, nullptr, true, preset));
    for (zeTrackPieceEntity* entity : piece->m_Entities) delete entity;
    piece->m_Entities.clear();
    for (zeLoftEntity* entity : piece->m_Loft.m_LoftEntities) delete entity;
    piece->m_Loft.m_LoftEntities.clear();

    zeIEditorServices* editor = GetEditorServices();
    Zelta::zePathSettings* pane = editor ? editor->GetPathSettings() : nullptr;
    BindPathObjectEntries(pane);
    auto* loftEntity = new zeLoftEntity(PathObjectParts(pane));
    piece->m_Loft.m_LoftEntities.push_back(loftEntity);
    for (std::size_t i = 0; i < loftEntity->m_Parts.size(); ++i) piece->m_Entities.push_back(new zeTrackPieceEntity());
    const zeCoaster* current =
        m_CurrentCoaster >= 0 && m_CurrentCoaster < static_cast<std::int32_t>(m_CoasterList.size())
            ? m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)]
            : nullptr;
    // Only the objects are copied into the stored settings; the rest stays as it was, because the
    // loft is not rebuilt here.
    if (pane && current && current->m_Settings.m_TrackStyle == -1)
        piece->m_PathSettings.m_PathObjects = pane->m_PathObjects;
    if (!GliderSuppressesEntityGroups())
        CreateEntityGroup(preset, piece->m_Entities, piece->m_SegmentSpline, &loftEntity->m_Parts, 1.0f,
                          piece->m_Loft.m_LoftDescs.empty() ? nullptr : piece->m_Loft.m_LoftDescs.front(), piece);
    return 1;
}
