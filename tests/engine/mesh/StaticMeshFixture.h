/*
 * Gives a mesh test a fresh engine, a recording device and a private folder, and offers helpers to
 * write mesh files, build mesh data from them and read the resulting buffers back. A test
 * typically makes a mesh with Strip, stores it with WriteStm, passes the same name to Build and
 * compares what Vertices and Indices return. The start folder is process-wide state, so SetUp
 * remembers the old one and TearDown puts it back.
 */
#pragma once
// Static mesh data tests: a recording device on the root and a start folder of the test's own
// for the ".stm" files it writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Zelta.h"
#include "engine/material/MaterialManager.h"
#include "engine/mesh/static/DescStaticMeshData.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/static/StaticMeshDataPlatform.h"
#include "engine/mesh/static/StaticMeshFile.h"
#include "engine/project/MeshDesc.h"
#include "sys/gfx/RecordingDevice.h"
#include "sys/os/StartFolder.h"
#include "tests/engine/core/EngineFixture.h"

namespace Zelta::Mesh::testing {

// Derived fixtures must call this SetUp before using the device or the folder, and this TearDown
// after releasing what they own.
class StaticMeshTest : public ::Zelta::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        previousStart = sys::os::StartFolder();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Suite, test name and process id together keep tests that run in parallel processes out
        // of each other's files.
        folder = std::filesystem::temp_directory_path() / ("zelta_staticmesh_" + std::string(info->test_suite_name()) +
                                                           "_" + info->name() + "_" + std::to_string(::getpid()));
        // Process ids come round again, so a folder left by an earlier run that broke off may
        // carry the same name.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        sys::os::SetStartFolder(folder);
        device = new sys::gfx::RecordingDevice();
        GetZeltaPlatform()->SetDevice(device);
    }
    void TearDown() override {
        // Meshes go before the materials they refer to. The null check skips a manager that has no
        // instance.
        if (auto* m = zeMeshManager::PeekInstance()) m->Shutdown();
        if (auto* m = Material::zeMaterialManager::PeekInstance()) m->Shutdown();
        EngineTest::TearDown();
        // The fixture's own reference is given up after the engine's tear-down, so the device
        // outlives whatever the engine still releases through it.
        device->Release();
        sys::os::SetStartFolder(previousStart);
        // With an error code remove_all reports a failed deletion without throwing, so leftovers
        // do not fail the test.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    // A file under the start folder; `name` uses backslashes as the engine's paths do.
    void WriteStm(const std::wstring& name, const zeStaticMeshFile& file) {
        // A backslash is an ordinary file name character on POSIX systems: without the change
        // "Models\Square.stm" would become one file instead of a file in a folder.
        std::wstring relative = name;
        for (wchar_t& c : relative)
            if (c == L'\\') c = L'/';
        const auto path = folder / relative;
        std::filesystem::create_directories(path.parent_path());
        // A failed ASSERT leaves this helper alone; the calling test runs on.
        ASSERT_TRUE(file.Save(path));
    }

    std::unique_ptr<zeStaticMeshDataPlatform> Build(const std::vector<std::wstring>& files, MeshDesc* desc = nullptr,
                                                    std::int32_t level = 1) {
        std::vector<zeMeshDataPartRecord> parts;
        for (const auto& f : files) {
            zeMeshDataPartRecord r;
            r.m_FileName = f;
            parts.push_back(r);
        }
        // The record is a local, so the data object can use it during construction but must not
        // keep its address.
        zeDescStaticMeshData record(L"Bench0 MD", parts, desc, 0.0f, level);
        return std::make_unique<zeStaticMeshDataPlatform>(&record);
    }

    static std::vector<zeMeshVertex> Vertices(zeStaticMeshDataPlatform& data, std::int32_t cell = -1) {
        // Without a buffer the result is an empty vector, which a caller can compare like any
        // other.
        sys::gfx::IVertexBuffer* buffer = data.GetVertexBuffer(cell);
        if (!buffer) return {};
        sys::gfx::VertexBufferDesc desc{};
        buffer->GetDesc(&desc);
        void* memory = nullptr;
        // Offset 0 and size 0 lock the whole buffer.
        buffer->Lock(0, 0, &memory, sys::gfx::D3DLOCK_READONLY);
        std::vector<zeMeshVertex> out(desc.Size / sizeof(zeMeshVertex));
        std::memcpy(out.data(), memory, out.size() * sizeof(zeMeshVertex));
        buffer->Unlock();
        return out;
    }
    static std::vector<std::uint16_t> Indices(zeStaticMeshDataPlatform& data) {
        sys::gfx::IIndexBuffer* buffer = data.GetIndexBuffer();
        if (!buffer) return {};
        sys::gfx::IndexBufferDesc desc{};
        buffer->GetDesc(&desc);
        void* memory = nullptr;
        buffer->Lock(0, 0, &memory, sys::gfx::D3DLOCK_READONLY);
        // The indices are 16-bit, so a buffer of 12 bytes gives 6.
        std::vector<std::uint16_t> out(desc.Size / 2);
        std::memcpy(out.data(), memory, out.size() * 2);
        buffer->Unlock();
        return out;
    }

    std::filesystem::path folder;
    std::filesystem::path previousStart;
    sys::gfx::RecordingDevice* device = nullptr;
};

// A strip of `vertexCount` vertices along x (u grows with x, v with y) and triangles over them.
inline zeStaticMeshFile Strip(int vertexCount, float y = 0.0f) {
    zeStaticMeshFile file;
    for (int i = 0; i < vertexCount; ++i) {
        zeMeshVertex v;
        v.position = {static_cast<float>(i), (i % 2) ? 1.0f + y : y, 0.0f};
        v.u = static_cast<float>(i);
        v.v = (i % 2) ? 1.0f : 0.0f;
        file.vertices.push_back(v);
    }
    // n vertices give n - 2 triangles, and fewer than three give none.
    for (int i = 0; i + 2 < vertexCount; ++i) {
        // Odd triangles swap their last two corners so that the strip faces one way: four vertices
        // give 0, 1, 2 and then 1, 3, 2.
        const bool even = i % 2 == 0;
        file.indices.push_back(static_cast<std::uint16_t>(i));
        file.indices.push_back(static_cast<std::uint16_t>(even ? i + 1 : i + 2));
        file.indices.push_back(static_cast<std::uint16_t>(even ? i + 2 : i + 1));
    }
    return file;
}

}  // namespace Zelta::Mesh::testing
