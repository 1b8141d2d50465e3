#pragma once
// Many small point lights attached to placed objects, lighting the scene cheaply. Once a frame
// the light map brings its entries up to date from the nodes they hang on, sorts them into a
// coarse 16 x 16 grid of the park, and paints every light within 2048 units of the camera as an
// additive quad into a texture that covers 4096 x 4096 units of ground around the camera, seen
// from above. Per-object lights are not painted: meshes ask for the lights near them instead.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EventManager.h"
#include "engine/core/MathHelpers.h"
#include "engine/core/Process.h"
#include "engine/light/LightDescription.h"

namespace Zelta {
class zeINode;
}

namespace Zelta::Light {

class zeIPoint;

// One light attached to the light map.
struct zeLightEntry {
    // The light's own frame, used when it hangs on no node; a y of -100000 or -10000 hides it.
    Vec3 position{0, 0, 0};
    Vec3 direction{0, 0, 0};
    Vec3 up{0, 0, 0};
    Vec3 worldPosition{0, 0, 0};
    Vec3 worldDirection{0, 0, 0};
    Vec3 worldUp{0, 0, 0};
    zeINode* node = nullptr;
    zeIPoint* key = nullptr;
    std::int32_t cellX = -1;
    std::int32_t cellZ = -1;
    float intensity = 1.0f;
    float fade = 0.0f;
    Vec3 colour{1, 1, 1};
    Vec3 attenuation{1, 1, 1};
    // Not owned.
    const zeLightDescription* description = nullptr;
};

class zeILightMap {
public:
    virtual ~zeILightMap() = default;
    // Attaches a light; it enters the grid at the next update.
    virtual int AddLight(zeIPoint* key, const zeLightDescription* description, zeINode* node, const Vec3& position,
                         const Vec3& direction, const Vec3& up) = 0;
    // Detaches the first light of that key; an unknown key changes nothing.
    virtual int RemoveLight(zeIPoint* key) = 0;
    // Gives the first light of that key a new frame of its own (what it uses while it hangs on no
    // node), taken at the next update; an unknown key changes nothing.
    virtual int MoveLight(zeIPoint* key, const Vec3& position, const Vec3& direction, const Vec3& up) = 0;
    // World to light-map coordinates, from the last update.
    virtual const Mat4* GetMatrix() = 0;
    // Binds the light-map texture to the next texture stage.
    virtual int Apply() = 0;
    // Appends the lights that can reach the node: per-object lights and lights without a record.
    virtual int FindLights(zeINode* node, std::vector<zeLightEntry*>& list) = 0;
};

class zeLightMap : public zeILightMap, public zeProcess, public zeEventManager {
public:
    static constexpr std::int32_t kGridWidth = 16;
    static constexpr std::int32_t kGridHeight = 16;
    static constexpr std::int32_t kCellCapacity = 100;

    struct zeCell {
        std::int32_t count = 0;
        std::array<zeLightEntry*, kCellCapacity> entries{};
    };

    zeLightMap();
    ~zeLightMap() override;

    int AddLight(zeIPoint* key, const zeLightDescription* description, zeINode* node, const Vec3& position,
                 const Vec3& direction, const Vec3& up) override;
    int RemoveLight(zeIPoint* key) override;
    int MoveLight(zeIPoint* key, const Vec3& position, const Vec3& direction, const Vec3& up) override;
    const Mat4* GetMatrix() override { return &m_Matrix; }
    int FindLights(zeINode* node, std::vector<zeLightEntry*>& list) override;

    virtual int BeginRender() = 0;
    // Placement: clip-space centre x and y, half-size, fade; colour: red, green, blue, 1.
    virtual int DrawLight(Vec4 placement, Vec4 colour) = 0;
    virtual int EndRender() = 0;

    // The light manager's update: positions, grid, matrix and painting. 0 when the grid was found
    // inconsistent (nothing is painted then).
    int UpdateLights(std::uint32_t unused);
    int RelayUpdate(std::uint32_t unused);
    int RelayRender(std::uint32_t unused);
    int RelayReset(std::uint32_t unused);
    // Forgets every light.
    void DeleteAllLights();

    // The grid the camera centre snaps to (Zelta::SnapToGrid).
    static constexpr float kCameraGrid = 50.0f;
    // The grid column (or row) of a world coordinate, clamped into the grid.
    static std::int32_t CellOf(float value, std::int32_t cells);

    std::int32_t GetLightCount() const { return m_LightCount; }
    zeLightEntry* GetEntry(std::int32_t index) const;
    const zeCell& GetCell(std::int32_t x, std::int32_t z) const { return m_Grid[static_cast<size_t>(z * m_Width + x)]; }

private:
    static bool IsHidden(const zeLightEntry& entry);
    // False when the entry is not in its cell's list.
    bool LeaveCell(zeLightEntry& entry);
    void PlaceEntry(zeLightEntry& entry);
    static bool IsPainted(const zeLightEntry& entry);

    std::vector<zeCell> m_Grid;
    std::int32_t m_Width = kGridWidth;
    std::int32_t m_Height = kGridHeight;
    std::vector<std::unique_ptr<zeLightEntry>> m_Lights;
    std::int32_t m_LightCount = 0;
    Mat4 m_Matrix;
};

}  // namespace Zelta::Light
