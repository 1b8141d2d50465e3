#pragma once
// What the scenery builder dialog shows of the builder after any change: the scenery list and its
// selection, which controls are enabled, grid or preview, the sub-object check, the radio of the
// current list and the grid's values. The dialog only reflects it.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/builder/BuilderGridValues.h"
#include "game/builder/BuilderState.h"

namespace Zelta {
struct SceneRecord;
}

struct BuilderRefresh {
    // The scene's scenery names, then "<Add Scenery>"; the entry selected (the add entry when no
    // object is).
    std::vector<std::wstring> entries;
    std::int32_t selectedEntry = 0;
    // The ten shape and command buttons and the grid.
    bool enabled = false;
    // Placing: the preview picture instead of the grid.
    bool placing = false;
    bool subObjectChecked = false;
    // The checked radio button of the current list; -1 for none.
    std::int32_t radio = -1;
    // The grid's values: the state's in sub-object mode with a selected part, zeros otherwise.
    // Written only while enabled; an empty type text (a type outside the options) leaves the
    // item as it is.
    std::array<std::int32_t, builder_grid::kNumberCount> numbers{};
    std::wstring objectType = L"Default";
    std::wstring partType = L"Frame";
};

// `subObjectChecked` is the check's state before the refresh (kept in mode 2).
BuilderRefresh ComputeBuilderRefresh(const BuilderState& state, const Zelta::SceneRecord* scene, bool subObjectChecked);

// The radio button of object list `list`; -1 for list 7 (the model file) and outside the lists.
std::int32_t BuilderRadioOfList(std::int32_t list);
