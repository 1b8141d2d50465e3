// The station, path, terrain and vegetation catalogues: each reader on small texts, the folder
// scan on a temporary folder, and the game's readers filling their lists and palettes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <tinyxml.h>

#include "engine/core/XmlDocument.h"
#include "game/bridge/EditorServices.h"
#include "game/placement/CatalogueReader.h"
#include "game/placement/Path.h"
#include "game/placement/Station.h"
#include "game/placement/Terrain.h"
#include "game/placement/Veg.h"
#include "sys/os/StartFolder.h"
#include "tests/game/GameFixture.h"
#include "tests/game/ServiceSpies.h"

namespace {

namespace fs = std::filesystem;
using zeCatalogue::ReadPath;
using zeCatalogue::ReadStation;
using zeCatalogue::ReadTerrain;
using zeCatalogue::ReadVeg;
using Palette = zeIEditorServices::CataloguePalette;

// Reads `text` as one catalogue file; `ok` gets the reader's answer.
template <class Record>
Record Read(std::string_view text, bool (*read)(const TiXmlDocument&, Record&), bool* ok = nullptr) {
    // The reader runs on whatever document parsing leaves, even for broken text, so a test sees
    // its answer to bad input. The record starts default-built and is returned even when the
    // answer is false.
    TiXmlDocument document;
    Zelta::File::ParseXmlDocument(
        document, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    Record record;
    const bool answer = read(document, record);
    if (ok) *ok = answer;
    return record;
}

// The body lands beside the Description as a direct child of the root, which is where the readers
// look for their lists.
std::string Item(std::string_view body) { return "<Item><Description name=\"N\" thumbnail=\"T\"/>" + std::string(body) + "</Item>"; }

// ---- The shared vocabulary ----

TEST(CatalogueVocabulary, RootIsTheFirstElementWhateverItsTag) {
    bool ok = false;
    const auto station = Read<zeGame::zeStation>(
        "<?xml version=\"1.0\"?>\n<!-- a comment -->\n<!-- another -->\n<Anything><Description name=\"Depot\" "
        "thumbnail=\"Thumbnails\\Depot.tga\"/></Anything>",
        &ReadStation, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(station.m_Name, L"Depot");
    EXPECT_EQ(station.m_Thumbnail, L"Thumbnails\\Depot.tga");
    // No element at all: the reader stops the scan.
    for (const char* text : {"", "<!-- only a comment -->", "not xml at all"}) {
        // `ok` is still true from the read above, so the first false here has to come from the
        // reader and not from an initial value.
        Read<zeGame::zeStation>(text, &ReadStation, &ok);
        EXPECT_FALSE(ok) << text;
    }
}

// The root's first MeshList is the one read, and each element in it takes a slot whatever its tag.
// Inside a Mesh, a foreign tag among the parts is skipped instead.
TEST(CatalogueVocabulary, MeshListEntriesInDocumentOrder) {
    const auto station = Read<zeGame::zeStation>(Item(R"(
        <MeshList>
          <Mesh name="A">
            <Part filename="Models\A1.stm"/><Other/><Part filename="Models\A2.stm"/>
            <Render><Texture filename="Textures\A.tga"/><Shader filename="x"/><Texture filename="Textures\B.tga"/></Render>
            <Child name="C" positionY="2" scaleZ="3.5"/>
          </Mesh>
          <Frame name="ignored"><Part filename="no"/></Frame>
          <Mesh name="B"/>
        </MeshList>
        <MeshList><Mesh name="late"/></MeshList>)"),
                                                 &ReadStation);
    // Three entries are A, the Frame and B. The Frame keeps its slot so that later entries don't
    // shift, and "late" from the second MeshList is not added.
    ASSERT_EQ(station.m_Meshes.size(), 3u);
    const auto& a = station.m_Meshes[0];
    EXPECT_EQ(a.m_Name, L"A");
    // The Other element between the two Parts leaves no gap: A2 follows A1 directly at index 1.
    ASSERT_EQ(a.m_Parts.size(), 2u);
    EXPECT_EQ(a.m_Parts[0].m_FileName, L"Models\\A1.stm");
    EXPECT_EQ(a.m_Parts[1].m_FileName, L"Models\\A2.stm");
    // Textures listed under Render belong to the mesh as a whole, so a part's own list stays empty
    // after reading.
    EXPECT_TRUE(a.m_Parts[0].m_Textures.empty());
    EXPECT_EQ(a.m_Textures, (std::vector<std::wstring>{L"Textures\\A.tga", L"Textures\\B.tga"}));
    ASSERT_EQ(a.m_Children.size(), 1u);
    EXPECT_EQ(a.m_Children[0].m_Name, L"C");
    // Axes without an attribute keep their defaults, which are 0 for position and 1 for scale:
    // positionY="2" gives (0, 2, 0) and scaleZ="3.5" gives (1, 1, 3.5).
    EXPECT_EQ(a.m_Children[0].m_Position, Zelta::Vec3(0, 2, 0));
    EXPECT_EQ(a.m_Children[0].m_Scale, Zelta::Vec3(1, 1, 3.5f));
    EXPECT_EQ(a.m_Values, (std::array<std::int32_t, 5>{}));
    // Another tag gives an empty entry.
    EXPECT_TRUE(station.m_Meshes[1].m_Name.empty());
    EXPECT_TRUE(station.m_Meshes[1].m_Parts.empty());
    EXPECT_EQ(station.m_Meshes[2].m_Name, L"B");
}

// TinyXML keeps comments and text as nodes of their own, so here the list's first child is not an
// element and the Mesh after it is not reached. Comments in front of the root, by contrast, are
// passed over.
TEST(CatalogueVocabulary, ACommentOrTextFirstInAListLeavesItEmpty) {
    for (const char* list : {"<MeshList><!-- first --><Mesh name=\"A\"/></MeshList>",
                             "<MeshList>text<Mesh name=\"A\"/></MeshList>"}) {
        const auto station = Read<zeGame::zeStation>(Item(list), &ReadStation);
        EXPECT_TRUE(station.m_Meshes.empty()) << list;
    }
}

// Numbers read as "%lf" does in the C locale; what does not start with a number keeps the default.
TEST(CatalogueVocabulary, NumbersParseTheirLeadingNumber) {
    // The step's default is 1, so 1.0f is also what a refused value shows. "12abc" stops at the
    // letter and gives 12, leading blanks and a plus sign are accepted, and "1,5" ends at the
    // comma. "--1" holds no number at its start, and "1e999" is too large for a double; both leave
    // the step at 1.
    const struct {
        const char* value;
        float expected;
    } cases[] = {{"12abc", 12.0f}, {"abc", 1.0f},   {"", 1.0f},     {"  2.5", 2.5f},  {"+3", 3.0f},
                 {"-0.5", -0.5f}, {"1e2", 100.0f}, {"1,5", 1.0f},  {"--1", 1.0f},   {"1e999", 1.0f}};
    for (const auto& c : cases) {
        const auto terrain = Read<zeGame::zeTerrain>(
            std::string("<T><Description step=\"") + c.value + "\"/></T>", &ReadTerrain);
        EXPECT_EQ(terrain.m_Step, c.expected) << c.value;
    }
}

TEST(CatalogueVocabulary, MissingTextIsEmptyAndTextIsUtf8CutTo255) {
    const auto bare = Read<zeGame::zeStation>("<S><MeshList><Mesh><Part/><Child/></Mesh></MeshList></S>", &ReadStation);
    EXPECT_TRUE(bare.m_Name.empty());
    EXPECT_TRUE(bare.m_Thumbnail.empty());
    ASSERT_EQ(bare.m_Meshes.size(), 1u);
    EXPECT_TRUE(bare.m_Meshes[0].m_Name.empty());
    // `at` throws on an empty list, so a missing part or child fails the test instead of reading
    // out of bounds. An empty element still makes an entry, with a blank name and a scale of 1.
    EXPECT_TRUE(bare.m_Meshes[0].m_Parts.at(0).m_FileName.empty());
    EXPECT_EQ(bare.m_Meshes[0].m_Children.at(0).m_Scale, Zelta::Vec3(1, 1, 1));

    // The bytes C3 A9 are the UTF-8 form of U+00E9, so two bytes become one wide character. A hex
    // escape in C++ takes in all hex digits that follow; the "t" ends it here, but a letter from a
    // to f would be swallowed.
    const auto accented = Read<zeGame::zeStation>("<S><Description name=\"Gare \xC3\xA9t\xC3\xA9\"/></S>", &ReadStation);
    EXPECT_EQ(accented.m_Name, L"Gare \u00e9t\u00e9");
    // Of the 400 characters the first 255 stay. The cut is silent: the record is still filled and
    // nothing else marks it.
    const auto lengthy = Read<zeGame::zeStation>("<S><Description name=\"" + std::string(400, 'x') + "\"/></S>", &ReadStation);
    EXPECT_EQ(lengthy.m_Name, std::wstring(255, L'x'));
}

TEST(CatalogueVocabulary, DeepNestingIsRefusedUnparsed) {
    // The 300 tags are all closed, so the text is well formed and its depth is the one reason to
    // refuse it. `ok` starts as true so that the refusal must come from the reader.
    std::string deep;
    for (int i = 0; i < 300; ++i) deep += "<a>";
    for (int i = 0; i < 300; ++i) deep += "</a>";
    bool ok = true;
    Read<zeGame::zeStation>(deep, &ReadStation, &ok);
    EXPECT_FALSE(ok);
}

// ---- Stations ----

TEST(StationCatalogue, EveryStationKeepsItsFixedValuesAndNoChildren) {
    // These are compared with m_Dimensions from index 1 on, so expected[0] = 20.5 belongs to
    // m_Dimensions[1] and expected[13] = 77 to m_Dimensions[14]. The second text offers an offset
    // and a ChildList, which the path reader would take; a station must come out with the same
    // numbers and no children.
    const std::array<float, 14> expected{20.5f, 0, 0, 84.0f, 0, 0, 0, 0, 0, 0, 3.14159274f, 0, 0, 77.0f};
    for (const char* text : {"<S><Description name=\"Bare\" thumbnail=\"t\"/></S>",
                             "<S><Description name=\"Full\" thumbnail=\"t\" OffsetPositionX=\"9\"/>"
                             "<MeshList><Mesh name=\"M\"/></MeshList><ChildList><Child OffsetPositionX=\"5\"/></ChildList></S>"}) {
        bool ok = false;
        const auto station = Read<zeGame::zeStation>(text, &ReadStation, &ok);
        EXPECT_TRUE(ok);
        for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(station.m_Dimensions[i + 1], expected[i]) << i;
        EXPECT_TRUE(station.m_Children.empty());
        EXPECT_EQ(station.m_Loaded, 0);
    }
    // Without a MeshList the station is still an item.
    EXPECT_TRUE(Read<zeGame::zeStation>("<S><Description name=\"Bare\"/></S>", &ReadStation).m_Meshes.empty());
}

// ---- Paths ----

TEST(PathCatalogue, PieceFlagsFromTheirAttributes) {
    // Each accepted attribute adds a bit to the mask. The first row joins 0x02 and 0x80 into 0x82,
    // and the fourth joins 0x04, 0x08 and 0x10 into 0x1C. Values match in any letter case but must
    // match whole: "yes" is not "true", and "intersections" is not "intersection", so both leave
    // 0.
    const struct {
        const char* attributes;
        std::int32_t flags;
    } cases[] = {
        {R"(DisableLeftFence="TRUE" type="Mesh Holder")", 0x82},
        {R"(DisableRightFence="yes")", 0},
        {"", 0},
        {R"(DisableRightFence="true" DisableLeftSidewalk="True" DisableRightSidewalk="tRUE")", 0x1C},
        {R"(type="INTERSECTION")", 0x40},
        {R"(type="intersections")", 0},
    };
    for (const auto& c : cases) {
        const auto path = Read<zeGame::zePath>(
            Item(std::string("<PathList><Path name=\"Straight2\" ") + c.attributes + "/></PathList>"), &ReadPath);
        ASSERT_EQ(path.m_Paths.size(), 1u) << c.attributes;
        EXPECT_EQ(path.m_Paths[0].m_Name, L"Straight2");
        EXPECT_EQ(path.m_Paths[0].m_PartMask, c.flags) << c.attributes;
    }
}

TEST(PathCatalogue, OffsetsAndChildAnglesInRadians) {
    const auto path = Read<zeGame::zePath>(R"(<P>
        <Description name="Crossing" thumbnail="t" OffsetPositionX="1" OffsetPositionY="2" OffsetPositionZ="3"
                     OffsetYaw="90" PrevNodeOffsetPositionZ="-4" PrevNodeOffsetRoll="180"/>
        <PathList><Path name="Left"/><Bogus name="x" DisableLeftFence="true"/><Path name="Right"/></PathList>
        <ChildList><Child OffsetPositionX="10" OffsetYaw="90" OffsetPitch="-90"/><Other OffsetPositionX="7"/></ChildList>
        <MeshList><Mesh name="Bench"/></MeshList></P>)",
                                           &ReadPath);
    EXPECT_EQ(path.m_OffsetPosition, Zelta::Vec3(1, 2, 3));
    // Yaw goes to x and roll to z, turned from degrees to radians: 90 * 0.017453292 = 1.5707963.
    // The converted angles are compared with a small float tolerance, while untouched ones must be
    // exactly 0.
    EXPECT_FLOAT_EQ(path.m_OffsetAngles.x, 1.5707963f);
    EXPECT_EQ(path.m_OffsetAngles.y, 0.0f);
    EXPECT_EQ(path.m_PrevNodeOffsetPosition, Zelta::Vec3(0, 0, -4));
    EXPECT_FLOAT_EQ(path.m_PrevNodeOffsetAngles.z, 180 * 0.017453292f);
    ASSERT_EQ(path.m_Paths.size(), 3u);
    // The Bogus element holds its place between Left and Right, but neither its name nor its fence
    // attribute is read, so the mask stays 0.
    EXPECT_TRUE(path.m_Paths[1].m_Name.empty());
    EXPECT_EQ(path.m_Paths[1].m_PartMask, 0);
    EXPECT_EQ(path.m_Paths[2].m_Name, L"Right");
    ASSERT_EQ(path.m_Children.size(), 2u);
    EXPECT_EQ(path.m_Children[0].m_OffsetPosition, Zelta::Vec3(10, 0, 0));
    EXPECT_FLOAT_EQ(path.m_Children[0].m_OffsetYaw, 1.5707963f);
    EXPECT_FLOAT_EQ(path.m_Children[0].m_OffsetPitch, -1.5707963f);
    // The same rule holds for children: Other makes a second entry, and its OffsetPositionX of 7
    // is left unread.
    EXPECT_EQ(path.m_Children[1].m_OffsetPosition, Zelta::Vec3(0, 0, 0));
    ASSERT_EQ(path.m_Meshes.size(), 1u);

    // A comment as the first node empties a PathList just as it does a MeshList.
    const auto plain = Read<zeGame::zePath>(Item("<PathList><!-- c --><Path name=\"Left\"/></PathList>"), &ReadPath);
    EXPECT_TRUE(plain.m_Paths.empty());
    EXPECT_EQ(plain.m_OffsetAngles, Zelta::Vec3(0, 0, 0));
}

// ---- Terrains ----

TEST(TerrainCatalogue, KeywordsAndStep) {
    // Keywords are matched with their letter case, unlike the path flags. "fixed" gives 1 but
    // "Fixed" falls back to the default placement 2; "level" gives 2 but "Level" falls back to the
    // default construction 1. A step that is not a number, such as "wide", stays at 1.
    const struct {
        const char* attributes;
        std::int32_t placement, construction;
        float step;
    } cases[] = {
        {R"(placement="fixed" construction="absolute")", 1, 0, 1.0f},
        {R"(placement="Fixed" construction="level" step="2.5")", 2, 2, 2.5f},
        {R"(placement="dynamic" construction="smooth" step="wide")", 2, 3, 1.0f},
        {R"(placement="" construction="Level")", 2, 1, 1.0f},
        {"", 2, 1, 1.0f},
    };
    for (const auto& c : cases) {
        const auto terrain = Read<zeGame::zeTerrain>(
            std::string("<T><Description name=\"Hill\" thumbnail=\"t\" filename=\"Textures\\Hill.tga\" ") + c.attributes +
                "/></T>",
            &ReadTerrain);
        EXPECT_EQ(terrain.m_Name, L"Hill");
        EXPECT_EQ(terrain.m_FileName, L"Textures\\Hill.tga");
        EXPECT_EQ(terrain.m_Placement, c.placement) << c.attributes;
        EXPECT_EQ(terrain.m_Construction, c.construction) << c.attributes;
        EXPECT_EQ(terrain.m_Step, c.step) << c.attributes;
        // Reading just records the texture's file name. The item is still unloaded and its texture
        // pointer null afterwards.
        EXPECT_EQ(terrain.m_Loaded, 0);
        EXPECT_EQ(terrain.m_Texture, nullptr);
    }
}

// ---- Vegetation ----

TEST(VegCatalogue, EntriesStartWithTheirLeafPlacement) {
    const auto veg = Read<zeGame::zeVeg>(R"(<V><Description name="Oak" thumbnail="t"/>
        <VegList>
          <Veg name="Oak" filename="Trees\Oak.tre"/>
          <Veg name="Elm" filename="Trees\Elm.tre">
            <BranchRender><Texture filename="Bark.tga"/><Shader/></BranchRender>
            <LeafRender><Texture filename="Leaf1.tga"/><Texture filename="Leaf2.tga"/></LeafRender>
            <Child name="Top" positionY="3"/>
          </Veg>
          <Bush name="x"/>
        </VegList>
        <MeshList><Mesh name="Stump"/></MeshList></V>)",
                                         &ReadVeg);
    ASSERT_EQ(veg.m_Vegs.size(), 3u);
    const auto& oak = veg.m_Vegs[0];
    EXPECT_EQ(oak.m_FileName, L"Trees\\Oak.tre");
    // The leaf child is made by the reader from the entry's name plus " Leaf", at the origin with
    // scale 1, although the XML gives Oak no Child at all.
    ASSERT_EQ(oak.m_Children.size(), 1u);
    EXPECT_EQ(oak.m_Children[0].m_Name, L"Oak Leaf");
    EXPECT_EQ(oak.m_Children[0].m_Position, Zelta::Vec3(0, 0, 0));
    EXPECT_EQ(oak.m_Children[0].m_Scale, Zelta::Vec3(1, 1, 1));
    const auto& elm = veg.m_Vegs[1];
    EXPECT_EQ(elm.m_BranchTextures, std::vector<std::wstring>{L"Bark.tga"});
    EXPECT_EQ(elm.m_LeafTextures, (std::vector<std::wstring>{L"Leaf1.tga", L"Leaf2.tga"}));
    // The leaf child comes first and the Child elements of the file follow it, so Elm's own "Top"
    // sits at index 1. Code that indexes children has to count the leaf.
    ASSERT_EQ(elm.m_Children.size(), 2u);
    EXPECT_EQ(elm.m_Children[0].m_Name, L"Elm Leaf");
    EXPECT_EQ(elm.m_Children[1].m_Name, L"Top");
    EXPECT_EQ(elm.m_Children[1].m_Position, Zelta::Vec3(0, 3, 0));
    EXPECT_EQ(elm.m_MeshDescIndex, -1);
    // Another tag: an empty entry without a leaf.
    EXPECT_TRUE(veg.m_Vegs[2].m_Name.empty());
    // The Bush keeps its slot in the list, but the leaf is added for Veg elements, so its children
    // stay empty.
    EXPECT_TRUE(veg.m_Vegs[2].m_Children.empty());
    ASSERT_EQ(veg.m_Meshes.size(), 1u);
}

// ---- The folder scan and the game's readers ----

class CatalogueFolders : public ::testing::Test {
protected:
    void SetUp() override {
        // The start folder is global to the process, so the old one is saved before it is replaced
        // and put back in TearDown.
        previous = sys::os::StartFolder();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Test name and process id together keep tests that run at the same time in separate
        // processes out of each other's folder.
        folder = fs::temp_directory_path() /
                 ("zelta_catalogues_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
        // A run that ended early may have left a folder of the same name, and its files would show
        // up in the scan.
        fs::remove_all(folder);
        fs::create_directories(folder);
        sys::os::SetStartFolder(folder);
    }
    void TearDown() override {
        sys::os::SetStartFolder(previous);
        // The overload with an error code doesn't throw, so a folder that can't be removed doesn't
        // fail a test that has passed.
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    void Write(const fs::path& relative, std::string_view text) {
        // An ofstream doesn't create folders, so the parents have to exist first.
        fs::create_directories((folder / relative).parent_path());
        // The stream is a temporary and closes at the end of this statement, so the whole text is
        // on disk before a scan opens the file. Binary mode writes the bytes unchanged.
        std::ofstream(folder / relative, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    fs::path folder, previous;
};

TEST_F(CatalogueFolders, ScanListsXmlFilesByNameIgnoringCase) {
    // The files are empty because the scan goes by name and doesn't need their content. Having
    // both A.xml and a.xml takes a file system that tells letter case apart.
    Write("Stations/b.xml", "");
    Write("Stations/A.xml", "");
    Write("Stations/a.xml", "");
    Write("Stations/C.XML", "");
    Write("Stations/notes.txt", "");
    // A file called just "xml" has no extension, and d.xml below is a folder; neither may be
    // listed.
    Write("Stations/xml", "");
    fs::create_directories(folder / "Stations" / "d.xml");
    // The scan appends, so an entry already in the list has to survive in front. Ignoring case
    // puts C.XML after b.xml, where plain character order would put it before a.xml; A.xml and
    // a.xml tie and come out capital first.
    std::vector<std::wstring> paths{L"kept"};
    zeCatalogue::ScanCatalogueFolder(L".\\Stations", paths);
    EXPECT_EQ(paths, (std::vector<std::wstring>{L"kept", L".\\Stations\\A.xml", L".\\Stations\\a.xml",
                                                L".\\Stations\\b.xml", L".\\Stations\\C.XML"}));
    std::vector<std::wstring> none;
    // A missing folder counts as an empty one: nothing is added and nothing is thrown.
    zeCatalogue::ScanCatalogueFolder(L".\\Missing", none);
    EXPECT_TRUE(none.empty());
}

// The editor's catalogue palettes, as the game fills them.
class CatalogueEditorSpy : public spies::EditorServicesSpy {
public:
    // Holds copies, since the lists arrive as references and may be gone by the time a test looks
    // at them.
    struct Fill {
        Palette palette;
        std::vector<std::wstring> images, captions;
        EditorCallback onClick;
    };
    void SetCatalogueItems(Palette palette, const std::vector<std::wstring>& images,
                           const std::vector<std::wstring>& captions, const EditorCallback& onClick) override {
        // One entry per call, in call order, so the tests can check how often and in which order
        // palettes were filled as well as what they got.
        fills.push_back({palette, images, captions, onClick});
    }
    std::vector<Fill> fills;
};

class CatalogueGame : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        previous = sys::os::StartFolder();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = fs::temp_directory_path() /
                 ("zelta_catalogue_game_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        sys::os::SetStartFolder(folder);
    }
    void TearDown() override {
        // The inspector was built on the game, so it goes first, then the game. The base TearDown
        // comes last because deleting the game still needs `root`.
        inspect.reset();
        if (game) root->DeleteProcess(game, 0);
        game = nullptr;
        sys::os::SetStartFolder(previous);
        std::error_code ec;
        fs::remove_all(folder, ec);
        GameTest::TearDown();
    }
    void Write(const fs::path& relative, std::string_view text) {
        fs::create_directories((folder / relative).parent_path());
        std::ofstream(folder / relative, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    static std::string Named(const std::string& name) {
        return "<I><Description name=\"" + name + "\" thumbnail=\"Thumbnails\\" + name + ".tga\"/></I>";
    }
    void StartGame(const wchar_t* mode = L"Editor") {
        // Files the start should read must be written before this call. The assertion below leaves
        // just this helper, and it needs the void return type.
        game = Start(L"Tropical", mode);
        ASSERT_NE(game, nullptr);
        inspect = std::make_unique<zeGameInspector>(*game);
    }
    template <class Record>
    static std::vector<std::wstring> Names(const std::vector<Record*>& list) {
        std::vector<std::wstring> names;
        for (const Record* record : list) names.push_back(record->m_Name);
        return names;
    }
    // Drops what the start read, so that a test reads a folder by itself.
    void ClearCatalogues() {
        // The lists hold plain pointers, and clearing a vector doesn't delete what they point to,
        // so the records are deleted first. The fills and messages are dropped too, so later
        // counts cover just what the test loads itself. Files on disk stay.
        for (auto* r : inspect->StationList()) delete r;
        for (auto* r : inspect->PathList()) delete r;
        for (auto* r : inspect->TerrainList()) delete r;
        for (auto* r : inspect->VegList()) delete r;
        inspect->StationList().clear();
        inspect->PathList().clear();
        inspect->TerrainList().clear();
        inspect->VegList().clear();
        editor.fills.clear();
        sink.Clear();
    }

    CatalogueEditorSpy editor;
    // Declared after the spy it points to: members are destroyed in reverse order, so this one
    // goes while the spy still exists.
    spies::ScopedService<zeIEditorServices> editorService{&editor};
    fs::path folder, previous;
    zeGame* game = nullptr;
    std::unique_ptr<zeGameInspector> inspect;
};

// The start reads stations, paths, trees, hedges and terrains in the editor, each palette filled
// in scan order with its placement handler.
TEST_F(CatalogueGame, EditorStartFillsEveryPaletteInScanOrder) {
    // Written in reverse, as are the trees, so that the expected order can come from the scan's
    // sorting and not from the order of creation.
    Write("Stations/2.xml", Named("Second station"));
    Write("Stations/1.xml", Named("First station"));
    Write("Paths/00.xml", Named("Basic Path"));
    Write("Trees/b.xml", Named("Elm"));
    Write("Trees/a.xml", Named("Oak"));
    Write("Hedges/a.xml", Named("Box"));
    Write("Terrains/a.xml", "<T><Description name=\"Hill\" thumbnail=\"h.tga\" placement=\"fixed\"/></T>");
    StartGame();
    // Five folders give four fills, because trees and hedges go to the Vegetation palette
    // together.
    ASSERT_EQ(editor.fills.size(), 4u);
    const struct {
        Palette palette;
        std::vector<std::wstring> captions;
        EditorCallback::Handler handler;
    } expected[] = {
        {Palette::Stations, {L"First station", L"Second station"}, &zeGame::PlaceStation},
        {Palette::Paths, {L"Basic Path"}, &zeGame::PlacePathPiece},
        {Palette::Vegetation, {L"Oak", L"Elm", L"Box"}, &zeGame::PlaceVegetationFromLibrary},
        {Palette::Terrains, {L"Hill"}, &zeGame::SelectTerrainItem},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        // Adds the row number to any failure message inside the loop.
        SCOPED_TRACE(i);
        EXPECT_EQ(editor.fills[i].palette, expected[i].palette);
        EXPECT_EQ(editor.fills[i].captions, expected[i].captions);
        ASSERT_EQ(editor.fills[i].images.size(), expected[i].captions.size());
        EXPECT_EQ(editor.fills[i].onClick.object, game);
        EXPECT_TRUE(editor.fills[i].onClick.function == expected[i].handler);
    }
    EXPECT_EQ(editor.fills[0].images, (std::vector<std::wstring>{L"Thumbnails\\First station.tga",
                                                                 L"Thumbnails\\Second station.tga"}));
    EXPECT_EQ(Names(inspect->VegList()), (std::vector<std::wstring>{L"Oak", L"Elm", L"Box"}));
    ASSERT_EQ(inspect->TerrainList().size(), 1u);
    EXPECT_EQ(inspect->TerrainList()[0]->m_Placement, 1);
    EXPECT_TRUE(sink.Texts().empty());
}

TEST_F(CatalogueGame, OtherModesReadNoCatalogue) {
    Write("Stations/1.xml", Named("Station"));
    StartGame(L"Campaign");
    EXPECT_TRUE(inspect->StationList().empty());
    EXPECT_TRUE(editor.fills.empty());
}

TEST_F(CatalogueGame, AnEmptyOrMissingFolderFillsAnEmptyPalette) {
    StartGame();
    ClearCatalogues();
    // Stations exists but is empty, while Paths doesn't exist at all. Both loads must answer 1 and
    // still fill their palette, with no captions.
    fs::create_directories(folder / "Stations");
    EXPECT_EQ(game->LoadStationCatalogue(), 1);
    EXPECT_EQ(game->LoadPathCatalogue(), 1);
    ASSERT_EQ(editor.fills.size(), 2u);
    EXPECT_TRUE(editor.fills[0].captions.empty());
    EXPECT_TRUE(editor.fills[1].captions.empty());
    EXPECT_TRUE(inspect->StationList().empty());
}

// A file that does not load is reported and stops the scan: the records before it stay, the
// palette is not filled.
TEST_F(CatalogueGame, ABrokenFileStopsTheScan) {
    StartGame();
    ClearCatalogues();
    Write("Stations/1.xml", Named("One"));
    // An empty text has no root element, so the reader answers false and the load returns 0. Files
    // 3 and 4 are valid but must not be reached, which leaves "One" alone in the list and a single
    // message.
    Write("Stations/2.xml", "");
    Write("Stations/3.xml", Named("Three"));
    Write("Stations/4.xml", Named("Four"));
    EXPECT_EQ(game->LoadStationCatalogue(), 0);
    EXPECT_EQ(Names(inspect->StationList()), std::vector<std::wstring>{L"One"});
    EXPECT_TRUE(editor.fills.empty());
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text, L"Could not load xml menu file .\\Stations\\2.xml");
    EXPECT_EQ(sink.messages[0].caption, L"Error");

    // A long path is loaded like any other; its message is cut to 199 characters.
    ClearCatalogues();
    fs::remove_all(folder / "Stations");
    // With the extension the name has 244 characters, within the usual limit of 255 for one file
    // name.
    const std::string longName = std::string(240, 'n') + ".xml";
    // The unclosed tag is reported, yet its root element is there for the reader. The scan
    // therefore goes on: the load answers 1 and the record is kept with an empty name.
    Write("Stations/" + longName, "<unclosed>");
    Write("Stations/" + std::string(200, 'a') + ".xml", Named("Long"));
    EXPECT_EQ(game->LoadStationCatalogue(), 1);
    EXPECT_EQ(Names(inspect->StationList()), (std::vector<std::wstring>{L"Long", L""}));
    ASSERT_EQ(sink.messages.size(), 1u);
    // The fixed words take 29 characters, the folder part 11 and the file name 244, so 284 in all
    // are cut to 199.
    EXPECT_EQ(sink.messages[0].text.size(), 199u);
    // Searching backwards from position 0 can match at the very start or not at all, so this
    // checks how the message begins.
    EXPECT_EQ(sink.messages[0].text.rfind(L"Could not load xml menu file .\\Stations\\nnn", 0), 0u);
}

TEST_F(CatalogueGame, TreesAndHedgesShareOnePaneFilledAfterTheHedges) {
    StartGame();
    ClearCatalogues();
    Write("Trees/a.xml", Named("Oak"));
    Write("Trees/b.xml", Named("Elm"));
    Write("Hedges/a.xml", Named("Box"));
    EXPECT_EQ(game->LoadVegCatalogue(L".\\Trees"), 1);
    // The trees are read into the list without touching the palette. The call for the hedges then
    // fills it with everything in the list, so the hedges have to be loaded last.
    EXPECT_TRUE(editor.fills.empty());
    EXPECT_EQ(game->LoadVegCatalogue(L".\\Hedges"), 1);
    ASSERT_EQ(editor.fills.size(), 1u);
    EXPECT_EQ(editor.fills[0].captions, (std::vector<std::wstring>{L"Oak", L"Elm", L"Box"}));

    // A stop among the trees still lets the hedges fill the pane with all that was read.
    ClearCatalogues();
    // The earlier files are still on disk, and a2.xml sorts between a.xml and b.xml. Oak is read,
    // the empty file stops the scan before Elm, and Box is then added behind Oak.
    Write("Trees/a2.xml", "");
    EXPECT_EQ(game->LoadVegCatalogue(L".\\Trees"), 0);
    EXPECT_EQ(game->LoadVegCatalogue(L".\\Hedges"), 1);
    ASSERT_EQ(editor.fills.size(), 1u);
    EXPECT_EQ(editor.fills[0].captions, (std::vector<std::wstring>{L"Oak", L"Box"}));
}

}  // namespace
