#include "editor/tools/SceneryBuilderGrid.h"

#include <algorithm>
#include <cmath>

using namespace builder_grid;

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.295776f;
constexpr float kFullTurn = 6.2831855f;

const wchar_t* const kObjectTypes[] = {L"Default", L"Train"};
const wchar_t* const kPartTypes[] = {L"Frame",        L"Seat",        L"Axel",        L"Wheel Top",
                                     L"Wheel Bottom", L"Wheel Outer", L"Wheel Inner", L"Safety Bar/Harness",
                                     L"Guest Sit",    L"Guest Stand"};

GridItemSpec Number(const wchar_t* category, const wchar_t* name, const wchar_t* description, std::int32_t data,
                    std::int32_t low, std::int32_t high) {
    GridItemSpec item;
    item.category = category;
    item.name = name;
    item.description = description;
    item.data = data;
    item.minimum = low;
    item.maximum = high;
    item.validChars = L"0123456789.";
    return item;
}

GridItemSpec Options(const wchar_t* category, const wchar_t* name, const wchar_t* description, std::int32_t data,
                     std::vector<std::wstring> options) {
    GridItemSpec item;
    item.category = category;
    item.name = name;
    item.description = description;
    item.data = data;
    item.kind = GridItemKind::Options;
    item.options = std::move(options);
    return item;
}

template <std::size_t N>
std::vector<std::wstring> ListOf(const wchar_t* const (&texts)[N]) {
    return std::vector<std::wstring>(std::begin(texts), std::end(texts));
}

// The grid holds 16-bit values.
std::int32_t Short(std::int32_t value) { return static_cast<std::int16_t>(std::clamp(value, -32768, 32767)); }

float& Axis(Zelta::Vec3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

}  // namespace

const std::vector<GridItemSpec>& SceneryBuilderGrid::Items() {
    static const std::vector<GridItemSpec> items{
        Number(L"Position", L"Position X", L"Set Position X", kPositionX, -100000, 100000),
        Number(L"Position", L"Position Y", L"Set Position Y", kPositionY, -100000, 100000),
        Number(L"Position", L"Position Z", L"Set Position Z", kPositionZ, -100000, 100000),
        Number(L"Orientation", L"Heading", L"Set Heading", kHeading, 0, 360),
        Number(L"Orientation", L"Pitch", L"Set Pitch", kPitch, 0, 360),
        Number(L"Orientation", L"Roll", L"Set Roll", kRoll, 0, 360),
        Number(L"Scale", L"Scale X", L"Set Scale X", kScaleX, 0, 10000),
        Number(L"Scale", L"Scale Y", L"Set Scale Y", kScaleY, 0, 10000),
        Number(L"Scale", L"Scale Z", L"Set Scale Z", kScaleZ, 0, 10000),
        Number(L"Texture", L"Scale U", L"Tile U", kScaleU, 0, 10000),
        Number(L"Texture", L"Scale V", L"Tile V", kScaleV, 0, 10000),
        Options(L"Physics", L"Type", L"Specifies the physics type", kPhysicsType, {L"None", L"Box", L"Sphere"}),
        Options(L"Physics", L"Group", L"Specifies the physics group", kPhysicsGroup,
                {L"Individual", L"By Part", L"By Mesh"}),
        Options(L"Properties", L"Object Type", L"Specifies the object type", kObjectType, ListOf(kObjectTypes)),
        Options(L"Properties", L"Part Type", L"Specifies the part type", kPartType, ListOf(kPartTypes)),
    };
    return items;
}

SceneryBuilderGrid::Apply SceneryBuilderGrid::ChangeNumber(BuilderState& s, std::int32_t data, std::int32_t typed) {
    const float v = static_cast<float>(Short(typed));
    switch (data) {
        case kPositionX:
        case kPositionZ: {
            const int axis = data == kPositionX ? 0 : 2;
            Axis(s.m_Position, axis) = Axis(s.m_PositionRef, axis) = std::clamp(v, -10000.0f, 10000.0f);
            return Apply::Transform;
        }
        case kPositionY: s.m_Position.y = s.m_PositionRef.y = std::clamp(v, 0.0f, 1000.0f); return Apply::Transform;
        case kHeading:
        case kPitch:
        case kRoll: {
            const int axis = data - kHeading;
            Axis(s.m_Rotation, axis) = Axis(s.m_RotationRef, axis) = std::clamp(v * kDegreesToRadians, 0.0f, kFullTurn);
            return Apply::Transform;
        }
        case kScaleX:
        case kScaleY:
        case kScaleZ: {
            const int axis = data - kScaleX;
            Axis(s.m_Scale, axis) = Axis(s.m_ScaleRef, axis) = v <= 0.0f ? 1.0f : std::min(v, 10000.0f);
            return Apply::Transform;
        }
        case kScaleU:
        case kScaleV:
            s.m_TextureScale[data - kScaleU] = v <= 0.0f ? 1.0f : std::min(v, 10000.0f);
            return Apply::Transform;
        default: return Apply::Nothing;
    }
}

SceneryBuilderGrid::Apply SceneryBuilderGrid::ChangeText(BuilderState& s, std::int32_t data, const std::wstring& text) {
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
                s.m_PartType = i + 1;
                return Apply::PartType;
            }
    }
    return Apply::Nothing;
}

std::array<std::int32_t, 11> SceneryBuilderGrid::Numbers(const BuilderState& s) {
    // Held to 16 bits before the conversion, which a float outside the int range would not survive.
    auto whole = [](float f) {
        return static_cast<std::int32_t>(std::trunc(std::isnan(f) ? 0.0f : std::clamp(f, -32768.0f, 32767.0f)));
    };
    auto degrees = [&whole](float radians) { return whole(radians * kRadiansToDegrees + 0.5f); };
    return {whole(s.m_Position.x),   whole(s.m_Position.y),      whole(s.m_Position.z),     degrees(s.m_Rotation.x),
            degrees(s.m_Rotation.y), degrees(s.m_Rotation.z),    whole(s.m_Scale.x),        whole(s.m_Scale.y),
            whole(s.m_Scale.z),      whole(s.m_TextureScale[0]), whole(s.m_TextureScale[1])};
}

std::optional<std::wstring> SceneryBuilderGrid::ObjectTypeText(std::int32_t type) {
    if (type < 0 || type > 1) return std::nullopt;
    return kObjectTypes[type];
}

std::optional<std::wstring> SceneryBuilderGrid::PartTypeText(std::int32_t type) {
    if (type < 1 || type > 10) return std::nullopt;
    return kPartTypes[type - 1];
}
