// Importing mesh lists and instance files into the started editor game, with the real managers
// and the off-screen device: the records, the engine objects they make, refused files that leave
// the scene as it was, and a list drawn where its objects stand. The fixtures live in a temporary
// start folder that shows the sample data beside "Mesh Lists" and "Instances" of its own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Instance.h"
#include "engine/core/MathHelpers.h"
#include "engine/project/InstanceObjects.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/MeshPart.h"
#include "engine/project/MaterialDescriptionRecord.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "engine/project/SceneTexture.h"
#include "game/bridge/EditorGlobals.h"
#include "game/builder/MeshFileImport.h"
#include "game/builder/SceneObjectLifecycle.h"
#include "game/builder/SceneRecordBuilders.h"
#include "game/builder/SceneryBuilder.h"
#include "game/builder/ShaderPresetTable.h"
#include "sys/gfx/TextureLoader.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/Path.h"
#include "sys/os/Random.h"
#include "sys/os/StartFolder.h"
#include "sys/os/Text.h"
#include "tests/game/EditorSpies.h"
#include "tests/game/EditorWorldFixture.h"
#include "tests/game/ProbeFrame.h"
#include "tests/game/ServiceSpies.h"

namespace {

namespace fs = std::filesystem;
using Zelta::Vec3;

// Turns the degrees written in the files into the radians that items hold.
constexpr float kRad = Zelta::kDegreesToRadians;

// Fixture that gives each test a start folder of its own. It installs the builder and the editor
// spy, records the textures announced through g_TextureAddedCallback, and clears the sink last, so
// that a test sees just the messages of its own imports.
class MeshFileImportWorld : public gametest::EditorWorldTest {
protected:
    void SetUp() override {
        EditorWorldTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_NE(Scene(), nullptr);
        builder = std::make_unique<zeSceneryBuilder>();
        // The spy keeps a plain pointer to the builder, which is why TearDown takes the service
        // away before it destroys the builder.
        editor.builderTools = builder.get();
        service = std::make_unique<spies::ScopedService<zeIEditorServices>>(&editor);

        // Made absolute before the working folder moves. The links below also need it, since a
        // relative link target is resolved from the folder that holds the link.
        data = fs::absolute(std::getenv("ZELTA_DATA_DIR"));
        // The process id and the test name keep tests that run side by side out of each other's
        // folder.
        start = fs::temp_directory_path() / ("zelta_mesh_files_" + std::to_string(getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(start);
        fs::create_directories(start);
        for (const fs::directory_entry& entry : fs::directory_iterator(data)) {
            const std::string name = entry.path().filename().string();
            // The sample folders are linked, not copied. The two left out are made fresh below, so
            // the files written there by the tests do not land in the sample data.
            if (name != "Mesh Lists" && name != "Instances") fs::create_directory_symlink(entry.path(), start / name);
        }
        MakeSet(start / "Mesh Lists");
        fs::create_directories(start / "Instances");
        // Remembered before it is replaced, so that TearDown can put it back.
        previousStart = sys::os::StartFolder();
        sys::os::SetStartFolder(start);
        std::error_code ec;
        fs::current_path(start, ec);
        ASSERT_FALSE(ec);
        // Notes the index of each added texture, in the order of the calls. The lambda holds this
        // fixture, so it has to be taken out again before the fixture dies.
        g_TextureAddedCallback = [this](Zelta::SceneRecord&, std::int32_t index) { thumbnails.push_back(index); };
        sink.Clear();
    }
    void TearDown() override {
        // The order matters: the callback goes first because it points into this fixture, then the
        // service before the builder it refers to, then the game. The temporary folder is removed
        // last, once the game that ran from it is down.
        g_TextureAddedCallback = nullptr;
        service.reset();
        builder.reset();
        EditorWorldTest::TearDown();
        // Still empty if SetUp returned early, in which case the start folder was not changed.
        if (!previousStart.empty()) sys::os::SetStartFolder(previousStart);
        std::error_code ec;
        // remove_all deletes links without following them, so the sample data behind them stays.
        // The error code form keeps a failed clean-up from throwing out of TearDown.
        if (!start.empty()) fs::remove_all(start, ec);
    }
    // Looked up anew on each call; null when there is no scene table.
    Zelta::SceneRecord* Scene() const {
        return Zelta::g_SceneTable ? Zelta::g_SceneTable->scenes[Zelta::g_SceneTable->current] : nullptr;
    }
    // A folder of exported models and textures: three boxes and three textures.
    void MakeSet(const fs::path& folder) {
        fs::create_directories(folder / "Models");
        fs::create_directories(folder / "Textures");
        // The three models are copies of one box, and the textures below are copies of one white
        // picture, so the names alone tell them apart. copy_file throws when the target exists, so
        // the folder has to be fresh.
        for (const char* model : {"rock.x", "palm.x", "hut.x"})
            fs::copy_file(data / "Models" / "default.x", folder / "Models" / model);
        for (const char* texture : {"rock.tga", "palm.tga", "palm_n.tga"})
            fs::copy_file(data / "Textures" / "white.tga", folder / "Textures" / texture);
    }
    static void Put(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk when Put returns. Binary mode keeps the line breaks exactly as the test wrote them.
        std::ofstream(file, std::ios::binary) << text;
    }
    static std::wstring W(const fs::path& path) { return sys::os::PathToWide(path); }
    // Counts by file name alone: the folder and the case of the stored path do not matter, so
    // ROCK.tga in another folder would count as rock.tga. The argument itself is not lowered and
    // has to be given in lower case.
    std::int32_t TexturesNamed(const std::wstring& file) const {
        std::int32_t n = 0;
        for (const Zelta::SceneTexture* t : Scene()->textures)
            if (t && sys::os::AsciiLower(sys::os::FileNamePart(t->m_Path)) == file) ++n;
        return n;
    }

    std::unique_ptr<zeSceneryBuilder> builder;
    spies::EditorServicesSpy editor;
    // Declared after the spy it points to, so it is destroyed before it.
    std::unique_ptr<spies::ScopedService<zeIEditorServices>> service;
    fs::path data, start, previousStart;
    std::vector<std::int32_t> thumbnails;
};

// Three records, the last without a line break; two name rock.tga from different folders.
const std::string kThreeRecords =
    "Rock Exports\\Models\\rock.x Exports\\Textures\\rock.tga UNDEFINED 10 0 -5 10 20 30\n"
    "Palm palm.x A\\Textures\\palm.tga palm_n.tga -20 0 15 0 90 0\n"
    "Hut C:\\Art\\hut.x B\\Textures\\ROCK.tga UNDEFINED 0 0 40 0 0 0";

// Compares within 1e-6, for rotations that went from degrees to radians and may differ in the last
// digits; positions and scales are compared exactly.
void ExpectNear(const Vec3& a, const Vec3& b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-6) << what;
    EXPECT_NEAR(a.y, b.y, 1e-6) << what;
    EXPECT_NEAR(a.z, b.z, 1e-6) << what;
}

TEST_F(MeshFileImportWorld, ThreeRecordsGiveThreeDescriptionsAndItems) {
    Zelta::SceneRecord& scene = *Scene();
    Put(start / "Mesh Lists" / "set.ml", kThreeRecords);
    // The started scene may already hold descriptions, items and textures, so the checks below
    // count from these sizes and not from zero.
    const std::int32_t descs = scene.GetMeshDescCount(), items = scene.GetItemCount();
    const std::size_t textures = scene.textures.size();
    // UNDEFINED as the normal map stands for blank_normal.tga. If the scene already has that
    // texture, the import adds three textures, otherwise four.
    const bool hadBlank = TexturesNamed(L"blank_normal.tga") > 0;

    const MeshFileImportResult result = ImportMeshList(W(start / "Mesh Lists" / "set.ml"), false);
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.message.empty());
    EXPECT_EQ(result.descriptions, 3);
    EXPECT_EQ(result.items, 3);
    ASSERT_EQ(scene.GetMeshDescCount(), descs + 3);
    ASSERT_EQ(scene.GetItemCount(), items + 3);

    // rock.tga once for two folders, palm.tga, palm_n.tga, and blank_normal.tga once if new; one
    // thumbnail for each texture added.
    EXPECT_EQ(TexturesNamed(L"rock.tga"), 1);
    EXPECT_EQ(TexturesNamed(L"blank_normal.tga"), 1);
    EXPECT_EQ(scene.textures.size(), textures + (hadBlank ? 3 : 4));
    std::vector<std::int32_t> added;
    // The new textures sit at the end of the list, so the callback should have reported their
    // indices in rising order, once each.
    for (std::size_t t = textures; t < scene.textures.size(); ++t) added.push_back(static_cast<std::int32_t>(t));
    EXPECT_EQ(thumbnails, added);

    const wchar_t* names[] = {L"Rock", L"Palm", L"Hut"};
    // Of the path in the record just the file name is kept and looked for in the Models folder
    // beside the list: both Exports\Models\rock.x and C:\Art\hut.x end up under Mesh Lists\Models.
    const wchar_t* models[] = {L"Mesh Lists\\Models\\rock.x", L"Mesh Lists\\Models\\palm.x",
                               L"Mesh Lists\\Models\\hut.x"};
    const Vec3 positions[] = {{10, 0, -5}, {-20, 0, 15}, {0, 0, 40}};
    const Vec3 angles[] = {{10, 20, 30}, {0, 90, 0}, {0, 0, 0}};
    for (std::int32_t k = 0; k < 3; ++k) {
        const Zelta::MeshDesc& desc = *scene.meshDescs[static_cast<std::size_t>(descs + k)];
        const Zelta::SceneItem& item = *scene.items[static_cast<std::size_t>(items + k)];
        const std::string what = "record " + std::to_string(k);
        EXPECT_EQ(desc.m_Name, names[k]) << what;
        ASSERT_EQ(desc.GetPartCount(), 1) << what;
        EXPECT_EQ(desc.m_PartList[0]->m_FilePath, models[k]) << what;
        EXPECT_EQ(desc.m_PartList[0]->m_Rotation, angles[k]) << what;
        EXPECT_NE(desc.m_Mesh, nullptr) << what;
        ASSERT_NE(desc.FirstPass(), nullptr) << what;
        // Slot 0 holds the diffuse texture and slot 1 the normal map, both as indices into the
        // scene's textures. The checks for a negative index come before the cast to size_t, which
        // would turn -1 into a huge index.
        const std::int32_t diffuse = desc.FirstPass()->m_Textures[0], normal = desc.FirstPass()->m_Textures[1];
        ASSERT_GE(diffuse, 0) << what;
        ASSERT_GE(normal, 0) << what;
        // The third record writes ROCK.tga, yet the name found is rock.tga: it shares the entry
        // made by the first record, and that entry keeps its own spelling.
        EXPECT_EQ(sys::os::FileNamePart(scene.textures[static_cast<std::size_t>(diffuse)]->m_Path),
                  k == 1 ? L"palm.tga" : L"rock.tga")
            << what;
        EXPECT_EQ(sys::os::FileNamePart(scene.textures[static_cast<std::size_t>(normal)]->m_Path),
                  k == 1 ? L"palm_n.tga" : L"blank_normal.tga")
            << what;
        // The number in the name is the item's index in the scene, not its place in the list: with
        // 7 items there before, the second record becomes "Palm #8".
        EXPECT_EQ(item.m_Name, std::wstring(names[k]) + L" #" + std::to_wstring(items + k)) << what;
        EXPECT_EQ(item.m_MeshDescIndex, descs + k) << what;
        EXPECT_EQ(item.m_MeshDescId, desc.m_Id) << what;
        EXPECT_EQ(item.m_Position, positions[k]) << what;
        EXPECT_EQ(item.m_Scale, Vec3(1, 1, 1)) << what;
        // The first two angles change places and the second changes sign: 10 20 30 degrees becomes
        // (-20, 10, 30), and 0 90 0 becomes (-90, 0, 0), before the turn to radians. The part
        // keeps the angles as written.
        ExpectNear(item.m_Rotation, Vec3(-angles[k].y * kRad, angles[k].x * kRad, angles[k].z * kRad), what);
        EXPECT_EQ(item.m_Kind, Zelta::SceneItem::kPlaced) << what;
        // The three new items are marked selected together, while selectedItem and the current
        // description below name just the last of them.
        EXPECT_EQ(item.Selected(), 1) << what;
        EXPECT_EQ(item.m_LinkId, -1) << what;
        EXPECT_TRUE(item.m_Values.empty()) << what;
        ASSERT_NE(item.m_Objects->m_Instance, nullptr) << what;
        EXPECT_EQ(item.m_Objects->m_Instance->GetPosition(), positions[k]) << what;
    }
    EXPECT_EQ(scene.selectedItem, items + 2);
    EXPECT_EQ(scene.GetCurrentMeshDesc(), descs + 2);
    EXPECT_TRUE(sink.Texts().empty()) << ::testing::PrintToString(sink.Texts());
}

// With Ctrl the records after the first are parts of the first description: one item, at the
// first record's position, turned by (-20, 10, 30) degrees for angles 10 20 30.
TEST_F(MeshFileImportWorld, CtrlMakesOneDescriptionWithAPartPerRecord) {
    Zelta::SceneRecord& scene = *Scene();
    Put(start / "Mesh Lists" / "set.ml", kThreeRecords);
    const std::int32_t descs = scene.GetMeshDescCount(), items = scene.GetItemCount();

    const MeshFileImportResult result = ImportMeshList(W(start / "Mesh Lists" / "set.ml"), true);
    EXPECT_TRUE(result.ok);
    ASSERT_EQ(scene.GetMeshDescCount(), descs + 1);
    ASSERT_EQ(scene.GetItemCount(), items + 1);
    const Zelta::MeshDesc& desc = *scene.meshDescs.back();
    EXPECT_EQ(desc.m_Name, L"Rock");
    ASSERT_EQ(desc.GetPartCount(), 3);
    const wchar_t* models[] = {L"Mesh Lists\\Models\\rock.x", L"Mesh Lists\\Models\\palm.x",
                               L"Mesh Lists\\Models\\hut.x"};
    const Vec3 angles[] = {{10, 20, 30}, {0, 90, 0}, {0, 0, 0}};
    // The parts keep the file and angles of their own records, so the second and third records
    // still count here, though their names and positions are not used for the item.
    for (std::size_t p = 0; p < 3; ++p) {
        EXPECT_EQ(desc.m_PartList[p]->m_FilePath, models[p]) << p;
        EXPECT_EQ(desc.m_PartList[p]->m_Rotation, angles[p]) << p;
    }
    EXPECT_NE(desc.m_Mesh, nullptr);
    const Zelta::SceneItem& item = *scene.items.back();
    EXPECT_EQ(item.m_Name, L"Rock #" + std::to_wstring(items));
    EXPECT_EQ(item.m_Position, Vec3(10, 0, -5));
    ExpectNear(item.m_Rotation, Vec3(-20 * kRad, 10 * kRad, 30 * kRad), "item");
    EXPECT_NE(item.m_Objects->m_Instance, nullptr);
    // Only the first record's textures are looked up.
    EXPECT_EQ(TexturesNamed(L"palm.tga"), 0);
    EXPECT_TRUE(sink.Texts().empty()) << ::testing::PrintToString(sink.Texts());
}

// A list chosen outside the start folder builds its paths from its own folder, as it stands.
TEST_F(MeshFileImportWorld, AListElsewhereUsesItsOwnFolder) {
    // A sibling of the start folder whose path begins with the same characters, so a bare
    // comparison of text prefixes would wrongly take it for a folder inside.
    const fs::path elsewhere = start.string() + "_elsewhere";
    // Leftovers of a broken run have to go first, because MakeSet's copy_file throws on a file
    // that exists.
    fs::remove_all(elsewhere);
    MakeSet(elsewhere);
    Put(elsewhere / "set.ml", "Rock rock.x rock.tga UNDEFINED 1 2 3 0 0 0\n");
    const MeshFileImportResult result = ImportMeshList(W(elsewhere / "set.ml"), false);
    EXPECT_TRUE(result.ok);
    const Zelta::MeshDesc& desc = *Scene()->meshDescs.back();
    // The list's folder stays in front in full, joined with a slash, while the part after Models
    // has a backslash; the mesh check below shows that such a mixed path still loads.
    EXPECT_EQ(desc.m_PartList[0]->m_FilePath, W(elsewhere) + L"/Models\\rock.x");
    EXPECT_NE(desc.m_Mesh, nullptr);
    EXPECT_NE(Scene()->items.back()->m_Objects->m_Instance, nullptr);
    EXPECT_TRUE(sink.Texts().empty()) << ::testing::PrintToString(sink.Texts());
    // TearDown removes just the start folder, so this sibling is deleted here.
    fs::remove_all(elsewhere);
}

// A refused file is named with its line and changes nothing, not even the selection; a file that
// cannot be opened is ignored without a word.
TEST_F(MeshFileImportWorld, RefusedFilesLeaveTheSceneAsItWas) {
    Zelta::SceneRecord& scene = *Scene();
    Put(start / "Mesh Lists" / "set.ml", kThreeRecords);
    // A good import first, so that there are new items, textures and a selection that a refused
    // file could disturb.
    ASSERT_TRUE(ImportMeshList(W(start / "Mesh Lists" / "set.ml"), false).ok);
    const std::int32_t descs = scene.GetMeshDescCount(), items = scene.GetItemCount(), selected = scene.selectedItem,
                       current = scene.GetCurrentMeshDesc();
    const std::size_t textures = scene.textures.size(), thumbs = thumbnails.size();
    struct Case {
        const char* file;
        std::string text;
        bool instances;
        std::wstring line;
    } cases[] = {
        {"bad.ml", kThreeRecords + "\nTree tree.x new.tga UNDEFINED 1 2 three 0 0 0\n", false, L", line 4:"},
        {"short.ml", kThreeRecords + "\nTree tree.x new.tga UNDEFINED 1 2 3 0 0\n", false, L", line 4:"},
        {"long.ml", "Tree tree.x " + std::string(260, 't') + ".tga UNDEFINED 1 2 3 0 0 0\n", false, L", line 1:"},
        {"bad.mi", "0 0 0 360 360 0 1 1 1\n0 0 0 360 360 0 1 1 huge\n", true, L", line 2:"},
        {"short.mi", "0 0 0 360 360 0 1 1 1\n0 0 0\n", true, L", line 2:"},
    };
    for (const Case& c : cases) {
        const fs::path file = start / (c.instances ? "Instances" : "Mesh Lists") / c.file;
        Put(file, c.text);
        // Emptied for each file, so that the comparison below sees the messages of this import
        // alone.
        sink.Clear();
        const MeshFileImportResult result = c.instances ? ImportInstanceFile(W(file)) : ImportMeshList(W(file), false);
        EXPECT_FALSE(result.ok) << c.file;
        // rfind from position 0 can match only at the very start, so this asks whether the message
        // begins with the full path and the line number.
        EXPECT_EQ(result.message.rfind(W(file) + c.line, 0), 0u) << c.file;
        // The text given back is also the one shown, and it is shown exactly once.
        EXPECT_EQ(sink.Texts(), std::vector<std::wstring>{result.message}) << c.file;
        EXPECT_EQ(scene.GetMeshDescCount(), descs) << c.file;
        EXPECT_EQ(scene.GetItemCount(), items) << c.file;
        EXPECT_EQ(scene.textures.size(), textures) << c.file;
        EXPECT_EQ(thumbnails.size(), thumbs) << c.file;
        EXPECT_EQ(scene.selectedItem, selected) << c.file;
        EXPECT_EQ(scene.GetCurrentMeshDesc(), current) << c.file;
    }
    sink.Clear();
    // A missing file fails as well, but with an empty message and nothing in the sink, unlike the
    // refused files above.
    const MeshFileImportResult missing = ImportMeshList(W(start / "Mesh Lists" / "missing.ml"), false);
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.message.empty());
    EXPECT_EQ(scene.GetItemCount(), items);
    EXPECT_TRUE(ImportInstanceFile(W(start / "Instances" / "missing.mi")).message.empty());
    EXPECT_TRUE(sink.Texts().empty()) << ::testing::PrintToString(sink.Texts());
}

// A three-record list imported into the default park and drawn: each object shows where it
// stands, and the gaps between them stay empty.
TEST_F(MeshFileImportWorld, ImportedObjectsDrawWhereTheyStand) {
    Zelta::SceneRecord& scene = *Scene();
    // Three boxes at one height and 3 apart, the middle one turned by 45 degrees, so that there is
    // empty space between neighbours to look at.
    Put(start / "Mesh Lists" / "row.ml",
        "Left rock.x rock.tga UNDEFINED -3 60 0 0 0 0\n"
        "Middle palm.x rock.tga UNDEFINED 0 60 0 0 45 0\n"
        "Right hut.x rock.tga UNDEFINED 3 60 0 0 0 0\n");
    ASSERT_TRUE(ImportMeshList(W(start / "Mesh Lists" / "row.ml"), false).ok);
    // Checked before size() - 3 below, which is unsigned and would wrap round to a huge index in a
    // shorter list.
    ASSERT_GE(scene.items.size(), 3u);
    std::vector<Zelta::zeIInstance*> instances;
    for (std::size_t k = scene.items.size() - 3; k < scene.items.size(); ++k)
        instances.push_back(scene.items[k]->m_Objects->m_Instance);
    for (Zelta::zeIInstance* instance : instances) ASSERT_NE(instance, nullptr);

    Zelta::Mat4 view, projection, viewProjection;
    // The eye stands 8 in front of the middle box at the same height and looks straight at it. The
    // matrices from here also tell the checks below where a world point lands in the picture.
    probe::LookAt({0, 60, -8}, {0, 60, 0}, {0, 1, 0}, 1.0f, view, projection);
    // View first, then projection, the order for points multiplied from the left as row vectors.
    sys::math::MatrixMultiply(&viewProjection, view, projection);
    const std::vector<std::uint32_t> pixels = probe::DrawInstances(device, instances);
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(kSize * kSize));

    // The working folder is now the temporary start folder, which TearDown deletes, so the picture
    // goes under the earlier working folder unless the environment names another.
    fs::path outputs = (previousCurrent.empty() ? fs::current_path() : previousCurrent) / "test_outputs";
    if (const char* folder = std::getenv("ZELTA_TEST_OUTPUT_DIR")) outputs = folder;
    fs::create_directories(outputs);
    sys::gfx::ISurface* back = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, 0, sys::gfx::D3DBACKBUFFER_TYPE_MONO, &back), S_OK);
    EXPECT_EQ(sys::gfx::TextureLoader::SaveSurfaceToFile(outputs / "MeshListImported.png",
                                                         sys::gfx::ImageFileFormat::Png, back),
              S_OK);
    // GetBackBuffer added a reference, which is given back here.
    back->Release();

    // Finds the pixel a world point falls on and adds up its red, green and blue, which gives 0
    // for black up to 765 for white.
    const auto brightness = [&](const Vec3& point) {
        Vec3 clip;
        sys::math::Vec3TransformCoord(&clip, point, viewProjection);
        // Takes -1 to 1 across the screen to 0 to kSize, so the middle of the view is pixel kSize
        // / 2. The clamp is needed at the right edge, where 1 would give kSize, one past the last
        // column.
        const int x = std::clamp(static_cast<int>((clip.x + 1.0f) * 0.5f * kSize), 0, static_cast<int>(kSize) - 1);
        // Turned over, because clip space counts upwards and picture rows count downwards.
        const int y = std::clamp(static_cast<int>((1.0f - clip.y) * 0.5f * kSize), 0, static_cast<int>(kSize) - 1);
        const std::uint32_t argb = pixels[static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x)];
        return static_cast<int>((argb >> 16 & 0xFF) + (argb >> 8 & 0xFF) + (argb & 0xFF));
    };
    for (const Vec3& at : {Vec3(-3, 60, 0), Vec3(0, 60, 0), Vec3(3, 60, 0)}) EXPECT_GT(brightness(at), 300) << at.x;
    // The points halfway between neighbours and one point 2 above the middle box. They must be
    // exactly black, which also shows that no box is drawn larger than it should be or out of
    // place.
    for (const Vec3& gap : {Vec3(-1.5f, 60, 0), Vec3(1.5f, 60, 0), Vec3(0, 62, 0)})
        EXPECT_EQ(brightness(gap), 0) << gap.x;
}

// The "..." buttons ask through the file seam, from their own folders; a cancel imports nothing.
TEST_F(MeshFileImportWorld, TheButtonsAskForTheirFilesThroughTheSeam) {
    Zelta::SceneRecord& scene = *Scene();
    Put(start / "Mesh Lists" / "set.ml", kThreeRecords);
    const std::int32_t items = scene.GetItemCount();
    // Answers are used up in order: the first request is cancelled and the second gets the list.
    sink.fileAnswers = {std::nullopt, W(start / "Mesh Lists" / "set.ml")};
    EXPECT_FALSE(ImportMeshListFromDialog(false).ok);
    EXPECT_EQ(scene.GetItemCount(), items);
    EXPECT_TRUE(ImportMeshListFromDialog(true).ok);
    // Passing true joins the three records into one description, so one item is added and not
    // three.
    EXPECT_EQ(scene.GetItemCount(), items + 1);
    ASSERT_EQ(sink.fileRequests.size(), 2u);
    // The request of the cancelled dialog, which is recorded like the other.
    const sys::os::FileRequest& list = sink.fileRequests[0];
    EXPECT_EQ(list.title, L"Open Mesh List File");
    EXPECT_EQ(list.filterText, L"Mesh List Files (.ml)");
    EXPECT_EQ(list.filterPattern, L"*.ml");
    EXPECT_EQ(std::filesystem::path(list.folder), start / "Mesh Lists");
    EXPECT_EQ(list.flags, sys::os::kFileMustExist | sys::os::kKeepWorkingFolder);
    EXPECT_FALSE(list.save);

    Put(start / "Instances" / "one.mi", "1 2 3 0 0 0 1 1 1\n");
    // Clear also drops the recorded requests, so the one checked below is at index 0. The new
    // answer is therefore set after it.
    sink.Clear();
    sink.fileAnswers = {W(start / "Instances" / "one.mi")};
    // Needs a selected description to place; the list imported just above left its own selected.
    EXPECT_TRUE(ImportInstanceFileFromDialog().ok);
    // One item from the mesh list and one from this file.
    EXPECT_EQ(scene.GetItemCount(), items + 2);
    ASSERT_EQ(sink.fileRequests.size(), 1u);
    EXPECT_EQ(sink.fileRequests[0].title, L"Open Instance File");
    EXPECT_EQ(sink.fileRequests[0].filterText, L"Instance Files (.mi)");
    EXPECT_EQ(sink.fileRequests[0].filterPattern, L"*.mi");
    EXPECT_EQ(std::filesystem::path(sink.fileRequests[0].folder), start / "Instances");
    EXPECT_TRUE(sink.unscripted.empty());
}

// Adds a way to make the description that instance files need: the records in such a file carry no
// model and are placed as copies of the selected description.
class InstanceFileWorld : public MeshFileImportWorld {
protected:
    // A box description, selected, with its engine mesh.
    std::int32_t Box(const Vec3& scaleMin, const Vec3& scaleMax) {
        Zelta::SceneRecord& scene = *Scene();
        const ShaderPresetTable presets;
        // Expectations rather than assertions, because gtest's fatal assertions can stand only in
        // functions that return void. The new description is appended, so its index is the last
        // one.
        EXPECT_EQ(
            AddMeshDescription(presets, Zelta::g_SceneTable->current, L"Tree", 0, -1, -1, -1, L"Models\\default.x"), 0);
        const std::int32_t d = scene.GetMeshDescCount() - 1;
        Zelta::MeshDesc& desc = *scene.meshDescs[static_cast<std::size_t>(d)];
        // The range from which an instance's scale is drawn. With equal ends the draw is fixed,
        // and the factors in the file are the scale itself.
        desc.m_ScaleMin = scaleMin;
        desc.m_ScaleMax = scaleMax;
        EXPECT_EQ(RecreateMeshDescriptionMesh(d), 0);
        EXPECT_NE(desc.m_Mesh, nullptr);
        return d;
    }
};

// "0 0 0 360 360 0 1 1 1" with the scale range 1 … 1 stands unturned at scale 1; each record is a
// selected item of the description ("None", its object built), and what was selected is not.
TEST_F(InstanceFileWorld, RecordsBecomeSelectedItemsOfTheDescription) {
    Zelta::SceneRecord& scene = *Scene();
    const std::int32_t d = Box({1, 1, 1}, {1, 1, 1});
    // Leaves one selected item behind, so the second import has a selection to clear.
    Put(start / "Instances" / "first.mi", "100 0 0 0 0 0 1 1 1\n");
    ASSERT_TRUE(ImportInstanceFile(W(start / "Instances" / "first.mi")).ok);
    // The scene's list holds pointers, so this reference stays good when the next import makes the
    // list longer.
    Zelta::SceneItem& earlier = *scene.items.back();
    ASSERT_EQ(earlier.Selected(), 1);
    const std::int32_t items = scene.GetItemCount();
    // The second record ends without a line break and still has to be read.
    Put(start / "Instances" / "trees.mi", "0 0 0 360 360 0 1 1 1\n5 0 5 350 270 15 2 3 4");

    const MeshFileImportResult result = ImportInstanceFile(W(start / "Instances" / "trees.mi"));
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.items, 2);
    ASSERT_EQ(scene.GetItemCount(), items + 2);
    EXPECT_EQ(earlier.Selected(), 0);
    EXPECT_EQ(scene.GetCurrentMeshDesc(), d);
    EXPECT_EQ(scene.meshDescs[static_cast<std::size_t>(d)]->m_Selected, 1);
    EXPECT_EQ(scene.selectedItem, items + 1);
    const Vec3 positions[] = {{0, 0, 0}, {5, 0, 5}};
    // The first two angles change places and are taken from 360: 350 270 15 gives 360 - 270 = 90,
    // 360 - 350 = 10 and 15 unchanged. In the same way 360 360 0 gives no turn at all.
    const Vec3 rotations[] = {{0, 0, 0}, {90 * kRad, 10 * kRad, 15 * kRad}};
    const Vec3 scales[] = {{1, 1, 1}, {2, 3, 4}};
    for (std::int32_t k = 0; k < 2; ++k) {
        const Zelta::SceneItem& item = *scene.items[static_cast<std::size_t>(items + k)];
        const std::string what = "record " + std::to_string(k);
        EXPECT_EQ(item.m_Name, L"Tree #" + std::to_wstring(items + k)) << what;
        EXPECT_EQ(item.m_MeshDescIndex, d) << what;
        EXPECT_EQ(item.m_Position, positions[k]) << what;
        ExpectNear(item.m_Rotation, rotations[k], what);
        EXPECT_EQ(item.m_Scale, scales[k]) << what;
        EXPECT_EQ(item.m_Kind, 3) << what;
        EXPECT_EQ(item.Selected(), 1) << what;
        EXPECT_NE(item.m_Objects->m_Instance, nullptr) << what;
    }
    EXPECT_TRUE(sink.Texts().empty()) << ::testing::PrintToString(sink.Texts());
}

// With the range 1 … 2 the scale of a record is the next three draws, x, y, z, times its factors.
TEST_F(InstanceFileWorld, ScalesAreTheNextDrawsTimesTheFactors) {
    Zelta::SceneRecord& scene = *Scene();
    Box({1, 1, 1}, {2, 2, 2});
    Put(start / "Instances" / "one.mi", "1 2 3 0 0 0 1 2 3\n");
    // The same seed gives the same draws. The test takes three itself, seeds again, and the import
    // then has to meet the very same three; an extra draw before the scale would shift them.
    sys::os::SRand(1);
    // The three declarators are evaluated from left to right, so x gets the first draw, y the
    // second and z the third.
    const float x = Zelta::RandomInRange(1, 2), y = Zelta::RandomInRange(1, 2), z = Zelta::RandomInRange(1, 2);
    // With three equal draws, a wrong order of the axes could not be noticed.
    ASSERT_FALSE(x == y && y == z);
    sys::os::SRand(1);
    ASSERT_TRUE(ImportInstanceFile(W(start / "Instances" / "one.mi")).ok);
    EXPECT_EQ(scene.items.back()->m_Scale, Vec3(x * 1, y * 2, z * 3));
    EXPECT_TRUE(sink.Texts().empty()) << ::testing::PrintToString(sink.Texts());
}

// Without a selected description an instance file places nothing.
TEST_F(InstanceFileWorld, NothingWithoutASelectedDescription) {
    Zelta::SceneRecord& scene = *Scene();
    // A well-formed record, so the refusal below comes from the missing selection and not from the
    // text.
    Put(start / "Instances" / "trees.mi", "0 0 0 360 360 0 1 1 1\n");
    // An index of -1 means that no description is selected.
    scene.SetCurrentMeshDesc(-1);
    const std::int32_t items = scene.GetItemCount();
    EXPECT_FALSE(ImportInstanceFile(W(start / "Instances" / "trees.mi")).ok);
    EXPECT_EQ(scene.GetItemCount(), items);
}

}  // namespace
