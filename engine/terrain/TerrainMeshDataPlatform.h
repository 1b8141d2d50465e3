#pragma once
// The device part of the terrain's geometry: one shared 17 x 17 grid (stream 0) with an index
// list per detail level, one small stream per patch with its heights at four levels and its
// normals (stream 1), and the declaration that joins them. Per draw of the terrain it sets the
// lighting, shading and brush-preview constants; per patch its levels, place and matrices. Each
// frame it chooses the patches' levels.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/terrain/TerrainMeshData.h"
#include "sys/os/ErrorSink.h"

namespace sys::gfx {
class IIndexBuffer;
class IVertexBuffer;
class IVertexDeclaration;
}  // namespace sys::gfx

namespace Zelta::Terrain {

class zeTerrainMeshDataPlatform : public zeTerrainMeshData {
public:
    // Builds everything at once; without a descriptor it reports it and is not built.
    explicit zeTerrainMeshDataPlatform(const zeIParameters* descriptor);
    ~zeTerrainMeshDataPlatform() override;

    int Rebuild(std::int32_t unused) override;
    // A patch whose buffers could not be made is skipped.
    int DrawPatch(std::int32_t patch, const Vec3& position, const Vec3& scale) override;
    int ReleaseData() override;
    int SaveNormalMap() override;
    int CreateNormalMap() override;
    int UpdateNormalMap(const zeGridRect* region) override;
    zeTerrainPatchVertex* LockPatchVertices(std::int32_t patch) override;
    int UnlockPatchVertices(std::int32_t patch) override;
    // The level choice on the terrain manager's update, the render set-up on the given hub.
    int RegisterEvents(zeIEventManager* manager) override;

    // Every patch at level 0, then its edges (ComputeEdgeLevels).
    virtual int UpdateLevels(std::uint32_t unused);
    // Streams, declaration and the constants of the whole terrain; with a brush placed, the
    // brush-preview programs and the brush image on sampler 14.
    virtual int PrepareRender(std::uint32_t unused);
    virtual int CreateDeviceObjects();
    virtual int ReleaseDeviceObjects();

    sys::gfx::IVertexBuffer* GetPatchStream(std::int32_t patch) const;
    sys::gfx::IIndexBuffer* GetLevelIndexBuffer(std::int32_t level) const {
        return m_LevelIndices[static_cast<std::size_t>(level)];
    }
    sys::gfx::IVertexBuffer* GetLevelVertexBuffer(std::int32_t level) const {
        return m_LevelVertices[static_cast<std::size_t>(level)];
    }
    sys::gfx::IVertexDeclaration* GetDeclaration() const { return m_Declaration; }

protected:
    std::uint32_t TexelBytes(zeITexture* texture) override;
    // The patch draws nothing until its stream is made again.
    void DropPatchStream(std::int32_t patch);

private:
    std::vector<sys::gfx::IVertexBuffer*> m_PatchStreams;
    std::array<sys::gfx::IIndexBuffer*, kLevelCount> m_LevelIndices{};
    std::array<sys::gfx::IVertexBuffer*, kLevelCount> m_LevelVertices{};
    sys::gfx::IVertexDeclaration* m_Declaration = nullptr;
    // The image the normal map was made from; the texture may read it again.
    std::vector<std::uint8_t> m_NormalMapImage;
    sys::os::RepeatGuard m_NoDevice;
};

}  // namespace Zelta::Terrain
