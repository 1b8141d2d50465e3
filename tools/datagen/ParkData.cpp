#include "ParkData.h"

#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "engine/core/CameraManager.h"
#include "engine/core/FileManager.h"
#include "engine/core/RenderStateManager.h"
#include "engine/core/StatisticsManager.h"
#include "engine/core/Zelta.h"
#include "engine/material/MaterialManager.h"
#include "engine/project/CoasterSettings.h"
#include "engine/project/DescProject.h"
#include "engine/project/EditorRecords.h"
#include "engine/project/ParkFile.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/Project.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTexture.h"
#include "engine/terrain/TerrainManager.h"
#include "sys/gfx/RecordingDevice.h"
#include "sys/os/FileIO.h"
#include "sys/os/StartFolder.h"
#include "tools/samplescene/SampleScene.h"
#include "LibraryContent.h"
#include "TrainData.h"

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

// A street lamp at each end of the default path's first piece on either side and a bench halfway
// along each side facing it, with a flower bed either side of the bench and a hedge behind them,
// on the land a unit below the piece (the path starts at 100, 61, -1300 and runs along +z).
void LineDefaultPath(Zelta::SceneRecord& scene) {
    namespace Sample = Zelta::SampleScene;
    const Zelta::ExportHeader header = Zelta::g_ExportHeader;  // adding a piece names it
    const auto add = [&](const wchar_t* name) {
        for (const LibraryPiece& piece : LibraryPieces())
            if (piece.name == name) {
                AddLibraryPiece(scene, piece);
                return scene.GetMeshDescCount() - 1;
            }
        return -1;
    };
    const std::int32_t lamp = add(L"Street Lamp"), bench = add(L"Park Bench"), hedge = add(L"Hedge"),
                       bed = add(L"Flower Bed");
    Zelta::g_ExportHeader = header;
    constexpr float kX = 100.0f, kZ = -1300.0f, kGround = 60.0f, kSide = 22.0f, kHedgeSide = 28.0f;
    constexpr float kAlongZ = 1.5707964f;  // a turn that lays a piece's length along the path
    std::map<std::wstring, int> serials;
    const auto place = [&](std::int32_t desc, const wchar_t* name, float x, float along, float yaw) {
        if (desc < 0) return;
        Zelta::SceneItem& item = Sample::AddItem(
            scene, desc, std::wstring(name) + L" #" + std::to_wstring(++serials[name]), {x, kGround, kZ + along});
        item.m_Rotation = {yaw, 0.0f, 0.0f};
    };
    for (float side : {-kSide, kSide}) {
        const float outwards = side < 0 ? -1.0f : 1.0f;
        for (float along : {8.0f, 72.0f}) place(lamp, L"Street Lamp", kX + side, along, 0.0f);
        place(bench, L"Park Bench", kX + side, 40.0f, outwards * -kAlongZ);
        for (float along : {24.0f, 56.0f}) place(bed, L"Flower Bed", kX + side, along, kAlongZ);
        for (float along : {20.0f, 30.0f, 50.0f, 60.0f})
            place(hedge, L"Hedge", kX + outwards * kHedgeSide, along, kAlongZ);
    }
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
        // The Kids theme's game level: the same ground with its tokens and gems.
        auto kidsLevel = MakeProject(L"Game Level");
        ok = ok && Sample::AppendGameLevelScene(*kidsLevel, true) &&
             Write(*kidsLevel, scratch, data / "Kids" / "BaseEmpty.ttl", write);
        // The theme's scenery library: the tower and the sky, nothing placed.
        Sample::DefaultSceneOptions library;
        library.items = 0;
        auto base = MakeProject(L"Untitled");
        ok = ok && Sample::AppendDefaultScene(*base, library) && Write(*base, scratch, tropical / "Base.ttl", write);
        // The first scene of the editor, as a theme file and as a park; its towers stand on the
        // hill's top, large enough to be seen from where the editor's camera starts, ring the
        // chime and carry a fountain; its water fills the lake of the land round the park.
        Sample::DefaultSceneOptions park;
        park.onGround = true;
        park.itemScale = 10.0f;
        park.chime = true;
        park.fountain = true;
        park.water = true;
        park.waterHeight = Sample::kLakeLevel;
        auto first = MakeProject(L"Untitled");
        Zelta::SceneRecord* scene = Sample::AppendDefaultScene(*first, park);
        if (scene) LineDefaultPath(*scene);
        ok = ok && scene && Write(*first, scratch, tropical / "Default.ttl", write) &&
             Write(*first, scratch, tropical / "Default.cvnprk", write);
        Zelta::g_ExportHeader = Zelta::ExportHeader{};
    }
    fs::remove_all(scratch, ec);
    return ok;
}

namespace {

// One library item: descriptions of the tower's model under their names and usages; the roots
// are placed, a child comes with its parent. A station position for station-format files.
struct LibraryDescription {
    std::wstring name;
    std::int32_t usage = 0;
    std::int32_t parent = -1;  // among the item's descriptions
};
struct LibraryItem {
    fs::path file;  // under the data folder
    std::wstring name;
    std::vector<LibraryDescription> descriptions;
    bool light = false;
    Zelta::Vec3 station{0, 0, 0};
    // A train item: its car models and settings take the tower's place, with its picture and text.
    const Zelta::SampleScene::SampleTrain* train = nullptr;
    // A piece of boxes with its own model, texture, picture and text.
    const LibraryPiece* piece = nullptr;
};

// The train's car models in the scene, the front car first, and the train block that makes a
// coaster of them: its track style, colours, copies and the cars' spacing.
Zelta::zeCoasterSettings AddTrain(Zelta::SceneRecord& scene, const Zelta::SampleScene::SampleTrain& train) {
    namespace Sample = Zelta::SampleScene;
    std::vector<Zelta::MeshDesc*> cars;
    for (const Sample::CarModel& car : train.cars) {
        std::int32_t texture = -1;
        for (std::size_t t = 0; t < scene.textures.size(); ++t)
            if (scene.textures[t] && scene.textures[t]->m_Path == car.texture) texture = static_cast<std::int32_t>(t);
        if (texture < 0) texture = Sample::AddTexture(scene, car.texture);
        cars.push_back(&Sample::AddCarDescription(scene, texture, car));
    }
    Zelta::zeCoasterSettings settings;
    settings.m_TrackStyle = train.trackStyle;
    settings.m_RailColour = train.rail;
    settings.m_TieColour = train.tie;
    settings.m_SupportColour = train.support;
    settings.m_Car1Mesh = cars.size() > 0 ? cars[0] : nullptr;
    settings.m_Car2Mesh = cars.size() > 1 ? cars[1] : nullptr;
    settings.m_Car2Copies = train.copies;
    // Car 0 leads at the train's own place; every later car one separation behind the one before.
    settings.m_Car1Separation = settings.m_Car2Separation = train.separation;
    settings.m_Car3Separation = 0.0f;
    return settings;
}

bool WriteLibraryItem(const LibraryItem& item, const fs::path& data, const fs::path& scratch,
                      bool (*write)(const fs::path&, const std::vector<std::uint8_t>&)) {
    namespace Sample = Zelta::SampleScene;
    auto project = MakeProject(item.name);
    Zelta::SceneRecord* scene = project->AppendScene();
    if (!scene) return false;
    Zelta::g_ExportHeader = Zelta::ExportHeader{};
    std::copy(item.name.begin(), item.name.end(), Zelta::g_ExportHeader.name.begin());
    const fs::path saved = scratch / item.file.filename();
    std::vector<std::uint8_t> bytes;
    if (item.train) {
        const Zelta::SampleScene::SampleTrain& train = *item.train;
        const Zelta::zeCoasterSettings settings = AddTrain(*scene, train);
        const std::size_t units = std::min(train.description.size(), Zelta::ExportHeader::kDescriptionUnits - 1);
        std::copy_n(train.description.begin(), units, Zelta::g_ExportHeader.description.begin());
        Zelta::g_ExportHeader.previewPath = train.thumbnail;
        scene->SetCurrentMeshDesc(-1);
        return project->SaveObjectFile(saved.wstring(), &settings, 0.0f, 0.0f, 0.0f) == 0 &&
               sys::os::ReadWholeFile(saved, bytes) && write(data / item.file, bytes);
    }
    if (item.piece) AddLibraryPiece(*scene, *item.piece);
    else Zelta::g_ExportHeader.previewPath = kTowerItemPicture;
    const std::int32_t texture = item.descriptions.empty() ? -1 : Sample::AddTexture(*scene, Sample::kTowerTexture);
    for (const LibraryDescription& d : item.descriptions) {
        Zelta::MeshDesc& desc = Sample::AddTowerDescription(*scene, texture, item.light, {0.0f, 4.0f, 0.0f},
                                                            {1.0f, 0.9f, 0.6f}, 40.0f);
        desc.m_Name = d.name;
        desc.m_Usage = d.usage;
    }
    for (std::size_t i = 0; i < item.descriptions.size(); ++i)
        if (const std::int32_t parent = item.descriptions[i].parent; parent >= 0) {
            scene->meshDescs[i]->m_ParentIndex = parent;
            scene->meshDescs[static_cast<std::size_t>(parent)]->m_ChildList.push_back(static_cast<std::int32_t>(i));
            scene->meshDescs[i]->m_Placement912[0] = Zelta::Vec3(0.0f, 3.0f, 0.0f);
        }
    scene->SetCurrentMeshDesc(-1);
    return project->SaveObjectFile(saved.wstring(), nullptr, item.station.x, item.station.y, item.station.z) == 0 &&
           sys::os::ReadWholeFile(saved, bytes) && write(data / item.file, bytes);
}

}  // namespace

bool WriteLibraryData(const fs::path& data,
                      bool (*write)(const fs::path& path, const std::vector<std::uint8_t>& bytes)) {
    const fs::path scratch = fs::temp_directory_path() / ("zedatagen_library_" + std::to_string(::getpid()));
    std::error_code ec;
    fs::create_directories(scratch, ec);
    bool ok = !ec;
    const fs::path system = fs::path("System");
    const std::vector<LibraryItem> items{
        // The arch stands on the default path's first node: its offset keeps the node before it
        // where the path's opening piece (85 long) put it.
        {system / "Path Structures" / "Arch.cvnstn", L"Arch", {{L"Arch", 0}}, false, {0.0f, 0.0f, 85.0f}},
        {system / "Path Structures" / "Gate.cvnstn", L"Gate", {{L"Gate", 0}}, false, {0.0f, 0.0f, 0.0f}},
        {system / "Lights" / "Lamp.cvnscn", L"Lamp", {{L"Lamp", 4}}, true},
        {system / "Flat Rides" / "TeaCups.cvnscn", L"Tea Cups", {{L"Tea Cups", 0}}},
        {system / "Architectural" / "Architectural1" / "Bench.cvnscn", L"Bench", {{L"Bench", 0}}},
        {system / "Architectural" / "Architectural1" / "RoundPad.cvnscn", L"Round Pad", {{L"Round Pad", 2}}},
        {system / "Architectural" / "Architectural1" / "SquarePad.cvnscn", L"Square Pad", {{L"Square Pad", 3}}},
        // A parasol over a table, beside a bench pair: the parasol is the table's child.
        {system / "Architectural" / "Architectural2" / "Picnic.cvnscn",
         L"Picnic",
         {{L"Parasol", 0, 1}, {L"Picnic Table", 0}, {L"Bench Pair", 0}}},
        {system / "Path Objects" / "Bollard.cvnscn", L"Bollard", {{L"Bollard", 0}}},
        {system / "Build Sets" / "BuildSet1" / "Block.cvnscn", L"Block", {{L"Block", 0}}},
    };
    std::vector<LibraryItem> trains;
    for (const Zelta::SampleScene::SampleTrain& train : Zelta::SampleScene::SampleTrains()) {
        LibraryItem& item = trains.emplace_back();
        item.file = DataRelative(train.file);
        item.name = train.name;
        item.train = &train;
    }
    {
        Engine engine(data);
        for (const LibraryItem& item : items) ok = ok && WriteLibraryItem(item, data, scratch, write);
        for (const LibraryItem& item : trains) ok = ok && WriteLibraryItem(item, data, scratch, write);
        for (const LibraryPiece& piece : LibraryPieces()) {
            LibraryItem item;
            item.file = piece.file;
            item.name = piece.name;
            item.piece = &piece;
            ok = ok && WriteLibraryItem(item, data, scratch, write);
        }
        ok = ok && WriteMaterialAndEnvironmentItems(data, write);
        Zelta::g_ExportHeader = Zelta::ExportHeader{};
    }
    fs::remove_all(scratch, ec);
    return ok;
}
