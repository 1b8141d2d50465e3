#pragma once
// The water's effect: all device state of one water object and the camera record of its passes.
// Each frame it renders the scene into the refraction target (what lies below the surface) and
// into the reflection target (what lies above it, seen mirrored), then the surface draws with both.
// The effect last made is the current one for the water code: one water surface at a time.
#include <cstdint>
#include <memory>

#include "engine/water/CullFrustum.h"
#include "engine/water/Reflection.h"
#include "engine/water/Refraction.h"
#include "engine/water/WaterSurface.h"

namespace sys::gfx {
class IDevice;
}

namespace Zelta::Water {

class zeIWater;
struct zeWaterData;

// Nothing of its own to draw: the water's place for what is neither reflection nor refraction.
class CNonWater {};

// The reflection and refraction passes' kinds.
inline constexpr int kReflectionPass = 2;
inline constexpr int kRefractionPass = 4;
inline constexpr std::uint32_t kReflectionSize = 1024;
inline constexpr std::uint32_t kRefractionSize = 512;

class CXBoxSample : public ICullFrustum {
public:
    // Becomes the current effect, with `water` the current water object.
    explicit CXBoxSample(zeIWater* water);
    ~CXBoxSample() override;
    CXBoxSample(const CXBoxSample&) = delete;
    CXBoxSample& operator=(const CXBoxSample&) = delete;

    // Aspect from the back buffer's size, the two targets (either may stay empty) and the
    // surface; 0 or the device's error.
    int Init(sys::gfx::IDevice* device, std::int32_t width, std::int32_t height);
    void ReleaseDevice();

    const Mat4& GetView() const override { return m_View; }
    const Mat4& GetProjection() const override { return m_Projection; }
    const Mat4& GetViewProjection() const override { return m_ViewProjection; }

    // The frame's passes and the surface's update (skipped when the settings disable the water),
    // then the surface's draw; 0 or the device's error.
    int RenderFrame(sys::gfx::IDevice* device, const zeWaterData& settings);
    // One pass into its target (kind kReflectionPass or kRefractionPass).
    int RenderPass(sys::gfx::IDevice* device, const zeWaterData& settings, int kind);

    float GetAspect() const { return m_Aspect; }
    const Vec3& GetCameraPosition() const { return m_CameraPosition; }
    const Vec3& GetCameraDirection() const { return m_CameraDirection; }
    ICullFrustum* GetCurrentPass() const { return m_CurrentPass; }
    CReflection& GetReflection() { return *m_Reflection; }
    CRefraction& GetRefraction() { return *m_Refraction; }
    CWater& GetSurface() { return *m_Surface; }
    zeIWater* GetWater() const { return m_Water; }

private:
    // The current camera's matrices, position and direction.
    void CopyCamera();

    float m_FieldOfView = kWaterFieldOfView;
    float m_Aspect = 1.0f;
    Vec3 m_CameraPosition{0.0f, 1.9f, 0.0f};
    Vec3 m_CameraDirection{-0.4f, 0.0f, -0.94f};
    ICullFrustum* m_CurrentPass = nullptr;
    Mat4 m_View;
    Mat4 m_Projection;
    Mat4 m_ViewProjection;
    std::unique_ptr<CReflection> m_Reflection;
    std::unique_ptr<CRefraction> m_Refraction;
    std::unique_ptr<CNonWater> m_NonWater;
    std::unique_ptr<CWater> m_Surface;
    zeIWater* m_Water;
};

// The effect and the water object the water code works for; null when there is none.
CXBoxSample* GetCurrentEffect();
zeIWater* GetCurrentWater();

}  // namespace Zelta::Water
