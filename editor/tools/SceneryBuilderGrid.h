#pragma once
// The scenery builder's property grid without a window: its fifteen items in six categories, what
// a user's change writes into the builder state (limited to the builder's ranges, value and
// reference alike) and which operation then carries it to the objects, and what a refresh shows.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editor/tools/GridItems.h"
#include "game/BuilderState.h"

namespace builder_grid {
// The items' data.
enum : std::int32_t {
    kPositionX = 0,
    kPositionY = 1,
    kPositionZ = 2,
    kHeading = 3,
    kPitch = 4,
    kRoll = 5,
    kScaleX = 6,
    kScaleY = 7,
    kScaleZ = 8,
    kScaleU = 9,
    kScaleV = 10,
    kPhysicsType = 11,
    kPhysicsGroup = 12,
    kObjectType = 13,
    kPartType = 14,
};
}  // namespace builder_grid

class SceneryBuilderGrid {
public:
    // What a change asks of the builder afterwards.
    enum class Apply { Nothing, Transform, PartType };

    static const std::vector<GridItemSpec>& Items();

    // A whole number typed or spun into item `data` (read as the grid's 16-bit value).
    static Apply ChangeNumber(BuilderState& state, std::int32_t data, std::int32_t value);
    // An option chosen in item `data`; a text that is none of its options changes nothing.
    static Apply ChangeText(BuilderState& state, std::int32_t data, const std::wstring& text);

    // The eleven numbers a refresh shows (items 0 to 10): positions and scales truncated, angles
    // rounded to whole degrees.
    static std::array<std::int32_t, 11> Numbers(const BuilderState& state);
    // The option texts of an object and a part type; none for a value outside the lists.
    static std::optional<std::wstring> ObjectTypeText(std::int32_t type);
    static std::optional<std::wstring> PartTypeText(std::int32_t type);
};
