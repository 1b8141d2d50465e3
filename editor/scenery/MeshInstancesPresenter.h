#pragma once
// What the mesh pane's "Instances" page shows, read from the current scene without a window.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/builder/MeshInstancesPage.h"

struct InstancesPageState {
    // A description is selected: the list is on, filled with its items, then "<None Selected>".
    bool listed = false;
    std::vector<std::wstring> items;
    std::int32_t selected = -1;
    // An item is selected: the transform and trait controls are on.
    bool itemControls = false;
    // And the scene has an AI process.
    bool aiList = false;
    // Position "%5.1f", scale in per cent and angles in degrees "%3.1f"; empty without an item.
    std::array<std::wstring, 9> fields;
    // 0 friendly, 1 enemy, 2 player, 3 none; -1 checks no button.
    std::int32_t trait = -1;
    std::vector<std::wstring> aiProcesses;
    std::vector<bool> aiChecks;
};

InstancesPageState ReadInstancesPage();
std::wstring InstanceFieldText(InstanceField field, double value);
