#pragma once
// The named shader presets that render passes and materials take their four shader values from:
// five groups of fixed slots, the first 20, the others 10, filled once at start-up. Slots past a
// group's count stay zero.
#include <array>
#include <cstdint>
#include <string>

namespace Zelta {
struct MaterialDescriptionRecord;
}

struct ShaderPresetTable {
    struct Preset {
        std::wstring name;
        std::array<std::int32_t, 4> values{};
    };
    static constexpr std::int32_t kGroupCount = 5;
    static constexpr std::array<std::int32_t, kGroupCount> kSlotCounts{20, 10, 10, 10, 10};
    // The mesh descriptions' default pass: "Bump 2" of group 0.
    static constexpr std::int32_t kDefaultPreset = 2;

    struct Group {
        std::array<Preset, 20> slots{};
        std::int32_t count = 0;
    };

    // The program's presets, in their fixed slots.
    ShaderPresetTable();

    // The group a kind code selects (0, 1, 2, 5, 6 give groups 0 to 4), or -1 for any other.
    static std::int32_t GroupOfKind(std::int32_t kindCode);
    // The preset in slot `index` of the group a kind code selects; null for another code or an
    // index outside the group's slots. A slot past the group's count is all zeros.
    const Preset* Find(std::int32_t index, std::int32_t kindCode) const;

    std::array<Group, kGroupCount> groups{};
};

// Copies the selected preset's four values into the pass's shader values and the index into its
// preset index. A kind code that selects no group, or an index outside the group's slots, changes
// nothing. Returns 0.
int SetRenderPassMaterial(Zelta::MaterialDescriptionRecord& pass, std::int32_t index, const ShaderPresetTable& presets,
                          std::int32_t kindCode);
// The material editor's form: row `row` of group 0 into a material description (shader values,
// texture count and preset index; the textures are the caller's).
int SetMaterialDialogValues(Zelta::MaterialDescriptionRecord& description, std::int32_t row,
                            const ShaderPresetTable& presets);
