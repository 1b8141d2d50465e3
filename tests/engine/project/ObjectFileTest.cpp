// Object files: what an export takes from a scene and how it numbers it, the load's merge into
// the first scene through maps, name conflicts, bad input and round trips.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/FileManager.h"
#include "engine/project/EditorRecords.h"
#include "engine/project/EmitterDescriptionRecord.h"
#include "engine/project/LibraryFile.h"
#include "engine/project/MeshDescriptionBlock.h"
#include "engine/project/ObjectExport.h"
#include "engine/project/ObjectFile.h"
#include "engine/project/SceneTexture.h"
#include "sys/os/BinaryWriter.h"
#include "sys/os/Path.h"
#include "tests/engine/project/SceneryFixture.h"

namespace Zelta::testing::scenery {
namespace {

namespace fs = std::filesystem;

// The program's file manager, except that every write fails: a disk that fills up part-way.
class FailingWrites final : public zeIFileManager {
public:
    // The wrapper borrows the real file manager by reference and doesn't own it, so the manager
    // must outlive the wrapper. In the one test that uses it, it wraps the fixture's singleton.
    explicit FailingWrites(zeIFileManager& real) : m_Real(real) {}
    const std::wstring& GetName() const override { return m_Real.GetName(); }
    // The four lifecycle calls report success without reaching the real manager. Forwarding
    // Shutdown or Reset would act on the manager that the rest of the test still uses.
    int Init() override { return 1; }
    int LoadWorld() override { return 1; }
    int Reset() override { return 1; }
    int Shutdown() override { return 1; }
    // Opening goes through to the real manager, so a save can obtain a genuine handle and leave a
    // genuine file on disk. That makes the later check for leftover files meaningful.
    std::int64_t Open(const std::wstring& path, zeFileHandle* handle, bool read, std::uint8_t** memory) override {
        return m_Real.Open(path, handle, read, memory);
    }
    std::size_t Read(zeFileHandle handle, void* buffer, std::size_t size, std::size_t count) override {
        return m_Real.Read(handle, buffer, size, count);
    }
    int Seek(zeFileHandle handle, std::int64_t offset, int origin) override {
        return m_Real.Seek(handle, offset, origin);
    }
    int ScanStrings(zeFileHandle handle, int count, std::span<const std::span<char>> words) override {
        return m_Real.ScanStrings(handle, count, words);
    }
    // Returns 0 whatever was asked for and never touches the real handle, so a writer that
    // compares the result with the requested amount sees the failure at its first write.
    std::size_t Write(zeFileHandle, const void*, std::size_t) override { return 0; }
    int Close(zeFileHandle handle) override { return m_Real.Close(handle); }
    // Discard must be forwarded as well as Close: the handle came from the real manager, and a
    // failed save needs a way to give it up there.
    void Discard(zeFileHandle handle) override { m_Real.Discard(handle); }
    std::int64_t GetSize(zeFileHandle handle) override { return m_Real.GetSize(handle); }
    std::int64_t Tell(zeFileHandle handle) override { return m_Real.Tell(handle); }
    zeFileHandle OpenBytes(std::vector<std::uint8_t> bytes, std::size_t position) override {
        return m_Real.OpenBytes(std::move(bytes), position);
    }
    bool Exists(const std::wstring& path) override { return m_Real.Exists(path); }

private:
    zeIFileManager& m_Real;
};

// Answers the name-conflict callback from a script per kind and counts the questions.
struct ConflictScript {
    // Both arrays are indexed by the conflict kind that the callback receives. The tests below use
    // 0 for mesh descriptions and 2 for emitter descriptions. An entry left at its default answers
    // choice 0 with no repeat and no new name.
    std::array<NameConflictAnswer, 3> answers{};
    std::array<int, 3> asked{};
    // The signature is that of the project's name-conflict callback, with the script passed as the
    // untyped object pointer. The answer goes back through the global g_NameConflictAnswers slot
    // for the kind, not through the return value. The kind is used as an index without a check, so
    // it must be 0, 1 or 2.
    static int Answer(void* self, std::int32_t kind) {
        auto* script = static_cast<ConflictScript*>(self);
        const auto k = static_cast<std::size_t>(kind);
        ++script->asked[k];
        NameConflictAnswer& answer = g_NameConflictAnswers[k];
        // The caller has to fill in the existing name before it asks, because a user who is asked
        // about a conflict must be told which name clashes.
        EXPECT_FALSE(answer.existingName.empty());
        answer.choice = script->answers[k].choice;
        answer.repeat = script->answers[k].repeat;
        // An empty scripted name leaves the slot's newName as the caller set it, so a script that
        // only picks a choice doesn't wipe out a name already there.
        if (!script->answers[k].newName.empty()) answer.newName = script->answers[k].newName;
        return 1;
    }
};

// Every stored byte of the scene's descriptions, items, emitter descriptions and textures.
std::vector<std::uint8_t> Snapshot(const SceneRecord& s) {
    // Flattening the scene to bytes lets a test compare two moments with one EXPECT_EQ. The result
    // depends on list order as well as on content, so a reordered list counts as a change too.
    sys::os::BinaryWriter w;
    for (std::int32_t i = 0; i < s.GetMeshDescCount(); ++i) WriteMeshDescription(s, i, w);
    for (const SceneItem* item : s.items) {
        item->WriteImage(w);
        // The values are added one by one after the item's image, so that a change in them shows
        // up in the comparison as well.
        for (std::int32_t v : item->m_Values) w.WriteI32(v);
    }
    for (const EmitterDescriptionRecord* e : s.emitterDescriptions) e->Write(w);
    for (const SceneTexture* t : s.textures) t->Write(w);
    return w.Take();
}

// A file that can't be opened gives an empty vector, not an error, so a test that compares with
// non-empty bytes also notices a missing file.
std::vector<std::uint8_t> Contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Creates the parent folders first and replaces an existing file. The stream is a temporary, so it
// is flushed and closed at the end of the statement and the file can be read as soon as the
// function returns.
void Store(const fs::path& p, const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Overwrites four bytes in place, lowest byte first, without changing the size. For example, 50
// becomes 32 00 00 00 and -2 becomes FE FF FF FF in hex. The cast to unsigned makes the shifts
// work on the bit pattern of negative values. The caller must make sure that at + 3 lies inside
// the vector.
void PutI32(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
}

// The export scene's indices.
enum : std::int32_t { kUnrelated, kRock, kSpark, kRockChild, kTrunk, kBench };
// Offsets in the file the export scene writes: no preview image, one emitter, three textures
// without embedded files.
constexpr std::size_t kEmittersAt = 4 + kLibraryHeaderFixedSize;
// The emitter list is a four-byte count followed by its records, and the export scene yields
// exactly one record. If BuildExportScene made the export take a second emitter, this offset and
// those built on it would be wrong.
constexpr std::size_t kTexturesAt = kEmittersAt + 4 + EmitterDescriptionRecord::kImageSize;
// Each texture takes its stored record plus a four-byte length of the embedded file. That length
// is zero here, so no file bytes follow it.
constexpr std::size_t kMeshesAt = kTexturesAt + 4 + 3 * (SceneTexture::kStoredSize + 4);
// Skips the description count, the first description's fixed image and its child count, so this is
// the first entry in Rock's child list. The child count itself is at kFirstChildAt - 4, which the
// bad-input test uses.
constexpr std::size_t kFirstChildAt = kMeshesAt + 4 + MeshDesc::kImageSize + 4;

class ObjectFileTest : public SceneryTest {
protected:
    // The export header, the export options, the preview callbacks and the conflict answers are
    // globals, so they are reset before each test. Otherwise an option set in one test, such as
    // the one in the texture test, would change the bytes that another test writes.
    void SetUp() override {
        SceneryTest::SetUp();
        g_ExportHeader = {};
        g_ExportOptions = {};
        g_TexturePreviewCallbacks = {};
        g_NameConflictAnswers = {};
        files = File::zeFileManager::GetInstance();
        fs::create_directories(folder / "Exports");
    }
    // The preview callbacks may hold the address of an object local to the test body, which is
    // gone by now. They are cleared before the base class tears down, so nothing run there can
    // call through a dangling pointer.
    void TearDown() override {
        g_TexturePreviewCallbacks = {};
        SceneryTest::TearDown();
    }

    // Appends to the end and returns the new index, so call order decides the number.
    // BuildExportScene relies on this when it writes texture numbers 0 to 3 directly.
    static std::int32_t AddTexture(SceneRecord& s, const std::wstring& path) {
        auto* texture = new SceneTexture();
        texture->m_Path = path;
        s.textures.push_back(texture);
        return static_cast<std::int32_t>(s.textures.size()) - 1;
    }
    // The returned reference stays good when more emitters are added, because the list holds
    // pointers and the record itself doesn't move. Callers use it to set further fields, which
    // therefore change after SettleAfterRead has run.
    static EmitterDescriptionRecord& AddEmitter(SceneRecord& s, const std::wstring& name, std::int32_t mesh) {
        auto* record = new EmitterDescriptionRecord();
        record->m_Name = name;
        record->m_ParticleMesh = mesh;
        record->SettleAfterRead();
        s.emitterDescriptions.push_back(record);
        return *record;
    }
    // Reuses the first render pass if there is one and adds a pass only when there is none. A
    // second call on the same description therefore overwrites the textures and doesn't grow the
    // pass list.
    static void SetTextures(MeshDesc& desc, std::array<std::int32_t, 4> textures) {
        MaterialDescriptionRecord& pass = desc.m_RenderPasses.empty() ? desc.AddRenderPass() : *desc.m_RenderPasses[0];
        pass.m_Textures = textures;
    }

    // Unrelated (not chosen), Rock (a selected root: its texture, its emitter "Sparks" whose
    // particle mesh is Spark, its children RockChild and Trunk (a tree, not taken) and one beyond
    // the list, a joint to Unrelated and to an item not exported), Spark, RockChild, Trunk, Bench
    // (shown by the one selected item). No current description.
    void BuildExportScene() {
        // Texture 0 is there to shift the numbering: the three textures that get exported have
        // scene numbers 1 to 3 and file numbers 0 to 2, so a number copied without mapping would
        // show. The unused emitter at index 0 does the same for emitters.
        AddTexture(*scene, L"Textures\\unused.tga");
        AddTexture(*scene, L"Textures\\rock.tga");
        AddTexture(*scene, L"Textures\\child.tga");
        AddTexture(*scene, L"Textures\\spark.tga");
        AddEmitter(*scene, L"Unused", kUnrelated);
        AddEmitter(*scene, L"Sparks", kSpark).m_MaxParticles = 77;
        // The calls must follow the order of the index enum above, because the parents, child
        // lists and joints refer to descriptions by those constants. Each description starts with
        // four empty texture slots, and some are overwritten afterwards.
        const auto add = [&](const wchar_t* name, std::int32_t kind, std::int32_t selected,
                             std::int32_t parent) -> MeshDesc& {
            MeshDesc& desc = AddDesc(name, kind);
            desc.m_MaterialName = std::wstring(name) + L" Material";
            desc.m_Selected = selected;
            desc.m_ParentIndex = parent;
            SetTextures(desc, {-1, -1, -1, -1});
            return desc;
        };
        add(L"Unrelated", MeshDesc::kStaticMesh, 0, -1);
        MeshDesc& rock = add(L"Rock", MeshDesc::kStaticMesh, 1, -1);
        MeshDesc& spark = add(L"Spark", MeshDesc::kBillboard, 0, -1);
        MeshDesc& child = add(L"RockChild", MeshDesc::kStaticMesh, 1, kRock);
        add(L"Trunk", MeshDesc::kVegetation, 0, kRock);
        add(L"Bench", MeshDesc::kBillboard, 0, -1);
        // The third slot names texture 0, unused.tga. The export test expects that slot to be -1
        // in the file and the texture to be left out, so a valid scene number alone doesn't bring
        // a texture along.
        SetTextures(rock, {1, -1, 0, -1});
        SetTextures(spark, {3, -1, -1, -1});
        SetTextures(child, {2, -1, -1, -1});
        // The list has one child that is exported, one that exists but is not taken, and number 9,
        // which is past the six descriptions. In the file it becomes 2, -1, -1: the slots are kept
        // and only the numbers change.
        rock.m_ChildList = {kRockChild, kTrunk, 9};
        MeshPart& part = *rock.m_PartList[0];
        part.m_EmitterList.push_back(std::make_unique<EmitterAttachment>());
        part.m_EmitterList[0]->m_EmitterDescription = 1;
        part.m_JointList.push_back(std::make_unique<PhysicsJoint>());
        // Item 1 is Rock #1, added further down. It is not selected and so not exported, which
        // makes both of the joint's targets become -1 in the file.
        part.m_JointList[0]->m_TargetDescription = kUnrelated;
        part.m_JointList[0]->m_TargetItem = 1;

        SceneItem& bench = AddItem(*scene->meshDescs[kBench], L"Bench #1", {5, 0, 5});
        scene->SetItemSelected(bench, 1);
        // The two fields are treated differently: the export test expects m_Value244 to be 0 in
        // the file and m_Values to arrive as 5, 6.
        bench.m_Value244 = 7;
        bench.m_Values = {5, 6};
        AddItem(*scene->meshDescs[kRock], L"Rock #1");
        // This item is selected too, but its description is a child and not a root. The export
        // test expects Bench #1 to be the only item in the file.
        scene->SetItemSelected(AddItem(*scene->meshDescs[kRockChild], L"RockChild #1"), 1);
        // A current description that is a root is exported even when it isn't selected, so the
        // current index is set to none here. A test that wants that rule sets the index itself.
        scene->SetImageValue(SceneRecord::kCurrentMeshDescOffset, -1);
    }

    fs::path At(const std::wstring& relative) const { return sys::os::ResolvePath(relative); }

    // Decodes straight from disk, without a project. The raw bytes stay in fileBytes until the
    // next call, so a test can also check offsets and the tail of the file. Whether a station
    // position is expected follows from the path, while the train block has to be announced
    // through withTrain.
    ObjectFileContents Decode(const std::wstring& path, bool withTrain = false) {
        const std::vector<std::uint8_t> bytes = Contents(At(path));
        fileBytes = bytes;
        ObjectFileContents contents;
        std::wstring reason;
        EXPECT_TRUE(DecodeObjectFile(fileBytes, ObjectFileLayout::ForReading(path, withTrain), contents, reason))
            << std::string(reason.begin(), reason.end());
        return contents;
    }

    // A project with one scene whose conflicts the script answers.
    std::unique_ptr<Project::zeProject> MakeTarget(ConflictScript* script = nullptr) {
        Project::zeDescProject record;
        record.m_Name = L"Target";
        if (script) {
            record.m_NameConflict.object = script;
            record.m_NameConflict.function = &ConflictScript::Answer;
        }
        auto made = std::make_unique<Project::zeProject>(&record);
        made->AppendScene();
        return made;
    }
    zeIWorld* World() const { return GetZelta()->FindWorld(L"World 1"); }

    zeIFileManager* files = nullptr;
    std::vector<std::uint8_t> fileBytes;
};

// ---- Export ----

TEST_F(ObjectFileTest, ExportTakesTheClosureInIndexOrderWithFileNumbers) {
    // The closure is scene descriptions 1, 2, 3 and 5, which become file numbers 0, 1, 2 and 3.
    // Every reference checked below has to be translated by that table, or by the matching one for
    // textures and emitters.
    BuildExportScene();
    const std::vector<std::uint8_t> before = Snapshot(*scene);
    ASSERT_EQ(project->SaveObjectFile(L"Exports\\rock.cvnscn", nullptr, 0, 0, 0), 0);
    // The renumbering must happen on what is written and not in the scene: an export that wrote
    // file numbers into the live records would break the user's open project.
    EXPECT_EQ(Snapshot(*scene), before);

    const ObjectFileContents file = Decode(L"Exports\\rock.cvnscn");
    EXPECT_FLOAT_EQ(file.version, 2.0f);
    ASSERT_EQ(file.meshDescs.size(), 4u);
    const wchar_t* names[] = {L"Rock", L"Spark", L"RockChild", L"Bench"};
    // In the file, m_Selected marks the roots and is not a copy of the scene's flag. RockChild is
    // selected in the scene but gets 0 because it has a parent. Bench is not selected but gets 1
    // because a selected item shows it.
    const std::int32_t rootMarks[] = {1, 0, 0, 1};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(file.meshDescs[i]->m_Name, names[i]);
        EXPECT_EQ(file.meshDescs[i]->m_Selected, rootMarks[i]) << i;
    }
    const MeshDesc& rock = *file.meshDescs[0];
    EXPECT_EQ(rock.m_ChildList, (std::vector<std::int32_t>{2, -1, -1}));
    EXPECT_EQ(rock.m_RenderPasses[0]->m_Textures, (std::array<std::int32_t, 4>{0, -1, -1, -1}));
    EXPECT_EQ(rock.m_PartList[0]->m_EmitterList[0]->m_EmitterDescription, 0);
    EXPECT_EQ(rock.m_PartList[0]->m_JointList[0]->m_TargetDescription, -1);
    EXPECT_EQ(rock.m_PartList[0]->m_JointList[0]->m_TargetItem, -1);
    EXPECT_EQ(file.meshDescs[1]->m_RenderPasses[0]->m_Textures[0], 2);
    EXPECT_EQ(file.meshDescs[2]->m_ParentIndex, 0);
    EXPECT_EQ(file.meshDescs[2]->m_RenderPasses[0]->m_Textures[0], 1);

    ASSERT_EQ(file.textures.size(), 3u);
    EXPECT_EQ(file.textures[0].entry->m_Path, L"Textures\\rock.tga");
    EXPECT_EQ(file.textures[2].entry->m_Path, L"Textures\\spark.tga");
    ASSERT_EQ(file.emitters.size(), 1u);
    EXPECT_EQ(file.emitters[0]->m_Name, L"Sparks");
    // The emitter's particle mesh was Spark, scene number 2, which is file number 1. Spark is in
    // the file only because of this link: it is neither selected nor a child.
    EXPECT_EQ(file.emitters[0]->m_ParticleMesh, 1);

    ASSERT_EQ(file.items.size(), 1u);
    EXPECT_EQ(file.items[0]->m_Name, L"Bench #1");
    EXPECT_EQ(file.items[0]->m_MeshDescIndex, 3);
    EXPECT_EQ(file.items[0]->m_Value244, 0);
    EXPECT_EQ(file.items[0]->m_Values, (std::vector<std::int32_t>{5, 6}));
    EXPECT_FALSE(file.hasStation);
    // Nineteen zero words end the file.
    ASSERT_GE(fileBytes.size(), 76u);
    EXPECT_EQ(std::vector<std::uint8_t>(fileBytes.end() - 76, fileBytes.end()), std::vector<std::uint8_t>(76, 0));
}

TEST_F(ObjectFileTest, TheCurrentRootDescriptionIsExportedAndAChildIsNot) {
    BuildExportScene();
    // Removes the two roots that BuildExportScene sets up, Bench through its item and Rock through
    // its flag. RockChild and its item stay selected, so the second case also shows that a
    // selected child alone doesn't start an export.
    scene->SetItemSelected(*scene->items[0], 0);
    scene->meshDescs[kRock]->m_Selected = 0;
    for (const auto& [current, exported] : {std::pair{kUnrelated, true}, std::pair{kRockChild, false}}) {
        scene->SetImageValue(SceneRecord::kCurrentMeshDescOffset, current);
        zeObjectExport selection(*scene);
        selection.CollectSelection();
        EXPECT_EQ(!selection.IsEmpty(), exported) << current;
        EXPECT_EQ(selection.RootMark(current), exported ? 1 : 0);
    }
}

TEST_F(ObjectFileTest, ChildrenInACircleAreCollectedOnce) {
    MeshDesc& a = AddDesc(L"A");
    MeshDesc& b = AddDesc(L"B");
    b.m_ParentIndex = 0;
    // A lists B and itself, and B lists A again. Without a check for descriptions already taken,
    // following the children would never end. The expected result is 0, 1, with only A as a root
    // since B has a parent.
    a.m_ChildList = {1, 0};
    b.m_ChildList = {0};
    zeObjectExport selection(*scene);
    selection.CollectSelection();
    EXPECT_EQ(selection.Meshes(), (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(selection.RootMark(0), 1);
    EXPECT_EQ(selection.RootMark(1), 0);
}

TEST_F(ObjectFileTest, NothingToExportWritesNoFile) {
    BuildExportScene();
    for (MeshDesc* desc : scene->meshDescs) desc->m_Selected = 0;
    scene->ClearItemSelection();
    // Saving returns 0 on success and 1 when nothing was chosen, so this outcome can be told apart
    // from a write failure.
    EXPECT_EQ(project->SaveObjectFile(L"Exports\\none.cvnscn", nullptr, 0, 0, 0), 1);
    EXPECT_FALSE(fs::exists(At(L"Exports\\none.cvnscn")));
    // The existing file must keep its three bytes, which means the check for an empty selection
    // has to come before the target is opened or replaced.
    Store(At(L"Exports\\old.cvnstn"), {1, 2, 3});
    EXPECT_EQ(project->SaveObjectFile(L"Exports\\old.cvnstn", nullptr, 1, 2, 3), 1);
    EXPECT_EQ(Contents(At(L"Exports\\old.cvnstn")), (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST_F(ObjectFileTest, StationPositionAndTrainBlockFollowTheNameAndTheSettings) {
    BuildExportScene();
    zeCoasterSettings train;
    train.m_RailColour = {1, 2, 3, 4};
    train.m_Car1Mesh = scene->meshDescs[kRock];
    train.m_Car2Mesh = scene->meshDescs[kUnrelated];  // not exported: none
    train.m_PathSettings.m_Width = 12.5f;
    train.m_PathSettings.m_PathObjects.resize(2);
    train.m_PathSettings.m_PathObjects[1].name = L"Lamp";
    struct Case {
        const wchar_t* path;
        bool withTrain;
        bool station;
    };
    // The cases show that the station is recognised by the name without regard to case, and also
    // when the mark is not at the end, as in gate.cvnstn.bak. The train block depends on whether
    // settings are passed.
    for (const Case& c : {Case{L"Exports\\a.cvnscn", false, false}, Case{L"Exports\\Gate.CvnStn", false, true},
                          Case{L"Exports\\gate.cvnstn.bak", false, true}, Case{L"Exports\\ride.cvntrn", true, false}}) {
        SCOPED_TRACE(std::string(c.path, c.path + std::wcslen(c.path)));
        ASSERT_EQ(project->SaveObjectFile(c.path, c.withTrain ? &train : nullptr, 1, 2, 3), 0);
        const ObjectFileContents file = Decode(c.path, c.withTrain);
        EXPECT_EQ(file.hasStation, c.station);
        EXPECT_EQ(file.station, c.station ? Vec3(1, 2, 3) : Vec3(0, 0, 0));
        EXPECT_EQ(file.hasTrainBlock, c.withTrain);
        // The optional blocks lie between the header and the emitter count. A station is three
        // four-byte floats, so 12 bytes. The train part is its fixed block, a four-byte count and
        // 544 bytes for each of the two path objects.
        const std::size_t blocks =
            (c.station ? 12 : 0) + (c.withTrain ? zeCoasterSettings::kTrainBlockSize + 4 + 2 * 544 : 0);
        std::int32_t emitterCount = 0;
        // Reading 1 at this offset shows that the blocks before it have exactly the computed size.
        // One byte more or less would make the count come out differently. The copy avoids reading
        // an integer from an address that may not be aligned.
        std::memcpy(&emitterCount, fileBytes.data() + kEmittersAt + blocks, 4);
        EXPECT_EQ(emitterCount, 1);
        if (!c.withTrain) continue;
        EXPECT_EQ(file.train.m_RailColour, (zeCoasterSettings::Colour{1, 2, 3, 4}));
        // Cars are stored as file numbers of descriptions: Rock is 0, while Unrelated is not in
        // the file and becomes -1.
        EXPECT_EQ(file.trainCars[0], 0);
        EXPECT_EQ(file.trainCars[1], -1);
        EXPECT_FLOAT_EQ(file.train.m_PathSettings.m_Width, 12.5f);
        ASSERT_EQ(file.train.m_PathSettings.m_PathObjects.size(), 2u);
        EXPECT_EQ(file.train.m_PathSettings.m_PathObjects[1].name, L"Lamp");
    }
}

TEST_F(ObjectFileTest, AFailedSaveLeavesTheSceneTheOldFileAndNoTemporaryFile) {
    BuildExportScene();
    const std::vector<std::uint8_t> before = Snapshot(*scene);
    Store(At(L"Exports\\rock.cvnscn"), {9, 9});
    FailingWrites failing(*files);
    // Calls the writer directly, because this is where a different file manager can be passed in.
    // The old two-byte file must survive, so the new content can't be written over it before the
    // write has succeeded.
    EXPECT_EQ(WriteObjectFile(failing, L"Exports\\rock.cvnscn", *scene, nullptr, {}), kLibraryFileFailed);
    EXPECT_EQ(Snapshot(*scene), before);
    EXPECT_EQ(Contents(At(L"Exports\\rock.cvnscn")), (std::vector<std::uint8_t>{9, 9}));

    // A target that is a folder with something in it: the rename fails.
    Store(At(L"Exports\\folder.cvnscn\\inside"), {1});
    EXPECT_EQ(project->SaveObjectFile(L"Exports\\folder.cvnscn", nullptr, 0, 0, 0),
              static_cast<int>(kLibraryFileFailed));
    EXPECT_EQ(Snapshot(*scene), before);
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(At(L"Exports"))) ++entries;
    // The two entries are the old rock.cvnscn and the folder. A temporary file left over from
    // either failed save would raise the count.
    EXPECT_EQ(entries, 2u);
}

// ---- Load ----

TEST_F(ObjectFileTest, LoadMergesThroughMapsAndPopulates) {
    BuildExportScene();
    ASSERT_EQ(project->SaveObjectFile(L"Exports\\rock.cvnscn", nullptr, 0, 0, 0), 0);

    auto target = MakeTarget();
    SceneRecord& into = *target->GetFirstScene();
    // One description, two textures and one emitter are put in first, so that file numbers and
    // scene numbers differ. File descriptions 0 to 3 land at 1 to 4, file textures 0 to 2 map to
    // 1, 2 and 3, and file emitter 0 becomes 1.
    MeshDesc* own = new MeshDesc();
    own->m_Name = L"Own";
    into.meshDescs.push_back(own);
    AddTexture(into, L"Textures\\Unused.tga");
    AddTexture(into, L"TEXTURES\\ROCK.TGA");  // the file's first texture, in another case
    AddEmitter(into, L"Smoke", -1);

    std::vector<MeshDesc*> added;
    std::vector<std::int32_t> flags;
    Vec3 station{9, 9, 9};
    // Loading returns 1 on success, the opposite of saving, which returns 0. The station starts at
    // 9, 9, 9 to show that a file without a station sets the output to zero and doesn't leave it
    // alone.
    ASSERT_EQ(target->LoadObjectFile(L"Exports\\rock.cvnscn", World(), 1, &added, &flags, nullptr, &station), 1);
    EXPECT_EQ(station, Vec3(0, 0, 0));

    ASSERT_EQ(into.GetMeshDescCount(), 5);
    ASSERT_EQ(added.size(), 4u);
    EXPECT_EQ(flags, (std::vector<std::int32_t>{1, 0, 0, 1}));
    MeshDesc& rock = *into.meshDescs[1];
    EXPECT_EQ(added[0], &rock);
    EXPECT_EQ(rock.m_Scene, &into);
    // The file has 2, -1, -1. Number 2 maps to 3, and -1 must stay -1 and not be shifted along
    // with the real numbers.
    EXPECT_EQ(rock.m_ChildList, (std::vector<std::int32_t>{3, -1, -1}));
    EXPECT_EQ(into.meshDescs[3]->m_ParentIndex, 1);
    // The texture with the same path is shared; the others are appended.
    ASSERT_EQ(into.textures.size(), 4u);
    EXPECT_EQ(rock.m_RenderPasses[0]->m_Textures, (std::array<std::int32_t, 4>{1, -1, -1, -1}));
    EXPECT_EQ(into.meshDescs[3]->m_RenderPasses[0]->m_Textures[0], 2);
    EXPECT_EQ(into.meshDescs[2]->m_RenderPasses[0]->m_Textures[0], 3);
    ASSERT_EQ(into.emitterDescriptions.size(), 2u);
    EXPECT_EQ(rock.m_PartList[0]->m_EmitterList[0]->m_EmitterDescription, 1);
    EXPECT_EQ(into.emitterDescriptions[1]->m_ParticleMesh, 2);
    ASSERT_EQ(into.items.size(), 1u);
    EXPECT_EQ(into.items[0]->m_MeshDescIndex, 4);
    // Built: the new descriptions' entities (the tree-less kinds) and the item's instance.
    EXPECT_NE(rock.m_Mesh, nullptr);
    EXPECT_NE(into.meshDescs[4]->m_Mesh, nullptr);
    // Only the descriptions that came with the file are built. The scene's own description was
    // never populated, and the load must not do that as a side effect.
    EXPECT_EQ(own->m_Mesh, nullptr);
    EXPECT_NE(into.items[0]->m_Objects->m_Instance, nullptr);

    // Without items only the records come.
    auto placement = MakeTarget();
    ASSERT_EQ(placement->LoadObjectFile(L"Exports\\rock.cvnscn", World(), 0, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(placement->GetFirstScene()->GetMeshDescCount(), 4);
    EXPECT_TRUE(placement->GetFirstScene()->items.empty());
}

TEST_F(ObjectFileTest, TexturesAreSharedPreferDdsAreFoundBesideTheFileAndPreviewed) {
    BuildExportScene();
    // The file exists when the save runs, and the option and the custom flag below make the export
    // embed its bytes. Its DDS version is written only after the save, so the change to the .dds
    // path has to come from the load.
    Write("Textures/child.tga", MakeTga(200));
    scene->textures[2]->m_Custom = 1;
    g_ExportOptions.bytes[1] = 1;
    ASSERT_EQ(project->SaveObjectFile(L"Exports\\rock.cvnscn", nullptr, 0, 0, 0), 0);
    Write("Textures/child.dds", MakeDds(4, 4));
    // The path in the file is Textures\spark.tga, which doesn't exist. The load has to find the
    // texture by its file name in the object file's folder, and it stores the path it found.
    Write("Exports/spark.tga", MakeTga(100));

    struct Previews {
        std::vector<std::wstring> fromFile, fromData;
        static int File(void* self, SceneTexture* t) {
            static_cast<Previews*>(self)->fromFile.push_back(t->m_Path);
            return 1;
        }
        static int Data(void* self, const EmbeddedTextureData* d) {
            EXPECT_GT(d->size, 0u);
            static_cast<Previews*>(self)->fromData.push_back(d->texture->m_Path);
            return 1;
        }
    } previews;
    g_TexturePreviewCallbacks.fromFile = {&previews, &Previews::File};
    g_TexturePreviewCallbacks.fromData = {&previews, &Previews::Data};

    auto target = MakeTarget();
    SceneRecord& into = *target->GetFirstScene();
    // This matches the file's rock texture except for case, so it is shared. That leaves three
    // textures and no preview of the rock texture in either list.
    AddTexture(into, L"textures\\ROCK.tga");
    ASSERT_EQ(target->LoadObjectFile(L"Exports\\rock.cvnscn", World(), 0, nullptr, nullptr, nullptr, nullptr), 1);
    ASSERT_EQ(into.textures.size(), 3u);
    EXPECT_EQ(into.textures[1]->m_Path, L"Textures\\child.dds");
    EXPECT_EQ(into.textures[2]->m_Path, L"Exports\\spark.tga");
    // Each new texture is previewed once: from the embedded bytes when the object file carries
    // them, otherwise from disk. The embedded case still reports the changed .dds path.
    EXPECT_EQ(previews.fromData, std::vector<std::wstring>{L"Textures\\child.dds"});
    EXPECT_EQ(previews.fromFile, std::vector<std::wstring>{L"Exports\\spark.tga"});
    EXPECT_NE(GetMaterialManager()->FindTexture(L"Exports\\spark.tga"), nullptr);
}

TEST_F(ObjectFileTest, NoPickMarkInAnyCaseAndTheTrainAndStationOutputs) {
    BuildExportScene();
    scene->meshDescs[kRock]->m_Name = L"Rock_GS1_a";
    zeCoasterSettings train;
    train.m_Car1Mesh = scene->meshDescs[kRock];
    train.m_Car3Mesh = scene->meshDescs[kBench];
    train.m_PathSettings.m_PathObjects.resize(3);
    ASSERT_EQ(project->SaveObjectFile(L"Exports\\ride.cvntrn", &train, 0, 0, 0), 0);
    ASSERT_EQ(project->SaveObjectFile(L"Exports\\gate.cvnstn", nullptr, 4, 5, 6), 0);

    auto target = MakeTarget();
    SceneRecord& into = *target->GetFirstScene();
    zeCoasterSettings loaded;
    // Starts with more path objects than the file has, so the expected 3 shows that the list is
    // replaced. Appending would give 10, and overwriting in place would leave 7.
    loaded.m_PathSettings.m_PathObjects.resize(7);
    ASSERT_EQ(target->LoadObjectFile(L"Exports\\ride.cvntrn", World(), 0, nullptr, nullptr, &loaded, nullptr), 1);
    // The load derives m_Hidden from the description's name: Rock_GS1_a gets 1 and Spark gets 0.
    // The target scene is empty here, so scene indices equal file numbers.
    EXPECT_EQ(into.meshDescs[0]->m_Hidden, 1);
    EXPECT_EQ(into.meshDescs[1]->m_Hidden, 0);
    EXPECT_EQ(loaded.m_Car1Mesh, into.meshDescs[0]);
    // The train was saved without a second car, which is stored as none and must come back as a
    // null pointer and not as the first description.
    EXPECT_EQ(loaded.m_Car2Mesh, nullptr);
    EXPECT_EQ(loaded.m_Car3Mesh, into.meshDescs[3]);
    EXPECT_EQ(loaded.m_PathSettings.m_PathObjects.size(), 3u);

    // A train file read without a settings record still skips its block.
    auto other = MakeTarget();
    // The file's name alone has to tell the load that a train block is there. If the block were
    // not skipped, its bytes would be read as the emitter count and the merge would fail or give
    // different numbers.
    EXPECT_EQ(other->LoadObjectFile(L"Exports\\ride.cvntrn", World(), 0, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(other->GetFirstScene()->GetMeshDescCount(), 4);

    Vec3 station{9, 9, 9};
    auto gate = MakeTarget();
    ASSERT_EQ(gate->LoadObjectFile(L"Exports\\gate.cvnstn", World(), 0, nullptr, nullptr, nullptr, &station), 1);
    EXPECT_EQ(station, Vec3(4, 5, 6));
}

TEST_F(ObjectFileTest, ReferencesOutsideTheFilesListsBecomeNone) {
    BuildExportScene();
    ASSERT_EQ(project->SaveObjectFile(L"Exports\\rock.cvnscn", nullptr, 0, 0, 0), 0);
    std::vector<std::uint8_t> bytes = Contents(At(L"Exports\\rock.cvnscn"));
    // The patched numbers are well-formed but lie outside the file's lists, which hold four
    // descriptions, one emitter and three textures. Such a reference is dropped and the load still
    // succeeds, unlike a bad count or length, which fails the whole load.
    PutI32(bytes, kFirstChildAt, 50);          // Rock's first child
    PutI32(bytes, kEmittersAt + 4 + 216, 99);  // the emitter's particle mesh
    // Rock's first texture: after its three children, no values and the pass count.
    PutI32(bytes, kFirstChildAt + 12 + 4 + 4 + 16, 7);
    Store(At(L"Exports\\patched.cvnscn"), bytes);

    auto target = MakeTarget();
    ASSERT_EQ(target->LoadObjectFile(L"Exports\\patched.cvnscn", World(), 1, nullptr, nullptr, nullptr, nullptr), 1);
    SceneRecord& into = *target->GetFirstScene();
    EXPECT_EQ(into.meshDescs[0]->m_ChildList[0], -1);
    EXPECT_EQ(into.meshDescs[0]->m_RenderPasses[0]->m_Textures[0], -1);
    EXPECT_EQ(into.emitterDescriptions[0]->m_ParticleMesh, -1);
}

TEST_F(ObjectFileTest, BadInputFailsAndLeavesTheSceneAsItWas) {
    BuildExportScene();
    ASSERT_EQ(project->SaveObjectFile(L"Exports\\rock.cvnscn", nullptr, 0, 0, 0), 0);
    const std::vector<std::uint8_t> good = Contents(At(L"Exports\\rock.cvnscn"));
    // Leaves off the nineteen zero words, so offsets near the last item can be counted back from
    // here.
    const std::size_t itemsEnd = good.size() - 76;
    struct Case {
        const char* what;
        std::size_t cut;  // the file ends here (0: whole)
        std::size_t at;
        std::int32_t value;
    };
    // The cut is stored as one more than the wanted size, so that 0 can mean no cut: the value 1
    // gives an empty file and 1000 leaves 999 bytes. An offset of 0 likewise means that nothing is
    // patched. The item count is found by stepping back over the only item, which is its image, a
    // four-byte value count and two values, and then over the count itself.
    const Case cases[] = {
        {"empty", 1, 0, 0},
        {"in the header", 1000, 0, 0},
        {"preview length beyond the file", 0, 4 + 2564, 1 << 20},
        {"negative preview length", 0, 4 + 2564, -1},
        {"negative emitter count", 0, kEmittersAt, -1},
        {"emitters beyond the file", 0, kEmittersAt, 1 << 24},
        {"in an emitter", kEmittersAt + 100, 0, 0},
        {"negative texture count", 0, kTexturesAt, -2},
        {"embedded length beyond the file", 0, kTexturesAt + 4 + SceneTexture::kStoredSize, 1 << 28},
        {"negative embedded length", 0, kTexturesAt + 4 + SceneTexture::kStoredSize, -3},
        {"negative description count", 0, kMeshesAt, -1},
        {"descriptions beyond the file", 0, kMeshesAt, 1000},
        {"in a description", kMeshesAt + 500, 0, 0},
        {"negative child count", 0, kFirstChildAt - 4, -1},
        {"a description that is its own child", 0, kFirstChildAt, 0},
        {"negative item count", 0, itemsEnd - (SceneItem::kImageSize + 4 + 8) - 4, -1},
        {"in the last item's values", itemsEnd - 2, 0, 0},
    };
    auto target = MakeTarget();
    SceneRecord& into = *target->GetFirstScene();
    // The scene already holds a Rock and the rock texture, so a load that started merging before
    // it had checked the whole file would meet a conflict and leave a trace in the snapshot.
    MeshDesc* own = new MeshDesc();
    own->m_Name = L"Rock";
    into.meshDescs.push_back(own);
    AddTexture(into, L"Textures\\rock.tga");
    const std::vector<std::uint8_t> before = Snapshot(into);
    // The count of created materials catches what the snapshot can't see: engine objects made for
    // a file that is rejected later.
    const int materials = StandInMaterial::s_Created;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> bytes = good;
        if (c.cut) bytes.resize(c.cut - 1);
        if (c.at) PutI32(bytes, c.at, c.value);
        Store(At(L"Exports\\bad.cvnscn"), bytes);
        Vec3 station{9, 9, 9};
        EXPECT_EQ(target->LoadObjectFile(L"Exports\\bad.cvnscn", World(), 1, nullptr, nullptr, nullptr, &station), 0);
        EXPECT_EQ(Snapshot(into), before);
        EXPECT_EQ(into.GetMeshDescCount(), 1);
        EXPECT_EQ(StandInMaterial::s_Created, materials);
        // The output is set to zero on failure too, so a caller never goes on with a stale
        // position.
        EXPECT_EQ(station, Vec3(0, 0, 0));
        EXPECT_FALSE(Errors().empty());
        // Clearing the messages after each case makes every case report its own error. Without
        // this, the first message would satisfy the check for all the later ones.
        sink.Clear();
    }
    EXPECT_EQ(target->LoadObjectFile(L"Exports\\missing.cvnscn", World(), 1, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(Snapshot(into), before);
}

// ---- Name conflicts ----

TEST_F(ObjectFileTest, NameConflictChoicesForDescriptionsAndEmitters) {
    BuildExportScene();
    // The file's names differ from the scene's only in case, so the cases also show that a
    // conflict is found without regard to case. The result then shows whose spelling was kept.
    scene->meshDescs[kRock]->m_Name = L"ROCK";
    scene->emitterDescriptions[1]->m_Name = L"SPARKS";
    ASSERT_EQ(project->SaveObjectFile(L"Exports\\rock.cvnscn", nullptr, 0, 0, 0), 0);

    constexpr std::int32_t kMeshes = 0, kEmitters = 2;
    struct Case {
        std::int32_t kind;
        std::int32_t choice;
        const wchar_t* typed;
        bool appended;        // the file's record was added to the scene
        const wchar_t* name;  // of the record the file's references lead to; "#" stands for the number
        bool fileContents;    // that record holds the file's values
    };
    // Choice 0 adds the record under a numbered name, 1 puts the file's contents into the existing
    // record, 2 keeps the existing record and drops the file's, and 3 adds the record under the
    // typed name. In each case the file's references must lead to the record that results.
    const Case cases[] = {
        {kMeshes, 0, L"", true, L"ROCK #", true},     {kMeshes, 1, L"", false, L"ROCK", true},
        {kMeshes, 2, L"", false, L"Rock", false},     {kMeshes, 3, L"Boulder", true, L"Boulder", true},
        {kEmitters, 0, L"", true, L"SPARKS #", true}, {kEmitters, 1, L"", false, L"SPARKS", true},
        {kEmitters, 2, L"", false, L"Sparks", false}, {kEmitters, 3, L"Embers", true, L"Embers", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " choice " << c.choice);
        ConflictScript script;
        // Only the kind under test is scripted. The other kind also conflicts and gets the default
        // choice 0, so in the emitter cases the file's Rock is appended and sits at index 1.
        script.answers[static_cast<std::size_t>(c.kind)] = {c.choice, 0, L"", c.typed};
        auto target = MakeTarget(&script);
        SceneRecord& into = *target->GetFirstScene();
        MeshDesc& existing = *into.meshDescs.emplace_back(new MeshDesc());
        existing.m_Name = L"Rock";
        existing.AddPart().m_FilePath = L"Old.stm";
        EmitterDescriptionRecord& sparks = AddEmitter(into, L"Sparks", -1);
        sparks.m_MaxParticles = 5;
        // The rename counters run on between loads and tests, so the expected number can't be a
        // constant. The load will use one more than the value returned here, and it has to be read
        // before the load.
        const std::int32_t number = (c.kind == kMeshes ? NextMeshRenameNumber() : NextEmitterRenameNumber()) + 1;

        ASSERT_EQ(target->LoadObjectFile(L"Exports\\rock.cvnscn", World(), 1, nullptr, nullptr, nullptr, nullptr), 1);
        EXPECT_EQ(script.asked[static_cast<std::size_t>(c.kind)], 1);
        std::wstring name = c.name;
        if (const auto hash = name.find(L'#'); hash != std::wstring::npos)
            name.replace(hash, 1, std::to_wstring(number));
        if (c.kind == kMeshes) {
            // The scene has one description and the file four, which gives 5 when the file's Rock
            // is added and 4 when it is merged with, or dropped for, the existing one.
            EXPECT_EQ(into.GetMeshDescCount(), c.appended ? 5 : 4);
            // The file's RockChild has the file's Rock as its parent.
            const auto child = std::find_if(into.meshDescs.begin(), into.meshDescs.end(),
                                            [](const MeshDesc* d) { return d->m_Name == L"RockChild"; });
            ASSERT_NE(child, into.meshDescs.end());
            const MeshDesc& shown = *into.meshDescs[static_cast<std::size_t>((*child)->m_ParentIndex)];
            EXPECT_EQ(shown.m_Name, name);
            EXPECT_EQ(shown.m_PartList[0]->m_FilePath == L"Old.stm", !c.fileContents);
            // Compares addresses and not contents: choice 1 must reuse the same object, so
            // pointers held elsewhere stay valid while the values change.
            EXPECT_EQ(&shown == &existing, !c.appended);
        } else {
            EXPECT_EQ(into.emitterDescriptions.size(), c.appended ? 2u : 1u);
            const std::int32_t index = into.meshDescs[1]->m_PartList[0]->m_EmitterList[0]->m_EmitterDescription;
            const EmitterDescriptionRecord& used = *into.emitterDescriptions[static_cast<std::size_t>(index)];
            EXPECT_EQ(used.m_Name, name);
            // The file's emitter has 77 particles and the scene's has 5, so the number tells whose
            // values the record holds, whatever its name.
            EXPECT_EQ(used.m_MaxParticles, c.fileContents ? 77 : 5);
            EXPECT_EQ(&used == &sparks, !c.appended);
        }
    }
}

TEST_F(ObjectFileTest, DeleteExistingReleasesTheOldEngineObjectsAndTakesItsPlace) {
    BuildExportScene();
    ASSERT_EQ(project->SaveObjectFile(L"Exports\\rock.cvnscn", nullptr, 0, 0, 0), 0);
    ConflictScript script;
    script.answers[0] = {1, 0, L"", L""};
    auto target = MakeTarget(&script);
    SceneRecord& into = *target->GetFirstScene();
    MeshDesc& old = *into.meshDescs.emplace_back(new MeshDesc());
    old.m_Name = L"ROCK";
    old.m_Scene = &into;
    old.AddPart().m_FilePath = L"Old.stm";
    SceneItem& placed = *into.items.emplace_back(new SceneItem());
    placed.m_Name = L"Old Rock #1";
    placed.m_Kind = SceneItem::kPlaced;
    placed.m_Scale = {1, 1, 1};
    // The old description and an item that shows it get their engine objects before the load.
    // Without them there would be nothing to release and no instance to move to the new mesh.
    ASSERT_EQ(target->PopulateScenery(nullptr, &into, &old, 0), 1);
    ASSERT_NE(old.m_Mesh, nullptr);
    ASSERT_NE(target->PopulateThemeScenery(world, &old, &placed, &into, nullptr, placed.m_Objects.get(), nullptr, 0, 0,
                                           nullptr, nullptr, 0),
              nullptr);

    ASSERT_EQ(target->LoadObjectFile(L"Exports\\rock.cvnscn", World(), 0, nullptr, nullptr, nullptr, nullptr), 1);
    // The file's Rock takes over slot 0 and the other three are appended, so the count is 4.
    // RockChild, file number 2, ends up at index 2 with parent 0.
    ASSERT_EQ(into.GetMeshDescCount(), 4);
    EXPECT_EQ(into.meshDescs[0], &old);
    EXPECT_EQ(old.m_Name, L"Rock");
    EXPECT_EQ(old.m_PartList[0]->m_FilePath, L"Rock_0.stm");
    // The old mesh was registered as ROCK and the new one as Rock. The old name must be gone from
    // the mesh manager, which shows that the old object was released and not just replaced in the
    // description.
    EXPECT_EQ(GetMeshManager()->FindStaticMesh(L"ROCK"), nullptr);
    ASSERT_NE(old.m_Mesh, nullptr);
    EXPECT_EQ(dynamic_cast<zeIEntity*>(GetMeshManager()->FindStaticMesh(L"Rock")), old.m_Mesh);
    // The file's children refer to it where it stands; the item that showed the old one shows the new.
    EXPECT_EQ(into.meshDescs[2]->m_ParentIndex, 0);
    EXPECT_EQ(placed.m_Objects->m_Entity, old.m_Mesh);
    // The item must be listed exactly once. A stale entry left from before the replacement, or a
    // second registration, would make the vectors differ.
    EXPECT_EQ(old.m_InstanceObjects, std::vector<zeInstanceObjects*>{placed.m_Objects.get()});
}

TEST_F(ObjectFileTest, RepeatForAllConflictsLastsOneLoad) {
    BuildExportScene();
    ASSERT_EQ(project->SaveObjectFile(L"Exports\\rock.cvnscn", nullptr, 0, 0, 0), 0);
    ConflictScript script;
    // Choice 2 keeps the existing records, and the 1 after it asks to repeat the answer. The three
    // conflicts below therefore lead to a single question.
    script.answers[0] = {2, 1, L"", L""};
    auto target = MakeTarget(&script);
    SceneRecord& into = *target->GetFirstScene();
    for (const wchar_t* name : {L"rock", L"spark", L"bench"})
        into.meshDescs.emplace_back(new MeshDesc())->m_Name = name;
    ASSERT_EQ(target->LoadObjectFile(L"Exports\\rock.cvnscn", World(), 0, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(script.asked[0], 1);
    EXPECT_EQ(into.GetMeshDescCount(), 4);  // only RockChild was new
    ASSERT_EQ(target->LoadObjectFile(L"Exports\\rock.cvnscn", World(), 0, nullptr, nullptr, nullptr, nullptr), 1);
    // In the second load all four names conflict and the total rises only from 1 to 2. The repeat
    // holds within that load again, but it wasn't carried over from the first.
    EXPECT_EQ(script.asked[0], 2);
}

TEST_F(ObjectFileTest, AutoRenameCountsOnAndCutsTheBaseToFit) {
    BuildExportScene();
    // At 49 characters the name has no room for a suffix, so renaming has to shorten the base. The
    // target has no script, which makes automatic renaming the answer to both conflicts.
    const std::wstring longName(49, L'x');
    scene->meshDescs[kBench]->m_Name = longName;
    ASSERT_EQ(project->SaveObjectFile(L"Exports\\rock.cvnscn", nullptr, 0, 0, 0), 0);
    auto target = MakeTarget();
    SceneRecord& into = *target->GetFirstScene();
    for (const std::wstring& name : {std::wstring(L"Rock"), longName})
        into.meshDescs.emplace_back(new MeshDesc())->m_Name = name;
    const std::int32_t first = NextMeshRenameNumber() + 1;
    ASSERT_EQ(target->LoadObjectFile(L"Exports\\rock.cvnscn", World(), 0, nullptr, nullptr, nullptr, nullptr), 1);
    ASSERT_EQ(into.GetMeshDescCount(), 6);
    EXPECT_EQ(into.meshDescs[2]->m_Name, L"Rock " + std::to_wstring(first));
    const std::wstring second = L" " + std::to_wstring(first + 1);
    // The suffix is a space and the number, and the base is cut so that the whole stays at 49
    // characters. With number 13 the suffix has 3 characters and 46 of the base remain. Rock is
    // renamed first, so this name gets the next number.
    EXPECT_EQ(into.meshDescs[5]->m_Name, longName.substr(0, 49 - second.size()) + second);
}

// ---- Round trips ----

TEST_F(ObjectFileTest, SaveLoadSaveGivesTheSameBytes) {
    BuildExportScene();
    // Puts something other than zeros into the header, so that a header lost on the way would show
    // in the byte comparison.
    g_ExportHeader.name[0] = u'R';
    g_ExportHeader.description[3] = u'D';
    zeCoasterSettings train;
    train.m_Car1Mesh = scene->meshDescs[kRock];
    train.m_TieColour = {9, 8, 7, 6};
    train.m_PathSettings.m_PathObjects.resize(1);
    struct Case {
        const wchar_t* first;
        const wchar_t* second;
        bool withTrain;
    };
    for (const Case& c : {Case{L"Exports\\a.cvnscn", L"Exports\\b.cvnscn", false},
                          Case{L"Exports\\a.cvnstn", L"Exports\\b.cvnstn", false},
                          Case{L"Exports\\a.cvntrn", L"Exports\\b.cvntrn", true}}) {
        SCOPED_TRACE(std::string(c.first, c.first + std::wcslen(c.first)));
        ASSERT_EQ(project->SaveObjectFile(c.first, c.withTrain ? &train : nullptr, 1.5f, 2.5f, 3.5f), 0);
        // The target is empty, so the records get the same numbers as in the file. In a scene with
        // records of its own they would be shifted.
        auto again = MakeTarget();
        zeCoasterSettings loaded;
        Vec3 station;
        ASSERT_EQ(
            again->LoadObjectFile(c.first, World(), 1, nullptr, nullptr, c.withTrain ? &loaded : nullptr, &station), 1);
        // The second save picks its records by selection again, so equal bytes also need the load
        // to leave the same records chosen. The cars in the loaded settings point into this
        // project's scene, so they must be saved from this project and not from the first.
        ASSERT_EQ(again->SaveObjectFile(c.second, c.withTrain ? &loaded : nullptr, station.x, station.y, station.z), 0);
        EXPECT_EQ(Contents(At(c.second)), Contents(At(c.first)));
    }
}

}  // namespace
}  // namespace Zelta::testing::scenery
