// A path piece's loft: its cross-section parts, each swept from the start width to the end width.
#include <string>
#include <vector>

#include "engine/material/Material.h"
#include "engine/mesh/loft/CrossSectionDesc.h"
#include "engine/mesh/loft/LoftDesc.h"
#include "engine/project/MaterialDescriptionRecord.h"
#include "engine/project/PathSettings.h"
#include "engine/project/SceneTable.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineManager.h"
#include "game/bridge/EditorServices.h"
#include "game/core/Game.h"
#include "game/track/Coaster.h"
#include "game/track/LoftLevels.h"
#include "game/track/PathCrossSections.h"
#include "game/track/TrackLoftDesc.h"
#include "game/track/TrackPiece.h"

namespace {

// The name of the current scene's material at `index`. The indices come from park files, so one
// outside the list, a missing scene or an entry without an engine material gets the track's own.
std::wstring SceneMaterialName(std::int32_t index) {
    const std::wstring fallback = L"Track Material";
    Zelta::SceneRecord** slot = Zelta::g_SceneTable ? Zelta::g_SceneTable->CurrentSlot() : nullptr;
    const Zelta::SceneRecord* scene = slot ? *slot : nullptr;
    // The range test must come before the lookup, and the negative test before the cast, which
    // would turn -1 into a huge index.
    if (!scene || index < 0 || static_cast<std::size_t>(index) >= scene->materials.size()) return fallback;
    const Zelta::MaterialDescriptionRecord* record = scene->materials[static_cast<std::size_t>(index)];
    if (!record || !record->m_Material) return fallback;
    return record->m_Material->GetName();
}

// Only the first loft description is asked; a piece without one yields `otherwise`.
float FirstLoftWidth(const zeGame::zeTrackPiece* piece, float otherwise) {
    if (!piece || piece->m_Loft.m_LoftDescs.empty() || !piece->m_Loft.m_LoftDescs.front()) return otherwise;
    return piece->m_Loft.m_LoftDescs.front()->m_Width;
}

}  // namespace

// The piece starts as wide as its neighbour and ends at the width in the settings: after a piece
// 12 wide, settings of 8 give sections of 12 and 8. Wall height and verge width come from the new
// settings at both ends. The record goes to the caller through `out`, and the return value is 1 in
// every case.
int zeGame::CreateTrackLoftDescriptions(std::int32_t precedingIndex, zeTrackPiece* linked, zeTrackLoftDesc** out,
                                        const Zelta::zePathSettings* settings) {
    // Declared out here because `s` may refer to it until the end of the method.
    const Zelta::zePathSettings defaults;
    if (!settings) {
        zeIEditorServices* editor = GetEditorServices();
        settings = editor && editor->GetPathSettings() ? editor->GetPathSettings() : &defaults;
    }
    const Zelta::zePathSettings& s = *settings;

    float startWidth = s.m_Width;
    const zeCoaster* coaster =
        m_CurrentCoaster >= 0 && static_cast<std::size_t>(m_CurrentCoaster) < m_CoasterList.size()
            ? m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)]
            : nullptr;
    // A valid preceding index wins over `linked`, which is not consulted even if the piece found
    // there is null or has no loft; the settings' width is used then.
    if (coaster && precedingIndex >= 0 && static_cast<std::size_t>(precedingIndex) < coaster->m_TrackPieceList.size()) {
        startWidth = FirstLoftWidth(coaster->m_TrackPieceList[static_cast<std::size_t>(precedingIndex)], startWidth);
        // Keeps the start from closing up: a width of 0.4 becomes 1.
        if (startWidth < 1.0f) startWidth = 1.0f;
    } else if (linked) {
        startWidth = FirstLoftWidth(linked, startWidth);
    }

    // Must run before the loop, since every loft description below is given m_PathLODs.
    EnsureLoftLevels(m_TrackLODs, m_PathLODs);

    std::vector<Zelta::Mesh::zeLoftDesc*> descs;
    auto* splines = Zelta::Spline::zeSplineManager::PeekInstance();
    // Without a spline manager the loop never runs, and the record is still made, with no loft
    // descriptions but with its width and flags.
    for (int part = 0; part < PathCrossSections::kPartCount && splines; ++part) {
        if (!(s.m_PartFlags & PathCrossSections::PartBit(part))) continue;
        const std::wstring material = SceneMaterialName(PathCrossSections::MaterialIndex(part, s));
        const std::wstring number = std::to_wstring(part);
        std::vector<Zelta::Mesh::zeCrossSectionDesc*> sections;
        for (int section = 1; section <= 2; ++section) {
            const PathShape shape = PathCrossSections::Shape(part, section == 1 ? startWidth : s.m_Width, s);
            const std::wstring prefix = section == 1 ? L"Path Cross Section" : L"Path Cross Section 2";
            const Zelta::Vec3 origin{0, 0, 0};
            // The counter gives each spline a name of its own, even for the same part and end of
            // another piece.
            Zelta::Spline::zeISpline* spline = splines->CreateSpline(
                prefix + L" Spline - " + std::to_wstring(m_NameCounter++), &origin, &origin, 0, nullptr);
            if (spline) {
                for (std::size_t n = 0; n < shape.nodes.size(); ++n) {
                    const Zelta::Vec3 position{shape.nodes[n].x, shape.nodes[n].y, 0.0f};
                    spline->CreateNode(std::to_wstring(n), &position, &shape.nodes[n].rotation, shape.stepCount,
                                       shape.handle, shape.handle, 0.0f, 0.0f, 0, 0, nullptr);
                }
                // Comes after the last node, so that the spline is built from the whole outline.
                spline->Build();
            }
            // The last value is the place along the sweep, 0 for the start section and 1 for the
            // end.
            sections.push_back(
                new Zelta::Mesh::zeCrossSectionDesc(prefix + L" Desc - " + number, spline, section == 1 ? 0.0f : 1.0f));
        }
        const float scale = PathCrossSections::TextureScale(part, s);
        // Both walls get this whatever their style; a thin one has no thickness and can be seen
        // from either side.
        const std::uint8_t twoSided = part == 2 || part == 4 ? 1 : 0;
        descs.push_back(new Zelta::Mesh::zeLoftDesc(L"Path Loft Desc - " + number, std::move(sections), m_PathLODs,
                                                    material, 2, 0.0f, 1.0f, scale, scale, 0.0f, 0.0f, 1, 0, 0,
                                                    twoSided, 0.0f, 0.0f, 0, 0));
    }
    // The width kept is the end one. CreateEntityGroup reads width, flags and verge width from
    // such a record to place objects across the path.
    auto* record = new zeTrackLoftDesc(std::move(descs), s.m_Width, s.m_PartFlags, s.m_VergeWidth);
    // Nothing else holds the record, so without a receiver it is deleted here.
    if (out)
        *out = record;
    else
        delete record;
    return 1;
}
