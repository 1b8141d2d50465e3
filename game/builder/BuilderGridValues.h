#pragma once
// The scenery builder's grid values without a window: what a changed item writes into the builder
// state (limited to the builder's ranges, value and reference alike) and which operation then
// carries it to the objects, and what the grid shows of a state.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "game/builder/BuilderState.h"

namespace builder_grid {
// The items' numbers, in the grid's order.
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
constexpr std::int32_t kNumberCount = 11;
}  // namespace builder_grid

class BuilderGridValues {
public:
    // What a change asks of the builder afterwards.
    enum class Apply { Nothing, Transform, PartType };

    // A whole number typed or spun into item `data`.
    static Apply ChangeNumber(BuilderState& state, std::int32_t data, std::int32_t value);
    // An option chosen in item `data`; a text that is none of its options changes nothing.
    static Apply ChangeText(BuilderState& state, std::int32_t data, const std::wstring& text);

    // The eleven numbers a refresh shows (items 0 to 10): positions and scales truncated, angles
    // rounded to whole degrees.
    static std::array<std::int32_t, builder_grid::kNumberCount> Numbers(const BuilderState& state);
    // The option texts of an object and a part type; none for a value outside the lists.
    static std::optional<std::wstring> ObjectTypeText(std::int32_t type);
    static std::optional<std::wstring> PartTypeText(std::int32_t type);
};
