// The ten node marker materials and meshes the game's start makes, and how they look.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/material/MaterialManager.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/static/StaticGroup.h"
#include "engine/mesh/static/StaticMesh.h"
#include "engine/mesh/static/StaticMeshData.h"
#include "engine/mesh/static/StaticMeshPlatform.h"
#include "sys/os/Text.h"
#include "tests/game/TrackLookProbe.h"

namespace {

using tracklook::Root;

// Starts the game and checks its node marker meshes from three sides: found by name in the
// managers, partly refused by the mesh creator, and drawn into a frame whose pixels are read back.
// The table ties these together, since row i describes entry i of the array GetNodeMarkerMeshes
// returns; adding, removing or moving a row without the same change in the game misaligns the
// checks. The start has to come first in each test because it makes the meshes, and without the
// data folder the tests skip.
const struct {
    const wchar_t* mesh;
    const wchar_t* model;
    const char* hue;  // of its colour texture
} kMarkers[] = {
    {L"Track Node Start", L"Models\\Node.stm", "white"},
    {L"Track Node Normal", L"Models\\Node.stm", "cyan"},
    {L"Track Node Selected", L"Models\\Node.stm", "orange"},
    {L"Track Node Locked", L"Models\\Node.stm", "red"},
    {L"Track Node Arrow", L"Models\\NodeArrow.stm", "green"},
    {L"Support Node Normal", L"Models\\Node.stm", "purple"},
    {L"Support Node Selected", L"Models\\Node.stm", "red"},
    {L"Support Node Locked", L"Models\\Node.stm", "orange"},
    {L"Support Node Arrow", L"Models\\NodeArrow.stm", "green"},
    {L"Support Placement Node", L"Models\\Node.stm", "yellow"},
};

using NodeMarkerMeshes = tracklook::TrackLookTest<Zelta::testing::MaterialRecordingTest>;

TEST_F(NodeMarkerMeshes, TenMaterialsAndMeshesKeptInOrderWithoutShadows) {
    if (!hasData) GTEST_SKIP() << "no data folder";
    zeGame* game = Start();
    ASSERT_NE(game, nullptr);
    auto* meshes = Zelta::GetMeshManager();
    const std::array<Zelta::zeIEntity*, 10> members = game->GetNodeMarkerMeshes();
    for (std::size_t i = 0; i < std::size(kMarkers); ++i) {
        const std::wstring name = kMarkers[i].mesh;
        SCOPED_TRACE(sys::os::WideToUtf8(name));
        EXPECT_NE(Zelta::GetMaterialManager()->FindMaterial(name + L" Material"), nullptr);
        Zelta::Mesh::zeIStaticMesh* mesh = meshes->FindStaticMesh(name);
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(members[i], mesh);
        // The data's name is the mesh's with 0 MD put straight after it, so the first row looks
        // for Track Node Start0 MD.
        Zelta::Mesh::zeIStaticMeshData* data = meshes->FindStaticMeshData(name + L"0 MD");
        ASSERT_NE(data, nullptr);
        ASSERT_NE(data->GetPartFileName(0), nullptr);
        EXPECT_EQ(*data->GetPartFileName(0), kMarkers[i].model);
        // A null here means either no group 0 or a group of another type; the assertion below
        // stops the test before the shadow flag is read through it.
        auto* group = dynamic_cast<Zelta::Mesh::zeIStaticGroup*>(mesh->GetMeshGroup(0));
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->GetShadows(), 0);
    }
    const std::vector<std::wstring> errors = Errors();
    EXPECT_TRUE(errors.empty()) << sys::os::WideToUtf8(errors.empty() ? L"" : errors.front());
}

// A marker mesh the manager cannot make is reported once; its member stays null and the start
// goes on.
class NodeMarkerMeshesRefused : public NodeMarkerMeshes {
protected:
    // The creator is handed the two names to refuse, rows 3 and 8 of the table. One uses Node.stm
    // and the other NodeArrow.stm, so both models meet a refusal.
    void RegisterCreators() override {
        Root::GetInstance()->RegisterCreator(
            L"zeStaticMesh", std::make_unique<tracklook::RefusingCreator<Zelta::Mesh::zeStaticMeshPlatform>>(
                                 std::set<std::wstring>{L"Track Node Locked", L"Support Node Arrow"}, nullptr));
    }
};

TEST_F(NodeMarkerMeshesRefused, AMeshThatCannotBeMadeIsReportedOnceAndLeftNull) {
    if (!hasData) GTEST_SKIP() << "no data folder";
    zeGame* game = Start();
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->IsStarted());
    const std::array<Zelta::zeIEntity*, 10> meshes = game->GetNodeMarkerMeshes();
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        const bool refused = i == 3 || i == 8;
        // Comparing the two truth values checks both directions: entries 3 and 8 must be null and
        // the other eight must not be.
        EXPECT_EQ(meshes[i] == nullptr, refused) << i;
    }
    const std::vector<std::wstring> errors = Errors();
    // Comparing the whole list fixes the order, which is the row order of the table, and also
    // fails on a repeated or unrelated error.
    EXPECT_EQ(errors, (std::vector<std::wstring>{L"Unable to create Track Node Locked",
                                                 L"Unable to create Support Node Arrow"}));
    // The markers' per-frame work copes without them.
    EXPECT_EQ(game->UpdateNodeMarkers(), 1);
}

using NodeMarkerLook = tracklook::TrackLookProbeTest;

// The ten markers in a row, the arrows pointing up: each shows its colour.
TEST_F(NodeMarkerLook, EachMarkerShowsItsColour) {
    if (!hasData) GTEST_SKIP() << "no data folder";
    zeGame* game = Start();
    ASSERT_NE(game, nullptr);
    Look({0, 0, -46}, {0, 0, 0});
    const std::array<Zelta::zeIEntity*, 10> meshes = game->GetNodeMarkerMeshes();
    std::vector<Zelta::zeIInstance*> instances;
    std::vector<Zelta::Vec3> probes;
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        ASSERT_NE(meshes[i], nullptr) << i;
        // The row is centred on x = 0 with 5 between neighbours: marker 0 stands at -22.5, marker
        // 4 at -2.5 and marker 9 at 22.5.
        const Zelta::Vec3 at{-22.5f + 5.0f * static_cast<float>(i), 0.0f, 0.0f};
        const bool arrow = std::wstring(kMarkers[i].model).find(L"Arrow") != std::wstring::npos;
        // An arrow points along its +z; turned up, its head is seen from the side, 9 to 11.25 high.
        instances.push_back(meshes[i]->CreateInstance(
            L"Probe " + std::to_wstring(i), at, arrow ? Zelta::Vec3{1.5f, 1.5f, 1.5f} : Zelta::Vec3{1, 1, 1},
            arrow ? Zelta::Vec3{0, -1.5707964f, 0} : Zelta::Vec3{0, 0, 0}, 1));
        // The camera is on the negative z side, so each probe is moved a little towards it from
        // the marker's own position. An arrow's probe at 10.1 falls within the height of its head;
        // the others are probed at their own height.
        probes.push_back(arrow ? Zelta::Vec3{at.x, 10.1f, -1.1f} : Zelta::Vec3{at.x, at.y, -2.0f});
    }
    const std::vector<std::uint32_t> pixels = Frame(instances);
    for (std::size_t i = 0; i < probes.size(); ++i) {
        const tracklook::Rgb c = AtWorld(pixels, probes[i]);
        EXPECT_EQ(tracklook::Hue(c), kMarkers[i].hue)
            << sys::os::WideToUtf8(kMarkers[i].mesh) << " (" << c.r << ", " << c.g << ", " << c.b << ")";
    }
    // Between the markers the ground shows.
    EXPECT_EQ(tracklook::Hue(AtWorld(pixels, {-20.0f, 5.0f, 0.0f})), "black");
}

}  // namespace
