#pragma once
// Exchange-file tests: the scenery fixture's project and scene in a folder of the test's own,
// the editor's save switches, export header, texture previews and conflict answers cleared around
// every test, and the files a save leaves read back whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FileManager.h"
#include "engine/project/EditorRecords.h"
#include "engine/project/SceneTexture.h"
#include "sys/os/FileIO.h"
#include "tests/engine/project/SceneryFixture.h"

namespace Zelta::testing {

// What the editor's texture previews were asked to build.
struct PreviewRecorder {
    struct Call {
        SceneTexture* texture;
        std::vector<std::uint8_t> bytes;  // empty for a preview from the file
    };
    int FromFile(SceneTexture* texture) {
        calls.push_back({texture, {}});
        return 1;
    }
    int FromData(const EmbeddedTextureData* data) {
        calls.push_back({data->texture, std::vector<std::uint8_t>(data->bytes, data->bytes + data->size)});
        return 1;
    }
    std::vector<Call> calls;
};

class ExchangeFileTest : public scenery::SceneryTest {
protected:
    void SetUp() override {
        SceneryTest::SetUp();
        ResetEditorRecords();
        g_TexturePreviewCallbacks.fromFile = zeCallback<SceneTexture*>::Make<&PreviewRecorder::FromFile>(&previews);
        g_TexturePreviewCallbacks.fromData =
            zeCallback<const EmbeddedTextureData*>::Make<&PreviewRecorder::FromData>(&previews);
        files = File::zeFileManager::GetInstance();
    }
    void TearDown() override {
        ResetEditorRecords();
        SceneryTest::TearDown();
    }
    static void ResetEditorRecords() {
        g_ExportOptions = {};
        g_ExportHeader = ExportHeader{};
        g_TexturePreviewCallbacks = {};
        g_NameConflictAnswers = {};
        g_EnvironmentLoadCallback = {};
    }

    // A file of the test's folder, whole; empty when there is none.
    std::vector<std::uint8_t> Bytes(const std::string& relative) const {
        std::vector<std::uint8_t> bytes;
        sys::os::ReadWholeFile(folder / relative, bytes);
        return bytes;
    }
    // Every path under the test's folder: a save that failed leaves no file behind.
    std::vector<std::filesystem::path> Listing() const {
        std::vector<std::filesystem::path> paths;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) paths.push_back(entry.path());
        std::sort(paths.begin(), paths.end());
        return paths;
    }
    static void PutI32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::int32_t value) {
        std::memcpy(bytes.data() + offset, &value, sizeof value);
    }
    static std::wstring Path(const std::filesystem::path& p) { return p.wstring(); }

    PreviewRecorder previews;
    zeIFileManager* files = nullptr;
};

}  // namespace Zelta::testing
