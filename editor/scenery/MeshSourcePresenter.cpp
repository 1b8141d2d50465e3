/*
 * Turns the scene's selected mesh description into list entries, positions, check marks and
 * formatted numbers. ReadSourcePage fills the description list first and stops there if none is
 * selected. It then works out the enables, which must come early because they decide which later
 * lists, checks and fields are filled. SourceFieldText also serves the view's arrow clicks, so
 * stepped and stored numbers read alike.
 */
#include "editor/scenery/MeshSourcePresenter.h"

#include <string>

#include "editor/tools/ToolKit.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/SceneRecord.h"
#include "game/core/CurrentScene.h"

namespace {

using Zelta::MeshDesc;

// Keeps a stored index only if it names an entry: with 3 entries 2 stays 2, while 3 and -2 become
// -1.
std::int32_t Within(std::int32_t value, std::size_t count) {
    return value >= 0 && static_cast<std::size_t>(value) < count ? value : -1;
}

}  // namespace

// Depends on the order of SourceField: the values up to Blue are the whole-number fields. The cast
// drops a fraction, so 2.9 would read 2.
std::wstring SourceFieldText(SourceField field, double value) {
    // "%d" fields hold whole numbers; printf must not read a double for them.
    if (field <= SourceField::Blue) return std::to_wstring(static_cast<long long>(value));
    return FormatField(SourceFieldFormat(field), value);
}

SourcePageState ReadSourcePage() {
    SourcePageState state;
    const Zelta::SceneRecord* scene = CurrentScene();
    if (!scene) return state;
    state.descriptions = MeshDescriptionEntries(*scene);
    const MeshDesc* desc = SourcePageDescription();
    // Without a description the position is the count, which is where the add entry stands after
    // the names: with 4 descriptions, position 4.
    state.selected = desc ? scene->GetCurrentMeshDesc() : scene->GetMeshDescCount();
    if (!desc) return state;
    state.filled = true;
    const std::int32_t k = desc->m_Kind, w = desc->m_WindEnabled;
    state.enables = SourcePageEnables(k, w, desc->m_GridAligned, desc->m_AutoInstancing, !scene->aiProcessNames.empty());

    state.kinds = SourceKindEntries(*scene);
    const std::vector<std::int32_t> codes = SourceKindCodes(*scene);
    // Codes and kinds run in parallel, so the position of the matching code selects the name.
    // Without a match the kind stays -1.
    for (std::size_t i = 0; i < codes.size(); ++i)
        if (codes[i] == k) state.kind = static_cast<std::int32_t>(i);
    state.sort = Within(desc->m_SortObjects, SortEntries().size());
    state.vehicle = Within(desc->m_Usage, VehicleEntries().size());

    state.aiProcesses = scene->aiProcessNames;
    state.aiChecks.assign(state.aiProcesses.size(), false);
    // The list holds positions in the scene's process names, and those out of range are skipped.
    // With three names, 0 and 2 give true, false, true.
    for (const std::int32_t index : desc->m_AIProcessList)
        if (Within(index, state.aiChecks.size()) >= 0) state.aiChecks[static_cast<std::size_t>(index)] = true;
    state.children = ChildEntries(*scene, *desc);

    SourceChecks& c = state.checks;
    c.castShadows = desc->m_CastShadows == 1;
    c.castReflection = desc->m_CastReflection == 1;
    c.renderRefraction = desc->m_RenderRefraction == 1;
    c.includeInObjectMap = desc->m_IncludeInObjectMap == 1;
    c.objectMapTerrainMask = desc->m_ObjectMapTerrainMask == 1;
    // A stored 1 shows as unchecked while the enables rule the option out; the record itself is
    // not changed.
    c.wind = state.enables.windEnabled && w == 1;
    c.realTimeWind = state.enables.windStream && desc->m_RealTimeWind == 1;
    c.grid = state.enables.grid && desc->m_GridAligned == 1;
    c.objectMap = desc->m_AutoInstancing == 1;
    c.hidden = desc->m_Hidden == 1;

    if (state.enables.vegetation) {
        state.vegetation = scene->vegetationNames;
        state.vegetationSelected = Within(desc->m_TreeDefinition, state.vegetation.size());
    }
    const std::vector<std::wstring> winds = WindEntries(*scene);
    if (state.enables.windStream) {
        state.mainStream = state.randomize = winds;
        state.mainStreamSelected = Within(desc->m_WindStream, winds.size());
        state.randomizeSelected = Within(desc->m_WindRandomize, winds.size());
    }
    if (state.enables.turbulence) {
        state.turbulence = winds;
        state.turbulenceSelected = Within(desc->m_WindTurbulence, winds.size());
    }

    for (std::int32_t f = 0; f < static_cast<std::int32_t>(SourceField::Count); ++f) {
        const auto field = static_cast<SourceField>(f);
        // A skipped field keeps its empty text, which the view writes as a blank edit.
        if (field == SourceField::BillboardOffset && k != MeshDesc::kBillboard) continue;
        if ((field == SourceField::BendMult || field == SourceField::TurbMult) && !state.enables.windStream) continue;
        state.fields[static_cast<std::size_t>(f)] = SourceFieldText(field, SourceFieldValue(*desc, field));
    }
    return state;
}
