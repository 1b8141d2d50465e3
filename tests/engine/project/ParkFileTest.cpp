// Park and project files: a rich project round-trips byte for byte, the header and the writer's
// cases, version 1.0 and 1.5 files, and damaged files and failed saves that leave nothing broken.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/FileManager.h"
#include "engine/material/MaterialManager.h"
#include "engine/proceduralgardens/TreeDefinition.h"
#include "engine/project/CompoundMeshRecord.h"
#include "engine/project/DescProject.h"
#include "engine/project/EmitterDescriptionRecord.h"
#include "engine/project/EnvironmentRecord.h"
#include "engine/project/MaterialDescriptionRecord.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/MeshPart.h"
#include "engine/project/ParkFile.h"
#include "engine/project/ProjectManager.h"
#include "engine/project/SceneLight.h"
#include "engine/project/SceneTexture.h"
#include "engine/project/TerrainSettingsRecord.h"
#include "engine/terrain/TerrainManager.h"
#include "engine/terrain/TerrainMeshData.h"
#include "sys/os/BinaryWriter.h"
#include "sys/os/FileIO.h"
#include "tests/engine/project/ExchangeFileFixture.h"
#include "tests/engine/terrain/TerrainFixture.h"

namespace Zelta::testing {
namespace {

namespace fs = std::filesystem;

// Stands in for the coaster chunk in these files. The tests look for these four bytes both in the
// saved file and at the position where a load leaves the file open.
constexpr char kMarker[4] = {'C', 'H', 'N', 'K'};
// Points along each side of the test terrain, so a saved grid holds 33 × 33 = 1089 heights.
constexpr std::int32_t kGrid = 33;

// The coaster chunk pair until the game's exists: writes and reads a four-byte marker.
struct FakeChunk {
    int answer = 1;  // what the writer answers
    // Counts refused calls as well, since it goes up before `answer` is looked at.
    int writes = 0;
    std::string read;
    // Passed to a project as its writer callback. Answering 0 refuses the chunk, which makes the
    // whole save fail.
    int Write(zeFileHandle handle) {
        ++writes;
        if (!answer) return 0;
        return File::zeFileManager::GetInstance()->Write(handle, kMarker, sizeof kMarker) == 1 ? 1 : 0;
    }
    int Read(zeFileHandle handle) {
        char got[4] = {};
        // Read answers with the number of bytes it got, whereas Write above answers 1 for success,
        // so the two results are compared differently.
        if (File::zeFileManager::GetInstance()->Read(handle, got, 1, sizeof got) != sizeof got) return 0;
        read.assign(got, sizeof got);
        return 1;
    }
};

// Fills a record with bytes i * 7 + seed, cut to eight bits: seed 3 gives 3, 10, 17 and so on.
// Different seeds make records of one size distinguishable, so a swapped order changes the saved
// bytes. The caller owns the result.
template <std::size_t N>
RawRecord<N>* Pattern(int seed) {
    auto* record = new RawRecord<N>();
    for (std::size_t i = 0; i < N; ++i) record->bytes[i] = static_cast<std::uint8_t>(i * 7 + seed);
    return record;
}
// Copies the bytes with memcpy because the offsets into a record need not be aligned for a 32-bit
// integer.
void Put32(std::uint8_t* at, std::int32_t v) { std::memcpy(at, &v, 4); }
std::int32_t GetI32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    std::int32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}
// Gives two bytes per character, low byte first, without a terminator. A search for the result
// therefore also matches the start of a longer name.
std::vector<std::uint8_t> Utf16(const std::wstring& text) {
    std::vector<std::uint8_t> bytes;
    for (wchar_t c : text) bytes.push_back(static_cast<std::uint8_t>(c)), bytes.push_back(static_cast<std::uint8_t>(c >> 8));
    return bytes;
}
// Where `text` first sits in `bytes` as UTF-16LE; npos when nowhere.
std::size_t Find(const std::vector<std::uint8_t>& bytes, const std::wstring& text) {
    const std::vector<std::uint8_t> needle = Utf16(text);
    const auto at = std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end());
    // Only the first hit counts, so callers need text that does not occur earlier in the file.
    return at == bytes.end() ? std::string::npos : static_cast<std::size_t>(at - bytes.begin());
}

// A scene with something in every list, holding only what a load keeps as it is (lower-case
// paths, radii of the half extents, terminated names).
void FillRichScene(SceneRecord& s, int seed) {
    for (std::size_t i = 0; i < s.image.size(); ++i) s.image[i] = static_cast<std::uint8_t>(i * 3 + seed);
    s.record996 = new SceneRecord996();
    // The pattern runs over the stored list counts too, where it makes absurdly large numbers. The
    // reload can only succeed if the save puts the real list sizes there.
    for (std::size_t i = SceneRecord996::kListCountOffset; i < 996; ++i)
        s.record996->head.bytes[i] = static_cast<std::uint8_t>(i + seed);
    s.record996->listA = {Pattern<200>(1), Pattern<200>(2)};
    s.record996->listB = {Pattern<200>(3)};
    s.record996->listC = {Pattern<192>(4), Pattern<192>(5), Pattern<192>(6)};
    // One item for each kind from 100 to 105, and kind 7 from outside that run. The kind decides
    // the size of the tail that follows the 192-byte head.
    for (std::int32_t kind : {100, 101, 102, 103, 104, 105, 7}) {
        auto* item = new SceneKindedItem();
        // Copies the pattern by value; the temporary unique_ptr then frees the allocated record.
        // The copy covers the kind field, so the kind has to be put in afterwards.
        item->head = *std::unique_ptr<RawRecord<192>>(Pattern<192>(kind));
        Put32(item->head.bytes.data() + SceneKindedItem::kKindOffset, kind);
        item->tail.assign(SceneKindedItem::TailSize(kind), static_cast<std::uint8_t>(kind));
        // This kind carries a further list of 188-byte records whose count sits inside the tail.
        // The count of 2 must match the two entries, and it goes in after the tail has been sized
        // and filled.
        if (kind == 100) {
            item->tailList = {Pattern<188>(8), Pattern<188>(9)};
            Put32(item->tail.data() + SceneKindedItem::kTailListCountOffset, 2);
        }
        s.kindedItems.push_back(item);
    }
    auto* record1180 = new SceneRecord1180();
    record1180->head = *std::unique_ptr<RawRecord<1180>>(Pattern<1180>(seed));
    record1180->first = {Pattern<204>(1), Pattern<204>(2)};
    record1180->second = {Pattern<208>(3)};
    s.records1180.push_back(record1180);
    auto* emitter = new EmitterDescriptionRecord();
    emitter->m_Name = L"Sparks";
    emitter->m_Width = 2;
    emitter->m_Height = 4;
    emitter->m_Depth = 6;
    // Settles the derived values now, the radii being half of 2, 4 and 6, so that the first save
    // already holds what a reload would work out. Otherwise the second save could differ from the
    // first.
    emitter->SettleAfterRead();
    s.emitterDescriptions.push_back(emitter);
    s.records716.push_back(Pattern<716>(seed));
    s.records1808.push_back(Pattern<1808>(seed));
    for (const wchar_t* path : {L"textures\\plain.dds", L"custom\\embedded.dds"}) {
        auto* texture = new SceneTexture();
        texture->m_Path = path;
        texture->m_ScaleU = 2.0f;
        // Only the path that starts with `custom` is marked, so the scene holds one texture that
        // can be embedded and one that cannot.
        texture->m_Custom = path[0] == L'c' ? 1 : 0;
        s.textures.push_back(texture);
    }
    auto* desc = new MeshDesc();
    desc->m_Name = L"Rock";
    desc->m_Scene = &s;
    desc->AddRenderPass().m_Kind = 3;
    MeshPart& part = desc->AddPart();
    part.m_FilePath = L"Models\\Rock.stm";
    part.m_ValueList = {5, 6};
    part.m_LightList.push_back(std::make_unique<zeSceneLight>());
    part.m_LightList.back()->name = L"Lamp";
    s.meshDescs.push_back(desc);
    auto* item = new SceneItem();
    item->m_Name = L"Rock #1";
    item->m_Position = {1, 2, 3};
    item->m_Values = {7, 8, 9};
    s.items.push_back(item);
    // The tree uses both links out of a node, the side child and the continuation, and hangs a
    // leaf on the side child, so writing and reading must follow every one of these branches.
    auto* tree = new zeTreeDesc();
    tree->m_Name = L"oak";
    tree->m_Root = new zeBranchDescNode();
    tree->m_Root->m_Name = L"trunk";
    tree->m_Root->m_SideChild = new zeBranchDescNode();
    tree->m_Root->m_SideChild->m_Name = L"side";
    tree->m_Root->m_SideChild->m_Leaf = new zeLeafDesc();
    tree->m_Root->m_Continuation = new zeBranchDescNode();
    tree->m_Root->m_Continuation->m_Name = L"top";
    s.treeDefinitions.push_back(tree);
    // The element comes first because sound name 0 is kept in the audio records.
    s.audioElements.push_back(new AudioDescriptionRecord());
    s.SetSoundFileName(0, L"Sounds\\wind.wav");
    s.environment->lightDirection[1] = -1.0f;
    // Depends on the seed, 101 for the first scene and 102 for the second, so mixing up the
    // scenes' environments would show in the bytes.
    s.environment->fogStart = 100.0f + static_cast<float>(seed);
    s.block584 = Pattern<584>(seed);
    s.water->m_HeightLevel = 3.5f;
    // The block holds twenty names of 512 bytes and 80 bytes after them: 20 × 512 + 80 = 10320.
    // Entry 16 therefore starts at byte 8192 and entry 19 at byte 9728.
    s.mainBlock = new RawRecord<10320>();
    s.SetMainBlockEntry(0, L"Textures\\Terrain\\Heightmap.dds");
    // The layers past the twelve textures, in the block's last four names.
    s.SetMainBlockEntry(16, L"Textures\\Layers\\sixteen.dds");
    s.SetMainBlockEntry(19, L"Textures\\Layers\\nineteen.tga");
    s.records284 = {Pattern<284>(1), Pattern<284>(2)};
    auto* material = new MaterialDescriptionRecord();
    material->m_Name = L"Stone";
    s.materials.push_back(material);
    // An index into the list just filled; -1 would mean that none is chosen. The compound mesh and
    // light indices below follow the same rule.
    s.currentMaterial = 0;
    auto* compound = new CompoundMeshRecord();
    compound->m_Name = L"Scenery # 1";
    compound->m_Members = {{-1, 0}, {0, 0}};
    s.compoundMeshes.push_back(compound);
    s.currentCompoundMesh = 0;
    s.lights.push_back(new zeSceneLight());
    s.lights.back()->name = L"Sun";
    s.selectedLight = 0;
    s.terrainSettings->m_Step = 3.0f;
}

// ---- Files built field by field ----

// The parts of a minimal scene, each overridable; what is counted follows in full (textures: two at most).
struct SceneLayout {
    // Park() overwrites this with the version of the park, so setting it in a ParkLayout's scene
    // has no effect.
    float version = 2.0f;
    // Count stored for the first list of the 996-byte record. A negative value is stored as it is,
    // with no records after it.
    std::int32_t bindingCountA = 0;
    std::int32_t records1180 = 0;  // each with `sublist` 204-byte records and none of 208
    std::int32_t sublist = 0;
    std::int32_t textures = 0;  // as counted; at most two follow, each embedding up to 64 bytes
    // Stored unchanged even when fewer bytes follow, which is how a length of 1 << 30 comes to
    // point far beyond the end of the file.
    std::int32_t embeddedLength = 0;
    std::int32_t records284 = 0;
    // No material records are ever written, so anything but 0 describes a damaged file.
    std::int32_t materialsCount = 0;
    std::int32_t width = 0, depth = 0;
    std::int32_t gridBytes = -1;  // heights written: width × depth × 4 unless set
};

// Writes one scene in the order the reader takes it. Nothing in the file marks where a block
// begins, so a wrong size or a swapped block shifts everything after it.
void WriteScene(sys::os::BinaryWriter& w, const SceneLayout& s) {
    // Version 1.0 differs in the sizes of the image, texture entries, environment and main block.
    // The test is for exactly 1.0, so 1.5 gets the later sizes.
    const bool v1 = s.version == 1.0f;
    // A scene's image is not empty: read as a header, it names an image far beyond the file.
    w.WriteBytes(std::vector<std::uint8_t>(SceneRecord::kImageSize, 0x5A).data(),
                 v1 ? SceneRecord::kImageSizeVersion1 : SceneRecord::kImageSize);
    // All zero but for the one count, so the other lists of this record are empty and only the
    // first can have records after it.
    std::vector<std::uint8_t> binding(996, 0);
    Put32(binding.data() + SceneRecord996::kListCountOffset, s.bindingCountA);
    w.WriteBytes(binding.data(), binding.size());
    w.WriteZeros(200 * static_cast<std::size_t>(std::max(s.bindingCountA, 0)));
    w.WriteI32(0);  // kinded items
    w.WriteI32(s.records1180);
    for (std::int32_t i = 0; i < s.records1180; ++i) {
        w.WriteZeros(1180);
        w.WriteI32(s.sublist);
        w.WriteZeros(204 * static_cast<std::size_t>(std::max(s.sublist, 0)));
        w.WriteI32(0);
    }
    w.WriteI32(0);  // emitters
    w.WriteI32(0);  // 716
    w.WriteI32(0);  // 1808
    w.WriteI32(s.textures);
    // The count may claim a million textures while two at most are written; the file stays small
    // and the reader has to notice that the rest is not there.
    for (std::int32_t i = 0; i < std::min(s.textures, 2); ++i) {
        w.WriteZeros(v1 ? 208 : SceneTexture::kStoredSize);
        // Version 1.0 entries have no embedded image, and so no length field either.
        if (v1) continue;
        w.WriteI32(s.embeddedLength);
        w.WriteZeros(static_cast<std::size_t>(std::max(std::min(s.embeddedLength, 64), 0)));
    }
    for (int i = 0; i < 4; ++i) w.WriteI32(0);  // descriptions, items, trees, audio
    w.WriteZeros(v1 ? 644 : EnvironmentRecord::kStoredSize);
    w.WriteZeros(584);
    Water::zeWaterData().Write(w);
    // In version 1.0 the twenty names take 100 bytes each, and 80 bytes follow: 20 × 100 + 80 =
    // 2080.
    w.WriteZeros(v1 ? 2080 : 10320);
    w.WriteI32(s.records284);
    w.WriteZeros(284 * static_cast<std::size_t>(std::max(s.records284, 0)));
    // A version 1.0 scene ends here. Materials, object-map lists, lights, terrain settings and the
    // height grid exist only in later versions.
    if (!(s.version > 1.0f)) return;
    w.WriteI32(s.materialsCount);
    // The index of the current material, -1 for none. The object-map lists and the lights below
    // are each followed by such an index too.
    w.WriteI32(-1);
    w.WriteI32(0);  // object-map lists
    w.WriteI32(-1);
    w.WriteI32(0);  // lights
    w.WriteI32(-1);
    TerrainSettingsRecord().Write(w);
    w.WriteI32(s.width);
    w.WriteI32(s.depth);
    // Worked out in 64 bits, since 65536 × 65536 × 4 does not fit in 32. Negative sides count as 0
    // here, though they are stored unchanged above.
    const std::int64_t heights =
        s.gridBytes >= 0 ? s.gridBytes : std::int64_t(std::max(s.width, 0)) * std::max(s.depth, 0) * 4;
    // A grid of more than 4096 bytes is written as zeros in one call. The 4098 × 4097 case takes
    // about 67 million bytes, too many to write float by float.
    if (heights > 4096) {
        w.WriteZeros(static_cast<std::size_t>(heights));
        return;
    }
    // Each height is its own index, so a 2 × 3 grid reads back as 0, 1, 2, 3, 4, 5 and a shifted
    // read would show.
    for (std::int64_t i = 0; i < heights / 4; ++i) w.WriteF32(static_cast<float>(i));
}

// The parts of a whole park file around its scenes. The defaults give a sound version 2.0 file
// with one scene and no header; a test changes only what it wants different.
struct ParkLayout {
    float version = 2.0f;
    std::int32_t scenes = 1;  // as counted; `written` scenes follow
    std::int32_t written = 1;
    SceneLayout scene;
    std::int32_t parkList = 0;
    bool header = false;
    // The length the header claims, kept apart from `previewWritten` so that a preview can be
    // announced without its bytes.
    std::int32_t previewLength = 0;
    std::int32_t previewWritten = 0;
};

// Puts a whole file together in memory: version, optional header, scenes, park records, park list,
// chunk marker and 80 closing bytes. The result still needs Put() to reach the disk.
std::vector<std::uint8_t> Park(const ParkLayout& p) {
    sys::os::BinaryWriter w;
    w.WriteF32(p.version);
    if (p.header) {
        w.WriteUtf16Field(L"Park", 256);
        w.WriteUtf16Field(L"About", 1024);
        // The preview's type, 0 for none; its length comes next.
        w.WriteI32(0);
        w.WriteI32(p.previewLength);
        w.WriteZeros(static_cast<std::size_t>(p.previewWritten));
    }
    w.WriteI32(p.scenes);
    SceneLayout scene = p.scene;
    scene.version = p.version;
    for (std::int32_t i = 0; i < p.written; ++i) WriteScene(w, scene);
    // One 144-byte record for the park and one for each scene, so a file with one scene has 288
    // bytes here.
    w.WriteZeros(144 * static_cast<std::size_t>(1 + p.written));
    w.WriteI32(p.parkList);
    w.WriteZeros(356 * static_cast<std::size_t>(std::max(p.parkList, 0)));
    w.WriteBytes(kMarker, sizeof kMarker);
    w.WriteZeros(80);
    return w.Take();
}

// Gives each test a folder, a terrain manager and a cleared message sink, with helpers to build
// projects and files. A load can leave a file open in the global g_PendingChunkFile, which
// outlives the project; a test that loads twice should close it in between.
class ParkFileTest : public ExchangeFileTest {
protected:
    void SetUp() override {
        ExchangeFileTest::SetUp();
        if (folder.empty()) UseOwnFolder();
        ASSERT_EQ(Terrain::zeTerrainManager::GetInstance()->Init(), 1);
        // Drops whatever the set-up reported, so that a test can expect the sink to be empty.
        sink.Clear();
    }
    void TearDown() override {
        // Closed first, while the file manager is still there; the base class's tear-down comes
        // last.
        if (g_PendingChunkFile) files->Close(g_PendingChunkFile);
        g_PendingChunkFile = nullptr;
        if (auto* m = Terrain::zeTerrainManager::PeekInstance()) m->Shutdown();
        ExchangeFileTest::TearDown();
    }

    // A project with the fake chunk pair (or none), reading `file` when it is named.
    std::unique_ptr<Project::zeProject> Open(const std::wstring& file, FakeChunk* pair) {
        // The record is only needed while the project is built. The callbacks, however, hold the
        // address of `pair`, so the FakeChunk must outlive the project's last save.
        Project::zeDescProject record;
        record.m_Name = L"Untitled";
        record.m_FileName = file;
        if (pair) {
            record.m_CoasterReader = zeCallback<zeFileHandle>::Make<&FakeChunk::Read>(pair);
            record.m_CoasterWriter = zeCallback<zeFileHandle>::Make<&FakeChunk::Write>(pair);
        }
        // Building the project already loads the named file. No result comes back from here, so
        // tests look at the scenes and the messages, or call LoadParkFile themselves.
        auto made = std::make_unique<Project::zeProject>(&record);
        // A project made without a file can start with no scene, while the tests use
        // GetFirstScene() straight away.
        if (made->GetSceneTable()->count == 0) made->AppendScene();
        return made;
    }
    // The two-scene project with every list filled and the park-wide records.
    std::unique_ptr<Project::zeProject> Rich(FakeChunk* pair) {
        // Open() supplies the first scene and AppendScene() the second. They are filled with seeds
        // 1 and 2, so their contents differ.
        auto p = Open(L"", pair);
        FillRichScene(*p->GetFirstScene(), 1);
        FillRichScene(*p->AppendScene(), 2);
        p->m_ParkRecord = *std::unique_ptr<RawRecord<144>>(Pattern<144>(3));
        p->m_SceneParkRecords[0] = Pattern<144>(4);
        p->m_SceneParkRecords[1] = Pattern<144>(5);
        p->m_ParkListRecords[0] = Pattern<356>(6);
        p->m_ParkListRecords[1] = Pattern<356>(7);
        // Must equal the number of records set above, as the records sit in fixed slots and the
        // count says how many are in use.
        p->m_ParkListCount = 2;
        return p;
    }
    // The scene terrain "Terrain" of kGrid × kGrid points with heights of its own.
    zeITerrainMeshData* MakeSceneTerrain() {
        // The image and the material come first because CreateTerrain refers to both by name. The
        // result is null when any step fails, and the caller has to check it.
        Write("Textures/Terrain/Heightmap.dds",
              TerrainImage(kGrid, kGrid, [](std::uint32_t x, std::uint32_t y) { return Grey((x + y) % 200); }));
        GetMaterialManager()->CreateMaterialTextures(L"Terrain Material", {}, L"Terrain Vertex Shader",
                                                     L"Terrain Pixel Shader", 0, 0, 0, nullptr);
        zeITerrain* terrain = Terrain::GetTerrainManager()->CreateTerrain(
            Terrain::kSceneTerrainName, L"Textures\\Terrain\\Heightmap.dds", L"Terrain Material", L"", L"", 0, nullptr);
        zeITerrainMeshData* data = terrain ? terrain->GetTerrainMeshData() : nullptr;
        if (!data || !data->GetHeights()) return nullptr;
        // Replaces the heights taken from the image. Multiples of 0.25 are exact in a float, so
        // they can be compared with ==. Point 96 gets the largest value, 24, and point 97 starts
        // again at 0.
        for (std::int32_t i = 0; i < kGrid * kGrid; ++i) data->GetHeights()[i] = 0.25f * static_cast<float>(i % 97);
        return data;
    }
    std::wstring At(const std::string& name) const { return Path(folder / name); }
    void Put(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // anything opens it.
        std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                              static_cast<std::streamsize>(bytes.size()));
    }
    // What every failed load leaves: one fresh scene, nothing pending, the file named once.
    void ExpectFailedLoad(Project::zeProject& p, const std::string& file, const std::string& what) {
        EXPECT_EQ(p.GetSceneTable()->count, 1) << what;
        const SceneRecord* s = p.GetFirstScene();
        ASSERT_NE(s, nullptr) << what;
        EXPECT_TRUE(s->meshDescs.empty() && s->textures.empty() && s->items.empty()) << what;
        EXPECT_NE(s->environment, nullptr) << what;
        EXPECT_EQ(g_PendingChunkFile, nullptr) << what;
        EXPECT_TRUE(p.m_PendingHeights.empty()) << what;
        EXPECT_EQ(p.m_ParkListCount, 0) << what;
        // Checked with ASSERT because the next line takes the last message, which an empty list
        // does not have.
        ASSERT_FALSE(sink.messages.empty()) << what;
        EXPECT_NE(sink.Texts().back().find(std::wstring(file.begin(), file.end())), std::wstring::npos) << what;
        // Emptied so that the next case in a loop is judged by its own message and not by this
        // one.
        sink.Clear();
    }
};

// Saves, loads and saves again, then compares the two files. The few checks in between cover what
// equal bytes cannot show, such as links between objects and state that is never written. It runs
// once with a header and once without.
TEST_F(ParkFileTest, RichProjectSavesReloadsAndSavesAgainToTheSameBytes) {
    // The terrain has to exist before the save, which takes the height grid from it.
    zeITerrainMeshData* terrain = MakeSceneTerrain();
    ASSERT_NE(terrain, nullptr);
    Write("custom/embedded.dds", MakeDds(4, 4));
    // This option byte switches the embedding of custom textures on.
    g_ExportOptions.bytes[1] = 1;
    std::u16string name = u"Lagoon";
    // Copies the six letters only; the rest of the field stays as it was.
    std::copy(name.begin(), name.end(), g_ExportHeader.name.begin());
    for (const char* file : {"rich.cvnprk", "rich.cvnprj"}) {
        FakeChunk chunk;
        auto original = Rich(&chunk);
        ASSERT_EQ(original->SavePark(At(file), ParkFileHasHeader(At(file))), 1) << file;
        EXPECT_EQ(original->GetFileName(), At(file));
        const std::vector<std::uint8_t> first = Bytes(file);
        // The chunk belongs to the park and not to a scene: two scenes, yet one call.
        EXPECT_EQ(chunk.writes, 1);

        FakeChunk again;
        auto loaded = Open(At(file), &again);
        ASSERT_EQ(loaded->GetSceneTable()->count, 2) << file << ::testing::PrintToString(sink.Texts());
        EXPECT_EQ(loaded->GetSceneTable()->current, 0);
        EXPECT_EQ(loaded->m_CurrentParkListRecord, 0);
        // The load stops at the coaster chunk and leaves the file open there. Reading the marker
        // from this handle proves that everything before it was taken at its exact length.
        ASSERT_NE(g_PendingChunkFile, nullptr);
        EXPECT_EQ(again.Read(g_PendingChunkFile), 1);
        EXPECT_EQ(again.read, std::string(kMarker, 4));
        files->Close(g_PendingChunkFile);
        // Cleared after closing, or TearDown would close the same handle again.
        g_PendingChunkFile = nullptr;

        // The second scene is the stronger check, as it only reads correctly if the first one was
        // read exactly to its end.
        const SceneRecord& s = *loaded->GetSceneTable()->scenes[1];
        EXPECT_EQ(s.textures[1]->m_Path, L"custom\\embedded.dds");
        EXPECT_EQ(s.GetMainBlockEntry(16), L"Textures\\Layers\\sixteen.dds");
        EXPECT_EQ(s.GetMainBlockEntry(19), L"Textures\\Layers\\nineteen.tga");
        EXPECT_NE(GetMaterialManager()->FindTexture(L"custom\\embedded.dds"), nullptr);
        // A node's pointer to itself cannot come from the file, so the load has to set it afresh.
        EXPECT_EQ(s.treeDefinitions[0]->m_Root->m_Self, s.treeDefinitions[0]->m_Root);
        EXPECT_NE(s.treeDefinitions[0]->m_Root->m_SideChild->m_Leaf, nullptr);
        EXPECT_EQ(s.kindedItems[0]->tailList.size(), 2u);
        // The load brings back the description only; the material itself is not made yet.
        EXPECT_EQ(s.materials[0]->m_Material, nullptr);
        EXPECT_EQ(s.items[0]->m_Values, (std::vector<std::int32_t>{7, 8, 9}));
        ASSERT_EQ(loaded->m_PendingWidth, kGrid);
        ASSERT_EQ(loaded->m_PendingDepth, kGrid);
        ASSERT_EQ(loaded->m_PendingHeights.size(), static_cast<std::size_t>(kGrid * kGrid));
        // The terrain has not been touched since the save, so its own height, 24 at this point, is
        // what the file must give back.
        EXPECT_EQ(loaded->m_PendingHeights[96], terrain->GetHeights()[96]);

        // The world builder would put the heights into the terrain: the test does it by hand.
        std::copy(loaded->m_PendingHeights.begin(), loaded->m_PendingHeights.end(), terrain->GetHeights());
        // The new name keeps the extension, so the header choice made from `file` fits it as well.
        ASSERT_EQ(loaded->SavePark(At(std::string("again_") + file), ParkFileHasHeader(At(file))), 1);
        EXPECT_EQ(Bytes(std::string("again_") + file), first) << file;
    }
    EXPECT_TRUE(sink.messages.empty()) << ::testing::PrintToString(sink.Texts());
}

// Checks the header at fixed offsets: version in 4 bytes, name in 256 × 2, description in 1024 ×
// 2, which puts the preview's type at 2564, its length at 2568 and its bytes at 2572.
TEST_F(ParkFileTest, HeaderOnlyInParkFilesWithItsPreview) {
    Write("preview.tga", {1, 2, 3, 4, 5});
    g_ExportHeader.previewPath = At("preview.tga");
    std::u16string name = u"Lagoon";
    std::copy(name.begin(), name.end(), g_ExportHeader.name.begin());
    auto p = Open(L"", nullptr);
    ASSERT_EQ(p->SavePark(At("plain.cvnprj"), 0), 1);
    // Without a header the scene count follows the four bytes of the version directly.
    EXPECT_EQ(GetI32(Bytes("plain.cvnprj"), 4), 1);
    ASSERT_EQ(p->SavePark(At("Park.CVNPRK"), 1), 1);
    const std::vector<std::uint8_t> park = Bytes("Park.CVNPRK");
    EXPECT_EQ(Find(park, L"Lagoon"), 4u);
    EXPECT_EQ(GetI32(park, 2564), 3);
    // The length of the five-byte preview. Its bytes run from 2572 to 2576, hence the scene count
    // at 2577.
    EXPECT_EQ(GetI32(park, 2568), 5);
    EXPECT_EQ(park[2572], 1);
    EXPECT_EQ(GetI32(park, 2577), 1);  // the scene count after the image
    // Whatever the case of the name, the reader expects the header there.
    auto loaded = Open(At("Park.CVNPRK"), nullptr);
    EXPECT_EQ(loaded->GetSceneTable()->count, 1);
    EXPECT_TRUE(sink.messages.empty()) << ::testing::PrintToString(sink.Texts());

    // A preview that cannot be read leaves type and length 0 and a readable file.
    g_ExportHeader.previewPath = At("missing.jpg");
    ASSERT_EQ(p->SavePark(At("nopreview.cvnprk"), 1), 1);
    const std::vector<std::uint8_t> bare = Bytes("nopreview.cvnprk");
    EXPECT_EQ(GetI32(bare, 2564), 0);
    EXPECT_EQ(GetI32(bare, 2568), 0);
    // Loads into a project that already has a scene, so it also shows that a load replaces what
    // was there.
    EXPECT_EQ(Project::LoadParkFile(loaded.get(), At("nopreview.cvnprk")), 1);
}

// First reads the length stored behind a texture entry to see which images get embedded, then
// measures the end of the file backwards, where the blocks have known sizes.
TEST_F(ParkFileTest, WriterCases) {
    // The two files differ in size, 3 and 4 bytes, so the stored length alone tells which one was
    // embedded.
    Write("custom/only.tga", {9, 9, 9});
    Write("custom/variant.dds", {8, 8, 8, 8});
    struct Case {
        const char* what;
        const wchar_t* path;
        std::int32_t custom;
        bool embed;
        std::int32_t length;
    } cases[] = {
        {"not custom, switch on", L"custom\\only.tga", 0, true, 0},
        {"custom, switch off", L"custom\\only.tga", 1, false, 0},
        {"custom, switch on", L"custom\\only.tga", 1, true, 3},
        {"missing, its .dds variant", L"custom\\variant.tga", 1, true, 4},
        {"missing, no variant", L"custom\\nothing.tga", 1, true, 0},
    };
    for (const Case& c : cases) {
        auto p = Open(L"", nullptr);
        auto* texture = new SceneTexture();
        texture->m_Path = c.path;
        texture->m_Custom = c.custom;
        p->GetFirstScene()->textures.push_back(texture);
        g_ExportOptions.bytes[1] = c.embed ? 1 : 0;
        ASSERT_EQ(p->SavePark(At("case.cvnprj"), 0), 1) << c.what;
        const std::vector<std::uint8_t> bytes = Bytes("case.cvnprj");
        // The path opens the texture's entry, so the embedded length lies kStoredSize bytes
        // further on.
        const std::size_t entry = Find(bytes, texture->m_Path);
        ASSERT_NE(entry, std::string::npos) << c.what;
        EXPECT_EQ(GetI32(bytes, entry + SceneTexture::kStoredSize), c.length) << c.what;
    }

    // No terrain, no park list records, with and without the chunk pair.
    for (bool withPair : {false, true}) {
        FakeChunk chunk;
        auto p = Open(L"", withPair ? &chunk : nullptr);
        // A recognisable value in the first of the reserved numbers, which are saved as the last
        // 80 bytes of the file.
        p->m_Reserved[0] = 0x11223344;
        ASSERT_EQ(p->SavePark(At("tail.cvnprj"), 0), 1);
        const std::vector<std::uint8_t> bytes = Bytes("tail.cvnprj");
        const std::size_t reserved = bytes.size() - 80;
        EXPECT_EQ(GetI32(bytes, reserved), 0x11223344);
        // Steps back over the chunk, if there is one, and the count itself: 84 bytes before the
        // end without the pair, 88 with it.
        const std::size_t parkList = reserved - (withPair ? 4 : 0) - 4;
        EXPECT_EQ(GetI32(bytes, parkList), 0) << withPair;
        if (withPair) {
            EXPECT_EQ(std::string(bytes.begin() + parkList + 4, bytes.begin() + parkList + 8), "CHNK");
        }
        // Steps back over the park's record and that of the single scene, then over width and
        // depth. Without a terrain both are stored as 0 and no heights follow.
        const std::size_t grid = parkList - 2 * 144 - 8;
        EXPECT_EQ(GetI32(bytes, grid), 0);
        EXPECT_EQ(GetI32(bytes, grid + 4), 0);
        EXPECT_EQ(bytes.size(), grid + 8 + 2 * 144 + 4 + (withPair ? 4 : 0) + 80);
    }
}

// Writes the old layout by hand instead of through Park(), so that its fields hold values that can
// be followed into the converted records.
TEST_F(ParkFileTest, Version1FileIsConvertedFieldByField) {
    std::vector<std::uint8_t> image(SceneRecord::kImageSizeVersion1, 0x5A);
    sys::os::BinaryWriter f;
    f.WriteF32(1.0f);
    f.WriteI32(1);
    f.WriteBytes(image.data(), image.size());
    // All zero, so the lists counted inside this record are empty and nothing follows for them.
    f.WriteZeros(996);
    f.WriteI32(0);  // kinded items
    f.WriteI32(0);  // 1180
    f.WriteI32(0);  // emitters
    f.WriteI32(1);  // one 716-byte record of 204 bytes
    // 102 units of two bytes make the old 204-byte record. The load places it at byte 204 of the
    // 716-byte one, where the check below looks for it.
    f.WriteUtf16Field(L"Lead", 102);
    f.WriteI32(0);  // 1808
    f.WriteI32(1);  // one texture of 208 bytes
    f.WriteUtf16Field(L"Textures\\Sky.DDS", 50);
    // The numbers 11, 22 up to 77 show which old field lands where: the third becomes the animated
    // flag, the fifth the width and the seventh the custom flag.
    for (std::int32_t v = 1; v <= 7; ++v) f.WriteI32(v * 11);
    // The path takes 100 bytes and the seven numbers 28, which leaves 80 to fill up the 208-byte
    // entry.
    f.WriteZeros(208 - 128);
    f.WriteI32(0);  // descriptions
    f.WriteI32(0);  // items
    f.WriteI32(0);  // trees
    f.WriteI32(1);  // one audio element of 288 bytes
    // 104 bytes and a name of 92 × 2 make up the 288 bytes of the old element.
    f.WriteZeros(104);
    f.WriteUtf16Field(L"Sounds\\old.wav", 92);
    std::vector<std::uint8_t> environment(644, 0);
    // The old place of the fog switch. The two sky names that follow lie 100 bytes apart, at 16
    // and 116.
    Put32(environment.data() + 252, 1);
    const std::vector<std::uint8_t> sky0 = Utf16(L"Sky0.tga"), sky1 = Utf16(L"Sky1.tga");
    std::copy(sky0.begin(), sky0.end(), environment.begin() + 16);
    std::copy(sky1.begin(), sky1.end(), environment.begin() + 116);
    f.WriteBytes(environment.data(), environment.size());
    f.WriteZeros(584);
    Water::zeWaterData().Write(f);
    for (int s = 0; s < 20; ++s) f.WriteUtf16Field(L"Slot" + std::to_wstring(s), 50);
    // Filler that must not turn up in the converted block; the checks for zero at its end would
    // catch it.
    f.WriteBytes(std::vector<std::uint8_t>(80, 0xEE).data(), 80);
    f.WriteI32(0);  // 284
    f.WriteZeros(144 * 2);
    // A version 1.0 file ends with the park list. It has neither chunk nor reserved bytes, so the
    // load leaves no file open.
    f.WriteI32(0);  // park list
    Put("old.cvnprj", f.Bytes());

    auto p = Open(At("old.cvnprj"), nullptr);
    ASSERT_EQ(p->GetSceneTable()->count, 1) << ::testing::PrintToString(sink.Texts());
    EXPECT_TRUE(sink.messages.empty()) << ::testing::PrintToString(sink.Texts());
    const SceneRecord& s = *p->GetFirstScene();
    EXPECT_EQ(s.image[SceneRecord::kImageSizeVersion1 - 1], 0x5A);
    // The old image is shorter; the part beyond it must be zero and not left undefined.
    EXPECT_EQ(s.image[SceneRecord::kImageSizeVersion1], 0);
    EXPECT_EQ(s.currentMaterial, -1);
    EXPECT_EQ(s.currentCompoundMesh, -1);
    EXPECT_EQ(s.selectedLight, -1);
    ASSERT_EQ(s.records716.size(), 1u);
    EXPECT_EQ(std::vector<std::uint8_t>(s.records716[0]->bytes.begin() + 204, s.records716[0]->bytes.begin() + 212),
              Utf16(L"Lead"));
    ASSERT_EQ(s.textures.size(), 1u);
    const SceneTexture& t = *s.textures[0];
    // The load turns paths into lower case; the file has `Textures\\Sky.DDS`.
    EXPECT_EQ(t.m_Path, L"textures\\sky.dds");
    EXPECT_EQ(t.m_Animated, 33);
    EXPECT_EQ(t.m_Preview, nullptr);
    EXPECT_EQ(t.m_Width, 55);
    EXPECT_EQ(t.m_Custom, 77);
    // The file holds the bits of the integer 11 where a float is expected, so the check compares
    // against the same bits and not against 11.0.
    float scaleU;
    const std::int32_t raw = 11;
    std::memcpy(&scaleU, &raw, 4);
    EXPECT_EQ(t.m_ScaleU, scaleU);
    EXPECT_EQ(s.GetSoundFileName(0), L"Sounds\\old.wav");
    const EnvironmentRecord& e = *s.environment;
    EXPECT_EQ(e.fogEnabled, 1);
    EXPECT_EQ(e.skyMode, 0);
    EXPECT_EQ(e.GetSlotName(0), L"Sky0.tga");
    EXPECT_EQ(e.GetSlotName(1), L"Sky1.tga");
    // The old environment names only two sky pictures, so the load fills the slots after them with
    // the default ones.
    EXPECT_EQ(e.GetSlotName(2), L"textures\\skies\\kormi1_ft.tga");
    EXPECT_EQ(e.GetSlotName(7), L"textures\\skies\\kormi1_dn.tga");
    EXPECT_EQ(s.GetMainBlockEntry(0), L"Slot0");
    EXPECT_EQ(s.GetMainBlockEntry(15), L"Slot15");
    EXPECT_EQ(s.GetMainBlockEntry(19), L"Slot19");
    // The last byte of the twentieth name. Names grow from 100 to 512 bytes, so each has to be
    // moved on its own; a straight copy of the block would put them in the wrong slots.
    EXPECT_EQ(s.mainBlock->bytes[20 * 512 - 1], 0);
    EXPECT_EQ(s.mainBlock->bytes[10319], 0);
    ASSERT_NE(s.terrainSettings, nullptr);
    EXPECT_EQ(s.terrainSettings->m_Scale.x, 1000.0f);
    EXPECT_TRUE(s.materials.empty());
    EXPECT_EQ(g_PendingChunkFile, nullptr);
    EXPECT_TRUE(p->m_PendingHeights.empty());
    // No park list records, so none is current; with records present a load chooses 0.
    EXPECT_EQ(p->m_CurrentParkListRecord, -1);
}

TEST_F(ParkFileTest, Version15TakesTheLaterBranchesAndLeavesTheChunk) {
    ParkLayout layout;
    layout.version = 1.5f;
    // One side is 0, so the grid has no points whatever the other side says, and no heights may be
    // left pending.
    layout.scene.width = 0;
    layout.scene.depth = 7;
    Put("mid.cvnprj", Park(layout));
    FakeChunk chunk;
    auto p = Open(At("mid.cvnprj"), &chunk);
    EXPECT_TRUE(sink.messages.empty()) << ::testing::PrintToString(sink.Texts());
    ASSERT_NE(g_PendingChunkFile, nullptr);
    EXPECT_EQ(chunk.Read(g_PendingChunkFile), 1);
    EXPECT_EQ(chunk.read, "CHNK");
    EXPECT_TRUE(p->m_PendingHeights.empty());

    // Several scenes: the last grid wins.
    ParkLayout two;
    // Both scenes carry the same 2 × 3 grid. Six pending heights and not twelve show that a later
    // grid replaces the earlier one instead of being added to it.
    two.scenes = two.written = 2;
    two.scene.width = 2;
    two.scene.depth = 3;
    Put("two.cvnprj", Park(two));
    EXPECT_EQ(Project::LoadParkFile(p.get(), At("two.cvnprj")), 1);
    EXPECT_EQ(p->GetSceneTable()->count, 2);
    EXPECT_EQ(p->m_PendingWidth, 2);
    EXPECT_EQ(p->m_PendingHeights, (std::vector<float>{0, 1, 2, 3, 4, 5}));
}

// Changes one thing at a time in a sound file and expects the load to fail with a definite result,
// leaving the project with a single fresh scene.
TEST_F(ParkFileTest, DamagedFilesFailWithNothingKept) {
    struct Case {
        const char* what;
        std::function<void(ParkLayout&)> change;
        // Bad counts, bad grids and files that end too soon give 0; an impossible length for an
        // embedded texture or the preview gives 0x80004005.
        int result;
    } cases[] = {
        {"21 scenes", [](ParkLayout& p) { p.scenes = p.written = 21; }, 0},
        {"negative scene count", [](ParkLayout& p) { p.scenes = -1; }, 0},
        {"101 park list records", [](ParkLayout& p) { p.parkList = 101; }, 0},
        {"51 entries in list A", [](ParkLayout& p) { p.scene.bindingCountA = 51; }, 0},
        {"negative list A", [](ParkLayout& p) { p.scene.bindingCountA = -1; }, 0},
        {"101 records in a sublist", [](ParkLayout& p) { p.scene.records1180 = 1, p.scene.sublist = 101; }, 0},
        {"101 records of 284 bytes", [](ParkLayout& p) { p.scene.records284 = 101; }, 0},
        {"negative materials", [](ParkLayout& p) { p.scene.materialsCount = -5; }, 0},
        {"textures beyond the file", [](ParkLayout& p) { p.scene.textures = 1000000; }, 0},
        {"embedded length beyond", [](ParkLayout& p) { p.scene.textures = 1, p.scene.embeddedLength = 1 << 30; },
         static_cast<int>(0x80004005u)},
        {"negative embedded length", [](ParkLayout& p) { p.scene.textures = 1, p.scene.embeddedLength = -1; },
         static_cast<int>(0x80004005u)},
        {"grid over 4097 squared", [](ParkLayout& p) { p.scene.width = 4098, p.scene.depth = 4097; }, 0},
        {"grid overflowing 32 bits", [](ParkLayout& p) { p.scene.width = 65536, p.scene.depth = 65536, p.scene.gridBytes = 0; }, 0},
        {"grid beyond the file", [](ParkLayout& p) { p.scene.width = 100, p.scene.depth = 100, p.scene.gridBytes = 400; }, 0},
        {"preview beyond the file", [](ParkLayout& p) { p.header = true, p.previewLength = 1 << 20; },
         static_cast<int>(0x80004005u)},
        {"cut short", [](ParkLayout& p) { p.written = 0; }, 0},
    };
    for (const Case& c : cases) {
        ParkLayout layout;
        c.change(layout);
        // The name has to match the header, or the load would fail for that reason and not for the
        // damage under test.
        const std::string file = layout.header ? "bad.cvnprk" : "bad.cvnprj";
        Put(file, Park(layout));
        // Starts from a full project with heights pending, so that anything the failed load forgot
        // to clear would be seen.
        auto p = Rich(nullptr);
        p->m_PendingHeights.assign(4, 1.0f);
        EXPECT_EQ(Project::LoadParkFile(p.get(), At(file)), c.result) << c.what;
        ExpectFailedLoad(*p, file, c.what);
    }

    // A header expected but absent, present but not expected, and a file that is not there.
    ParkLayout plain;
    Put("misnamed.cvnprk", Park(plain));
    plain.header = true;
    // Read without a header, the first letters of the name become the scene count: `Pa` is
    // 0x00610050, over six million.
    Put("headed.cvnprj", Park(plain));
    for (const char* file : {"misnamed.cvnprk", "headed.cvnprj", "absent.cvnprj"}) {
        auto p = Open(L"", nullptr);
        // Either failure value will do here, since only success would be wrong.
        EXPECT_NE(Project::LoadParkFile(p.get(), At(file)), 1) << file;
        ExpectFailedLoad(*p, file, file);
    }
}

// Makes a save fail in two ways and compares both the old file and the folder listing, so a
// half-written file or a leftover temporary one would show.
TEST_F(ParkFileTest, FailedSaveKeepsThePreviousFile) {
    auto p = Open(L"", nullptr);
    ASSERT_EQ(p->SavePark(At("keep.cvnprj"), 0), 1);
    const std::vector<std::uint8_t> before = Bytes("keep.cvnprj");
    const std::vector<fs::path> listing = Listing();

    // The chunk comes after the scenes, so the refusal arrives when much of the file has already
    // been produced.
    FakeChunk refusing;
    refusing.answer = 0;
    auto failing = Rich(&refusing);
    // The free function reports the error code, while SavePark turns the same failure into 0.
    EXPECT_EQ(Project::SaveParkFile(At("keep.cvnprj"), failing.get(), 0), static_cast<int>(0x80004005u));
    EXPECT_EQ(failing->SavePark(At("keep.cvnprj"), 0), 0);
    EXPECT_EQ(Bytes("keep.cvnprj"), before);
    EXPECT_EQ(Listing(), listing);

    // A folder that is not empty cannot be replaced by a file, so here the save fails at its
    // target and not in its contents.
    fs::create_directories(folder / "folder.cvnprj" / "inside");
    const std::vector<fs::path> withFolder = Listing();
    EXPECT_EQ(Project::SaveParkFile(At("folder.cvnprj"), p.get(), 0), static_cast<int>(0x80004005u));
    EXPECT_EQ(Listing(), withFolder);
}

// Copies without the grid: the mesh pane stores up to 15 for a one-part static mesh and 1000 for a
// billboard, and a reopened park keeps them; more is held to the same limits.
TEST_F(ParkFileTest, UngriddedCopiesKeepThePanesLimitsThroughSaveAndReopen) {
    struct Case {
        // `reopened` is the count expected after the load. 20 copies of a one-part mesh come back
        // as 15, 5000 billboards as 1000, and 12 copies of a two-part mesh as 10.
        std::int32_t kind, parts, copies, reopened;
    } cases[] = {
        {MeshDesc::kStaticMesh, 1, 15, 15},   {MeshDesc::kBillboard, 1, 1000, 1000},
        {MeshDesc::kStaticMesh, 1, 20, 15},   {MeshDesc::kBillboard, 1, 5000, 1000},
        {MeshDesc::kStaticMesh, 2, 12, 10},   {MeshDesc::kStaticMesh, 1, 1, 1},
    };
    auto p = Open(L"", nullptr);
    SceneRecord& s = *p->GetFirstScene();
    for (const Case& c : cases) {
        auto* desc = new MeshDesc();
        desc->m_Name = L"Copies";
        desc->m_Scene = &s;
        desc->m_Kind = c.kind;
        desc->m_Copies = c.copies;
        for (std::int32_t k = 0; k < c.parts; ++k) desc->AddPart().m_FilePath = L"Models\\default.x";
        s.meshDescs.push_back(desc);
    }
    ASSERT_EQ(p->SavePark(At("copies.cvnprj"), 0), 1);
    auto loaded = Open(At("copies.cvnprj"), nullptr);
    const SceneRecord& again = *loaded->GetFirstScene();
    // The sizes must agree before the loop below uses the same index for both lists.
    ASSERT_EQ(again.meshDescs.size(), std::size(cases)) << ::testing::PrintToString(sink.Texts());
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(again.meshDescs[i]->m_Copies, cases[i].reopened) << i;
}

// The sample theme files and park of the data folder, as the generator wrote them.
TEST_F(ParkFileTest, SampleFilesOpen) {
    const char* data = std::getenv("ZELTA_DATA_DIR");
    // Stops the test when the variable is not set, because a path cannot be built from a null
    // pointer.
    ASSERT_NE(data, nullptr);
    struct Case {
        const char* file;
        std::size_t descriptions;
        std::size_t items;
        // Whether the first name in the main block, the height map's, is expected to be filled.
        bool ground;
    } cases[] = {// The meshes of the stages' props and arrows, and the openings train's car.
                 {"Tropical/BaseEmpty.ttl", 7, 0, true},
                 {"Tropical/Base.ttl", 1, 0, false},
                 // The towers and the fountain with its drop; the street lamps, benches, flower
                 // beds and hedges by the default path.
                 {"Tropical/Default.ttl", 7, 21, false},
                 {"Tropical/Default.cvnprk", 7, 21, false}};
    for (const Case& c : cases) {
        auto p = Open((fs::path(data) / c.file).wstring(), nullptr);
        ASSERT_EQ(p->GetSceneTable()->count, 1) << c.file << ::testing::PrintToString(sink.Texts());
        const SceneRecord& s = *p->GetFirstScene();
        EXPECT_EQ(s.meshDescs.size(), c.descriptions) << c.file;
        EXPECT_EQ(s.items.size(), c.items) << c.file;
        EXPECT_EQ(!s.GetMainBlockEntry(0).empty(), c.ground) << c.file;
        EXPECT_NE(g_PendingChunkFile, nullptr) << c.file;
        // The files are opened in turn, so each handle is closed before the next load sets the
        // global one.
        if (g_PendingChunkFile) files->Close(g_PendingChunkFile);
        g_PendingChunkFile = nullptr;
    }
    EXPECT_TRUE(sink.messages.empty()) << ::testing::PrintToString(sink.Texts());
}

// What an open checks before it gives the scene up: the whole file decodes, nothing is kept.
TEST_F(ParkFileTest, CheckFileDecodesWholeFilesWithoutKeepingThem) {
    auto p = Open(L"", nullptr);
    ASSERT_EQ(p->SavePark(At("whole.cvnprk"), 1), 1);
    const std::vector<std::uint8_t> bytes = Bytes("whole.cvnprk");
    {
        // The inner block closes the stream, so the shortened file is on the disk before it is
        // checked.
        std::ofstream cut(folder / "cut.cvnprk", std::ios::binary);
        cut.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size() / 2));
    }
    const struct {
        const char* file;
        bool ok;
    } cases[] = {{"whole.cvnprk", true}, {"cut.cvnprk", false}, {"absent.cvnprj", false}};
    for (const auto& c : cases) {
        std::wstring reason;
        EXPECT_EQ(Project::zeProjectManager::CheckFile(At(c.file), reason), c.ok) << c.file;
        // A reason is given exactly when the check fails.
        EXPECT_EQ(reason.empty(), c.ok) << c.file;
    }
    EXPECT_EQ(p->GetSceneTable()->count, 1);
    // Two of the checks fail, yet no message is sent: the caller gets the reason as text and
    // decides what to show.
    EXPECT_TRUE(sink.messages.empty()) << ::testing::PrintToString(sink.Texts());
}

}  // namespace
}  // namespace Zelta::testing
