#pragma once
// The drawable part of a water object (CWater): a grid laid on the water plane that follows the
// camera, 17 bump frames read from "Textures\BumpData\%d.bum", three bump layers turning with the
// camera's heading and the draw that joins bump frame, reflection, refraction and the Fresnel
// texture in the water programs. The grid is built in units of the camera's height and scaled
// into the world each frame, so one grid serves every view.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/MathHelpers.h"

namespace sys::gfx {
class IDevice;
class ITexture;
class IVertexBuffer;
class IIndexBuffer;
class IVertexDeclaration;
class IVertexShader;
class IPixelShader;
}  // namespace sys::gfx

namespace Zelta::Water {

struct zeWaterData;

inline constexpr int kBumpFrameCount = 17;
inline constexpr std::uint32_t kBumpSize = 128;
inline constexpr std::uint32_t kBumpLevels = 3;
// The three levels of one frame, two bytes a texel.
inline constexpr std::uint32_t kBumpFileBytes = (128 * 128 + 64 * 64 + 32 * 32) * 2;
// The levels of one bump file, largest first, each side x side texels of two bytes in rows; false
// (and no level) when the file is too short to hold them all. Bytes after the last level are left.
using zeBumpLevels = std::array<std::span<const std::uint8_t>, kBumpLevels>;
bool ReadBumpFile(std::span<const std::uint8_t> file, zeBumpLevels& levels);
inline constexpr float kWaterFieldOfView = 1.0471976f;
inline constexpr int kGridColumns = 29;

// The camera-relative grid: rows of 29 points (x, 0, z), two triangles per cell.
struct zeWaterGrid {
    std::vector<Vec3> vertices;
    std::vector<std::uint16_t> indices;
    int rows = 0;
};
zeWaterGrid BuildWaterGrid(float fieldOfView, float aspect);

// The bump animation clock, shared by every water object (one surface is drawn at a time).
float GetBumpClock();
void SetBumpClock(float seconds);

// What a draw needs from its effect: the camera and the two pass targets.
struct zeWaterDrawInputs {
    Mat4 viewProjection;
    Vec3 cameraPosition;
    sys::gfx::ITexture* reflection = nullptr;
    sys::gfx::ITexture* refraction = nullptr;
};

class CWater {
public:
    CWater();
    virtual ~CWater();
    CWater(const CWater&) = delete;
    CWater& operator=(const CWater&) = delete;

    // Fresnel texture, bump frames, grid and programs; 0 or the device's error.
    int Init(sys::gfx::IDevice* device, float aspect);
    // Bump matrices, bump frame and world matrix of this frame, from the effect's camera.
    void UpdateFrame(const zeWaterData& settings, const Vec3& cameraPosition, const Vec3& cameraDirection,
                     float frameTime);
    // Draws the surface when the settings enable it; 0 or the device's error.
    int Draw(sys::gfx::IDevice* device, const zeWaterData& settings, const zeWaterDrawInputs& inputs);
    // The draw's parts: whether it draws at all, its states, textures and constants, and the
    // states it leaves behind (stages 1 to 3 wrapping, blending, fog and specular off).
    bool CanDraw(const zeWaterData& settings) const;
    void SetDrawStates(sys::gfx::IDevice* device, const zeWaterData& settings, const zeWaterDrawInputs& inputs);
    static void RestoreStates(sys::gfx::IDevice* device);
    void Release();

    int GetBumpFrame() const { return m_BumpFrame; }
    int GetLoadedBumpFrames() const;
    sys::gfx::ITexture* GetBumpTexture(int frame) const { return m_BumpTextures[static_cast<std::size_t>(frame)]; }
    const Mat4& GetWorld() const { return m_World; }  // transposed
    const Mat4& GetBumpMatrix(int layer) const { return m_BumpMatrices[static_cast<std::size_t>(layer)]; }
    std::int32_t GetVertexCount() const { return m_VertexCount; }
    std::int32_t GetIndexCount() const { return m_IndexCount; }
    sys::gfx::IVertexBuffer* GetVertexBuffer() const { return m_VertexBuffer; }
    sys::gfx::IIndexBuffer* GetIndexBuffer() const { return m_IndexBuffer; }
    sys::gfx::ITexture* GetFresnel() const { return m_Fresnel; }

    // The fog colour the surface draws with: clamped to 0..255 per channel and rounded.
    static std::uint32_t FogColour(const zeWaterData& settings);

private:
    int LoadBumpFrames(sys::gfx::IDevice* device);
    int BuildGrid(sys::gfx::IDevice* device, float aspect);

    sys::gfx::ITexture* m_Fresnel = nullptr;  // the material manager's
    int m_BumpFrame = 0;
    std::array<sys::gfx::ITexture*, kBumpFrameCount> m_BumpTextures{};
    sys::gfx::IVertexDeclaration* m_Declaration = nullptr;
    sys::gfx::IVertexShader* m_VertexShader = nullptr;  // the material manager's
    sys::gfx::IPixelShader* m_PixelShader = nullptr;    // the material manager's
    sys::gfx::IIndexBuffer* m_IndexBuffer = nullptr;
    sys::gfx::IVertexBuffer* m_VertexBuffer = nullptr;
    std::int32_t m_VertexCount = 0;
    std::int32_t m_IndexCount = 0;
    Mat4 m_World;
    std::array<Mat4, 3> m_BumpMatrices{};
    Mat4 m_TextureScale;
};

}  // namespace Zelta::Water
