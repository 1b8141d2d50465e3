/*
 * Feeds small hand-built models to the importer and checks what it leaves in a scene: descriptions
 * with their parts, levels and textures, and the items placed for them. MakeMesh and ModelBuilder
 * assemble the model, the fixture installs an empty scene and a recording error sink as globals,
 * and Import runs the importer on scene 0. The importer's questions and callbacks go to FakeHost,
 * which replays queued answers and records each call. Tests then compare the scene, the host's
 * records and the result. Because the globals point at fixture members, SetUp must run before an
 * import and TearDown must unhook them afterwards.
 */
#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <string>
#include <vector>

#include "engine/mesh/static/StaticMeshFile.h"
#include "engine/project/MaterialDescriptionRecord.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "engine/project/SceneTexture.h"
#include "game/builder/ModelImport.h"
#include "game/builder/SceneRecordBuilders.h"
#include "game/builder/ShaderPresetTable.h"
#include "sys/gfx/Types.h"
#include "sys/os/BinaryWriter.h"
#include "sys/os/ErrorSink.h"

using sys::gfx::MeshData;
using sys::gfx::SkinnedModel;
using sys::gfx::VertexLayout;
using sys::math::Mat4;
using sys::math::Vec3;
using sys::math::Vec4;
using Zelta::MeshDesc;
using Zelta::SceneRecord;

namespace {

// Stands in for the editor around the importer. Questions are answered from data the test fills in
// beforehand, and callbacks only note their index, so a test can check which calls came and in
// what order.
struct FakeHost : IModelImportHost {
    std::deque<ModelImportConflict> answers;
    std::vector<std::wstring> asked;
    std::set<std::wstring> files;
    std::vector<std::wstring> looked;
    std::vector<std::int32_t> built, objects, selection, replaced;
    int clears = 0;
    std::vector<std::string> log;

    ModelImportConflict AskConflict(const std::wstring& name) override {
        asked.push_back(name);
        // An unexpected question gets a default-constructed answer instead of stopping the test,
        // so tests that care how often they are asked check the size of asked.
        if (answers.empty()) return {};
        ModelImportConflict a = answers.front();
        answers.pop_front();
        return a;
    }
    bool FileExists(const std::wstring& path) override {
        // Recorded whether or not the file exists: the texture test compares the full sequence of
        // lookups, misses and repeats included.
        looked.push_back(path);
        return files.count(path) != 0;
    }
    void DescriptionReplaced(SceneRecord&, std::int32_t index) override { replaced.push_back(index); }
    void BuildDescription(SceneRecord&, std::int32_t index) override { built.push_back(index); }
    void CreateItemObjects(SceneRecord&, std::int32_t index) override { objects.push_back(index); }
    void ClearPlacementSelection() override { ++clears; }
    void AddToPlacementSelection(std::int32_t index) override { selection.push_back(index); }
    void Log(const std::string& line) override { log.push_back(line); }
};

// What a mesh of a hand-built model holds.
struct MeshSpec {
    std::vector<Vec3> positions;  // three a triangle
    bool normals = true, uv = true, tangents = true;
    std::wstring diffuse, normalMap;
    std::uint32_t nonTriangleFaces = 0;
};

// Builds one mesh with constant attributes whose components differ where it matters, so a swapped
// or negated axis shows in the result. A complete spec takes the 60-byte layout; leaving out
// normals, texture coordinates or tangents takes a flexible vertex format built from the remaining
// flags.
MeshData MakeMesh(const MeshSpec& spec) {
    MeshData mesh;
    if (spec.normals && spec.uv && spec.tangents) {
        mesh.layout = VertexLayout::Mesh60();
    } else {
        std::uint32_t fvf = sys::gfx::D3DFVF_XYZ;
        if (spec.normals) fvf |= sys::gfx::D3DFVF_NORMAL;
        // The format keeps the number of texture coordinate sets in a bit field, so one set is a 1
        // shifted into place, not a flag of its own.
        if (spec.uv) fvf |= 1u << sys::gfx::D3DFVF_TEXCOUNT_SHIFT;
        mesh.layout = *VertexLayout::FromFvf(fvf);
    }
    mesh.vertexCount = static_cast<std::uint32_t>(spec.positions.size());
    // The count is widened before multiplying so that the byte size is computed in size_t. Zero
    // filling gives elements that are not set below a known value.
    mesh.vertices.assign(std::size_t(mesh.vertexCount) * mesh.layout.stride, 0);
    for (std::uint32_t v = 0; v < mesh.vertexCount; ++v) {
        const Vec3& p = spec.positions[v];
        mesh.Set(v, sys::gfx::D3DDECLUSAGE_POSITION, 0, Vec4(p.x, p.y, p.z, 0));
        mesh.Set(v, sys::gfx::D3DDECLUSAGE_NORMAL, 0, Vec4(0, 0, 1, 0));
        mesh.Set(v, sys::gfx::D3DDECLUSAGE_TEXCOORD, 0, Vec4(0.25f, 0.75f, 0, 0));
        if (spec.tangents) {
            mesh.Set(v, sys::gfx::D3DDECLUSAGE_TANGENT, 0, Vec4(1, 2, 3, 0));
            mesh.Set(v, sys::gfx::D3DDECLUSAGE_BINORMAL, 0, Vec4(4, 5, 6, 0));
        }
        // Corners are not shared: the indices run 0, 1, 2 and so on, so each three positions make
        // one triangle. They are 16 bits wide, which limits a mesh to 65536 positions.
        mesh.indices.push_back(static_cast<std::uint16_t>(v));
    }
    sys::gfx::MeshMaterial material;
    material.textureFileName = spec.diffuse;
    material.normalMapFileName = spec.normalMap;
    // Each mesh gets exactly one material, even when both file names are empty; the importer's
    // fallback textures are tested through such materials.
    mesh.materials.push_back(material);
    return mesh;
}

// Frames are added parents first; frame 0 is a root without meshes.
struct ModelBuilder {
    SkinnedModel model;
    ModelBuilder() {
        model.frames.emplace_back();
        model.frames[0].name = L"root";
    }
    // Returns the index of the new frame, which callers pass as the parent of later frames. Parent
    // 0 hangs the frame directly under the root.
    int Frame(const std::wstring& name, int parent = 0, Mat4 transform = Mat4()) {
        sys::gfx::ModelFrame frame;
        frame.name = name;
        frame.parent = parent;
        frame.transform = transform;
        model.frames.push_back(frame);
        return static_cast<int>(model.frames.size()) - 1;
    }
    // Adds a frame and a mesh of the same name and links them both ways. The returned value is the
    // frame's index, not the mesh's, so it can serve as a parent.
    int Mesh(const std::wstring& name, const MeshSpec& spec, int parent = 0, Mat4 transform = Mat4()) {
        const int frame = Frame(name, parent, transform);
        sys::gfx::SkinnedMesh mesh;
        mesh.name = name;
        mesh.frame = frame;
        mesh.mesh = MakeMesh(spec);
        mesh.nonTriangleFaces = spec.nonTriangleFaces;
        // Reads the size before the mesh is pushed, which is the index the mesh is about to get.
        // After the push it would be one too high.
        model.frames[frame].meshes.push_back(static_cast<std::uint32_t>(model.meshes.size()));
        model.meshes.push_back(std::move(mesh));
        return frame;
    }
};

// A right triangle in the XY plane, facing along the +Z normal that MakeMesh writes. The default
// corner (1, 2, 3) has three different components, so each axis can be told apart after
// conversion.
MeshSpec Triangle(Vec3 p = Vec3(1, 2, 3), std::wstring diffuse = L"") {
    MeshSpec spec;
    spec.positions = {p, Vec3(p.x + 1, p.y, p.z), Vec3(p.x, p.y + 1, p.z)};
    spec.diffuse = std::move(diffuse);
    return spec;
}

// The offset goes in the fourth row, the row-vector convention. The other entries are left as the
// default Mat4 has them, so that default has to be the identity.
Mat4 Translation(float x, float y, float z) {
    Mat4 m;
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

Mat4 Scaling(float s) {
    Mat4 m;
    m.m[0][0] = m.m[1][1] = m.m[2][2] = s;
    return m;
}

// Places each flag at the byte position the importer reads: 0 for pre-transform, 1 for swapped
// item positions, 4 for merging, 5 for inches and 6 for the metre scale. Bytes 2 and 3 stay zero
// in these tests.
ModelImportOptions Options(bool pre, bool swap, bool merge, bool inches = false, bool metres = false) {
    ModelImportOptions o;
    o.bytes = {std::uint8_t(pre), std::uint8_t(swap), 0, 0, std::uint8_t(merge), std::uint8_t(inches),
               std::uint8_t(metres)};
    return o;
}

// Compares each component within 0.00001, since converted values such as 3/12 go through float
// arithmetic. A mismatch does not end the test, and the text names the case it came from.
void ExpectVec(const Vec3& actual, const Vec3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

class ModelImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Only slot 0 is filled and the count is 1, so any other scene index is outside the table.
        table.scenes[0] = &scene;
        table.count = 1;
        Zelta::g_SceneTable = &table;
        sys::os::SetErrorSink(&errors);
    }
    // Unhooks the globals, then frees what the scene's raw pointers refer to. Clearing the lists
    // as well lets a test call TearDown and SetUp in its own body, with the framework's later
    // TearDown finding nothing left to free twice. The host, the recorded errors and the result
    // are not reset here.
    void TearDown() override {
        sys::os::SetErrorSink(nullptr);
        Zelta::g_SceneTable = nullptr;
        for (MeshDesc* desc : scene.meshDescs) FreeMeshDesc(desc);
        scene.meshDescs.clear();
        for (auto* item : scene.items) delete item;
        scene.items.clear();
        for (auto* texture : scene.textures) delete texture;
        scene.textures.clear();
    }
    // Makes a new importer for each call and always targets scene 0. Anything that carries over
    // from one call to the next therefore lives outside the importer object.
    bool Import(const SkinnedModel& model, const ModelImportOptions& options, bool train = false,
                const std::wstring& folder = L"/models/f") {
        ModelImport import(presets, host, L"/data");
        return import.Import(model, folder, 0, options, train, result);
    }
    // Returns the first description with exactly this name, case included, or null. Callers that
    // are not sure of the import assert on the pointer before using it.
    MeshDesc* Desc(const std::wstring& name) {
        for (MeshDesc* d : scene.meshDescs)
            if (d->m_Name == name) return d;
        return nullptr;
    }
    // An unset texture index gives a readable text, so a failed comparison prints it instead of
    // indexing the list with a negative number.
    std::wstring TexturePath(std::int32_t index) {
        return index < 0 ? L"(none)" : scene.textures[static_cast<std::size_t>(index)]->m_Path;
    }

    Zelta::SceneTable table;
    SceneRecord scene;
    ShaderPresetTable presets;
    FakeHost host;
    sys::os::RecordingErrorSink errors;
    ModelImportResult result;
};

// Adds a description as if from an earlier import. The id is taken before the push and so equals
// the index in the list. Its part is given no vertices, which lets a test tell it from an imported
// one. TearDown frees it.
MeshDesc* AddExisting(SceneRecord& scene, const std::wstring& name) {
    auto* desc = new MeshDesc();
    desc->m_Name = name;
    desc->m_Id = scene.GetMeshDescCount();
    desc->AddPart();
    scene.meshDescs.push_back(desc);
    return desc;
}

}  // namespace

// The first corner (1, 2, 3) becomes (x, -z, y) = (1, -3, 2), and the unit options scale that
// result. Node transforms reach the vertices only when pre-transforming, and in that case the axes
// are not exchanged.
TEST_F(ModelImportTest, VerticesAreConvertedByTheOptions) {
    const struct {
        const char* what;
        ModelImportOptions options;
        Vec3 first;
    } cases[] = {
        {"swizzled", Options(false, false, false), Vec3(1, -3, 2)},
        {"inches to feet", Options(false, false, false, true), Vec3(1.0f / 12, -3.0f / 12, 2.0f / 12)},
        {"2x2 m", Options(false, false, false, false, true), Vec3(0.762f, -3 * 0.762f, 2 * 0.762f)},
        // Node scale 2, then the parent's move up 5: (2, 4, 6) + (0, 5, 0).
        {"pre-transformed", Options(true, false, false), Vec3(2, 9, 6)},
    };
    for (const auto& c : cases) {
        // Each case needs an empty scene: descriptions left from the previous case would clash
        // with the same names, and Desc would find the old door.
        TearDown();
        SetUp();
        ModelBuilder b;
        const int parent = b.Mesh(L"body", Triangle(Vec3(0, 0, 0)), 0, Translation(0, 5, 0));
        b.Mesh(L"door", Triangle(), parent, Scaling(2));
        ASSERT_TRUE(Import(b.model, c.options)) << c.what;
        MeshDesc* door = Desc(L"door");
        ASSERT_NE(door, nullptr) << c.what;
        const auto& level = door->m_PartList[0]->m_Levels[0];
        ASSERT_EQ(level.vertices.size(), 3u) << c.what;
        ExpectVec(level.vertices[0].position, c.first, c.what);
    }
}

TEST_F(ModelImportTest, NormalsTexturesAndTangentFramesFollowTheMesh) {
    ModelBuilder b;
    MeshSpec plain = Triangle();
    // Texture coordinates stay on, so the test separates a missing normal, which becomes (0, 1,
    // 0), from missing tangents, which become zero.
    plain.normals = plain.tangents = false;
    b.Mesh(L"plain", plain);
    b.Mesh(L"full", Triangle());
    ASSERT_TRUE(Import(b.model, Options(false, false, false)));
    const auto& p = Desc(L"plain")->m_PartList[0]->m_Levels[0].vertices[0];
    ExpectVec(p.normal, Vec3(0, 1, 0), "no normal");
    ExpectVec(p.tangent, Vec3(0, 0, 0), "no tangent");
    ExpectVec(p.binormal, Vec3(0, 0, 0), "no binormal");
    EXPECT_FLOAT_EQ(p.u, 0.25f);
    // The mesh holds v = 0.75; the importer stores it negated.
    EXPECT_FLOAT_EQ(p.v, -0.75f);
    const auto& f = Desc(L"full")->m_PartList[0]->m_Levels[0].vertices[0];
    // The same (x, -z, y) exchange as for positions: the normal (0, 0, 1) gives (0, -1, 0), and
    // the binormal (4, 5, 6) gives (4, -6, 5).
    ExpectVec(f.normal, Vec3(0, -1, 0), "normal swizzled");
    ExpectVec(f.tangent, Vec3(1, -3, 2), "tangent swizzled");
    ExpectVec(f.binormal, Vec3(4, -6, 5), "binormal swizzled");
}

// Checks the level against bytes written by hand, so the importer's vertices and the file encoder
// are tested together. The size is 8 bytes of counts, 3 vertices of 60 bytes and 3 indices of 2
// bytes: 194 in all.
TEST_F(ModelImportTest, ALevelEncodesAsTheStaticMeshFileBytes) {
    ModelBuilder b;
    b.Mesh(L"box", Triangle());
    ASSERT_TRUE(Import(b.model, Options(false, false, false)));
    const Zelta::MeshPart& part = *Desc(L"box")->m_PartList[0];
    EXPECT_EQ(part.m_FilePath, L"Models\\default.x");
    Zelta::Mesh::zeStaticMeshFile file;
    file.vertices = part.m_Levels[0].vertices;
    file.indices = part.m_Levels[0].indices;
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(file.Encode(bytes));

    sys::os::BinaryWriter w;
    w.WriteU32(3);
    w.WriteU32(1);
    const Vec3 corners[] = {{1, -3, 2}, {2, -3, 2}, {1, -3, 3}};
    for (const Vec3& c : corners) {
        // Fifteen floats a vertex: position, one zero, normal, texture coordinates, tangent and
        // binormal. The normal (0, -1, 0) starts at the fifth float, not the fourth.
        for (float x : {c.x, c.y, c.z, 0.0f, 0.0f, -1.0f, 0.0f, 0.25f, -0.75f, 1.0f, -3.0f, 2.0f, 4.0f, -6.0f, 5.0f})
            w.WriteF32(x);
    }
    // The index order is unchanged. Turning (x, y, z) into (x, -z, y) is a rotation and not a
    // mirroring, so the triangle keeps its winding.
    for (std::uint16_t i : {0, 1, 2}) w.WriteU16(i);
    EXPECT_EQ(bytes, w.Take());
}

TEST_F(ModelImportTest, LevelsOfDetailJoinTheirFirstLevel) {
    ModelBuilder b;
    // The second level comes before the first and is spelled in another case, so joining may
    // depend neither on order nor on case. The x values 10, 20 and 30 identify the levels later,
    // as the axis exchange leaves x alone.
    b.Mesh(L"Wheel_LOD2", Triangle(Vec3(20, 0, 0)));
    b.Mesh(L"wheel_lod1", Triangle(Vec3(10, 0, 0)));
    b.Mesh(L"wheel_lod3", Triangle(Vec3(30, 0, 0)));
    // With no orphan_lod1 to join, this mesh is dropped: the count below has no room for it.
    b.Mesh(L"orphan_lod2", Triangle(Vec3(40, 0, 0)));
    // A description of a level's name is no conflict: levels are never compared.
    AddExisting(scene, L"wheel_lod3");
    ASSERT_TRUE(Import(b.model, Options(false, false, false)));
    EXPECT_TRUE(host.asked.empty());
    ASSERT_EQ(scene.GetMeshDescCount(), 2);  // the existing one and wheel_lod1
    const Zelta::MeshPart& part = *Desc(L"wheel_lod1")->m_PartList[0];
    ASSERT_EQ(part.m_Levels[1].vertices.size(), 3u);
    ASSERT_EQ(part.m_Levels[2].vertices.size(), 3u);
    EXPECT_FLOAT_EQ(part.m_Levels[0].vertices[0].position.x, 10);
    EXPECT_FLOAT_EQ(part.m_Levels[1].vertices[0].position.x, 20);
    EXPECT_FLOAT_EQ(part.m_Levels[2].vertices[0].position.x, 30);
    EXPECT_EQ(result.placedItems.size(), 1u);
}

// Checks both the chosen paths and the exact lookups behind them. The expected array holds the
// diffuse map, the normal map, an entry that is empty in all cases, and the M map. Directories are
// dropped at either kind of slash, and names taken from the material are lower-cased. A .png is
// tried before .dds, while the unknown .tif goes straight to .dds.
TEST_F(ModelImportTest, TexturePathsAreLookedForBesideTheModel) {
    const struct {
        const char* what;
        std::wstring diffuse, normal;
        std::set<std::wstring> files;
        std::array<std::wstring, 4> expected;
        std::vector<std::wstring> looked;
    } cases[] = {
        {"found as written",
         L"c:\\art\\maps\\wood.png",
         L"",
         {L"F\\wood.png", L"F\\woodN.png", L"F\\woodM.png"},
         {L"F\\wood.png", L"F\\woodN.png", L"", L"F\\woodM.png"},
         {L"F\\wood.png", L"F\\woodN.png", L"F\\woodM.png"}},
        {"then as .dds",
         L"c:\\art\\maps\\wood.png",
         L"",
         {L"F\\wood.dds", L"F\\woodN.dds", L"F\\woodM.dds"},
         {L"F\\wood.dds", L"F\\woodN.dds", L"", L"F\\woodM.dds"},
         {L"F\\wood.png", L"F\\wood.dds", L"F\\woodN.png", L"F\\woodN.dds", L"F\\woodM.png", L"F\\woodM.dds"}},
        {"nothing there",
         L"C:/Art/Wood.PNG",
         L"",
         {},
         {ModelImport::kBlankNormal, ModelImport::kBlankNormal, L"", L""},
         {L"F\\wood.png", L"F\\wood.dds", L"F\\woodN.png", L"F\\woodN.dds", L"F\\woodM.png", L"F\\woodM.dds"}},
        {"named normal map, unknown extension",
         L"maps/wood.tif",
         L"bump\\woodB.png",
         {L"F\\wood.dds", L"F\\woodb.png", L"F\\woodM.dds"},
         {L"F\\wood.dds", L"F\\woodb.png", L"", L"F\\woodM.dds"},
         {L"F\\wood.dds", L"F\\woodb.png", L"F\\woodM.dds"}},
        {"no textures, no White.dds",
         L"",
         L"",
         {},
         {ModelImport::kBlankNormal, ModelImport::kBlankNormal, L"", L""},
         {L"F\\White.dds", L"F\\White.dds", L"F\\BlankNormal.tga", L"F\\BlankNormal.dds"}},
        {"White.dds beside the model",
         L"",
         L"",
         {L"F\\White.dds"},
         {L"F\\White.dds", ModelImport::kBlankNormal, L"", L""},
         {L"F\\White.dds", L"F\\BlankNormal.tga", L"F\\BlankNormal.dds"}},
    };
    for (const auto& c : cases) {
        // A new host for each case, so that looked starts empty and holds only this case's
        // lookups.
        FakeHost files;
        files.files = c.files;
        ModelImport import(presets, files, L"/data");
        // TexturePaths is called directly; it takes only names and a folder, so no model is
        // needed. With no diffuse name, White.dds is tried twice, once as written and once with
        // its extension replaced by .dds, and no M map is looked for.
        EXPECT_EQ(import.TexturePaths(c.diffuse, c.normal, L"F"), c.expected) << c.what;
        EXPECT_EQ(files.looked, c.looked) << c.what;
    }
}

TEST_F(ModelImportTest, TexturesAreAddedOnceAndAMaskSetsItsPreset) {
    // There is no woodN.png, so the normal map falls back to the blank one while the M map is
    // found.
    host.files = {L"/models/f\\wood.png", L"/models/f\\woodM.png"};
    scene.textures.push_back(new Zelta::SceneTexture());
    scene.textures.back()->m_Path = L"/models/f\\wood.png";  // already there
    ModelBuilder b;
    b.Mesh(L"a", Triangle(Vec3(1, 2, 3), L"wood.png"));
    b.Mesh(L"b", Triangle(Vec3(1, 2, 3), L"Wood.png"));
    b.Mesh(L"plain", Triangle());
    ASSERT_TRUE(Import(b.model, Options(false, false, false)));
    // wood.png (existing), BlankNormal, woodM.png.
    ASSERT_EQ(scene.textures.size(), 3u);
    const auto& pass = *Desc(L"a")->m_RenderPasses[0];
    EXPECT_EQ(pass.m_Textures[0], 0);
    EXPECT_EQ(TexturePath(pass.m_Textures[1]), L"textures/blanknormal.tga");
    // The M map is last of the four paths from TexturePaths but sits in slot 2 of the render pass.
    // The stored path is lower case, although the lookup used a capital M.
    EXPECT_EQ(TexturePath(pass.m_Textures[2]), L"/models/f\\woodm.png");
    EXPECT_EQ(pass.m_PresetIndex, ModelImport::kMaskPreset);
    // Wood.png and wood.png must end at the same indices, so no texture is added for a difference
    // in case.
    EXPECT_EQ(Desc(L"b")->m_RenderPasses[0]->m_Textures, pass.m_Textures);
    const auto& plain = *Desc(L"plain")->m_RenderPasses[0];
    EXPECT_EQ(TexturePath(plain.m_Textures[0]), L"textures/blanknormal.tga");
    EXPECT_EQ(plain.m_Textures[2], -1);
    EXPECT_NE(plain.m_PresetIndex, ModelImport::kMaskPreset);
}

// With merging on, the second mesh adds a part to the first mesh's description instead of a
// description of its own, and the two together are placed as one item.
TEST_F(ModelImportTest, MeshesOfOneDiffuseMapMergeIntoOneDescription) {
    host.files = {L"/models/f\\wood.png"};
    ModelBuilder b;
    b.Mesh(L"plank1", Triangle(Vec3(1, 2, 3), L"wood.png"), 0, Translation(10, 0, 0));
    b.Mesh(L"plank2", Triangle(Vec3(1, 2, 3), L"wood.png"), 0, Translation(20, 0, 0));
    ASSERT_TRUE(Import(b.model, Options(false, false, true)));
    ASSERT_EQ(scene.GetMeshDescCount(), 1);
    MeshDesc& desc = *scene.meshDescs[0];
    EXPECT_EQ(desc.m_Name, L"plank1");
    ASSERT_EQ(desc.GetPartCount(), 2);
    // Merged: the description stays at the origin and each part carries its node's place.
    ExpectVec(desc.m_Placement912[0], Vec3(0, 0, 0), "description");
    ExpectVec(desc.m_PartList[0]->m_Offset, Vec3(10, 0, 0), "part 1");
    ExpectVec(desc.m_PartList[1]->m_Offset, Vec3(20, 0, 0), "part 2");
    EXPECT_EQ(result.placedItems.size(), 1u);
}

// Works through each kind of answer in model order. Chair is renamed to a new slot 4. Table is
// first offered BENCH, which clashes with Bench despite the case, then becomes Desk in slot 5.
// Lamp replaces slot 2 and bench is dropped. That makes five questions for four meshes, and 4 + 2
// = 6 descriptions.
TEST_F(ModelImportTest, NameConflictsAreSettledByTheAnswer) {
    using C = ModelImportConflict;
    AddExisting(scene, L"Chair");
    AddExisting(scene, L"Table");
    AddExisting(scene, L"Lamp");
    AddExisting(scene, L"Bench");
    ModelBuilder b;
    b.Mesh(L"chair", Triangle());
    b.Mesh(L"table", Triangle());
    b.Mesh(L"lamp", Triangle());
    b.Mesh(L"bench", Triangle());
    host.answers = {{C::kAutoRename, false, L""},
                    {C::kManualRename, false, L"BENCH"},  // still a clash: asked again
                    {C::kManualRename, false, L"Desk"},
                    {C::kDeleteExisting, false, L""},
                    {C::kSkipNew, false, L""}};
    ASSERT_TRUE(Import(b.model, Options(false, false, false)));
    ASSERT_EQ(host.asked.size(), 5u);
    ASSERT_EQ(scene.GetMeshDescCount(), 6);
    const std::wstring renamed = scene.meshDescs[4]->m_Name;
    // Searching backwards from position 0 can match only at the start, so this tests for the
    // prefix without fixing the number behind it.
    EXPECT_EQ(renamed.rfind(L"chair ", 0), 0u) << renamed;
    EXPECT_EQ(scene.meshDescs[5]->m_Name, L"Desk");
    // Delete Existing: the new description takes the old one's slot.
    EXPECT_EQ(scene.meshDescs[2]->m_Name, L"lamp");
    EXPECT_EQ(scene.meshDescs[2]->m_Id, 2);
    // The existing lamp was given no vertices, so three of them show that the mesh was replaced
    // and not merely the name.
    EXPECT_EQ(scene.meshDescs[2]->m_PartList[0]->m_Levels[0].vertices.size(), 3u);
    EXPECT_EQ(host.replaced, std::vector<std::int32_t>{2});
    EXPECT_EQ(scene.meshDescs[3]->m_Name, L"Bench");  // skipped
    // Chair, Desk and lamp are placed; the skipped bench gets no item.
    EXPECT_EQ(result.placedItems.size(), 3u);

    // The counter runs on: the next automatic rename takes a higher number.
    TearDown();
    SetUp();
    AddExisting(scene, L"chair");
    // The name given by the first import is put back as an existing one, so a numbering that
    // started over could clash with it.
    AddExisting(scene, renamed);
    ModelBuilder again;
    again.Mesh(L"chair", Triangle());
    again.Mesh(L"CHAIR", Triangle());
    // The host outlives TearDown, so it is replaced to drop the questions recorded in the first
    // half.
    host = FakeHost();
    host.answers = {{C::kAutoRename, true, L""}};  // repeat for all conflicts
    ASSERT_TRUE(Import(again.model, Options(false, false, false)));
    EXPECT_EQ(host.asked.size(), 1u);
    ASSERT_EQ(scene.GetMeshDescCount(), 4);
    std::set<std::wstring> names;
    for (MeshDesc* d : scene.meshDescs) names.insert(d->m_Name);
    EXPECT_EQ(names.size(), 4u);
    // Position 6 is just behind "chair ", so the remainder is the number. Slot 2 is the first new
    // description, after the two existing ones.
    EXPECT_GT(std::stoi(scene.meshDescs[2]->m_Name.substr(6)), std::stoi(renamed.substr(6)));
}

// The existing description already has the shortened form of the long name, so the clash shows
// only if names are cut before they are compared. No answer is queued: the default answer has to
// lead to a different name, and that name must still fit the field.
TEST_F(ModelImportTest, LongNamesAreCutToTheirFields) {
    const std::wstring longName(80, L'\x00e9');
    AddExisting(scene, longName.substr(0, MeshDesc::kNameUnits - 1));
    ModelBuilder b;
    b.Mesh(longName, Triangle());
    ASSERT_TRUE(Import(b.model, Options(false, false, false)));
    ASSERT_EQ(scene.GetMeshDescCount(), 2);
    const std::wstring& name = scene.meshDescs[1]->m_Name;
    EXPECT_LE(name.size(), MeshDesc::kNameUnits - 1);
    EXPECT_NE(name, scene.meshDescs[0]->m_Name);
    ASSERT_EQ(scene.items.size(), 1u);
    // The item's name is built from the description's name plus a number, as in "car #0", and has
    // a limit of its own.
    EXPECT_LE(scene.items[0]->m_Name.size(), Zelta::SceneItem::kNameUnits - 1);
}

// The clash is on the child wheel, yet the answer drops the whole car object it belongs to. The
// two descriptions left are the existing wheel and the new house, which shows that the skip ends
// with the object.
TEST_F(ModelImportTest, SkippingInsideAnObjectSkipsItButNotTheNext) {
    AddExisting(scene, L"wheel");
    ModelBuilder b;
    const int car = b.Mesh(L"car", Triangle());
    b.Mesh(L"wheel", Triangle(), car);
    b.Mesh(L"house", Triangle());
    host.answers = {{ModelImportConflict::kSkipNew, false, L""}};
    ASSERT_TRUE(Import(b.model, Options(false, false, false)));
    ASSERT_EQ(scene.GetMeshDescCount(), 2);
    EXPECT_EQ(scene.meshDescs[1]->m_Name, L"house");
    // Skipping is a normal outcome and reports nothing to the error sink.
    EXPECT_TRUE(errors.messages.empty());
}

TEST_F(ModelImportTest, ChildMeshesBecomeChildDescriptionsAndSketchupNodesStartObjects) {
    ModelBuilder b;
    const int car = b.Mesh(L"car", Triangle(), 0, Translation(5, 6, 7));
    b.Mesh(L"wheel", Triangle(), car, Translation(1, 0, 0));
    // A node of this name acts as a container: its own mesh is dropped and its child starts an
    // object, so tree has no parent description.
    const int sketchup = b.Mesh(L"SketchUp", Triangle());
    b.Mesh(L"tree", Triangle(), sketchup, Translation(0, 0, 4));
    ASSERT_TRUE(Import(b.model, Options(false, true, false)));
    ASSERT_EQ(scene.GetMeshDescCount(), 3);  // the sketchup node's own mesh is left out
    MeshDesc* carDesc = Desc(L"car");
    MeshDesc* wheel = Desc(L"wheel");
    // Checked together before any of the pointers is followed.
    ASSERT_TRUE(carDesc && wheel && Desc(L"tree"));
    EXPECT_EQ(carDesc->m_ChildList, std::vector<std::int32_t>{wheel->m_Id});
    EXPECT_EQ(wheel->m_ParentIndex, carDesc->m_Id);
    EXPECT_EQ(Desc(L"tree")->m_ParentIndex, -1);
    ExpectVec(wheel->m_Placement912[0], Vec3(1, 0, 0), "child placed on its parent");

    // Items for the two top-level objects, selected, swapped positions, in the placement selection.
    ASSERT_EQ(scene.items.size(), 2u);
    EXPECT_EQ(host.clears, 1);
    EXPECT_EQ(host.selection, (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(host.objects, (std::vector<std::int32_t>{0, 1}));
    // All three descriptions are built, the child included, while items and their objects exist
    // only for the two top-level ones.
    EXPECT_EQ(host.built.size(), 3u);
    std::set<std::wstring> itemNames;
    for (const Zelta::SceneItem* item : scene.items) {
        itemNames.insert(item->m_Name);
        EXPECT_EQ(item->m_Kind, Zelta::SceneItem::kPlaced);
        EXPECT_EQ(item->Selected(), 1);
        // An item refers to its description both by index and by id, and the two must lead to the
        // same one.
        EXPECT_EQ(scene.meshDescs[item->m_MeshDescIndex]->m_Id, item->m_MeshDescId);
    }
    EXPECT_EQ(itemNames, (std::set<std::wstring>{L"car #0", L"tree #1"}));
    // The order of the items is left open, so the car is looked up by name. Its node position (5,
    // 6, 7) becomes (5, -7, 6), the same exchange as for vertices.
    const Zelta::SceneItem& carItem = *scene.items[scene.items[0]->m_Name == L"car #0" ? 0 : 1];
    ExpectVec(carItem.m_Position, Vec3(5, -7, 6), "swapped");
}

// Here the node's move is already in the vertices. If the item or the description kept it too, the
// object would be moved twice.
TEST_F(ModelImportTest, PreTransformedObjectsArePlacedAtTheOrigin) {
    ModelBuilder b;
    b.Mesh(L"car", Triangle(), 0, Translation(5, 6, 7));
    ASSERT_TRUE(Import(b.model, Options(true, true, false)));
    ASSERT_EQ(scene.items.size(), 1u);
    ExpectVec(scene.items[0]->m_Position, Vec3(0, 0, 0), "item");
    ExpectVec(scene.items[0]->m_Scale, Vec3(1, 1, 1), "item scale");
    ExpectVec(scene.meshDescs[0]->m_Placement912[0], Vec3(0, 0, 0), "description");
}

// In train mode descriptions are still built and their parts tagged from the mesh names, but no
// item is made and the current placement selection is left untouched.
TEST_F(ModelImportTest, TrainPartsAreTaggedAndNotPlaced) {
    ModelBuilder b;
    b.Mesh(L"Car_F0_C2_", Triangle());
    b.Mesh(L"car_wol1_", Triangle());
    ASSERT_TRUE(Import(b.model, Options(false, true, false), true));
    EXPECT_TRUE(scene.items.empty());
    EXPECT_TRUE(host.selection.empty());
    EXPECT_EQ(host.clears, 0);
    EXPECT_EQ(host.built.size(), 2u);
    ASSERT_EQ(result.trainDescriptions.size(), 2u);
    const Zelta::MeshPart& frame = *Desc(L"Car_F0_C2_")->m_PartList[0];
    EXPECT_EQ(Desc(L"Car_F0_C2_")->m_Usage, 1);
    EXPECT_EQ(frame.m_PartType, 1);
    EXPECT_EQ(frame.m_CarNumber, 2);
    EXPECT_EQ(Desc(L"car_wol1_")->m_PartList[0]->m_PartType, 7);
}

// Tags count regardless of case, and a name without a known tag gives kind 1, car 1. The car
// number is used only beside a kind tag, so plain_c2_ stays at car 1. An l in a wheel tag
// exchanges kinds 6 and 7: wo1 gives 6 but wol1 gives 7. Two digits do not match, so x_s12_c2_
// falls back to the defaults, and in x_f0_wi1_ the f0 tag wins.
TEST(ModelImportTags, NamesCarryKindsAndCars) {
    const struct {
        const wchar_t* name;
        std::int32_t kind, car;
    } cases[] = {
        {L"Car_F0_C2_", 1, 2},   {L"car_f0_c2_", 1, 2},    {L"X_FR3_c3_", 1, 3},  {L"x_ax1_", 3, 1},
        {L"x_axr1_", 3, 1},      {L"x_axl9_c2_", 3, 2},    {L"x_wt0_", 4, 1},     {L"x_wb0_", 5, 1},
        {L"x_wo1_", 6, 1},       {L"x_wi1_", 7, 1},        {L"x_wor1_", 6, 1},    {L"x_wir1_", 7, 1},
        {L"x_wol1_", 7, 1},      {L"x_wil1_", 6, 1},       {L"x_s1_", 8, 1},      {L"x_sf1_", 8, 1},
        {L"x_seat1_", 9, 1},     {L"x_gs1_", 9, 1},        {L"x_seat1", 9, 1},    {L"x_st1_", 9, 1},
        {L"x_gu1_", 10, 1},      {L"x_s12_c2_", 1, 1},     {L"plain_c2_", 1, 1},  {L"", 1, 1},
        {L"x_f0_wi1_", 1, 1},
    };
    for (const auto& c : cases) {
        // Starting from -1, which is no expected value, shows that both outputs are written even
        // for an empty name.
        std::int32_t kind = -1, car = -1;
        ModelImport::TrainPartTags(c.name, kind, car);
        // The names are plain ASCII, so copying them character by character into a narrow string
        // is enough for the message.
        EXPECT_EQ(kind, c.kind) << std::string(c.name, c.name + std::wcslen(c.name));
        EXPECT_EQ(car, c.car) << std::string(c.name, c.name + std::wcslen(c.name));
    }
}

// Two meshes with 4 such faces each give one message and one log line with the sum, 8. The import
// still succeeds, because the faces are only counted; the triangle in each mesh is complete.
TEST_F(ModelImportTest, FacesWithoutThreeCornersAreReportedOncePerImport) {
    ModelBuilder b;
    MeshSpec bad = Triangle();
    bad.nonTriangleFaces = 4;
    b.Mesh(L"a", bad);
    b.Mesh(L"b", bad);
    ASSERT_TRUE(Import(b.model, Options(false, false, false)));
    ASSERT_EQ(errors.messages.size(), 1u);
    EXPECT_EQ(errors.messages[0].text, L"Must be 3 indices per face");
    EXPECT_EQ(errors.messages[0].caption, L"Zelta Error");
    ASSERT_EQ(host.log.size(), 1u);
    EXPECT_NE(host.log[0].find("8"), std::string::npos);
    EXPECT_EQ(result.nonTriangleFaces, 8u);
}

TEST_F(ModelImportTest, AMissingSceneChangesNothing) {
    ModelBuilder b;
    b.Mesh(L"a", Triangle());
    ModelImport import(presets, host, L"/data");
    // Calls the importer directly because the fixture's helper is fixed to scene 0. Index 7 is
    // beyond the table's count of 1, so the import must fail and leave scene 0 empty.
    EXPECT_FALSE(import.Import(b.model, L"F", 7, Options(false, false, false), false, result));
    EXPECT_EQ(scene.GetMeshDescCount(), 0);
}
