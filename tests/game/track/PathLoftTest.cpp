// A path piece's loft descriptions: its parts, widths, shapes, materials and the shared levels of
// detail, read back from the cross-section splines it builds.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/material/Material.h"
#include "engine/mesh/loft/CrossSectionDesc.h"
#include "engine/mesh/loft/LoftDesc.h"
#include "engine/mesh/loft/LoftLODDesc.h"
#include "engine/project/MaterialDescriptionRecord.h"
#include "engine/project/PathSettings.h"
#include "engine/project/SceneTable.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineManager.h"
#include "engine/spline/SplineNode.h"
#include "game/track/Coaster.h"
#include "game/track/TrackLoftDesc.h"
#include "game/track/TrackPiece.h"
#include "sys/os/Text.h"
#include "tests/engine/material/MaterialFixture.h"
#include "tests/game/GameFixture.h"

namespace {

using Zelta::Mesh::zeLoftDesc;

// Builds path lofts through CreateTrackLoftDescriptions on a game that is never started, then
// reads back the descriptions and the splines behind them. The fixture prepares the engine, the
// spline manager and a scene of seven materials, published through the global g_SceneTable. A test
// turns flags into settings, passes them to Make, picks a loft by part number and compares the
// bounds of a section's nodes as an Extent. Section 0 is the start of the piece and section 1 its
// end. The name counter and the levels of detail live in the game, so they carry over between Make
// calls within one test.
struct Extent {
    float minX, maxX, minY, maxY;
    // Equality is exact, which works because the expected bounds, such as 26.25 and 5.5, are sums
    // of halves and quarters that a float holds without rounding.
    bool operator==(const Extent&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Extent& e) {
    return os << "x " << e.minX << ".." << e.maxX << ", y " << e.minY << ".." << e.maxY;
}

class PathLoft : public Zelta::testing::MaterialRecordingTest {
protected:
    void SetUp() override {
        MaterialRecordingTest::SetUp();
        Zelta::Zelta::GetInstance()->Initialise();
        Start(device);
        ASSERT_EQ(Zelta::Spline::GetSplineManager()->Init(), 1);
        // The scene's materials 0 to 6, the fourth without an engine material.
        for (int i = 0; i < 7; ++i) {
            auto record = std::make_unique<Zelta::MaterialDescriptionRecord>();
            if (i != 3)
                record->m_Material = Zelta::GetMaterialManager()->CreateMaterialTexture(
                    L"Scene Material " + std::to_wstring(i), L"Textures\\blank_normal.dds", L"", L"", 0, 0, 0, nullptr);
            scene.materials.push_back(record.get());
            records.push_back(std::move(record));
        }
        table.scenes[0] = &scene;
        table.count = 1;
        Zelta::g_SceneTable = &table;
    }
    // The global is cleared first so that it does not outlive the scene it points to, and the game
    // is destroyed while the spline manager and the engine still exist. The base class tears down
    // last, undoing SetUp in reverse.
    void TearDown() override {
        Zelta::g_SceneTable = nullptr;
        scene.materials.clear();
        game.reset();
        if (auto* s = Zelta::Spline::zeSplineManager::PeekInstance()) s->Shutdown();
        MaterialRecordingTest::TearDown();
    }

    // The call hands back a heap object through out, and the returned unique_ptr takes it over. A
    // preceding index of -1 with no linked piece stands for a first piece. EXPECT does not stop
    // the test, so if nothing was made the caller gets a null pointer.
    std::unique_ptr<zeGame::zeTrackLoftDesc> Make(const Zelta::zePathSettings& settings, std::int32_t preceding = -1,
                                                  zeGame::zeTrackPiece* linked = nullptr) {
        zeGame::zeTrackLoftDesc* out = nullptr;
        EXPECT_EQ(game->CreateTrackLoftDescriptions(preceding, linked, &out, &settings), 1);
        return std::unique_ptr<zeGame::zeTrackLoftDesc>(out);
    }
    // Looks the part up by name because its number is not its place in the list: flags 0x1 and 0x8
    // give only three entries, yet one of them is part 6. Returns null for a part that was not
    // made.
    static const zeLoftDesc* Part(const zeGame::zeTrackLoftDesc& d, int part) {
        const std::wstring name = L"Path Loft Desc - " + std::to_wstring(part);
        for (const zeLoftDesc* desc : d.m_LoftDescs)
            if (desc->Name == name) return desc;
        return nullptr;
    }
    // Where the nodes of one section's spline lie.
    static Extent Nodes(const zeLoftDesc* desc, std::size_t section = 1) {
        // The bounds start inside out so that the first node sets all four. With no description or
        // shape they stay that way and match none of the expected extents, so a missing part fails
        // the comparison instead of crashing.
        Extent e{1e9f, -1e9f, 1e9f, -1e9f};
        Zelta::Spline::zeISpline* shape = desc ? desc->CrossSections.at(section)->Shape : nullptr;
        for (std::int32_t i = 0; shape && i < shape->GetNodeCount(); ++i) {
            const Zelta::Vec3 p = shape->GetNode(i)->GetPosition();
            e = {std::min(e.minX, p.x), std::max(e.maxX, p.x), std::min(e.minY, p.y), std::max(e.maxY, p.y)};
        }
        return e;
    }
    // Flag 0x1 asks for the surface and its slab, 0x2 and 0x4 for the left and right walls, 0x8
    // and 0x10 for the left and right verges. Width 32 puts the edges at x = -16 and 16, and a
    // verge of 10 reaches on to 26.
    static Zelta::zePathSettings Settings(std::int32_t flags, std::int32_t wallStyle = 0) {
        Zelta::zePathSettings s;
        s.m_PartFlags = flags;
        s.m_Width = 32.0f;
        s.m_VergeWidth = 10.0f;
        s.m_WallHeight = 4.0f;
        s.m_WallStyle = wallStyle;
        return s;
    }

    std::unique_ptr<zeGame> game = std::make_unique<zeGame>();  // never started
    Zelta::SceneRecord scene;
    Zelta::SceneTable table;
    // Declared after scene and so destroyed before it; the scene's list holds plain pointers to
    // these records, which is why TearDown empties it first.
    std::vector<std::unique_ptr<Zelta::MaterialDescriptionRecord>> records;
};

// Zero flags still give a description object, only with an empty list; no spline is made, so no
// number is taken from the counter.
TEST_F(PathLoft, NoPartsMakeNoDescriptionAndLeaveTheCounter) {
    const auto d = Make(Settings(0));
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->m_LoftDescs.empty());
    EXPECT_EQ(d->m_PartFlags, 0);
    EXPECT_EQ(game->GetNameCounter(), 0);
}

// Each part takes two numbers from the counter, one for its start spline and one for its end, so
// two parts use 0 to 3 and the counter stands at 4.
TEST_F(PathLoft, TheSurfaceIsTwoPartsOnFourSplines) {
    const auto d = Make(Settings(0x1));
    ASSERT_EQ(d->m_LoftDescs.size(), 2u);
    EXPECT_EQ(d->m_Width, 32.0f);
    EXPECT_EQ(d->m_VergeWidth, 10.0f);
    EXPECT_EQ(game->GetNameCounter(), 4);
    auto* splines = Zelta::Spline::GetSplineManager();
    for (const wchar_t* name : {L"Path Cross Section Spline - 0", L"Path Cross Section 2 Spline - 1",
                                L"Path Cross Section Spline - 2", L"Path Cross Section 2 Spline - 3"})
        EXPECT_NE(splines->FindSpline(name), nullptr) << sys::os::WideToUtf8(name);
    for (int part = 0; part < 2; ++part) {
        const zeLoftDesc* desc = d->m_LoftDescs[static_cast<std::size_t>(part)];
        EXPECT_EQ(desc->Name, L"Path Loft Desc - " + std::to_wstring(part));
        ASSERT_EQ(desc->CrossSections.size(), 2u);
        EXPECT_EQ(desc->CrossSections[0]->Name, L"Path Cross Section Desc - " + std::to_wstring(part));
        EXPECT_EQ(desc->CrossSections[1]->Name, L"Path Cross Section 2 Desc - " + std::to_wstring(part));
        EXPECT_EQ(desc->CrossSections[0]->Position, 0.0f);
        EXPECT_EQ(desc->CrossSections[1]->Position, 1.0f);
        EXPECT_EQ(desc->LODs, game->GetPathLODs());
        EXPECT_EQ(desc->MaterialName, L"Scene Material 1");
        EXPECT_EQ(desc->TextureMode, 2);
        EXPECT_EQ(desc->UScale, 0.1f);
        EXPECT_EQ(desc->FullFrame, 1);
        EXPECT_EQ(desc->SwapUV, 0);
    }
    // Surface two nodes, slab six, each section alike.
    EXPECT_EQ(d->m_LoftDescs[0]->CrossSections[0]->Shape->GetNodeCount(), 2);
    EXPECT_EQ(d->m_LoftDescs[1]->CrossSections[1]->Shape->GetNodeCount(), 6);
}

// The start width: the settings' own for a first piece; a preceding piece's, at least 1.0; a
// linked piece's as it is. The end is always the settings'.
TEST_F(PathLoft, StartWidthFromThePrecedingOrLinkedPiece) {
    zeGameInspector inspect(*game);
    auto* coaster = new zeGame::zeCoaster();
    auto* before = new zeGame::zeTrackPiece(nullptr, nullptr, nullptr, {}, {}, 0, 0, 0);
    // A width of 0.5 lies below the 1.0 minimum, so the two sources give different starts: raised
    // to 1.0 from the preceding piece, kept at 0.5 from the linked one.
    before->m_Loft.m_LoftDescs.push_back(new zeGame::zeTrackLoftDesc({}, 0.5f, 1, 10.0f));
    coaster->m_TrackPieceList.push_back(before);
    inspect.Coasters().push_back(coaster);
    inspect.CurrentCoaster() = 0;
    zeGame::zeTrackPiece linked(nullptr, nullptr, nullptr, {}, {}, 0, 0, 0);
    linked.m_Loft.m_LoftDescs.push_back(new zeGame::zeTrackLoftDesc({}, 0.5f, 1, 10.0f));

    const struct {
        const char* what;
        std::int32_t preceding;
        zeGame::zeTrackPiece* linked;
        float start;
    } cases[] = {{"first piece", -1, nullptr, 32.0f},
                 {"preceding piece", 0, nullptr, 1.0f},
                 {"preceding wins over linked", 0, &linked, 1.0f},
                 {"linked piece", -1, &linked, 0.5f},
                 {"preceding outside the coaster", 1, nullptr, 32.0f}};
    for (const auto& c : cases) {
        const auto d = Make(Settings(0x1), c.preceding, c.linked);
        EXPECT_EQ(Nodes(Part(*d, 0), 0), (Extent{-c.start / 2, c.start / 2, 0, 0})) << c.what;
        EXPECT_EQ(Nodes(Part(*d, 0), 1), (Extent{-16, 16, 0, 0})) << c.what;
    }
}

TEST_F(PathLoft, PartShapes) {
    // Beyond a verge the thin wall stands at 16 + 10 + 0.25 = 26.25 and starts at the verge's top,
    // 1, so a height of 4 ends at 5 and the rail adds 0.5. Without a verge it stands at the edge,
    // 16, and starts at 0.
    const struct {
        const char* what;
        std::int32_t flags, wallStyle;
        int part;
        Extent extent;
    } cases[] = {
        {"slab", 0x1, 0, 1, {-16, 16, -1, 0}},
        {"thin left wall beyond the verge", 0x2 | 0x8, 0, 2, {-26.25f, -26.25f, 1, 5}},
        {"its rail", 0x2 | 0x8, 0, 3, {-26.25f, -26.25f, 5, 5.5f}},
        {"thin right wall without verges", 0x4, 0, 4, {16, 16, 0, 4}},
        {"solid left wall", 0x2, 1, 2, {-16, -15, 0, 4}},
        {"solid right wall", 0x4, 1, 4, {16, 17, 0, 4}},
        {"left cap", 0x2, 1, 3, {-17, -14, 4, 5}},
        {"left verge", 0x8 | 0x10, 0, 6, {-26, -16, -1, 1}},
        {"right verge", 0x8 | 0x10, 0, 7, {16, 26, -1, 1}},
    };
    for (const auto& c : cases) {
        const auto d = Make(Settings(c.flags, c.wallStyle));
        ASSERT_NE(Part(*d, c.part), nullptr) << c.what;
        EXPECT_EQ(Nodes(Part(*d, c.part), 0), c.extent) << c.what;
        EXPECT_EQ(Nodes(Part(*d, c.part), 1), c.extent) << c.what;
    }
    // Walls are two-sided, thin ones textured wider.
    const auto thin = Make(Settings(0x2 | 0x4));
    EXPECT_EQ(Part(*thin, 2)->SwapUV, 1);
    EXPECT_EQ(Part(*thin, 4)->SwapUV, 1);
    EXPECT_EQ(Part(*thin, 3)->SwapUV, 0);
    EXPECT_EQ(Part(*thin, 2)->UScale, 0.25f);
    EXPECT_EQ(Part(*thin, 3)->VScale, 0.1f);
    EXPECT_EQ(Part(*Make(Settings(0x2, 1)), 2)->UScale, 0.1f);
    // Every part's two sections walk the same nodes and steps, as the loft requires.
    const auto all = Make(Settings(0x1F));
    // Flags 0x1F ask for everything: two parts each for the surface and the two walls and one for
    // each verge, eight in all.
    ASSERT_EQ(all->m_LoftDescs.size(), 8u);
    for (const zeLoftDesc* desc : all->m_LoftDescs) {
        Zelta::Spline::zeISpline *a = desc->CrossSections[0]->Shape, *b = desc->CrossSections[1]->Shape;
        ASSERT_EQ(a->GetNodeCount(), b->GetNodeCount());
        for (std::int32_t i = 0; i < a->GetNodeCount(); ++i)
            EXPECT_EQ(a->GetNode(i)->GetStepCount(), b->GetNode(i)->GetStepCount());
    }
}

TEST_F(PathLoft, LevelsOfDetailAreMadeOnceAndNamesCountOn) {
    Make(Settings(0x1));
    // These are copies of the pointer lists taken after the first call; finding the same pointers
    // after the second shows that the levels were reused.
    const std::vector<Zelta::Mesh::zeLoftLODDesc*> track = game->GetTrackLODs(), path = game->GetPathLODs();
    Make(Settings(0x2 | 0x8));
    EXPECT_EQ(game->GetTrackLODs(), track);
    EXPECT_EQ(game->GetPathLODs(), path);
    const struct {
        const wchar_t* name;
        float distance, spacing;
    } levels[] = {{L"Track LOD Desc 1", 0, 1},
                  {L"Track LOD Desc 2", 100, 2},
                  {L"Track LOD Desc 3", 200, 3},
                  {L"Track LOD Desc 4", 300, 4}};
    ASSERT_EQ(track.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(track[i]->Name, levels[i].name);
        EXPECT_EQ(track[i]->Distance, levels[i].distance);
        EXPECT_EQ(track[i]->Spacing, levels[i].spacing);
        EXPECT_EQ(track[i]->Unused, 1.0f);
    }
    ASSERT_EQ(path.size(), 1u);
    EXPECT_EQ(path[0]->Name, L"Track LOD Desc 1");
    EXPECT_EQ(path[0]->Distance, 0.0f);
    // Four splines, then eight more for a wall, its rail and a verge.
    EXPECT_EQ(game->GetNameCounter(), 10);
    // The second call makes three parts, a wall, its rail and a verge, and so takes the numbers 4
    // to 9; 9 is the last one used.
    EXPECT_NE(Zelta::Spline::GetSplineManager()->FindSpline(L"Path Cross Section 2 Spline - 9"), nullptr);
}

// A part whose scene material is missing (outside the list, an entry without an engine material,
// or no scene at all) is drawn with the track's material, and the loft is still made.
TEST_F(PathLoft, MaterialsComeFromTheSceneOrFallBackToTheTracks) {
    const struct {
        const char* what;
        std::int32_t surface;
        bool scene;
        const wchar_t* material;
    } cases[] = {{"in the list", 2, true, L"Scene Material 2"},
                 {"beyond the list", 7, true, L"Track Material"},
                 {"negative", -1, true, L"Track Material"},
                 {"no engine material", 3, true, L"Track Material"},
                 {"no scene", 2, false, L"Track Material"}};
    for (const auto& c : cases) {
        Zelta::g_SceneTable = c.scene ? &table : nullptr;
        Zelta::zePathSettings s = Settings(0x1 | 0x8);
        s.m_SurfaceMaterial = c.surface;
        const auto d = Make(s);
        ASSERT_EQ(d->m_LoftDescs.size(), 3u) << c.what;
        EXPECT_EQ(Part(*d, 0)->MaterialName, c.material) << c.what;
        EXPECT_EQ(Part(*d, 1)->MaterialName, c.material) << c.what;
        // The fallback is decided part by part: a bad surface index leaves the verge on Scene
        // Material 6, and only the case without a scene changes both.
        EXPECT_EQ(Part(*d, 6)->MaterialName, c.scene ? L"Scene Material 6" : L"Track Material") << c.what;
    }
}

}  // namespace
