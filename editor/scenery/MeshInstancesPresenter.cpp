/*
 * Collects the Instances page's values from the current scene into one plain struct, so the view
 * needs no scene logic. Each early return hands back the defaults for what could not be read.
 */
#include "editor/scenery/MeshInstancesPresenter.h"

#include "editor/tools/ToolKit.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneRecord.h"
#include "game/builder/MeshSourcePage.h"
#include "game/core/CurrentScene.h"

std::wstring InstanceFieldText(InstanceField field, double value) {
    return FormatField(InstanceFieldFormat(field), value);
}

InstancesPageState ReadInstancesPage() {
    InstancesPageState state;
    const Zelta::SceneRecord* scene = CurrentScene();
    // Without a scene or a selected description, everything stays off and empty.
    if (!scene || !SourcePageDescription()) return state;
    state.listed = true;
    state.items = InstanceEntries(*scene);
    state.selected = SelectedInstancePosition(*scene);
    const Zelta::SceneItem* item = InstancesPageItem();
    if (!item) return state;
    state.itemControls = true;
    state.aiList = !scene->aiProcessNames.empty();
    for (std::int32_t f = 0; f < static_cast<std::int32_t>(InstanceField::Count); ++f) {
        const auto field = static_cast<InstanceField>(f);
        state.fields[static_cast<std::size_t>(f)] = InstanceFieldText(field, InstanceFieldValue(*item, field));
    }
    // A kind outside the four traits becomes -1.
    state.trait = item->m_Kind >= kTraitFriendly && item->m_Kind <= kTraitNone ? item->m_Kind : -1;
    state.aiProcesses = scene->aiProcessNames;
    state.aiChecks.assign(state.aiProcesses.size(), false);
    // m_Values holds positions in the scene's AI process list; with 2 processes, {1, 5} checks
    // only the second, since 5 is out of range.
    for (const std::int32_t index : item->m_Values)
        if (index >= 0 && static_cast<std::size_t>(index) < state.aiChecks.size())
            state.aiChecks[static_cast<std::size_t>(index)] = true;
    return state;
}
