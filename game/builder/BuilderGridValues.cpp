/*
 * Translates between the builder grid's items and the builder state. ChangeNumber and ChangeText
 * write an edited item into the state and return which operation the caller must run next; they
 * touch no objects themselves. Numbers and the two text functions go the other way, from the state
 * to what the grid displays. Angles are degrees in the grid and radians in the state.
 */
#include "game/builder/BuilderGridValues.h"

#include <algorithm>
#include <cmath>
#include <iterator>

using namespace builder_grid;

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.295776f;
constexpr float kFullTurn = 6.2831855f;

const wchar_t* const kObjectTypes[] = {L"Default", L"Train"};
const wchar_t* const kPartTypes[] = {L"Frame",        L"Seat",        L"Axel",        L"Wheel Top",
                                     L"Wheel Bottom", L"Wheel Outer", L"Wheel Inner", L"Safety Bar/Harness",
                                     L"Guest Sit",    L"Guest Stand"};

// Any axis other than 0 or 1 means z.
float& Axis(Zelta::Vec3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

}  // namespace

BuilderGridValues::Apply BuilderGridValues::ChangeNumber(BuilderState& s, std::int32_t data, std::int32_t typed) {
    // 32-bit values, limited here: a 16-bit item would wrap the grid's wider ranges.
    const float v = static_cast<float>(typed);
    switch (data) {
        case kPositionX:
        case kPositionZ: {
            const int axis = data == kPositionX ? 0 : 2;
            Axis(s.m_Position, axis) = Axis(s.m_PositionRef, axis) = std::clamp(v, -10000.0f, 10000.0f);
            return Apply::Transform;
        }
        // Unlike x and z, the height cannot go below 0.
        case kPositionY: s.m_Position.y = s.m_PositionRef.y = std::clamp(v, 0.0f, 1000.0f); return Apply::Transform;
        case kHeading:
        case kPitch:
        case kRoll: {
            // The subtraction relies on the three angle items being numbered in a row; the scale
            // items below do the same.
            const int axis = data - kHeading;
            // 90 is stored as about 1.5708. Angles are clamped, not wrapped: -10 becomes 0 and 450
            // becomes a full turn.
            Axis(s.m_Rotation, axis) = Axis(s.m_RotationRef, axis) = std::clamp(v * kDegreesToRadians, 0.0f, kFullTurn);
            return Apply::Transform;
        }
        case kScaleX:
        case kScaleY:
        case kScaleZ: {
            const int axis = data - kScaleX;
            // Zero or less falls back to 1 instead of the nearest limit, so a scale is never zero
            // or negative.
            Axis(s.m_Scale, axis) = Axis(s.m_ScaleRef, axis) = v <= 0.0f ? 1.0f : std::min(v, 10000.0f);
            return Apply::Transform;
        }
        case kScaleU:
        case kScaleV:
            // The texture scale has no reference copy to keep level.
            s.m_TextureScale[data - kScaleU] = v <= 0.0f ? 1.0f : std::min(v, 10000.0f);
            return Apply::Transform;
        default: return Apply::Nothing;
    }
}

BuilderGridValues::Apply BuilderGridValues::ChangeText(BuilderState& s, std::int32_t data, const std::wstring& text) {
    if (data == kObjectType) {
        for (std::int32_t i = 0; i < 2; ++i)
            if (text == kObjectTypes[i]) {
                s.m_ObjectType = i;
                return Apply::PartType;
            }
        return Apply::Nothing;
    }
    if (data == kPartType) {
        for (std::int32_t i = 0; i < 10; ++i)
            if (text == kPartTypes[i]) {
                // Part types count from 1, so "Frame" is stored as 1; object types above count
                // from 0.
                s.m_PartType = i + 1;
                return Apply::PartType;
            }
    }
    return Apply::Nothing;
}

std::array<std::int32_t, kNumberCount> BuilderGridValues::Numbers(const BuilderState& s) {
    // Held to 16 bits before the conversion, which a float outside the int range would not survive.
    auto whole = [](float f) {
        return static_cast<std::int32_t>(std::trunc(std::isnan(f) ? 0.0f : std::clamp(f, -32768.0f, 32767.0f)));
    };
    // Adding a half before truncating keeps a typed angle from showing one less after its trip
    // through radians: 89.99 shows as 90.
    auto degrees = [&whole](float radians) { return whole(radians * kRadiansToDegrees + 0.5f); };
    // The order must match the item numbers 0 to 10.
    return {whole(s.m_Position.x),   whole(s.m_Position.y),      whole(s.m_Position.z),     degrees(s.m_Rotation.x),
            degrees(s.m_Rotation.y), degrees(s.m_Rotation.z),    whole(s.m_Scale.x),        whole(s.m_Scale.y),
            whole(s.m_Scale.z),      whole(s.m_TextureScale[0]), whole(s.m_TextureScale[1])};
}

std::optional<std::wstring> BuilderGridValues::ObjectTypeText(std::int32_t type) {
    if (type < 0 || type > 1) return std::nullopt;
    return kObjectTypes[type];
}

std::optional<std::wstring> BuilderGridValues::PartTypeText(std::int32_t type) {
    if (type < 1 || type > 10) return std::nullopt;
    return kPartTypes[type - 1];
}
