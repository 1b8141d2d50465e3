#pragma once
// What the mesh pane's "General" page shows, read from the current scene without a window: the
// page's view writes these values into its controls on every refresh. Without a selected
// description only the description list is filled and every editing control is off.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/builder/MeshSourcePage.h"

struct SourcePageState {
    // The description names, then "<Add Mesh>"; the selected position ("<Add Mesh>" with none).
    std::vector<std::wstring> descriptions;
    std::int32_t selected = -1;
    // A description is selected: the editing controls follow `enables`, the rest are on.
    bool filled = false;
    SourceEnables enables;

    std::vector<std::wstring> kinds;
    std::int32_t kind = -1;
    std::int32_t sort = -1, vehicle = -1;
    // AI processes by name and their check marks; the child list.
    std::vector<std::wstring> aiProcesses;
    std::vector<bool> aiChecks;
    std::vector<std::wstring> children;
    SourceChecks checks;
    // Filled only where the description's kind and wind use them; -1 where empty.
    std::vector<std::wstring> vegetation, mainStream, turbulence, randomize;
    std::int32_t vegetationSelected = -1, mainStreamSelected = -1, turbulenceSelected = -1, randomizeSelected = -1;
    // Each number field's text in its format; empty where the page shows none.
    std::array<std::wstring, static_cast<std::size_t>(SourceField::Count)> fields;
};

SourcePageState ReadSourcePage();
// A field's text as its edit shows it.
std::wstring SourceFieldText(SourceField field, double value);
