#include "SampleParks.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Instance.h"
#include "engine/core/Zelta.h"
#include "engine/framework/EngineManagers.h"
#include "engine/framework/InputManager.h"
#include "engine/project/EditorRecords.h"
#include "engine/project/SceneTable.h"
#include "engine/spline/FollowSpline.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainManager.h"
#include "engine/terrain/TerrainMeshData.h"
#include "game/bridge/EditorArguments.h"
#include "game/bridge/LibraryRequest.h"
#include "game/core/DescGame.h"
#include "game/core/Game.h"
#include "game/track/Coaster.h"
#include "game/track/TrackPiece.h"
#include "sys/gfx/EglContextProvider.h"
#include "sys/gfx/GLDevice.h"
#include "sys/gfx/TextureLoader.h"
#include "sys/input/ScriptedInput.h"
#include "sys/input/SystemInput.h"
#include "sys/os/Clock.h"
#include "sys/os/CountingErrorSink.h"
#include "sys/os/FileIO.h"
#include "sys/os/KnownFolders.h"
#include "sys/os/StartFolder.h"
#include "sys/os/Text.h"
#include "sys/sound/OpenAlDevice.h"
#include "sys/sound/SoundDevice.h"
#include "tools/samplescene/SampleScene.h"

namespace fs = std::filesystem;
using Zelta::Vec3;

namespace {

// The Track palette's buttons.
constexpr std::size_t kLift100 = 0, kDropTurn100 = 2, kStraight = 4, kLeft45 = 5, kLeft90 = 7;
// The Node pane's accelerator and brake commands: on, then direction, strength, speed limit, first
// and last entry.
constexpr int kAcceleratorOn = 13, kBrakeOn = 19;
// The picture's size, as the view draws it.
constexpr std::uint32_t kPictureWidth = 128, kPictureHeight = 128;

// The editor's game without a window: the engine's managers on the off-screen GL device, started in
// the data folder, with scripted input, silent sound, a stopped clock and a documents folder of
// its own, all given back at the end.
class EditorGame {
public:
    explicit EditorGame(const fs::path& data)
        : documents(fs::temp_directory_path() / ("zedatagen_parks_documents_" + std::to_string(::getpid()))),
          provider(kPictureWidth, kPictureHeight) {
        std::error_code ec;
        previousCurrent = fs::current_path(ec);
        fs::current_path(data, ec);
        previousStart = sys::os::StartFolder();
        sys::os::SetStartFolder(data);
        sys::os::SetDocumentsFolderOverride(documents);
        sys::input::SetInputSource(&input);
        sys::sound::SetDeviceOpener(
            [] { return std::unique_ptr<sys::sound::ISoundDevice>(sys::sound::OpenAlDevice::OpenLoopback(44100)); });
        if (!provider.IsValid()) return;
        sys::gfx::PresentParameters pp;
        pp.BackBufferWidth = kPictureWidth;
        pp.BackBufferHeight = kPictureHeight;
        pp.BackBufferFormat = sys::gfx::D3DFMT_A8R8G8B8;
        if (sys::gfx::GLDevice::Create(&provider, &pp, &device) != S_OK || !device) return;
        auto* root = Zelta::Zelta::GetInstance();
        Zelta::GetZeltaPlatform()->SetDevice(device);
        root->SetWidth(static_cast<std::int32_t>(kPictureWidth));
        root->SetHeight(static_cast<std::int32_t>(kPictureHeight));
        root->Initialise();
        zeGame::RegisterCreator();
        Zelta::Framework::CreateEngineManagers();
        Zelta::Framework::RegisterManagerEvents();
        // No window holds the mouse the game's start would capture.
        if (auto* manager = Zelta::Input::zeInputManager::PeekInstance()) manager->Shutdown();
        auto record = std::make_unique<zeDescGame>(L"Game Instance", std::vector<std::wstring>{L"Tropical", L"Editor"});
        root->CreateProcess(L"Game", std::move(record), 1, root->GetEventManager());
        root->Update();
        game = dynamic_cast<zeGame*>(root->FindProcess(L"Game Instance"));
    }
    ~EditorGame() {
        auto* root = Zelta::Zelta::GetInstance();
        if (game) root->DeleteProcess(game, 0);
        if (device) {
            Zelta::Framework::DestroyEngineManagers();
            Zelta::g_SceneTable = nullptr;
            Zelta::g_GameWorld = nullptr;
            device->Release();
        }
        sys::input::SetInputSource(nullptr);
        sys::sound::SetDeviceOpener(nullptr);
        sys::os::SetDocumentsFolderOverride({});
        sys::os::SetStartFolder(previousStart);
        std::error_code ec;
        fs::remove_all(documents, ec);
        fs::current_path(previousCurrent, ec);
    }
    EditorGame(const EditorGame&) = delete;
    EditorGame& operator=(const EditorGame&) = delete;

    // Frames at 1/30 s, each drawn as the editor's view draws one.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            clock.AdvanceSeconds(1.0 / 30.0);
            device->Clear(0, nullptr, sys::gfx::D3DCLEAR_TARGET | sys::gfx::D3DCLEAR_ZBUFFER, 0xff000000u, 1.0f, 0);
            Zelta::Zelta::GetInstance()->Update();
            device->BeginScene();
            Zelta::Zelta::GetInstance()->Render();
            device->EndScene();
        }
    }
    // The last frame as a TGA file's bytes; empty when it could not be read back.
    std::vector<std::uint8_t> Picture(const fs::path& scratch) {
        std::vector<std::uint8_t> bytes;
        sys::gfx::ISurface* back = nullptr;
        std::wstring error;
        const fs::path file = scratch / "picture.tga";
        if (device->GetBackBuffer(0, 0, sys::gfx::D3DBACKBUFFER_TYPE_MONO, &back) == S_OK && back &&
            SUCCEEDED(sys::gfx::TextureLoader::SaveSurfaceToFile(file, sys::gfx::ImageFileFormat::Tga, back, &error)))
            sys::os::ReadWholeFile(file, bytes);
        if (back) back->Release();
        return bytes;
    }

    zeGame* game = nullptr;
    // A park built while a message was shown is not written.
    sys::os::CountingStderrSink sink;

private:
    sys::os::ScopedErrorSink scopedSink{sink};
    sys::os::ManualClock clock;
    sys::os::ScopedClock scopedClock{clock};
    sys::input::ScriptedInput input;
    fs::path documents, previousCurrent, previousStart;
    sys::gfx::EglContextProvider provider;
    sys::gfx::IDevice* device = nullptr;
};

// Levels the scene's whole ground to `height`, its height map image with it, as a loaded park's
// stored heights are applied.
bool LevelGround(float height) {
    Zelta::zeITerrain* terrain = Zelta::Terrain::FindSceneTerrain();
    Zelta::zeITerrainMeshData* data = terrain ? terrain->GetTerrainMeshData() : nullptr;
    float grid[2] = {0.0f, 0.0f};
    float* heights = data && data->GetGridSize(grid) ? data->GetHeights() : nullptr;
    if (!heights) return false;
    const auto width = static_cast<std::size_t>(grid[0]), depth = static_cast<std::size_t>(grid[1]);
    std::fill(heights, heights + width * depth, height);
    std::uint8_t* texels = nullptr;
    std::int32_t pitch = 0;
    if (data->LockHeightMap(&texels, &pitch) == 1 && texels) {
        const std::uint32_t bytes = data->GetHeightMapTexelBytes() == 1 ? 1 : 4;
        for (std::size_t r = 0; r < depth; ++r)
            for (std::size_t c = 0; c < width; ++c) {
                std::uint8_t* texel = texels + static_cast<std::ptrdiff_t>(r) * pitch + c * bytes;
                std::fill(texel, texel + std::min<std::uint32_t>(bytes, 3), static_cast<std::uint8_t>(height));
                if (bytes == 4) texel[3] = 255;
            }
        data->UnlockHeightMap();
    }
    data->RebuildPatches();
    return true;
}

// Just above the land that lies round the park's own where it meets it, so that the two meet as
// one plain (the land's hills and the path's rise lie further out).
float GroundLevel(const zeGame& game) {
    return game.GetDefaultTerrainInstance() ? std::ceil(Zelta::SampleScene::kOuterGround + 0.5f) : kSampleParkGround;
}

// The Train Library's System items as its pane lists them: the files in name order.
std::vector<Zelta::zeTrainFile> TrainLibrary(const fs::path& data) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(data / "System" / "Trains", ec))
        if (entry.path().extension() == ".cvntrn") found.push_back(entry.path().filename());
    std::sort(found.begin(), found.end());
    std::vector<Zelta::zeTrainFile> files;
    for (const fs::path& name : found) files.emplace_back(L"System\\Trains\\" + name.wstring());
    return files;
}

// The recipe's coaster built on the game's current scene as a user builds it; null when a step
// made nothing.
zeGame::zeCoaster* BuildCoaster(EditorGame& editor, const SampleParkRecipe& recipe,
                                std::vector<Zelta::zeTrainFile>& trains) {
    zeGame& game = *editor.game;
    const zeLibraryRequest request{static_cast<std::int32_t>(recipe.train), reinterpret_cast<std::intptr_t>(&trains)};
    const std::size_t before = game.GetCoasterCount();
    game.PlaceCoasterItem(reinterpret_cast<std::intptr_t>(&request));
    if (game.GetCoasterCount() != before + 1) return nullptr;
    zeGame::zeCoaster* coaster = game.GetCoasters().back();
    // The start on the ground, a unit above it as the track's nodes keep.
    if (!game.LayPendingCoaster(Vec3(recipe.startX, GroundLevel(game) + 1.0f, recipe.startZ))) return nullptr;
    editor.Frames(1);

    const auto append = [&](std::size_t button) {
        const std::size_t count = coaster->m_TrackPieceList.size();
        game.AddTrackPieceFromPalette(static_cast<std::intptr_t>(button));
        return coaster->m_TrackPieceList.size() > count;
    };
    // The station stands on the straight's node.
    if (!append(kStraight)) return nullptr;
    game.PlaceStation(0);
    for (std::size_t button : recipe.track)
        if (!append(button)) return nullptr;
    // Supports from the Support palette, each where the support placement node stands on its piece.
    for (std::size_t piece : recipe.supported) {
        if (!coaster->m_RideFollower) break;
        coaster->m_RideFollower->SetSplineIndex(static_cast<std::int32_t>(piece));
        coaster->m_RideFollower->SetDistance(1.0f);
        editor.Frames(1);
        game.AddSupportPieceFromPalette(0);
    }
    // The Node pane's Close: the last piece's end joins the start.
    NodeCommandRecord close;
    close.code = 0.0f;
    game.OnNodeCommand(reinterpret_cast<std::intptr_t>(&close));
    editor.Frames(2);
    // Boosters and brakes, set on the Node pane as a user sets them on the selected piece.
    const auto& pieces = coaster->m_TrackPieceList;
    for (const SampleParkRecipe::Block& block : recipe.blocks) {
        const int at = block.piece < 0 ? static_cast<int>(pieces.size()) + block.piece : block.piece;
        if (at < 0 || at >= static_cast<int>(pieces.size())) return nullptr;
        game.SelectTrackPiece(pieces[static_cast<std::size_t>(at)], 1, 0);
        const int first = block.brake ? kBrakeOn : kAcceleratorOn;
        for (const auto& [offset, value] : {std::pair{0, 1}, {1, block.direction}, {2, block.strength}, {3, block.speedLimit},
                                            {4, 1}, {5, 1000}}) {
            NodeCommandRecord set;
            set.code = static_cast<float>(first + offset);
            set.x = static_cast<float>(value);
            game.OnNodeCommand(reinterpret_cast<std::intptr_t>(&set));
        }
    }
    game.SelectTrackPiece(nullptr, 1, 1);
    return coaster->m_ClosedCircuit == 1 ? coaster : nullptr;
}

// The middle of the coaster's nodes and how far they reach from it across the ground.
std::pair<Vec3, float> Extent(const zeGame::zeCoaster& coaster) {
    Vec3 low(1e9f, 1e9f, 1e9f), high(-1e9f, -1e9f, -1e9f);
    for (const zeGame::zeTrackPiece* piece : coaster.m_TrackPieceList)
        if (Zelta::zeIInstance* end = piece ? piece->m_Markers[zeGame::kMarkerNormal] : nullptr) {
            const Vec3 p = end->GetPosition();
            low = Vec3(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
            high = Vec3(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
        }
    const Vec3 centre((low.x + high.x) * 0.5f, low.y, (low.z + high.z) * 0.5f);
    return {centre, std::max(high.x - low.x, high.z - low.z) * 0.5f};
}

}  // namespace

const std::vector<SampleParkRecipe>& SampleParkRecipes() {
    // Piece 0 is the coaster's opening piece, 1 the station's straight. A booster on the lift hill
    // takes the train up briskly; brakes on the last piece and the station's bring it in slowly
    // enough to stop there. The station's brake works both ways, as the station sets it: it is also
    // what starts the train off.
    static const std::vector<SampleParkRecipe> recipes{
        {L"Steel Circuit.cvnprk",
         L"Steel Circuit",
         L"A finished steel coaster on level ground: a station, a lift hill, a turning drop and a turn "
         L"home. Choose Ride > Test Ride to ride it.",
         0,
         0.0f,
         -100.0f,
         {kLift100, kDropTurn100, kStraight, kStraight, kStraight, kStraight, kStraight, kStraight, kLeft45, kLeft45,
          kLeft45, kLeft45},
         {2, 3, 4, 5, 6, 7, 8, 9},
         {{2, false, 0, 100, 100}, {-1, true, 0, 100, 25}, {1, true, 2, 100, 9}}},
        {L"Wooden Oval.cvnprk",
         L"Wooden Oval",
         L"A small wooden coaster going round an oval on level ground, ready to ride.",
         1,
         60.0f,
         -60.0f,
         {kStraight, kLeft90, kLeft90, kStraight, kStraight, kLeft90, kLeft90},
         {2, 3, 4, 5},
         {{2, false, 0, 100, 60}, {-1, true, 0, 100, 25}, {1, true, 2, 100, 9}}},
    };
    return recipes;
}

bool WriteSampleParks(const fs::path& folder, bool (*write)(const fs::path&, const std::vector<std::uint8_t>&)) {
    // The game runs in the data folder.
    const fs::path data = fs::absolute(folder);
    const fs::path scratch = fs::temp_directory_path() / ("zedatagen_sampleparks_" + std::to_string(::getpid()));
    std::error_code ec;
    fs::create_directories(scratch, ec);
    bool ok = !ec;
    std::vector<Zelta::zeTrainFile> trains = TrainLibrary(data);
    {
        EditorGame editor(data);
        ok = ok && editor.game != nullptr;
        for (const SampleParkRecipe& recipe : SampleParkRecipes()) {
            if (!ok) break;
            zeGame& game = *editor.game;
            game.ResetScene(0);
            ok = LevelGround(GroundLevel(game));
            zeGame::zeCoaster* coaster = ok ? BuildCoaster(editor, recipe, trains) : nullptr;
            ok = coaster != nullptr && editor.sink.count == 0;
            if (!ok) {
                std::fprintf(stderr, "zedatagen: the sample park %s could not be built\n",
                             sys::os::WideToUtf8(recipe.name).c_str());
                break;
            }
            // The picture: the whole circuit, from above the side its start faces away from.
            if (Zelta::zeICamera* camera = game.GetEditorCamera()) {
                Zelta::Camera::zeCameraManager::GetInstance()->SetCurrentCamera(camera);
                const auto [centre, reach] = Extent(*coaster);
                const float back = reach * 0.8f + 20.0f;
                camera->SetPosition(centre.x - back * 0.7071f, centre.y + back * 0.8f, centre.z - back * 0.7071f);
                const Vec3 look(0.7854f, std::atan2(back * 0.8f, back), 0.0f);
                camera->SetRotation(&look);
            }
            editor.Frames(3);
            const std::wstring pictureName = L"Thumbnails\\Parks\\" + recipe.name + L".tga";
            const std::vector<std::uint8_t> picture = editor.Picture(scratch);
            ok = !picture.empty() && write(data / "Thumbnails" / "Parks" / (recipe.name + L".tga"), picture);

            // Saved as File › Save writes a park: the header the save dialog fills, then the file.
            Zelta::g_ExportHeader = Zelta::ExportHeader{};
            std::copy(recipe.name.begin(), recipe.name.end(), Zelta::g_ExportHeader.name.begin());
            const std::size_t units =
                std::min(recipe.description.size(), Zelta::ExportHeader::kDescriptionUnits - 1);
            std::copy_n(recipe.description.begin(), units, Zelta::g_ExportHeader.description.begin());
            Zelta::g_ExportHeader.previewPath = pictureName;
            const fs::path saved = scratch / recipe.file;
            const std::wstring path = saved.wstring();
            std::vector<std::uint8_t> bytes;
            ok = ok && game.SaveProjectFile(reinterpret_cast<std::intptr_t>(path.c_str())) == 1 &&
                 sys::os::ReadWholeFile(saved, bytes) && write(data / "System" / "Parks" / recipe.file, bytes);
            Zelta::g_ExportHeader = Zelta::ExportHeader{};
        }
    }
    fs::remove_all(scratch, ec);
    return ok;
}
