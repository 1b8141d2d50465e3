// The objects spread along a track or path piece (ties, posts, lamps, path objects): one
// distribution along the piece's spline per entity definition, filed in the scene's quad tree.
#include <vector>

#include "engine/core/Instance.h"
#include "engine/mesh/loft/LoftDesc.h"
#include "engine/project/EntityGroup.h"
#include "engine/quadtree/QuadTree.h"
#include "engine/spline/DistributeEntityDesc.h"
#include "engine/spline/Spline.h"
#include "game/core/Game.h"
#include "game/track/Coaster.h"
#include "game/track/LoftEntityPart.h"
#include "game/track/TrackLoftDesc.h"
#include "game/track/TrackPiece.h"
#include "game/track/TrackPieceEntity.h"
#include "game/track/TrackStyle.h"

namespace {

constexpr std::int32_t kSurfacePart = 0x1;
constexpr std::int32_t kVergeParts = 0x8 | 0x10;
constexpr float kNoTint = -1.0f;
constexpr float kStep = 1.0f;  // how far an object on a verge rises and one off the path drops
// Across a surface an object stands once, at the side its kind measures from.
constexpr float kSurfaceAcrossSpacing = 1000.0f;

enum SideKind : std::int32_t { kFromLeft = 0, kFromCentre = 1, kFromRight = 2 };

// How far an object at `x` (measured by its side kind) moves up: on a verge it stands on the
// raised verge, off the path on the ground beside it.
float HeightChange(std::int32_t side, float x, float width, float verge, bool verges) {
    if (verges) {
        bool onVerge = false, off = false;
        switch (side) {
            case kFromLeft:
                onVerge = (x >= 0 && x <= verge) || (x >= verge + width && x <= width + 2 * verge);
                off = x < 0 || x > width + 2 * verge;
                break;
            case kFromCentre:
                onVerge = (x >= -width / 2 - verge && x <= -width / 2) || (x >= width / 2 && x <= width / 2 + verge);
                off = x < -width / 2 || x > width / 2;
                break;
            case kFromRight:
                onVerge = (x >= -verge && x <= 0) || (x >= -2 * verge - width && x <= -verge - width);
                off = x > 0 || x < -2 * verge - width;
                break;
            default: return 0.0f;
        }
        return onVerge ? kStep : off ? -kStep : 0.0f;
    }
    bool off = false;
    switch (side) {
        case kFromLeft: off = x < 0 || x > width; break;
        case kFromCentre: off = x < -width / 2 || x > width / 2; break;
        case kFromRight: off = x > 0 || x < -width; break;
        default: return 0.0f;
    }
    return off ? -kStep : 0.0f;
}

}  // namespace

int zeGame::CreateEntityGroup(std::int32_t preset, const std::vector<zeTrackPieceEntity*>& entities,
                              Zelta::Spline::zeISpline* spline, const std::vector<zeLoftEntityPart*>* definitions,
                              float scale, const zeTrackLoftDesc* loftDesc, const zeTrackPiece* piece) {
    if (piece && (piece->m_PartMask & (zeTrackPiece::kIntersection | zeTrackPiece::kMeshHolder))) return 1;
    const zeCoaster* coaster =
        m_CurrentCoaster >= 0 && static_cast<std::size_t>(m_CurrentCoaster) < m_CoasterList.size()
            ? m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)]
            : nullptr;
    if (!definitions) {
        // A style or preset the list does not hold would be read out of bounds: nothing to spread.
        const std::int32_t style = coaster ? coaster->m_Settings.m_TrackStyle : -1;
        if (style < 0 || static_cast<std::size_t>(style) >= m_TrackStyles.size() ||
            !m_TrackStyles[static_cast<std::size_t>(style)])
            return 1;
        const auto& lists = m_TrackStyles[static_cast<std::size_t>(style)]->m_EntityDefinitions;
        if (preset < 0 || static_cast<std::size_t>(preset) >= lists.size()) return 1;
        definitions = &lists[static_cast<std::size_t>(preset)];
    }
    if (!spline) return 1;

    Zelta::Vec4 tieColour{1, 1, 1, 1};
    if (coaster) {
        const auto& tie = coaster->m_Settings.m_TieColour;
        tieColour = {tie[0] / 255.0f, tie[1] / 255.0f, tie[2] / 255.0f, 1.0f};
    }
    const bool surfaceShaped = loftDesc && (loftDesc->m_PartFlags & kSurfacePart);
    const bool verges = surfaceShaped && (loftDesc->m_PartFlags & kVergeParts);

    for (std::size_t j = 0; j < definitions->size() && j < entities.size(); ++j) {
        const zeLoftEntityPart* definition = (*definitions)[j];
        zeTrackPieceEntity* target = entities[j];
        if (!definition || !target) continue;

        // The kept records: what is set here is set for every definition and the rest keep their
        // defaults, so nothing of the last definition stays.
        Zelta::Spline::zeEntityGroup& group = m_SpreadGroup;
        group.Entities.assign(1, definition->m_Entity);
        group.Unused1 = 1.0f;
        group.OffsetMin = group.OffsetMax = definition->m_Offset;
        group.ScaleMin = definition->m_ScaleMin;
        group.ScaleMax = definition->m_ScaleMax;
        group.Level = definition->m_Flag & 0xff;
        group.RotationMin = definition->m_RotationMin;
        group.RotationMax = definition->m_RotationMax;
        group.FlatDirection = static_cast<std::uint8_t>(definition->m_Flag >> 8);

        const std::int32_t side = definition->m_SideKind;
        if (surfaceShaped) {
            const float x = definition->m_Offset.x;
            const float rise = HeightChange(side, x, loftDesc->m_Width, loftDesc->m_VergeWidth, verges);
            group.OffsetMin.y += rise;
            group.OffsetMax.y += rise;
            // On a path with verges the edges the kinds measure from lie a verge further out.
            if (verges && side != kFromCentre) {
                const float shift = side == kFromLeft    ? -loftDesc->m_VergeWidth
                                    : side == kFromRight ? loftDesc->m_VergeWidth
                                                         : 0.0f;
                group.OffsetMin.x += shift;
                group.OffsetMax.x += shift;
            }
        }

        const bool surface = surfaceShaped && side != kFromCentre;
        Zelta::Spline::zeDistributeEntityDesc& description = m_SpreadDescription;
        description.Mode = surface ? 1 : 0;
        description.Groups.assign(1, &group);
        if (surface && !loftDesc->m_LoftDescs.empty() && loftDesc->m_LoftDescs.front())
            description.CrossSections = loftDesc->m_LoftDescs.front()->CrossSections;
        else
            description.CrossSections.clear();
        description.StartNode = {0, 0, 0, 0};
        description.EndNode = {0, 1.0f, 0, 1.0f};
        const float fromRight = surface && side == kFromRight ? 1.0f : 0.0f;
        description.StartMin = {fromRight, 0, 0};
        description.StartMax = {fromRight, 0, 0};
        description.EndMin = description.EndMax = {1.0f, 1.0f, scale};
        const float across = surface ? kSurfaceAcrossSpacing : 0.0f;
        description.SpacingMin = description.SpacingMax = {across, 0, definition->m_Spacing};

        const std::size_t before = target->m_List1.size();
        spline->DistributeEntities(&description, &target->m_List1, &target->m_List2, &target->m_List3);
        const bool tint = definition->m_Values[0] != kNoTint;
        for (std::size_t i = 0; i < target->m_List1.size(); ++i) {
            Zelta::zeINode* node = target->m_List1[i];
            if (!node) continue;
            if (m_SceneRoot) {
                if (i < before)
                    m_SceneRoot->VerifyNodePlacement(node);
                else
                    m_SceneRoot->InsertNode(node);
            }
            if (tint)
                if (auto* instance = dynamic_cast<Zelta::zeIInstance*>(node))
                    instance->SetColour(tieColour.x, tieColour.y, tieColour.z, tieColour.w);
        }
    }
    return 1;
}
