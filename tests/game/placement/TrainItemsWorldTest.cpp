// The Train Library's sample items placed on the started editor game: the engine's managers on the
// off-screen GL device, the game level's world, the default scene and the item files zedatagen
// wrote into the data folder. Each item makes a coaster with its opening piece and a train of its
// car models, which waits on the track while the coaster is edited; an item without car models
// makes a coaster without a train and says so once.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Element.h"
#include "engine/core/Instance.h"
#include "engine/physics/Physics.h"
#include "engine/project/CoasterSettings.h"
#include "engine/project/LibraryFile.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/SceneItem.h"
#include "engine/project/TrainFile.h"
#include "engine/spline/FollowSpline.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineNode.h"
#include "engine/spline/SplineStep.h"
#include "game/bridge/LibraryRequest.h"
#include "game/ride/AnimatedPart.h"
#include "game/ride/Train.h"
#include "game/ride/TrainPart.h"
#include "game/track/Coaster.h"
#include "game/track/TrackPiece.h"
#include "sys/os/BinaryWriter.h"
#include "sys/os/FileIO.h"
#include "sys/os/Text.h"
#include "tests/game/EditorWorldFixture.h"
#include "tools/samplescene/SampleScene.h"

namespace {

namespace fs = std::filesystem;
using Zelta::Vec3;
using Zelta::SampleScene::SampleTrain;
using Root = Zelta::testing::Root;
using Files = std::vector<Zelta::zeTrainFile>;

// The last part of a path written with backslashes.
fs::path Leaf(const std::wstring& path) { return fs::path(path.substr(path.rfind(L'\\') + 1)); }

float Distance(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

// What a car of that model should be made of: its parts by role, and their mass.
struct CarMakeUp {
    std::size_t parts = 0, plain = 0, wheels = 0, bars = 0;
    float mass = 0.0f;
};
CarMakeUp MakeUpOf(const Zelta::SampleScene::CarModel& model) {
    CarMakeUp m;
    for (const Zelta::SampleScene::CarPart& part : model.parts) {
        ++m.parts;
        if (part.kind >= 4 && part.kind <= 7)
            ++m.wheels;
        else if (part.kind == 8)
            ++m.bars;
        else
            ++m.plain;
        m.mass += static_cast<float>(part.mass);
    }
    return m;
}

class TrainItemsWorld : public gametest::EditorWorldTest {
protected:
    // The System Train Library as its pane lists it: the item files in name order.
    Files Library() {
        Files files;
        std::vector<fs::path> found;
        for (const fs::directory_entry& entry : fs::directory_iterator(fs::path("System") / "Trains"))
            if (entry.path().extension() == ".cvntrn") found.push_back(entry.path().filename());
        std::sort(found.begin(), found.end());
        for (const fs::path& name : found) files.emplace_back(L"System\\Trains\\" + name.wstring());
        return files;
    }
    // A click on item `index` of the list, as the pane makes it; the new coaster.
    zeGame::zeCoaster* Place(Files& files, std::int32_t index) {
        const std::size_t before = inspect->Coasters().size();
        const zeLibraryRequest request{index, reinterpret_cast<std::intptr_t>(&files)};
        game->PlaceCoasterItem(reinterpret_cast<std::intptr_t>(&request));
        EXPECT_EQ(inspect->Coasters().size(), before + 1);
        return inspect->Coasters().size() == before + 1 ? inspect->Coasters().back() : nullptr;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Root::GetInstance()->Update();
    }
    static std::vector<zeGame::zeTrainPart*> PartsOfCar(const zeGame::zeTrain& train, std::int32_t car) {
        std::vector<zeGame::zeTrainPart*> parts;
        for (zeGame::zeTrainPart* part : train.m_Parts)
            if (part->m_CarIndex == car) parts.push_back(part);
        return parts;
    }
    // Where the car's frame (its body) stands.
    static Vec3 FrameOf(const zeGame::zeTrain& train, std::int32_t car) {
        for (zeGame::zeTrainPart* part : PartsOfCar(train, car))
            for (const zeGame::zeAnimatedPart* animated : train.m_AnimatedParts)
                if (animated->m_TrainPart == part && animated->m_Kind == 1) return *part->m_Element->GetWorldPosition();
        ADD_FAILURE() << "car " << car << " has no frame";
        return {};
    }
    // How far a point lies from the centre line of the coaster's track.
    static float FromTrack(const zeGame::zeCoaster& coaster, const Vec3& at) {
        float nearest = 1e9f;
        for (zeGame::zeTrackPiece* piece : coaster.m_TrackPieceList)
            for (std::int32_t n = 0; piece->m_SegmentSpline && n < piece->m_SegmentSpline->GetNodeCount(); ++n) {
                Zelta::Spline::zeISplineNode* node = piece->m_SegmentSpline->GetNode(n);
                for (std::int32_t k = 0; k < node->GetStepCount(); ++k)
                    nearest = std::min(nearest, Distance(node->GetStep(k)->position, at));
            }
        return nearest;
    }
};

TEST_F(TrainItemsWorld, TheLibraryItemsAreTheSampleTrainsWithTheirCaptionsAndPictures) {
    Files files = Library();
    const std::vector<SampleTrain>& trains = Zelta::SampleScene::SampleTrains();
    ASSERT_EQ(files.size(), trains.size());
    for (std::size_t i = 0; i < trains.size(); ++i) {
        SCOPED_TRACE(i);
        Zelta::LibraryHeader header;
        ASSERT_EQ(Zelta::ReadLibraryHeader(fs::path("System") / "Trains" / Leaf(files[i].m_FileName), header),
                  Zelta::LibraryHeaderRead::Read);
        EXPECT_EQ(header.name, trains[i].name);
        EXPECT_EQ(header.description, trains[i].description);
        EXPECT_EQ(header.imageType, 3) << "a TGA picture";
        std::vector<std::uint8_t> picture;
        ASSERT_TRUE(sys::os::ReadWholeFile(fs::path("Thumbnails") / "Trains" / Leaf(trains[i].thumbnail), picture));
        EXPECT_EQ(header.image, picture);
    }
}

// Each item makes the current coaster, left at the cursor: the item's track look and colours, the
// opening piece, and one train of the front car and the repeated car, each car with every part
// of its model in its role and with its mass; the train rides the opening piece.
TEST_F(TrainItemsWorld, EachItemMakesACoasterWithItsTrain) {
    Files files = Library();
    const std::vector<SampleTrain>& trains = Zelta::SampleScene::SampleTrains();
    ASSERT_EQ(files.size(), trains.size());
    for (std::size_t i = 0; i < trains.size(); ++i) {
        const SampleTrain& sample = trains[i];
        SCOPED_TRACE(std::string(sample.name.begin(), sample.name.end()));
        zeGame::zeCoaster* coaster = Place(files, static_cast<std::int32_t>(i));
        ASSERT_NE(coaster, nullptr);
        EXPECT_EQ(inspect->CurrentCoaster(), static_cast<std::int32_t>(inspect->Coasters().size()) - 1);
        EXPECT_EQ(inspect->PendingCoaster(), inspect->CurrentCoaster()) << "it follows the cursor";
        const Zelta::zeCoasterSettings& settings = coaster->m_Settings;
        EXPECT_EQ(settings.m_TrackStyle, sample.trackStyle);
        EXPECT_EQ(settings.m_RailColour, sample.rail);
        EXPECT_EQ(settings.m_TieColour, sample.tie);
        EXPECT_EQ(settings.m_SupportColour, sample.support);
        ASSERT_NE(settings.m_Car1Mesh, nullptr);
        ASSERT_NE(settings.m_Car2Mesh, nullptr);
        EXPECT_EQ(settings.m_Car1Mesh->m_Name, sample.cars[0].name);
        EXPECT_EQ(settings.m_Car2Mesh->m_Name, sample.cars[1].name);
        EXPECT_EQ(settings.m_Car3Mesh, nullptr);
        ASSERT_EQ(coaster->m_TrackPieceList.size(), 1u) << "the opening piece";

        ASSERT_EQ(coaster->m_TrainList.size(), 1u);
        const zeGame::zeTrain& train = *coaster->m_TrainList[0];
        const std::size_t cars = 1 + static_cast<std::size_t>(sample.copies);
        ASSERT_EQ(train.m_CarObjects.size(), cars);
        EXPECT_EQ(train.m_CarInstances.size(), cars) << "no child meshes";
        std::size_t animated = 0, wheels = 0, bars = 0;
        for (std::size_t c = 0; c < cars; ++c) {
            SCOPED_TRACE(c);
            const auto& model = sample.cars[c == 0 ? 0 : 1];
            EXPECT_EQ(train.m_CarObjects[c]->m_Name.rfind(model.name + L" #", 0), 0u);
            const CarMakeUp expected = MakeUpOf(model);
            const std::vector<zeGame::zeTrainPart*> parts = PartsOfCar(train, static_cast<std::int32_t>(c));
            ASSERT_EQ(parts.size(), expected.parts);
            CarMakeUp made;
            made.parts = parts.size();
            for (const zeGame::zeTrainPart* part : parts) {
                made.plain += part->m_Role == zeGame::zeTrainPart::kPlain;
                made.wheels += part->m_Role == zeGame::zeTrainPart::kWheel;
                made.bars += part->m_Role == zeGame::zeTrainPart::kSafetyBar;
                ASSERT_NE(part->m_Physics, nullptr);
                made.mass += part->m_Physics->GetMass();
            }
            EXPECT_EQ(made.plain, expected.plain);
            EXPECT_EQ(made.wheels, expected.wheels);
            EXPECT_EQ(made.bars, expected.bars);
            EXPECT_FLOAT_EQ(made.mass, expected.mass);
            animated += expected.plain;
            wheels += expected.wheels;
            bars += expected.bars;
        }
        // The front car's nose is a plain part; every other plain part is a frame, seat or axle.
        EXPECT_EQ(train.m_AnimatedParts.size(), animated - 1);
        EXPECT_EQ(train.m_Wheels.size(), wheels);
        EXPECT_EQ(train.m_SafetyBars.size(), bars);
        ASSERT_NE(train.m_FollowSpline, nullptr);
        EXPECT_EQ(train.m_FollowSpline->GetSplines(),
                  Zelta::Spline::zeSplineList{coaster->m_TrackPieceList[0]->m_SegmentSpline});
    }
    EXPECT_TRUE(sink.messages.empty()) << (sink.messages.empty() ? "" : sys::os::WideToUtf8(sink.messages[0].text));
}

// While the coaster is edited its train waits on the opening piece, shown, each part where the
// train's follow spline puts it and the cars one separation apart; it goes with the coaster when
// the coaster moves, and stands there again after a ride has ended.
TEST_F(TrainItemsWorld, TheTrainWaitsOnItsTrackAndGoesWithIt) {
    Files files = Library();
    const SampleTrain& sample = Zelta::SampleScene::SampleTrains()[0];
    zeGame::zeCoaster* coaster = Place(files, 0);
    ASSERT_NE(coaster, nullptr);
    ASSERT_EQ(coaster->m_TrainList.size(), 1u);
    zeGame::zeTrain& train = *coaster->m_TrainList[0];
    const auto standing = [&](const char* when) {
        SCOPED_TRACE(when);
        for (const zeGame::zeTrainPart* part : train.m_Parts) {
            EXPECT_EQ(part->m_Element->GetVisible(), 1);
            EXPECT_LT(Distance(*part->m_Element->GetWorldPosition(), part->target->GetPosition()), 0.01f);
            // Rails, wheels and seats lie within a car's width and height of the track's line.
            EXPECT_LT(FromTrack(*coaster, *part->m_Element->GetWorldPosition()), 7.0f);
        }
        for (std::int32_t c = 1; c <= sample.copies; ++c)
            EXPECT_NEAR(Distance(FrameOf(train, c - 1), FrameOf(train, c)), sample.separation, 0.05f) << c;
    };
    Frames(1);
    standing("placed");

    const Vec3 before = FrameOf(train, 0);
    const Vec3 start = MarkerPosition(coaster->m_StartMarkers[zeGame::kMarkerNormal]);
    game->MoveCoaster(inspect->CurrentCoaster(), start + Vec3(40.0f, 0.0f, -25.0f));
    Frames(1);
    standing("moved");
    const Vec3 moved = MarkerPosition(coaster->m_StartMarkers[zeGame::kMarkerNormal]) - start;
    ASSERT_GT(std::hypot(moved.x, moved.z), 10.0f) << "the coaster moved";
    EXPECT_LT(Distance(FrameOf(train, 0), before + moved), 0.05f);

    game->StopRide(1);
    Frames(1);
    standing("after a ride");
}

// An item whose file is missing, or whose file holds no car model, still makes its coaster with
// its opening piece, but no train; the user is told once which item it was.
TEST_F(TrainItemsWorld, AnItemWithoutCarModelsMakesACoasterWithoutATrainAndSaysSoOnce) {
    const fs::path folder = documents->folder / "trains";
    fs::create_directories(folder);
    // A train file written as the writer writes one, but with no description in it.
    {
        Zelta::zeCoasterSettings settings;
        settings.m_TrackStyle = 6;
        ASSERT_TRUE(sys::os::SaveFileAtomic(folder / "Empty.cvntrn",
                                            Zelta::SampleScene::TrainFileWithoutModels(L"Empty", settings), nullptr));
    }
    const struct {
        const char* what;
        std::wstring file;
        std::int32_t style;
    } cases[] = {{"no file", (folder / "Missing.cvntrn").wstring(), 0},
                 {"no car model", (folder / "Empty.cvntrn").wstring(), 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sink.Clear();
        Files files{Zelta::zeTrainFile(c.file)};
        zeGame::zeCoaster* coaster = Place(files, 0);
        ASSERT_NE(coaster, nullptr);
        EXPECT_EQ(coaster->m_Settings.m_TrackStyle, c.style);
        EXPECT_EQ(coaster->m_TrackPieceList.size(), 1u) << "the opening piece";
        EXPECT_TRUE(coaster->m_TrainList.empty());
        EXPECT_EQ(inspect->PendingCoaster(), inspect->CurrentCoaster());
        ASSERT_EQ(sink.messages.size(), 1u);
        const std::wstring name = fs::path(c.file).filename().wstring();
        EXPECT_NE(sys::os::AsciiLower(sink.messages[0].text).find(sys::os::AsciiLower(name)), std::wstring::npos)
            << sys::os::WideToUtf8(sink.messages[0].text);
        Frames(1);
        EXPECT_EQ(sink.messages.size(), 1u) << "the frames say nothing more";
    }
}

}  // namespace
