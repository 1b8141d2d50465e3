#pragma once
// Terrain tests: the material fixtures (recording or off-screen GL device, a start folder of the
// test's own) with the terrain manager initialised, height maps generated as image files there,
// and terrains made the way the default world makes them.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Zelta.h"
#include "engine/material/MaterialManager.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainManager.h"
#include "engine/terrain/TerrainMeshDataPlatform.h"
#include "sys/gfx/DdsCodec.h"
#include "sys/gfx/Image.h"
#include "tests/engine/material/MaterialFixture.h"

namespace Zelta::testing {

using Terrain::zeTerrainManager;
using Terrain::zeTerrainMeshData;
using Terrain::zeTerrainMeshDataPlatform;

// Texel (x, y) of an image as 0xAARRGGBB; y is the row from the top, the terrain's z.
using TexelFunction = std::function<std::uint32_t(std::uint32_t x, std::uint32_t y)>;

inline std::uint32_t Grey(std::uint32_t v, std::uint32_t alpha = 255) { return alpha << 24 | v << 16 | v << 8 | v; }

// A DDS file of one level in A8R8G8B8 (or L8, taking the blue byte).
inline std::vector<std::uint8_t> TerrainImage(std::uint32_t width, std::uint32_t height, const TexelFunction& texel,
                                              sys::gfx::D3DFORMAT format = sys::gfx::D3DFMT_A8R8G8B8) {
    sys::gfx::Image image;
    EXPECT_TRUE(image.Allocate(sys::gfx::ImageKind::Texture2D, format, width, height, 1, 1));
    sys::gfx::ImageLevel& level = image.Level(0, 0);
    const std::uint32_t bytes = format == sys::gfx::D3DFMT_L8 ? 1 : 4;
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint32_t v = texel(x, y);
            for (std::uint32_t b = 0; b < bytes; ++b)
                level.data[y * level.rowPitch + x * bytes + b] = static_cast<std::uint8_t>(v >> (8 * b));
        }
    std::vector<std::uint8_t> out;
    EXPECT_TRUE(sys::gfx::DdsCodec::Write(image, out));
    return out;
}

template <class Base>
class TerrainTestBase : public Base {
protected:
    static constexpr const wchar_t* kMaterial = L"Terrain Material";

    void SetUp() override {
        Base::SetUp();
        this->Start(this->device);
        ::Zelta::Zelta::GetInstance()->Initialise();
        this->UseOwnFolder();
        manager = zeTerrainManager::GetInstance();
        ASSERT_EQ(manager->Init(), 1);
        // The material manager's start misses the data files of its bounding-box programs here.
        this->sink.Clear();
    }
    void TearDown() override {
        if (auto* m = zeTerrainManager::PeekInstance()) m->Shutdown();
        Base::TearDown();
    }

    // Writes a generated height map under `file` (a DDS image) and returns its name.
    std::wstring HeightMap(const std::string& file, std::uint32_t width, std::uint32_t height,
                           const TexelFunction& texel, sys::gfx::D3DFORMAT format = sys::gfx::D3DFMT_A8R8G8B8) {
        this->Write(file, TerrainImage(width, height, texel, format));
        return std::wstring(file.begin(), file.end());
    }
    std::wstring FlatMap(const std::string& file, std::uint32_t size, std::uint32_t grey = 0) {
        return HeightMap(file, size, size, [grey](std::uint32_t, std::uint32_t) { return Grey(grey); });
    }

    zeTerrainMeshDataPlatform* MeshData(const std::wstring& name, const std::wstring& heightMap,
                                        const std::wstring& aux1 = L"", const std::wstring& aux2 = L"") {
        return dynamic_cast<zeTerrainMeshDataPlatform*>(
            manager->CreateTerrainMeshData(name, heightMap, aux1, aux2, 0, nullptr));
    }

    // A terrain on the material "Terrain Material" (made with the given textures when missing).
    Terrain::zeTerrain* MakeTerrain(const std::wstring& name, const std::wstring& heightMap,
                                    const std::vector<std::wstring>& textures = {}) {
        GetMaterialManager()->CreateMaterialTextures(kMaterial, textures, L"Terrain Vertex Shader",
                                                     L"Terrain Pixel Shader", 0, 0, 0, nullptr);
        return dynamic_cast<Terrain::zeTerrain*>(
            manager->CreateTerrain(name, heightMap, kMaterial, L"", L"", 0, nullptr));
    }

    zeTerrainManager* manager = nullptr;
};

using TerrainRecordingTest = TerrainTestBase<MaterialRecordingTest>;
using TerrainGLTest = TerrainTestBase<MaterialGLTest>;

}  // namespace Zelta::testing
