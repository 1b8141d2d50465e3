// Painting under the mouse: while painting is armed, the scene object or track surface under the
// cursor is found every frame (the overlay names it) and a click paints it with the colour brush or
// the scene's current material.
#include <algorithm>

#include "engine/core/Camera.h"
#include "engine/core/Element.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/core/Zelta.h"
#include "engine/framework/InputManager.h"
#include "engine/framework/ProgramGlobals.h"
#include "engine/material/Material.h"
#include "engine/material/MaterialManager.h"
#include "engine/mesh/static/StaticMesh.h"
#include "engine/project/CompoundMeshRecord.h"
#include "engine/project/InstanceObjects.h"
#include "engine/project/MaterialDescriptionRecord.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneRecord.h"
#include "game/bridge/EditorGlobals.h"
#include "game/bridge/EditorServices.h"
#include "game/bridge/SceneryBuilderTools.h"
#include "game/bridge/ToolWindows.h"
#include "game/builder/BuilderState.h"
#include "game/core/CurrentScene.h"
#include "game/editing/ViewEditingMath.h"
#include "game/editing/ViewPickQuery.h"
#include "game/track/Coaster.h"
#include "game/track/SupportPiece.h"
#include "game/track/TrackLoftDesc.h"
#include "game/track/TrackPiece.h"
#include "game/track/TrackPieceEntity.h"

using Zelta::Vec3;
using Zelta::Vec4;

namespace {

// Index into the pad's current and previous button arrays; comparing the two entries tells a fresh
// press from a held button.
constexpr int kLeftButton = 19;

// What a material hands to a description's first render pass: the fourteen render-setting words and
// the three colours.
void CopyRenderSettings(Zelta::MaterialDescriptionRecord& to, const Zelta::MaterialDescriptionRecord& from) {
    // The target keeps its own name and engine material pointer, which are not among the fields
    // copied; the caller records the material's name on the mesh description separately.
    to.m_Kind = from.m_Kind;
    to.m_ShaderValue2 = from.m_ShaderValue2;
    to.m_ShaderValue3 = from.m_ShaderValue3;
    to.m_TextureCount = from.m_TextureCount;
    to.m_Textures = from.m_Textures;
    to.m_AlphaBlendEnable = from.m_AlphaBlendEnable;
    to.m_SrcBlend = from.m_SrcBlend;
    to.m_DestBlend = from.m_DestBlend;
    to.m_AlphaTestEnable = from.m_AlphaTestEnable;
    to.m_AlphaRef = from.m_AlphaRef;
    to.m_PresetIndex = from.m_PresetIndex;
    to.m_Colours = from.m_Colours;
}

// Takes the packed colour apart from the lowest byte up and sets the fourth byte to 0, so c.w is
// dropped. A packed value of 0x332211 becomes {0x11, 0x22, 0x33, 0}.
Zelta::zeCoasterSettings::Colour PackedBytes(const Vec4& c) {
    const std::int32_t packed = zeView::PackColour(c.x, c.y, c.z);
    return {static_cast<std::uint8_t>(packed & 0xFF), static_cast<std::uint8_t>((packed >> 8) & 0xFF),
            static_cast<std::uint8_t>((packed >> 16) & 0xFF), 0};
}

// The scene material a path surface uses.
std::int32_t& SurfaceMaterial(Zelta::zePathSettings& settings, std::int32_t code) {
    // Returning a reference lets the colour brush read the index and lets material painting
    // overwrite it in place.
    switch (code) {
        case 1: return settings.m_SurfaceMaterial;
        case 2: return settings.m_WallMaterial;
        case 4: return settings.m_WallTopMaterial;
        default: return settings.m_VergeMaterial;
    }
}

}  // namespace

// Tests scene items and then track pieces against one cursor ray, hands the result to the overlay,
// and goes on to paint only when a press begins over a hit. Every path returns 1, so the result
// does not tell whether anything was hit or painted.
int zeGame::UpdatePicking() {
    Zelta::SceneRecord* scene = CurrentScene();
    if (!scene || !m_PaintActive) return 1;
    m_PickedElement = nullptr;
    m_PickedInstance = nullptr;
    m_PickedSurface.clear();
    m_PickedGroup = 0;
    // The default distance is the limit the first hit must beat, and the later test for a hit
    // relies on a default item below 0 and a null piece.
    m_Picked = zePicked{};
    auto* input = Zelta::Input::zeInputManager::PeekInstance();
    const Zelta::zeVirtualPad* pad = input ? input->GetPadState(0) : nullptr;
    zeView::zeCursorRay ray;
    if (!pad || !zeView::ViewRay(ActiveCamera(), *pad, ray)) return 1;

    // Scene items, then the pieces; a later candidate wins only when strictly nearer.
    if (zeView::zeItemHit hit; zeView::PickSceneItem(*scene, ray, m_Picked.distance, false, hit)) {
        // Coaster -1 and a null piece mark this as an item hit. Its distance becomes the limit the
        // pieces have to beat.
        m_Picked = zePicked{hit.item, hit.desc, hit.part, -1, nullptr, 0, hit.distance};
        m_PickedInstance = hit.instance;
        m_PickedElement = hit.element;
        m_Overlay.hoveredEntity = hit.object;
    }
    for (std::size_t c = 0; c < m_CoasterList.size(); ++c) {
        zeCoaster* coaster = m_CoasterList[c];
        if (!coaster) continue;
        for (zeTrackPiece* piece : coaster->m_TrackPieceList) {
            Zelta::zePickResult hit;
            if (!piece || !zeView::PickInstance(piece->m_MeshInstance, ray, hit)) continue;
            const float d = zeView::Distance(hit.position, ray.origin);
            // With an item at 12.0, a piece at 12.0 is skipped and one at 11.5 takes over.
            if (d >= m_Picked.distance) continue;
            // Track style -1 marks a path, whose surfaces are painted separately; pieces of every
            // other style carry surface code 0.
            const bool path = coaster->m_Settings.m_TrackStyle == -1;
            const std::int32_t code = path ? zeView::PathSurfaceCode(piece->m_PathSettings.m_PartFlags, hit.group) : 0;
            // Overwriting the whole pick also drops an earlier item's indices, so a click follows
            // either the item branch or the piece branch.
            m_Picked = zePicked{-1, -1, hit.part, static_cast<std::int32_t>(c), piece, code, d};
            m_PickedInstance = piece->m_MeshInstance;
            m_PickedElement = hit.element;
            m_PickedGroup = hit.group;
            m_PickedSurface = path ? zeView::PathSurfaceName(code) : L"Coaster";
            // The item pass may have set this already, and the nearer piece now replaces that
            // object.
            m_Overlay.hoveredEntity = nullptr;
        }
    }

    const bool picked = m_Picked.item >= 0 || m_Picked.piece;
    // The overlay names and outlines what lies under the cursor: the object's mesh, or the surface.
    m_Overlay.hoverNameShown = picked ? 1 : 0;
    // Both values were cleared at the start, so with no hit the overlay drops the previous frame's
    // instance and name. For an item the name is empty and hoveredEntity identifies the object.
    m_Overlay.hoveredInstance = m_PickedInstance;
    m_Overlay.hoveredName = m_PickedSurface;
    // True only in the frame where the button goes down, so holding it paints once.
    const bool pressed = pad->m_Buttons[kLeftButton] && !pad->m_PreviousButtons[kLeftButton];
    if (!picked || !pressed || g_MouseOutsideView) return 1;
    m_PickedElement = nullptr;
    m_PickedInstance = nullptr;
    zeIEditorServices* editor = GetEditorServices();
    zeIToolWindows* tools = GetToolWindows();
    g_SceneModified = 1;
    // A painted path piece gets a new loft: the rebuild replaces its record, so what follows works
    // on the one now in the coaster's list.
    auto rebuildPickedPiece = [this]() -> zeTrackPiece* {
        zeCoaster* coaster = m_CoasterList[static_cast<std::size_t>(m_Picked.coaster)];
        auto& track = coaster->m_TrackPieceList;
        // The position is looked up before the rebuild, because afterwards the old pointer is no
        // longer in the list.
        const auto at = std::find(track.begin(), track.end(), m_Picked.piece);
        if (at == track.end()) return m_Picked.piece;
        const std::size_t k = static_cast<std::size_t>(at - track.begin());
        // The rebuild works from the old piece, so changes to its path settings have to be made
        // before this call.
        RebuildTrackPiece(m_Picked.coaster, m_Picked.piece->m_Preset, m_Picked.piece, 0, 0,
                          coaster->m_Settings.m_TrackStyle);
        m_Picked.piece = track[k];
        // The overlay outlined the old piece's instance, which the rebuild deleted.
        m_Overlay.hoveredInstance = m_Picked.piece->m_MeshInstance;
        return m_Picked.piece;
    };

    if (m_PaintColour) {
        const std::array<Vec4, 3> c = editor
                                          ? editor->GetPaintColours()
                                          : std::array<Vec4, 3>{Vec4{1, 1, 1, 1}, Vec4{1, 1, 1, 1}, Vec4{1, 1, 1, 1}};
        if (m_Picked.item >= 0) {
            Zelta::MeshDesc& desc = *scene->meshDescs[static_cast<std::size_t>(m_Picked.desc)];
            // While the builder edits a compound mesh's parts, only the picked part takes the
            // first colour, in the description and on every instance of its mesh.
            if (zeISceneryBuilderTools* builder = GetSceneryBuilderTools();
                builder && builder->GetBuilderState().m_Mode == BuilderState::kEditParts) {
                // The description's part list is indexed by the picked element, so an element
                // outside it leaves the description as it is.
                if (m_Picked.element >= 0 && m_Picked.element < desc.GetPartCount())
                    desc.m_PartList[static_cast<std::size_t>(m_Picked.element)]->m_Colour = c[0];
                if (desc.m_Mesh)
                    for (std::int32_t i = 0; i < desc.m_Mesh->GetInstanceCount(); ++i) {
                        Zelta::zeIInstance* instance = desc.m_Mesh->GetInstance(i);
                        Zelta::zeIGroup* group = instance ? instance->GetGroup(0) : nullptr;
                        if (Zelta::zeIElement* element = group ? group->GetElement(m_Picked.element) : nullptr)
                            element->SetColour(c[0].x, c[0].y, c[0].z, c[0].w);
                    }
                // Part painting stops here and leaves the render pass and the engine material's
                // colours alone.
                return 1;
            }
            // The colours are stored in the first pass, so a description without passes is given
            // one before front() is used.
            if (desc.m_RenderPasses.empty()) desc.AddRenderPass();
            Zelta::MaterialDescriptionRecord& pass = *desc.m_RenderPasses.front();
            pass.m_Colours = c;
            // The engine material the description names, else the one made for it.
            auto* materials = Zelta::Material::zeMaterialManager::PeekInstance();
            // With an empty material name, a description called "Bench" looks for "Bench
            // Material".
            Zelta::zeIMaterial* material =
                materials ? materials->FindMaterial(desc.m_MaterialName.empty() ? desc.m_Name + L" Material"
                                                                                : desc.m_MaterialName)
                          : nullptr;
            // The description already holds the colours; this applies them to the live material.
            // If none was found, only the description changes.
            if (material) {
                material->SetColour1(c[0].x, c[0].y, c[0].z, c[0].w);
                material->SetColour2(c[1].x, c[1].y, c[1].z, c[1].w);
                material->SetColour3(c[2].x, c[2].y, c[2].z, c[2].w);
            }
            return 1;
        }
        zeCoaster& coaster = *m_CoasterList[static_cast<std::size_t>(m_Picked.coaster)];
        if (coaster.m_Settings.m_TrackStyle != -1) {
            // A coaster is painted as a whole, whichever piece was clicked: the first colour goes
            // to the rails, the second to the ties, the third to the supports. The settings take
            // the packed bytes and the loops below recolour the existing meshes, so no piece is
            // rebuilt.
            coaster.m_Settings.m_RailColour = PackedBytes(c[0]);
            coaster.m_Settings.m_TieColour = PackedBytes(c[1]);
            coaster.m_Settings.m_SupportColour = PackedBytes(c[2]);
            for (zeTrackPiece* piece : coaster.m_TrackPieceList) {
                if (!piece) continue;
                if (piece->m_MeshInstance) piece->m_MeshInstance->SetColour(c[0].x, c[0].y, c[0].z, 1.0f);
                // The ties and other meshes along the piece, except those that keep their own colour.
                for (zeTrackPieceEntity* entity : piece->m_Entities)
                    for (Zelta::zeINode* node : entity ? entity->m_List1 : std::vector<Zelta::zeINode*>{})
                        if (auto* instance = dynamic_cast<Zelta::zeIInstance*>(node);
                            instance && instance->GetColour() && instance->GetColour()->x != -1.0f)
                            instance->SetColour(c[1].x, c[1].y, c[1].z, c[1].w);
            }
            for (zeSupportPiece* support : coaster.m_SupportPieceList)
                if (support && support->m_Instance) support->m_Instance->SetColour(c[2].x, c[2].y, c[2].z, c[2].w);
            return 1;
        }
        // The colour goes into the scene material the surface refers to, not into the piece, so
        // other surfaces with the same index share the change. An index outside the list or an
        // empty slot changes no colour, though the piece is still rebuilt.
        const std::int32_t index = SurfaceMaterial(m_Picked.piece->m_PathSettings, m_Picked.surface);
        if (index >= 0 && index < static_cast<std::int32_t>(scene->materials.size()) &&
            scene->materials[static_cast<std::size_t>(index)]) {
            Zelta::MaterialDescriptionRecord& material = *scene->materials[static_cast<std::size_t>(index)];
            material.m_Colours = c;
            if (material.m_Material) {
                material.m_Material->SetColour1(c[0].x, c[0].y, c[0].z, c[0].w);
                material.m_Material->SetColour2(c[1].x, c[1].y, c[1].z, c[1].w);
                material.m_Material->SetColour3(c[2].x, c[2].y, c[2].z, c[2].w);
            }
        }
        // The rebuild runs first, as the argument, so the attached objects are updated against the
        // new piece and not the replaced one.
        UpdateAttachedObjects(rebuildPickedPiece());
        if (tools) tools->RefreshPathDialog();
        return 1;
    }

    // Material painting with the scene's current material.
    const std::int32_t current = scene->currentMaterial;
    // An index of -1, one past the end or an empty slot ends the click before any description or
    // piece is changed.
    if (current < 0 || current >= static_cast<std::int32_t>(scene->materials.size()) ||
        !scene->materials[static_cast<std::size_t>(current)])
        return 1;
    const Zelta::MaterialDescriptionRecord& material = *scene->materials[static_cast<std::size_t>(current)];
    if (m_Picked.item >= 0) {
        Zelta::MeshDesc& desc = *scene->meshDescs[static_cast<std::size_t>(m_Picked.desc)];
        if (desc.m_RenderPasses.empty()) desc.AddRenderPass();
        CopyRenderSettings(*desc.m_RenderPasses.front(), material);
        // From now on a colour click on this description looks up this name instead of the one
        // derived from the description's own name.
        desc.m_MaterialName = material.m_Name;
        // The cast gives null for a missing mesh or one of another kind; then the live mesh is
        // left alone and only the descriptions change.
        if (auto* mesh = dynamic_cast<Zelta::Mesh::zeIStaticMesh*>(desc.m_Mesh); mesh && material.m_Material)
            mesh->SetMaterial(material.m_Material, 1);
        // The first compound mesh with a member that uses this description takes the index too,
        // and the search ends there.
        for (Zelta::CompoundMeshRecord* compound : scene->compoundMeshes) {
            if (!compound) continue;
            const auto member = std::find_if(compound->m_Members.begin(), compound->m_Members.end(),
                                             [&](const auto& m) { return m.meshDescIndex == m_Picked.desc; });
            if (member == compound->m_Members.end()) continue;
            member->materialIndex = current;
            break;
        }
        return 1;
    }
    // Coaster track carries code 0, so a material click on it changes no piece.
    if (m_Picked.surface != 0) {
        // Unlike the colour brush, this changes which material this one piece refers to, so other
        // pieces keep theirs.
        SurfaceMaterial(m_Picked.piece->m_PathSettings, m_Picked.surface) = current;
        if (tools) {
            // The dialog is given the piece's settings before it is refreshed, so that it shows
            // the new material.
            tools->PathDialogSettings() = m_Picked.piece->m_PathSettings;
            tools->RefreshPathDialog();
        }
        UpdateAttachedObjects(rebuildPickedPiece());
    }
    return 1;
}
