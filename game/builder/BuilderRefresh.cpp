/*
 * Works out what the dialog shows from the builder state and the scene, changing neither. The
 * scene's current compound mesh decides first whether the controls are enabled; after that the
 * mode and the current list settle the check, the radio and the grid's values.
 */
#include "game/builder/BuilderRefresh.h"

#include "engine/project/CompoundMeshRecord.h"
#include "engine/project/SceneRecord.h"

std::int32_t BuilderRadioOfList(std::int32_t list) {
    static constexpr std::int32_t kRadios[] = {1034, 1015, 1016, 1017, 1020, 1021, 1022, -1, 1031, 1033};
    return list >= 0 && list < BuilderState::kListCount ? kRadios[list] : -1;
}

BuilderRefresh ComputeBuilderRefresh(const BuilderState& state, const Zelta::SceneRecord* scene,
                                     bool subObjectChecked) {
    BuilderRefresh r;
    r.subObjectChecked = subObjectChecked;
    if (scene)
        for (const Zelta::CompoundMeshRecord* compound : scene->compoundMeshes)
            r.entries.push_back(compound ? compound->m_Name : std::wstring());
    const auto count = static_cast<std::int32_t>(r.entries.size());
    // The count was taken before this entry, so it is also its index: with three sceneries it is
    // entry 3, selected when the scene's index is -1 or above 2.
    r.entries.push_back(L"<Add Scenery>");
    const std::int32_t selected = scene ? scene->currentCompoundMesh : -1;
    r.enabled = selected >= 0 && selected < count;
    r.selectedEntry = r.enabled ? selected : count;
    r.placing = state.m_Mode == BuilderState::kPlace || state.m_Mode == BuilderState::kPlaceThenEdit;
    // With no object selected the radio stays -1 and the numbers stay zero.
    if (!r.enabled) return r;
    if (state.m_Mode == BuilderState::kWorld) r.subObjectChecked = false;
    if (state.m_Mode == BuilderState::kPlace || state.m_Mode == BuilderState::kEditParts) r.subObjectChecked = true;
    r.radio = BuilderRadioOfList(state.m_CurrentList);
    if (state.m_Mode == BuilderState::kEditParts && state.m_SelectedMesh != -1 && state.m_SelectedPart != -1) {
        r.numbers = BuilderGridValues::Numbers(state);
        // Types outside the lists leave the items as they were.
        r.objectType = BuilderGridValues::ObjectTypeText(state.m_ObjectType).value_or(std::wstring());
        r.partType = BuilderGridValues::PartTypeText(state.m_PartType).value_or(std::wstring());
    }
    return r;
}
