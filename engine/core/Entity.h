#pragma once
// Every entity that owns placed instances of itself: lights, meshes, sounds, menu widgets.
#include <cstdint>
#include <string>

#include "engine/core/MathHelpers.h"

namespace Zelta {

class zeIInstance;

class zeIEntity {
public:
    virtual ~zeIEntity() = default;
    virtual const std::wstring& GetName() const = 0;
    virtual std::int32_t GetInstanceCount() = 0;
    // The first instance bearing exactly that name, or null.
    virtual zeIInstance* FindInstance(const std::wstring& name) = 0;
    virtual zeIInstance* GetInstance(std::int32_t index) = 0;
    // Rotation as (yaw, pitch, roll); `value` is passed on to sub-entities by those that own any.
    virtual zeIInstance* CreateInstance(const std::wstring& name, const Vec3& position, const Vec3& scale,
                                        const Vec3& rotation, std::int32_t value) = 0;
    virtual int DeleteInstance(zeIInstance* instance) = 0;
};

}  // namespace Zelta
