#include "ParkData.h"

#include <unistd.h>

#include <memory>
#include <string>

#include "engine/core/CameraManager.h"
#include "engine/core/FileManager.h"
#include "engine/core/RenderStateManager.h"
#include "engine/core/StatisticsManager.h"
#include "engine/core/Zelta.h"
#include "engine/material/MaterialManager.h"
#include "engine/project/DescProject.h"
#include "engine/project/EditorRecords.h"
#include "engine/project/ParkFile.h"
#include "engine/project/Project.h"
#include "engine/terrain/TerrainManager.h"
#include "sys/gfx/RecordingDevice.h"
#include "sys/os/FileIO.h"
#include "sys/os/StartFolder.h"
#include "tools/samplescene/SampleScene.h"

namespace fs = std::filesystem;

namespace {

// The engine as far as the writer needs it, on a recording device over the data folder; no
// terrain is made, so the files carry no height grid and the worlds take the height map's.
class Engine {
public:
    explicit Engine(const fs::path& data) {
        previous = sys::os::StartFolder();
        sys::os::SetStartFolder(data);
        device = new sys::gfx::RecordingDevice();
        device->logCalls = false;
        Zelta::GetZeltaPlatform()->SetDevice(device);
        Zelta::Zelta::GetInstance()->Initialise();
    }
    ~Engine() {
        if (auto* m = Zelta::Terrain::zeTerrainManager::PeekInstance()) m->Shutdown();
        if (auto* m = Zelta::Material::zeMaterialManager::PeekInstance()) m->Shutdown();
        Zelta::GetZelta()->Shutdown();
        if (auto* m = Zelta::Camera::zeCameraManager::PeekInstance()) m->Shutdown();
        if (auto* m = Zelta::RenderState::zeRenderStateManager::PeekInstance()) m->Shutdown();
        if (auto* m = Zelta::File::zeFileManager::PeekInstance()) m->Shutdown();
        if (auto* m = Zelta::Statistics::zeStatisticsManager::PeekInstance()) m->Shutdown();
        device->Release();
        sys::os::SetStartFolder(previous);
    }
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

private:
    fs::path previous;
    sys::gfx::RecordingDevice* device = nullptr;
};

std::unique_ptr<Zelta::Project::zeProject> MakeProject(const std::wstring& name) {
    Zelta::Project::zeDescProject record;
    record.m_Name = name;
    return std::make_unique<Zelta::Project::zeProject>(&record);
}

// Saves the project through the writer into `scratch`, then hands the bytes to `write`.
bool Write(Zelta::Project::zeProject& project, const fs::path& scratch, const fs::path& target,
           bool (*write)(const fs::path&, const std::vector<std::uint8_t>&)) {
    const fs::path saved = scratch / target.filename();
    const bool header = Zelta::ParkFileHasHeader(saved.wstring());
    std::vector<std::uint8_t> bytes;
    return project.SavePark(saved.wstring(), header ? 1 : 0) == 1 && sys::os::ReadWholeFile(saved, bytes) &&
           write(target, bytes);
}

}  // namespace

bool WriteParkData(const fs::path& data, bool (*write)(const fs::path& path, const std::vector<std::uint8_t>& bytes)) {
    namespace Sample = Zelta::SampleScene;
    const fs::path scratch = fs::temp_directory_path() / ("zedatagen_parks_" + std::to_string(::getpid()));
    std::error_code ec;
    fs::create_directories(scratch, ec);
    bool ok = !ec;
    {
        Engine engine(data);
        Zelta::g_ExportOptions = {};
        Zelta::g_ExportHeader = Zelta::ExportHeader{};
        const std::u16string name = u"Default";
        std::copy(name.begin(), name.end(), Zelta::g_ExportHeader.name.begin());
        const fs::path tropical = data / "Tropical";

        // The game level's ground and sun.
        auto baseEmpty = MakeProject(L"Game Level");
        ok = ok && Sample::AppendGameLevelScene(*baseEmpty) && Write(*baseEmpty, scratch, tropical / "BaseEmpty.ttl", write);
        // The theme's scenery library: the tower and the sky, nothing placed.
        Sample::DefaultSceneOptions library;
        library.items = 0;
        auto base = MakeProject(L"Untitled");
        ok = ok && Sample::AppendDefaultScene(*base, library) && Write(*base, scratch, tropical / "Base.ttl", write);
        // The first scene of the editor, as a theme file and as a park; its towers ring the chime
        // and carry a fountain.
        Sample::DefaultSceneOptions park;
        park.chime = true;
        park.fountain = true;
        auto first = MakeProject(L"Untitled");
        ok = ok && Sample::AppendDefaultScene(*first, park) &&
             Write(*first, scratch, tropical / "Default.ttl", write) &&
             Write(*first, scratch, tropical / "Default.cvnprk", write);
        Zelta::g_ExportHeader = Zelta::ExportHeader{};
    }
    fs::remove_all(scratch, ec);
    return ok;
}
