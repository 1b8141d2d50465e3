// The track, tie, support and common materials the game's start makes, and what it does when
// one cannot be made.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/DescMaterial.h"
#include "engine/material/DescWaterFallMaterialPlatform.h"
#include "engine/material/Material.h"
#include "engine/material/MaterialManager.h"
#include "engine/material/Texture.h"
#include "engine/material/WaterFallMaterialPlatform.h"
#include "sys/os/Text.h"
#include "tests/game/TrackLookFixture.h"

namespace {

using tracklook::Root;

using Zelta::zeIMaterial;
using Zelta::Material::zeMaterial;

// Looks up by name the materials and textures that the game's start has made, and checks their
// textures, switches, blending and colours. The plain fixture only reads from the material manager
// after Start. The fixtures derived from it override RegisterCreators to put their own creator
// behind a material class, which either notes what the start asks for or refuses chosen names. The
// checks then compare those notes, the manager's contents and the reported errors with the tables
// of names below.
class TrackMaterials : public tracklook::TrackLookTest<Zelta::testing::MaterialRecordingTest> {
protected:
    static Zelta::zeIMaterialManager* Materials() { return Zelta::Material::zeMaterialManager::GetInstance(); }
    static zeIMaterial* Find(const std::wstring& name) { return Materials()->FindMaterial(name); }
};

// Names that each test expects the manager to know after the start. The switch test also walks
// this list, so a name added here is expected to have its switch on unless it is entered among the
// exceptions there.
const std::vector<std::wstring> kTableNames = {
    L"Track Material",
    L"Tie Material",
    L"Mav Track Material",
    L"Mav Track 2 Material",
    L"Mav Tie Material",
    L"Wing Track Material",
    L"Wing Track 2 Material",
    L"Wing Tie Material",
    L"Track Transparent Material",
    L"Tie Transparent Material",
    L"Tunnel Outside Material",
    L"Tunnel Inside Material",
    L"Support Material",
    L"Wood Support Material",
    L"Wood 1 Material",
    L"Wood 2 Material",
    L"Guide Material",
    L"Road Support Material",
};
// These materials are named after a texture path, but the name doesn't settle which textures are
// used: road_1.tga is made from two brick path textures. Each name stands here once.
const std::vector<std::wstring> kCommonNames = {
    L"Common\\Textures\\stair.tga",    L"Common\\Textures\\nd_arrow.tga", L"Common\\Textures\\road_1.tga",
    L"Common\\Textures\\lf3_rgb.tga",  L"Common\\Textures\\chain.tga",    L"Common\\Textures\\chain_2.tga",
    L"Common\\Textures\\pan_wh64.tga", L"Common\\Textures\\i_bridge.tga", L"Common\\Textures\\i2_1_br3.tga",
    L"Common\\Textures\\stairA.tga",   L"Common\\Textures\\stairB.tga",
};

// Keeps what the material class is asked to make: the names, and the textures of each
// name's first description.
class TrackMaterialsCounted : public TrackMaterials {
protected:
    // The empty set means that no name is refused. The creator only notes each requested name in
    // asked and passes the parameters to the function, which files the textures.
    void RegisterCreators() override {
        Root::GetInstance()->RegisterCreator(
            L"zeMaterial",
            std::make_unique<tracklook::RefusingCreator<zeMaterial>>(
                std::set<std::wstring>{}, &asked, [this](const Zelta::zeIParameters* p) {
                    auto* d = dynamic_cast<const Zelta::zeDescMaterial*>(p);
                    // Parameters of another type, or without a description, are passed over. A
                    // name already in the map is passed over too, so a later request can't replace
                    // the textures of the first.
                    if (!d || d->m_Descriptions.empty() || textures.count(d->m_Name)) return;
                    const Zelta::zeMaterialDescription& m = d->m_Descriptions.front();
                    std::vector<std::wstring>& names = textures[d->m_Name];
                    // Textures may come in the four single fields or in the list. Both go into one
                    // sequence, single fields first and blanks left out, so a test can compare
                    // either kind of material in the same form.
                    for (const std::wstring* t : {&m.m_Texture1, &m.m_Texture2, &m.m_Texture3, &m.m_Texture4})
                        if (!t->empty()) names.push_back(*t);
                    names.insert(names.end(), m.m_Textures.begin(), m.m_Textures.end());
                }));
    }
    // Keeps repeats, since the test counts how often a name reached the creator.
    std::vector<std::wstring> asked;
    std::map<std::wstring, std::vector<std::wstring>> textures;
};

TEST_F(TrackMaterialsCounted, EveryNameIsFoundOnceAndTheRepeatedEntryFindsTheFirst) {
    if (!hasData) GTEST_SKIP() << "no data folder";
    zeGame* game = Start();
    ASSERT_NE(game, nullptr);
    for (const auto& name : kTableNames) EXPECT_NE(Find(name), nullptr) << sys::os::WideToUtf8(name);
    for (const auto& name : kCommonNames) EXPECT_NE(Find(name), nullptr) << sys::os::WideToUtf8(name);
    // Asked for twice, made once: the second creation is the first material.
    EXPECT_EQ(std::count(asked.begin(), asked.end(), L"Common\\Textures\\i2_1_br3.tga"), 1);
    // The texture "x" given here is never looked at: the name is already taken, so the manager
    // returns the material it has. Comparing pointers shows that it is the same object and not an
    // equal copy.
    EXPECT_EQ(Materials()->CreateMaterialTexture(L"Common\\Textures\\i2_1_br3.tga", L"x", L"", L"", 1, 1, 0, nullptr),
              Find(L"Common\\Textures\\i2_1_br3.tga"));

    // Brick path textures in the road's place; the theme's reflection map third on the three
    // reflective materials; the masked lists in their order.
    using Names = std::vector<std::wstring>;
    // Indexing the map with a name that was never filed gives an empty list, so a missing material
    // shows up as a mismatch here.
    EXPECT_EQ(textures[L"Common\\Textures\\road_1.tga"],
              (Names{L"Paths\\PathPieces\\BrickPathC.dds", L"Paths\\PathPieces\\BrickPathN.dds"}));
    EXPECT_EQ(textures[L"Common\\Textures\\stair.tga"],
              (Names{L"Common\\Textures\\stair.tga", L"Textures\\blank_normal.tga"}));
    const std::wstring reflection = L"Tropical\\Textures\\Steel\\Cref_track.dds";
    // The transparent track and tie and the support share one reflection map, placed after the
    // colour and normal textures. The comparison is of whole lists, so a changed order fails as
    // well as a changed name.
    EXPECT_EQ(textures[L"Track Transparent Material"],
              (Names{L"Textures\\railbridge.dds", L"Textures\\blank_normal.tga", reflection}));
    EXPECT_EQ(textures[L"Tie Transparent Material"],
              (Names{L"Textures\\tiebridge.dds", L"Textures\\blank_normal.tga", reflection}));
    EXPECT_EQ(textures[L"Support Material"],
              (Names{L"Textures\\support.dds", L"Textures\\blank_normal.tga", reflection}));
    EXPECT_EQ(textures[L"Mav Tie Material"],
              (Names{L"Textures\\Maverick_Tracks_Ties.dds", L"Textures\\Maverick_Tracks_TiesN.dds",
                     L"Textures\\Maverick_Tracks_TiesM.dds"}));
    EXPECT_EQ(textures[L"Wood 1 Material"], (Names{L"Textures\\Wood1.tga", L"Textures\\Wood1N.dds"}));
    const std::vector<std::wstring> errors = Errors();
    EXPECT_TRUE(errors.empty()) << sys::os::WideToUtf8(errors.empty() ? L"" : errors.front());
}

// Keeps the values the waterfall class is given.
class TrackMaterialsWaterfall : public TrackMaterials {
protected:
    // No name is refused and none is noted, hence the empty set and the null list. Each
    // description overwrites the last, so the test sees the values of the latest waterfall
    // material made.
    void RegisterCreators() override {
        Root::GetInstance()->RegisterCreator(
            L"zeWaterFallMaterial",
            std::make_unique<tracklook::RefusingCreator<Zelta::Material::zeWaterFallMaterialPlatform>>(
                std::set<std::wstring>{}, nullptr, [this](const Zelta::zeIParameters* p) {
                    if (auto* d = dynamic_cast<const Zelta::zeDescWaterFallMaterialPlatform*>(p))
                        waterfall = {d->m_ScrollAlongU, d->m_ScrollSpeed, d->m_FadeSpeed,
                                     d->m_Descriptions.at(0).m_Textures};
                }));
    }
    struct Waterfall {
        // The starting values are ones the test doesn't expect. If the creator is never called, 9
        // and -1 remain and the checks fail instead of passing by chance.
        std::uint8_t alongU = 9;
        float speed = -1, fade = -1;
        std::vector<std::wstring> textures;
    } waterfall;
};

TEST_F(TrackMaterialsWaterfall, SpecialCommonMaterials) {
    if (!hasData) GTEST_SKIP() << "no data folder";
    ASSERT_NE(Start(), nullptr);

    const std::wstring chain = L"Common\\Textures\\chain.tga";
    // The cast gives null both when the material is missing and when it was made as another class,
    // so one check covers the two.
    EXPECT_NE(dynamic_cast<Zelta::Material::zeWaterFallMaterialPlatform*>(Find(chain)), nullptr);
    EXPECT_EQ(waterfall.alongU, 0);
    // The floats are compared exactly because they are handed over unchanged, with no arithmetic
    // that could round them.
    EXPECT_EQ(waterfall.speed, 0.343f);
    EXPECT_EQ(waterfall.fade, 0.008333334f);
    EXPECT_EQ(waterfall.textures, (std::vector<std::wstring>{chain, chain, chain}));

    zeIMaterial* glow = Find(L"Common\\Textures\\lf3_rgb.tga");
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->GetAlphaBlendEnable(), 1u);
    EXPECT_EQ(glow->GetSrcBlend(), 5u);
    EXPECT_EQ(glow->GetDestBlend(), 2u);
    // With depth writes off, the glow is blended over what is already there and doesn't hide
    // things drawn after it.
    EXPECT_EQ(glow->GetZWriteEnable(), 0u);
}

TEST_F(TrackMaterials, SwitchesAndSeeThroughBlending) {
    if (!hasData) GTEST_SKIP() << "no data folder";
    ASSERT_NE(Start(), nullptr);
    // The exceptions: six of the eighteen table materials have the switch off, and the other
    // twelve are expected to have it on. The common materials are all off.
    std::set<std::wstring> switchedOff = {L"Wing Tie Material",        L"Track Transparent Material",
                                          L"Tie Transparent Material", L"Tunnel Outside Material",
                                          L"Tunnel Inside Material",   L"Support Material"};
    switchedOff.insert(kCommonNames.begin(), kCommonNames.end());
    for (const auto& name : kTableNames) {
        zeIMaterial* m = Find(name);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->GetShaderSwitchB(), switchedOff.count(name) ? 0u : 1u) << sys::os::WideToUtf8(name);
    }
    for (const auto& name : kCommonNames) EXPECT_EQ(Find(name)->GetShaderSwitchB(), 0u) << sys::os::WideToUtf8(name);

    // Both see-through materials blend with source mode 3, unlike the glow's 5, while the
    // destination mode 2 is the same.
    for (const wchar_t* name : {L"Track Transparent Material", L"Tie Transparent Material"}) {
        zeIMaterial* m = Find(name);
        EXPECT_EQ(m->GetAlphaBlendEnable(), 1u);
        EXPECT_EQ(m->GetSrcBlend(), 3u);
        EXPECT_EQ(m->GetDestBlend(), 2u);
    }
    // The support shares its reflection map and its switch setting with the see-through materials
    // but must stay opaque.
    EXPECT_EQ(Find(L"Support Material")->GetAlphaBlendEnable(), 0u);
}

TEST_F(TrackMaterials, ColourTexturesInTheirOrderWithTheirFirstColours) {
    if (!hasData) GTEST_SKIP() << "no data folder";
    zeGame* game = Start();
    ASSERT_NE(game, nullptr);
    // Each case ties an index of the game's colour textures to the file expected there, so
    // reordering the indices without the textures fails.
    const struct {
        std::size_t member;
        const wchar_t* texture;
        std::vector<float> colour;  // empty: the material system's own
    } cases[] = {
        {zeGame::kRailTexture, L"Textures\\rail.dds", {}},
        {zeGame::kTieTexture, L"Textures\\tie.dds", {}},
        {zeGame::kRailBridgeTexture, L"Textures\\railbridge.dds", {1, 0, 0, 1}},
        {zeGame::kTieBridgeTexture, L"Textures\\tiebridge.dds", {1, 0, 0, 1}},
        {zeGame::kSupportTexture, L"Textures\\support.dds", {1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        Zelta::zeITexture* texture = game->GetColourTexture(c.member);
        ASSERT_NE(texture, nullptr) << c.member;
        // The game must hold the manager's own texture. A second copy of the same file would take
        // a new colour without the materials showing it.
        EXPECT_EQ(texture, Materials()->FindTexture(c.texture));
        // Rail and tie have no colour set by the start, so only their identity is checked.
        if (c.colour.empty()) continue;
        const float* colour = texture->GetColour();
        // GetColour gives a pointer to four floats. Copying them into a vector compares the
        // values, where comparing the pointers would compare addresses.
        EXPECT_EQ(std::vector<float>(colour, colour + 4), c.colour) << c.member;
    }
}

// A material the manager cannot make is reported once by name, its settings and its texture are
// skipped, and everything after it is still made.
class TrackMaterialsRefused : public TrackMaterials {
protected:
    void RegisterCreators() override {
        Root::GetInstance()->RegisterCreator(
            L"zeMaterial",
            std::make_unique<tracklook::RefusingCreator<zeMaterial>>(
                std::set<std::wstring>{L"Tie Transparent Material", L"Common\\Textures\\i2_1_br3.tga"}, nullptr));
    }
};

TEST_F(TrackMaterialsRefused, AMaterialThatCannotBeMadeIsReportedOnceAndSkipped) {
    if (!hasData) GTEST_SKIP() << "no data folder";
    zeGame* game = Start();
    ASSERT_NE(game, nullptr);
    // A refused material isn't fatal: the start still has to finish.
    EXPECT_TRUE(game->IsStarted());
    EXPECT_EQ(Find(L"Tie Transparent Material"), nullptr);
    // The tie bridge texture is taken from the refused material, so its place stays null. Code
    // that uses a colour texture has to allow for that.
    EXPECT_EQ(game->GetColourTexture(zeGame::kTieBridgeTexture), nullptr);
    // The rest of the start went on.
    EXPECT_NE(Find(L"Common\\Textures\\stairB.tga"), nullptr);
    EXPECT_NE(Find(L"Road Support Material"), nullptr);
    EXPECT_NE(game->GetColourTexture(zeGame::kSupportTexture), nullptr);
    EXPECT_NE(game->GetColourTexture(zeGame::kRailBridgeTexture), nullptr);

    const std::vector<std::wstring> errors = Errors();
    // Counts errors whose whole text matches, so a longer message that merely contains the name
    // doesn't count.
    auto count = [&](const std::wstring& text) { return std::count(errors.begin(), errors.end(), text); };
    EXPECT_EQ(count(L"Unable to create Tie Transparent Material"), 1);
    // Refusing the transparent tie gives two messages, one for the material and one for the
    // texture that would have come from it. With the common material that makes three texts, each
    // expected exactly once.
    EXPECT_EQ(count(L"Unable to create Textures\\tiebridge.dds"), 1);
    EXPECT_EQ(count(L"Unable to create Common\\Textures\\i2_1_br3.tga"), 1);
}

}  // namespace
