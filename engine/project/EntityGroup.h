#pragma once
// One group of a distribution: the entities placed together at every chosen point and the
// random ranges of their offset, scale and rotation.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/MathHelpers.h"

namespace Zelta {
class zeIEntity;
class zeSceneLight;
struct EmitterAttachment;
}  // namespace Zelta

namespace Zelta::Spline {

class zeISpline;

class zeEntityGroup {
public:
    explicit zeEntityGroup(std::wstring name) : Name(std::move(name)) {}
    virtual ~zeEntityGroup() = default;

    std::wstring Name;
    std::vector<zeIEntity*> Entities;  // not owned
    zeISpline* OffsetSpline = nullptr;
    float Unused1 = 1.0f;
    // Local frame: x across, y up, z along.
    Vec3 OffsetMin{0, 0, 0};
    Vec3 OffsetMax{0, 0, 0};
    Vec3 ScaleMin{1, 1, 1};
    Vec3 ScaleMax{1, 1, 1};
    // Place in a frame whose forward is horizontal.
    std::int32_t Level = 1;
    Vec3 RotationMin{0, 0, 0};
    Vec3 RotationMax{0, 0, 0};
    std::int32_t FitCheck = 0;
    float Unused2[5] = {0, 0, 1, 0, 0};
    zeISpline* ExclusionSpline = nullptr;
    Vec3 ExclusionMin{0, 0, 0};
    Vec3 ExclusionMax{0, 0, 0};
    // With Level: instances face the horizontal path direction with up (0, 1, 0).
    std::uint8_t FlatDirection = 0;
    // A point light and a particle emitter for every new instance; the game layer's records,
    // not owned.
    const zeSceneLight* Light = nullptr;
    const EmitterAttachment* Emitter = nullptr;
};

}  // namespace Zelta::Spline
