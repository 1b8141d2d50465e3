/*
 * Fills a fixed table of shader presets once, in the constructor, and copies single presets into
 * pass or material records. A lookup goes from kind code to group to slot, and the setters write
 * whatever Find returns. The position of a row among those of its group is its slot index, and
 * that index is stored in the records, so the order of the rows matters as much as their values.
 */
#include "game/builder/ShaderPresetTable.h"

#include "engine/project/MaterialDescriptionRecord.h"

ShaderPresetTable::ShaderPresetTable() {
    struct Row {
        std::int32_t group;
        const wchar_t* name;
        std::array<std::int32_t, 4> values;
    };
    // Add new rows at the end of their group: inserting one earlier shifts the later indices,
    // including slot 2 of group 0, which kDefaultPreset names.
    static const Row kRows[] = {
        {0, L"Bump 1", {3, -1, 5, 2}},
        {0, L"Unlit", {9, -1, 0, 1}},
        {0, L"Bump 2", {10, -1, 5, 2}},
        {0, L"Bump 3", {11, -1, 5, 2}},
        {0, L"Bumped With Cubic Refl", {12, -1, 5, 3}},
        {0, L"Unlit With Fade", {13, 1, 5, 1}},
        {0, L"Terrain", {14, -1, 2, 2}},
        {0, L"Terrain 2", {15, 1, 3, 1}},
        {0, L"Light Map", {16, -1, 0, 2}},
        {0, L"Bumped Alpha Unlit", {17, -1, 0, 2}},
        {0, L"Waterfall", {18, -1, 0, 3}},
        {0, L"Mist", {19, -1, 0, 3}},
        {0, L"Bumped with Mask", {26, -1, 5, 3}},
        {1, L"Tex 1, Dir 1", {7, -1, 0, 1}},
        {1, L"Tex 1, Dir 1 B, Light Map", {22, -1, 0, 2}},
        {1, L"Tex 1, Dir 1 B, Light Map, Spec", {23, -1, 0, 2}},
        {1, L"Tex 1, Dir 1 B, Light Map, Spec, Unlit", {24, -1, 0, 2}},
        {1, L"Tex 1, Dir 1 B, Light Map, Spec, CRef", {25, -1, 0, 3}},
        {2, L"Tex 1, Dir 1", {8, -1, 0, 1}},
        {2, L"Tex 1, Omni 5 U, Atn V, Shdw 3 Prj, Rad", {6, -1, 5, 1}},
        {2, L"Tex 1, Omni 5 U, Atn V, Rad", {20, -1, 5, 1}},
        {3, L"Tex 1, Dir 1 B, Omni 5 V, Atn V, Prj Shdw, Spec", {4, -1, 5, 2}},
        {4, L"Tex 1, Omni 7 U, Atn V, Occl+Map Shdw, Spec", {5, -1, 5, 2}},
    };
    for (const Row& row : kRows) {
        Group& group = groups[static_cast<std::size_t>(row.group)];
        // Rows append in table order, so group 0 fills slots 0 to 12 and leaves 13 to 19 blank.
        group.slots[static_cast<std::size_t>(group.count++)] = {row.name, row.values};
    }
}

std::int32_t ShaderPresetTable::GroupOfKind(std::int32_t kindCode) {
    switch (kindCode) {
        case 0: return 0;
        case 1: return 1;
        case 2: return 2;
        case 5: return 3;
        case 6: return 4;
        default: return -1;
    }
}

const ShaderPresetTable::Preset* ShaderPresetTable::Find(std::int32_t index, std::int32_t kindCode) const {
    const std::int32_t group = GroupOfKind(kindCode);
    // The bound is the group's slot count, not its filled count: index 15 with kind code 0 gives a
    // blank preset, while index 10 with kind code 1 gives null.
    if (group < 0 || index < 0 || index >= kSlotCounts[static_cast<std::size_t>(group)]) return nullptr;
    return &groups[static_cast<std::size_t>(group)].slots[static_cast<std::size_t>(index)];
}

int SetRenderPassMaterial(Zelta::MaterialDescriptionRecord& pass, std::int32_t index, const ShaderPresetTable& presets,
                          std::int32_t kindCode) {
    const ShaderPresetTable::Preset* preset = presets.Find(index, kindCode);
    if (!preset) return 0;
    // A blank slot is copied too, zeroing all four values. Index 2 with kind code 0 stores 10, -1,
    // 5 and two textures.
    pass.m_Kind = preset->values[0];
    pass.m_ShaderValue2 = preset->values[1];
    pass.m_ShaderValue3 = preset->values[2];
    pass.m_TextureCount = preset->values[3];
    pass.m_PresetIndex = index;
    return 0;
}

int SetMaterialDialogValues(Zelta::MaterialDescriptionRecord& description, std::int32_t row,
                            const ShaderPresetTable& presets) {
    return SetRenderPassMaterial(description, row, presets, 0);
}
