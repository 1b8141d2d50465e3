// The track's look drawn off screen: a path with every part, and a straight piece of every track
// style with its ties spread along it, probed where each part lies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Element.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/material/MaterialManager.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/loft/Loft.h"
#include "engine/mesh/loft/LoftDesc.h"
#include "engine/project/EntityGroup.h"
#include "engine/project/MaterialDescriptionRecord.h"
#include "engine/project/PathSettings.h"
#include "engine/project/SceneTable.h"
#include "engine/spline/DistributeEntityDesc.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineManager.h"
#include "game/track/Coaster.h"
#include "game/track/LoftEntityPart.h"
#include "game/core/Options.h"
#include "game/core/Placement.h"
#include "game/track/TrackNode.h"
#include "game/track/TrackPiece.h"
#include "game/track/TrackPreset.h"
#include "game/track/TrackLoftDesc.h"
#include "game/track/TrackStyle.h"
#include "sys/os/Text.h"
#include "tests/game/GameFixture.h"
#include "tests/game/ServiceSpies.h"
#include "tests/game/TrackLookProbe.h"

namespace {

using tracklook::Rgb;

// A fixture that turns named splines, lofts and one-colour scene materials into instances, so a
// test can draw them off screen and judge the colour at chosen world points. The tests share one
// path: start the game, build or append the geometry, aim with Look, take the pixels with Frame,
// then probe them with AtWorld or At. AtWorld is given only the pixels and a point, so the Look
// that belongs to a picture has to come before its Frame and its probes. The scene, its table and
// the material records live in the fixture, and a global points at them while a test runs.
class TrackLookRender : public tracklook::TrackLookProbeTest {
protected:
    // The global points into this fixture, so it is cleared before the fixture goes away, or later
    // code would follow a dangling pointer. The scene's list holds plain pointers to the records
    // and is emptied while those records are still alive. The base teardown comes last, once
    // nothing global refers to this scene.
    void TearDown() override {
        Zelta::g_SceneTable = nullptr;
        scene.materials.clear();
        tracklook::TrackLookProbeTest::TearDown();
    }
    // A straight piece along +z from the origin.
    Zelta::Spline::zeISpline* Piece(const std::wstring& name, float length) {
        const Zelta::Vec3 zero{0, 0, 0}, end{0, 0, length};
        // The spline is made under its name, and Loft is later given that same name rather than
        // this pointer. A piece therefore has to be built before the loft that follows it, and two
        // pieces in one test need different names.
        Zelta::Spline::zeISpline* spline =
            Zelta::Spline::GetSplineManager()->CreateSpline(name, &zero, &zero, 0, nullptr);
        spline->CreateNode(L"0", &zero, &zero, 100, length / 3, length / 3, 0, 0, 0, 0, nullptr);
        spline->CreateNode(L"1", &end, &zero, 100, length / 3, length / 3, 0, 0, 0, 0, nullptr);
        // Build comes after both nodes are in, since the curve is worked out from them.
        spline->Build();
        return spline;
    }
    // Lofts the strands along the named spline and places one instance at the origin, unscaled and
    // unturned. The failure check is an EXPECT because gtest's ASSERT macros can't be used in a
    // function that returns a value. A failed loft gives null, so callers assert on the result
    // before drawing it.
    Zelta::zeIInstance* Loft(const std::wstring& name, const std::wstring& spline,
                             const std::vector<Zelta::Mesh::zeLoftDesc*>& strands) {
        Zelta::Mesh::zeILoft* loft = Zelta::GetMeshManager()->CreateLoftParts(name, spline, strands, 0, nullptr);
        EXPECT_NE(loft, nullptr);
        return loft ? loft->CreateInstance(name + L" Instance", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 0) : nullptr;
    }
    // A scene material of one colour, drawn as the track's are.
    void SceneMaterial(const std::wstring& name, const Rgb& rgb) {
        // The texel bytes go blue, green, red, alpha, so the colour is stored back to front:
        // yellow {255, 255, 0} becomes 0, 255, 255, 255.
        const std::uint8_t bgra[4] = {static_cast<std::uint8_t>(rgb.b), static_cast<std::uint8_t>(rgb.g),
                                      static_cast<std::uint8_t>(rgb.r), 255};
        const std::string file = "Textures/" + sys::os::WideToUtf8(name) + ".dds";
        // The texture file is written before the material that names it is created. Every texel
        // has the same colour, so where on the texture a surface samples makes no difference to a
        // probe.
        Write(file, Zelta::testing::MakeDds(4, 4, 1, bgra));
        auto record = std::make_unique<Zelta::MaterialDescriptionRecord>();
        record->m_Material = Zelta::GetMaterialManager()->CreateMaterial(
            name,
            Zelta::zeMaterialDescription(sys::os::Utf8ToWide(file), L"Textures\\blank_normal.tga",
                                         L"Bumped Vertex Shader", L"Bumped Pixel Shader"),
            1, 1, 0, nullptr);
        // The scene gets a plain pointer and the records vector keeps ownership. Moving the
        // unique_ptr afterwards doesn't move the record itself, so the pointer in the scene stays
        // good even when the vector grows.
        scene.materials.push_back(record.get());
        records.push_back(std::move(record));
    }

    Zelta::SceneRecord scene;
    Zelta::SceneTable table;
    // Owns what scene.materials points at. Records are only added during a test and are freed with
    // the fixture, after TearDown has emptied the scene's list.
    std::vector<std::unique_ptr<Zelta::MaterialDescriptionRecord>> records;
};

// Red surface, green walls, blue wall tops, yellow verges, seen from behind and above.
TEST_F(TrackLookRender, APathShowsItsSurfaceWallsAndVerges) {
    if (!hasData) GTEST_SKIP() << "no data folder";
    zeGame* game = Start();
    ASSERT_NE(game, nullptr);
    // The order of this list is the order in the scene: Surface lands at index 1, Wall at 4, Wall
    // Top at 5 and Verge at 6. The grey entries fill indices 0, 2 and 3, so a part drawn with one
    // of them shows a colour that no probe expects. Inserting or removing a line shifts all that
    // follow.
    for (const auto& [name, rgb] : std::vector<std::pair<std::wstring, Rgb>>{{L"Unused", {90, 90, 90}},
                                                                             {L"Surface", {255, 0, 0}},
                                                                             {L"Unused 2", {90, 90, 90}},
                                                                             {L"Unused 3", {90, 90, 90}},
                                                                             {L"Wall", {0, 255, 0}},
                                                                             {L"Wall Top", {0, 0, 255}},
                                                                             {L"Verge", {255, 255, 0}}})
        SceneMaterial(name, rgb);
    table.scenes[0] = &scene;
    table.count = 1;
    Zelta::g_SceneTable = &table;

    Zelta::zePathSettings settings;
    // Sets the five lowest part flags. With the wall style below, this has to give exactly eight
    // strands, which is asserted before the path is lofted.
    settings.m_PartFlags = 0x1F;
    // The sizes fix where the probes go. A width of 16 puts the surface's edge at x = 8, a verge
    // of 6 reaches from there to 14, and its middle is 11, hence the verge probes at x = -11 and
    // 11.
    settings.m_Width = 16.0f;
    settings.m_VergeWidth = 6.0f;
    settings.m_WallHeight = 8.0f;
    settings.m_WallStyle = 1;
    zeGame::zeTrackLoftDesc* made = nullptr;
    // Style -1 asks for a path instead of one of the track styles. The result comes back as a raw
    // pointer, and the unique_ptr takes it over at once so that a failing ASSERT further down
    // doesn't leak it.
    game->CreateTrackLoftDescriptions(-1, nullptr, &made, &settings);
    std::unique_ptr<zeGame::zeTrackLoftDesc> path(made);
    ASSERT_EQ(path->m_LoftDescs.size(), 8u);
    Piece(L"Path Piece", 100.0f);
    Zelta::zeIInstance* instance = Loft(L"Path", L"Path Piece", path->m_LoftDescs);
    ASSERT_NE(instance, nullptr);

    Look({0, 30, -20}, {0, 0, 40});
    const std::vector<std::uint32_t> pixels = Frame({instance});
    // Walls stand beyond the verges: x -14.25 to -13.25 on the left, capped from -15.25 to -12.25.
    const struct {
        const char* what;
        Zelta::Vec3 at;
        const char* hue;
    } probes[] = {{"surface", {0, 0, 30}, "red"},           {"left verge", {-11, 1, 30}, "yellow"},
                  {"right verge", {11, 1, 30}, "yellow"},   {"left wall", {-13.25f, 5, 50}, "green"},
                  {"right wall", {13.25f, 5, 50}, "green"}, {"left wall top", {-13.75f, 10, 40}, "blue"}};
    for (const auto& p : probes) {
        const Rgb c = AtWorld(pixels, p.at);
        EXPECT_EQ(tracklook::Hue(c), p.hue) << p.what << " " << c;
    }
    // The picture can look right even though something was reported on the way, so the error list
    // has to be empty as well.
    const std::vector<std::wstring> errors = Errors();
    EXPECT_TRUE(errors.empty()) << sys::os::WideToUtf8(errors.empty() ? L"" : errors.front());
}

// Each style's plain loft with its ties spread every 4 units by the spline and tinted green, seen
// from straight above: the rails between the ties, the ties between rail and spine. The options'
// track colours are white here, so that the rail and tie textures show as they are.
TEST_F(TrackLookRender, EveryStyleShowsRailsAndTintedTies) {
    if (!hasData) GTEST_SKIP() << "no data folder";
    zeGame* game = Start();
    ASSERT_NE(game, nullptr);
    zeGame::zeOptions& options = zeGameInspector(*game).Options();
    options.m_TrackColour = options.m_BridgeColour = {1, 1, 1};
    EXPECT_EQ(game->ApplyOptions(), 1);
    // These are indices into the game's list of track styles. The number also goes into the spline
    // and loft names, so that each pass makes its own objects and doesn't meet those of the pass
    // before.
    for (int value : {0, 1, 6, 7, 8}) {
        SCOPED_TRACE(value);
        const zeGame::zeTrackStyle* style = game->GetTrackStyles()[static_cast<std::size_t>(value)];
        ASSERT_NE(style, nullptr);
        const std::wstring name = L"Style " + std::to_wstring(value);
        Zelta::Spline::zeISpline* piece = Piece(name + L" Piece", 40.0f);
        Zelta::zeIInstance* loft = Loft(name, name + L" Piece", style->m_LoftDescs[0]->m_LoftDescs);
        ASSERT_NE(loft, nullptr);

        const zeGame::zeLoftEntityPart& ties = *style->m_EntityDefinitions[0][0];
        Zelta::Spline::zeEntityGroup group(L"Entity Group");
        group.Entities = {ties.m_Entity};
        // Equal minimum and maximum leave nothing to vary, here and in the start, end and spacing
        // below, so the ties stand at the same places on every run. Only the scale keeps the range
        // that the style gives it.
        group.OffsetMin = group.OffsetMax = ties.m_Offset;
        group.ScaleMin = ties.m_ScaleMin;
        group.ScaleMax = ties.m_ScaleMax;
        Zelta::Spline::zeDistributeEntityDesc spread(L"Distribute Entity Description");
        spread.Groups = {&group};
        // The spread covers the whole piece, from fraction 0 to 1, with the style's own spacing
        // along z. At 4 units on a piece 40 long there is ample room for the five ties asserted
        // below.
        spread.StartMin = spread.StartMax = {0, 0, 0};
        spread.EndMin = spread.EndMax = {1, 1, 1};
        spread.SpacingMin = spread.SpacingMax = {0, 0, ties.m_Spacing};
        std::vector<Zelta::zeINode*> placed;
        piece->DistributeEntities(&spread, &placed, nullptr, nullptr);
        // The probes use placed[4], so fewer than five ties must stop the test here rather than
        // read past the end.
        ASSERT_GE(placed.size(), 5u);
        std::vector<Zelta::zeIInstance*> instances{loft};
        for (Zelta::zeINode* node : placed) {
            // The spline hands back general nodes, while tinting by group and drawing need
            // instances. A node of another kind gives null and fails the test.
            auto* tie = dynamic_cast<Zelta::zeIInstance*>(node);
            ASSERT_NE(tie, nullptr);
            // The static mesh programs read the element colours.
            tie->SetColour(0, 1, 0, 1);
            // The condition tests group 0 before asking for its count, so a tie without that group
            // is passed over.
            for (int e = 0; tie->GetGroup(0) && e < tie->GetGroup(0)->GetElementCount(); ++e)
                tie->GetGroup(0)->GetElement(e)->SetColour(0, 1, 0, 1);
            instances.push_back(tie);
        }

        // The fifth tie, and the rail halfway to the next.
        const Zelta::Vec3 tie = placed[4]->GetPosition();
        // Style 1 carries its rails higher than the others. The camera goes 12 above whichever
        // height applies, so the rails are seen from the same distance in each style.
        const float railY = value == 1 ? 5.5f : 0.5f;
        // The view is straight down, where a vertical up vector would lie along the line of sight
        // and leave the picture's turn undefined. The last argument therefore points its top along
        // +z.
        Look({0, railY + 12.0f, tie.z}, {0, 0, tie.z}, {0, 0, 1});
        const std::vector<std::uint32_t> pixels = Frame(instances);
        // At x = 1.5 the probe falls between the spine and the rail at 2.5, where only a tie can
        // be hit.
        const Rgb tieColour = AtWorld(pixels, {1.5f, tie.y - 0.6f, tie.z});
        EXPECT_GT(tieColour.g, 60) << "tie " << tieColour;
        // Green has to be more than twice each other channel. A pixel of (20, 100, 30) passes,
        // while (50, 100, 30) fails because 100 is not above 100.
        EXPECT_GT(tieColour.g, 2 * std::max(tieColour.r, tieColour.b)) << "tie " << tieColour;
        // Two units past the tie is halfway across a 4 unit gap, so no tie lies under this probe.
        const Rgb rail = AtWorld(pixels, {2.5f, railY, tie.z + 2.0f});
        EXPECT_GT(rail.r + rail.g + rail.b, 150) << "rail " << rail;
        // Red and green close together show that the ties' tint hasn't reached the rail. A pixel
        // of (0, 200, 0) would pass the brightness check above but fails here with a difference of
        // 200.
        EXPECT_LT(std::abs(rail.r - rail.g), 40) << "rail " << rail;
        // Beyond the rails the ground shows.
        EXPECT_EQ(tracklook::Hue(AtWorld(pixels, {5.5f, 0, tie.z + 2.0f})), "black");
    }
    const std::vector<std::wstring> errors = Errors();
    EXPECT_TRUE(errors.empty()) << sys::os::WideToUtf8(errors.empty() ? L"" : errors.front());
}

// Every code of the editor's track palette appended in turn to a coaster: each piece, seen from
// above its middle, is drawn there, in the rail colour's instance tint; the whole coaster is kept
// as a picture.
TEST_F(TrackLookRender, EveryPalettePieceIsDrawn) {
    if (!hasData) GTEST_SKIP() << "no data folder";
    zeGame* game = Start();
    ASSERT_NE(game, nullptr);
    zeGameInspector inspect(*game);
    // The loop below runs over 21 indices, so a palette of another size has to stop the test
    // first.
    ASSERT_EQ(inspect.TrackPaletteCodes().size(), 21u);
    auto* coaster = new zeGame::zeCoaster();
    coaster->m_Settings.m_TrackStyle = 0;
    coaster->m_Settings.m_RailColour = {255, 0, 0, 255};
    coaster->m_Settings.m_TieColour = {0, 255, 0, 255};
    // The coaster goes into the game's list and isn't deleted here. AppendTrackPiece takes no
    // coaster, so the current index must be set to this one before the first piece is appended.
    inspect.Coasters().push_back(coaster);
    inspect.CurrentCoaster() = 0;
    std::vector<std::size_t> firstOfCode;
    for (std::int32_t index = 0; index < 21; ++index) {
        // A code may append several pieces, so the list's size before each call is kept as the
        // index of its first piece. If the first code adds one piece and the second adds two, the
        // indices are 0, 1 and 3.
        firstOfCode.push_back(coaster->m_TrackPieceList.size());
        game->AppendTrackPiece(index);
        ASSERT_GT(coaster->m_TrackPieceList.size(), firstOfCode.back()) << "code " << index;
    }
    std::vector<Zelta::zeIInstance*> all;
    // The box starts inside out, so the first point replaces both corners. It is grown from the
    // middle of each piece, not from the pieces' full extent.
    Zelta::Vec3 low{1e9f, 1e9f, 1e9f}, high{-1e9f, -1e9f, -1e9f};
    for (std::size_t j = 0; j < coaster->m_TrackPieceList.size(); ++j) {
        zeGame::zeTrackPiece* piece = coaster->m_TrackPieceList[j];
        ASSERT_NE(piece->m_MeshInstance, nullptr) << j;
        all.push_back(piece->m_MeshInstance);
        Zelta::Spline::zeSplineStep middle;
        piece->m_SegmentSpline->GetStepAtFraction(&middle, 0.5f);
        low = {std::min(low.x, middle.position.x), std::min(low.y, middle.position.y),
               std::min(low.z, middle.position.z)};
        high = {std::max(high.x, middle.position.x), std::max(high.y, middle.position.y),
                std::max(high.z, middle.position.z)};
    }
    for (std::size_t code = 0; code < firstOfCode.size(); ++code) {
        SCOPED_TRACE(inspect.TrackPaletteCodes()[code]);
        zeGame::zeTrackPiece* piece = coaster->m_TrackPieceList[firstOfCode[code]];
        Zelta::Spline::zeSplineStep middle;
        piece->m_SegmentSpline->GetStepAtFraction(&middle, 0.5f);
        // The camera is placed along the piece's own up vector and turned by its forward vector,
        // so a banked, steep or inverted piece is also seen from its upper side.
        Look(middle.position + middle.up * 15.0f, middle.position, middle.forward);
        // Only this piece is drawn, so a neighbour can't supply the lit pixels for one that is
        // missing.
        const std::vector<std::uint32_t> pixels = Frame({piece->m_MeshInstance});
        // The coaster's colour bytes arrive as fractions on the instance: 255, 0, 0, 255 becomes
        // 1, 0, 0, 1.
        EXPECT_EQ(*piece->m_MeshInstance->GetColour(), Zelta::Vec4(1, 0, 0, 1));
        // The middle quarter of the view shows the piece against the black ground, in the rail
        // colour: hardly a lit pixel there without red well above its green and blue.
        int lit = 0, red = 0;
        for (std::uint32_t y = kSize / 4; y < kSize * 3 / 4; ++y)
            for (std::uint32_t x = kSize / 4; x < kSize * 3 / 4; ++x) {
                const Rgb c = At(pixels, x, y);
                // A channel sum of 60 or less counts as the black ground.
                if (c.r + c.g + c.b <= 60) continue;
                ++lit;
                if (c.r > 2 * std::max(c.g, c.b)) ++red;
            }
        EXPECT_GT(lit, 40);
        // Nine tenths in whole numbers, with no rounding: 41 lit pixels need at least 37 red ones,
        // since 370 >= 369 but 360 is not.
        EXPECT_GE(red * 10, lit * 9) << red << " of " << lit << " lit pixels are red";
    }
    const Zelta::Vec3 centre = (low + high) * 0.5f;
    // The longer horizontal side of the box sets the camera's height, with a floor of 100 so that
    // a compact coaster isn't viewed from too close. Sides of 300 and 200 put the camera 360 above
    // the centre.
    const float reach = std::max({high.x - low.x, high.z - low.z, 100.0f});
    Look(centre + Zelta::Vec3(0, reach * 1.2f, 0), centre, {0, 0, 1});
    const std::vector<std::uint32_t> pixels = Frame(all);
    // Save is given only a file name, so it has to follow directly after the Frame whose picture
    // is wanted.
    Save("TrackPaletteCoaster.png");
    int lit = 0;
    for (std::uint32_t argb : pixels)
        if ((argb >> 16 & 0xFF) + (argb >> 8 & 0xFF) + (argb & 0xFF) > 60) ++lit;
    EXPECT_GT(lit, 5);
    const std::vector<std::wstring> errors = Errors();
    EXPECT_TRUE(errors.empty()) << sys::os::WideToUtf8(errors.empty() ? L"" : errors.front());
}

// The options' first colour paints the rails of every coaster: two pieces on white coaster
// colours show blue rails once the options say blue, and red again after the resume handler
// applies the default options. Both rails are probed halfway along the first piece.
TEST_F(TrackLookRender, TheOptionsTrackColourPaintsTheRails) {
    if (!hasData) GTEST_SKIP() << "no data folder";
    zeGame* game = Start();
    ASSERT_NE(game, nullptr);
    zeGameInspector inspect(*game);
    auto* coaster = new zeGame::zeCoaster();
    coaster->m_Settings.m_TrackStyle = 0;
    // White on the coaster leaves the rails' colour to the options, so any hue the probes find
    // comes from there.
    coaster->m_Settings.m_RailColour = coaster->m_Settings.m_TieColour = {255, 255, 255, 255};
    inspect.Coasters().push_back(coaster);
    inspect.CurrentCoaster() = 0;
    game->AppendTrackPiece(0);
    game->AppendTrackPiece(0);
    ASSERT_EQ(coaster->m_TrackPieceList.size(), 2u);
    std::vector<Zelta::zeIInstance*> pieces;
    for (zeGame::zeTrackPiece* piece : coaster->m_TrackPieceList) {
        ASSERT_NE(piece->m_MeshInstance, nullptr);
        pieces.push_back(piece->m_MeshInstance);
    }
    Zelta::Spline::zeSplineStep middle;
    coaster->m_TrackPieceList.front()->m_SegmentSpline->GetStepAtFraction(&middle, 0.5f);
    // Style 0 lays its rails 2.5 to either side of the track's line.
    const Zelta::Vec3 rails[] = {middle.position + middle.right * 2.5f, middle.position - middle.right * 2.5f};
    // Takes one picture from above the first piece and returns the hue at each of the two rails.
    // The view and the probed points are the same on both calls, so only the options can account
    // for a change of hue. The brightness check comes before the hue so that a probe that misses
    // the rail and hits the dark ground is reported as such.
    auto railHues = [&](const char* picture) {
        Look(middle.position + middle.up * 15.0f, middle.position, middle.forward);
        const std::vector<std::uint32_t> pixels = Frame(pieces);
        Save(picture);
        std::vector<std::string> hues;
        for (const Zelta::Vec3& rail : rails) {
            const Rgb c = AtWorld(pixels, rail);
            EXPECT_GT(std::max({c.r, c.g, c.b}), 100) << "rail " << c;
            hues.push_back(tracklook::Hue(c));
        }
        return hues;
    };

    // Writing the option alone isn't what is tested. ApplyOptions has to run afterwards to carry
    // the colour over to the pieces, which already exist.
    inspect.Options().m_TrackColour = {0, 0, 1};
    EXPECT_EQ(game->ApplyOptions(), 1);
    EXPECT_EQ(railHues("OptionsBlueRails.png"), (std::vector<std::string>{"blue", "blue"}));

    // This time ApplyOptions isn't called directly. The options are replaced and the changed flag
    // is raised, and the resume handler is left to do the rest.
    inspect.Options() = zeGame::zeOptions{};
    inspect.VisualOptionChanged1() = 1;
    tracklook::Root* root = tracklook::Root::GetInstance();
    // Each state gets its own Update, so that the root passes through paused and then running, and
    // the resume handler has a change to act on. Setting and clearing the pause with no Update
    // between them would leave nothing to notice.
    root->SetPaused(1);
    root->Update();
    root->SetPaused(0);
    root->Update();
    // The handler lowers the flag when it has dealt with the change. Checking it first tells a
    // handler that never ran from one that ran and left the wrong colour.
    EXPECT_EQ(inspect.VisualOptionChanged1(), 0) << "the resume handler did not run";
    EXPECT_EQ(railHues("OptionsDefaultRedRails.png"), (std::vector<std::string>{"red", "red"}));
    const std::vector<std::wstring> errors = Errors();
    EXPECT_TRUE(errors.empty()) << sys::os::WideToUtf8(errors.empty() ? L"" : errors.front());
}

// Five straight path pieces built from the path pane with walls and verges: seen from above, each
// piece shows its red surface, yellow verges and blue wall tops.
TEST_F(TrackLookRender, AFivePiecePathShowsItsWallsAndVerges) {
    if (!hasData) GTEST_SKIP() << "no data folder";
    spies::EditorServicesSpy editor;
    // The spy stands in as the editor's service for as long as this object lives. It is declared
    // after the spy and so is destroyed before it, which keeps the service from pointing at a dead
    // object.
    spies::ScopedService<zeIEditorServices> editorService{&editor};
    // The same sizes as in the single path test, so the parts lie at the same distances from the
    // middle line. Here they reach the game through the editor's service instead of a direct
    // argument.
    editor.pathSettings.m_PartFlags = 0x1F;
    editor.pathSettings.m_Width = 16.0f;
    editor.pathSettings.m_VergeWidth = 6.0f;
    editor.pathSettings.m_WallHeight = 8.0f;
    editor.pathSettings.m_WallStyle = 1;
    zeGame* game = Start();
    ASSERT_NE(game, nullptr);
    for (const auto& [name, rgb] : std::vector<std::pair<std::wstring, Rgb>>{{L"Unused", {90, 90, 90}},
                                                                             {L"Surface", {255, 0, 0}},
                                                                             {L"Unused 2", {90, 90, 90}},
                                                                             {L"Unused 3", {90, 90, 90}},
                                                                             {L"Wall", {0, 255, 0}},
                                                                             {L"Wall Top", {0, 0, 255}},
                                                                             {L"Verge", {255, 255, 0}}})
        SceneMaterial(name, rgb);
    table.scenes[0] = &scene;
    table.count = 1;
    Zelta::g_SceneTable = &table;

    zeGameInspector inspect(*game);
    std::vector<zeGame::zeTrackNode*> nodes;
    // Six nodes 40 apart, at z = 0 to 200, bound five pieces.
    for (int n = 0; n < 6; ++n)
        nodes.push_back(new zeGame::zeTrackNode(Zelta::Vec3(0, 0, 40.0f * n), 0, 0, 0, 20, 10, 10, 0, 0));
    inspect.Presets().push_back(new zeGame::zeTrackPreset(nodes, 0));
    auto* coaster = new zeGame::zeCoaster();
    // Style -1 makes this coaster a path.
    coaster->m_Settings.m_TrackStyle = -1;
    inspect.Coasters().push_back(coaster);
    inspect.CurrentCoaster() = 0;
    zeGame::zePlacement placement;
    // The nodes are at y 0 and the placement lifts them to 61. All heights below count from there:
    // surface 61, verges 62, wall tops 71.
    placement.m_Position = Zelta::Vec3(0, 61, 0);
    // The new preset was pushed last, so its index is the list's size minus one, whatever presets
    // were there before.
    game->AddTrackPiece(L"Walled Path", static_cast<std::int32_t>(inspect.Presets().size()) - 1, 0, 1, &placement, 0,
                        0, nullptr);
    ASSERT_EQ(coaster->m_TrackPieceList.size(), 5u);
    std::vector<Zelta::zeIInstance*> instances;
    for (zeGame::zeTrackPiece* piece : coaster->m_TrackPieceList) {
        ASSERT_NE(piece->m_MeshInstance, nullptr);
        instances.push_back(piece->m_MeshInstance);
    }
    // This slanted view serves only the saved picture. The probes below set their own view for
    // each piece.
    Look({0, 121, -30}, {0, 61, 100});
    Frame(instances);
    Save("FivePiecePath.png");
    for (int j = 0; j < 5; ++j) {
        SCOPED_TRACE(j);
        // Straight down onto the piece's middle.
        const float z = 40.0f * j + 20.0f;
        Look({0, 106, z}, {0, 61, z}, {0, 0, 1});
        const std::vector<std::uint32_t> pixels = Frame(instances);
        const struct {
            const char* what;
            Zelta::Vec3 at;
            // The walls' green sides aren't probed: from straight above, the caps reach from 12.25
            // to 15.25 and cover the walls at 13.25 to 14.25.
            const char* hue;
        } probes[] = {{"surface", {0, 61, z}, "red"},
                      {"left verge", {-11, 62, z}, "yellow"},
                      {"right verge", {11, 62, z}, "yellow"},
                      {"left wall top", {-13.75f, 71, z}, "blue"},
                      {"right wall top", {13.75f, 71, z}, "blue"}};
        for (const auto& p : probes) {
            const Rgb c = AtWorld(pixels, p.at);
            EXPECT_EQ(tracklook::Hue(c), p.hue) << p.what << " " << c;
        }
    }
    const std::vector<std::wstring> errors = Errors();
    EXPECT_TRUE(errors.empty()) << sys::os::WideToUtf8(errors.empty() ? L"" : errors.front());
}

}  // namespace
