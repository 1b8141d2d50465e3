/*
 * Imports Collada and .x models, mostly from text built in memory, and checks the resulting
 * frames, meshes and materials, the refusals, the handling of a reader crash and the import log.
 * Bytes turns a string into the view that XMeshImport::LoadModel takes, together with the file
 * extension that picks the format. ReadModelInProcess gives the reference that LoadModel's result
 * is compared with through SameModel. A refused import must return false, set a message and leave
 * the caller's model as it was.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "sys/gfx/XMeshImport.h"
#include "sys/os/FileIO.h"
#include "tests/sys/gfx/ColladaFixture.h"
#include "tests/sys/gfx/ModelCompare.h"

using namespace sys::gfx;
using sys::math::Vec3;
using sys::math::Vec4;

namespace {

// The span does not own its bytes, so the string has to outlive it. A temporary document passed
// straight into a call lives until that call is done.
std::span<const std::uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Searches by position, so a test need not assume a vertex order; 1e-5 per axis absorbs rounding
// in the conversion.
bool HasVertex(const MeshData& mesh, Vec3 p) {
    for (std::uint32_t v = 0; v < mesh.vertexCount; ++v) {
        const Vec3 q = mesh.Position(v);
        if (std::abs(q.x - p.x) < 1e-5f && std::abs(q.y - p.y) < 1e-5f && std::abs(q.z - p.z) < 1e-5f) return true;
    }
    return false;
}

}  // namespace

TEST(ModelImport, ReadsColladaNodesByTheirNamesInLeftHandedSpace) {
    test_collada::Mesh car{"Car_F0_C2_", test_collada::Triangle(1, 2, 3), "c:\\art\\maps\\wood.png",
                           "maps/woodBump.png"};
    test_collada::Mesh wheel{"Wheel_lod1", test_collada::Triangle(5, 5, 5)};
    // The parent is an index into the list given to Document: 0 is car.
    wheel.parent = 0;
    const std::string doc = test_collada::Document({car, wheel});
    SkinnedModel model;
    std::wstring error;
    ASSERT_TRUE(XMeshImport::LoadModel(Bytes(doc), L".DAE", model, &error)) << error;
    ASSERT_EQ(model.meshes.size(), 2u);

    // The node's name, not its id "ID3".
    const int frame = model.FindFrame(L"Car_F0_C2_");
    ASSERT_GE(frame, 0);
    EXPECT_EQ(model.FindFrame(L"ID3"), -1);
    ASSERT_EQ(model.frames[frame].meshes.size(), 1u);
    const int child = model.FindFrame(L"Wheel_lod1");
    ASSERT_GE(child, 0);
    EXPECT_EQ(model.frames[child].parent, frame);

    // A frame holds indices into model.meshes and a mesh holds the index of its frame, so the link
    // is checked both ways.
    const SkinnedMesh& mesh = model.meshes[model.frames[frame].meshes[0]];
    EXPECT_EQ(mesh.frame, frame);
    EXPECT_TRUE(HasVertex(mesh.mesh, Vec3(1, 2, -3)));  // Y up, made left-handed
    EXPECT_EQ(mesh.mesh.FaceCount(), 1u);
    EXPECT_EQ(mesh.nonTriangleFaces, 0u);
    for (std::uint8_t usage : {D3DDECLUSAGE_NORMAL, D3DDECLUSAGE_TEXCOORD, D3DDECLUSAGE_TANGENT, D3DDECLUSAGE_BINORMAL})
        EXPECT_NE(mesh.mesh.layout.Find(usage), nullptr) << int(usage);
    ASSERT_EQ(mesh.mesh.materials.size(), 1u);
    // Texture names are kept as written, with their folders, backslashes and drive letter.
    EXPECT_EQ(mesh.mesh.materials[0].textureFileName, L"c:\\art\\maps\\wood.png");
    EXPECT_EQ(mesh.mesh.materials[0].normalMapFileName, L"maps/woodBump.png");
    EXPECT_TRUE(model.meshes[model.frames[child].meshes[0]].mesh.materials[0].textureFileName.empty());
}

TEST(ModelImport, SplitsMeshesAtTheSixteenBitVertexLimit) {
    test_collada::Mesh big{"big"};
    constexpr int kTriangles = 24000;  // 72,000 distinct corners
    big.positions.reserve(kTriangles * 9);
    // The triangles stand on a grid 3 apart, 200 to a row, so that merging equal vertices cannot
    // bring the count down.
    for (int t = 0; t < kTriangles; ++t) {
        const auto tri = test_collada::Triangle(float(t % 200) * 3, float(t / 200) * 3, 0);
        big.positions.insert(big.positions.end(), tri.begin(), tri.end());
    }
    SkinnedModel model;
    std::wstring error;
    ASSERT_TRUE(XMeshImport::LoadModel(Bytes(test_collada::Document({big})), L".dae", model, &error)) << error;
    std::vector<std::uint32_t> counts;
    for (const SkinnedMesh& m : model.meshes) counts.push_back(m.mesh.vertexCount);
    // The order of the parts is left open, hence the sort. 65535 vertices are 21,845 whole
    // triangles and 6465 the other 2,155, so no triangle is cut and the total is still 72,000.
    std::sort(counts.begin(), counts.end());
    EXPECT_EQ(counts, (std::vector<std::uint32_t>{6465, 65535}));
}

TEST(ModelImport, RefusesOtherFormatsAndBadFilesWithAReason) {
    const std::string doc = test_collada::Document({{"a", test_collada::Triangle(0, 0, 0)}});
    std::string huge = doc;
    // The length 9 covers the text count="9" exactly, so the rest of the document is kept. If the
    // fixture stopped writing that text, find would give npos and replace would throw, rather than
    // the case quietly testing an unedited file.
    huge.replace(huge.find("count=\"9\""), 9, "count=\"2000000000\"");
    std::string signedCount = doc;
    signedCount.replace(signedCount.find("count=\"9\""), 9, "count=\"-9\"");
    std::string strided = doc;
    strided.replace(strided.find("stride=\"3\""), 10, "stride=\"900000\"");
    // The first two cases carry the unedited Collada document, so their refusal comes from the
    // extension alone.
    const struct {
        const char* what;
        std::string bytes;
        const wchar_t* extension;
        const wchar_t* reason;  // null: any reason
    } cases[] = {
        {"obj", doc, L".obj", L"This model format is not supported"},
        {"no extension", doc, L"", L"This model format is not supported"},
        {"empty", "", L".dae", nullptr},
        {"count beyond the file", huge, L".dae", L"the file declares a count larger than the file"},
        {"signed count", signedCount, L".dae", L"the file declares a count larger than the file"},
        {"count times stride beyond the file", strided, L".dae", L"the file declares a count larger than the file"},
        {"not xml", "<COLLADA", L".dae", nullptr},
        {"bad .x", "xof 0303txt 0032\nMesh {", L".x", nullptr},
    };
    for (const auto& c : cases) {
        SkinnedModel model;
        // One frame put in beforehand lets the check at the end of the loop see whether a failed
        // import touched the caller's model.
        model.frames.resize(1);
        std::wstring error;
        EXPECT_FALSE(XMeshImport::LoadModel(Bytes(c.bytes), c.extension, model, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        if (c.reason) {
            EXPECT_EQ(error, c.reason) << c.what;
        }
        EXPECT_EQ(model.frames.size(), 1u) << c.what;  // untouched
    }
    // The unedited document passes, so the count refusals above come from the edits.
    EXPECT_TRUE(XMeshImport::CheckColladaCounts(Bytes(doc)));
}

TEST(ModelImport, ReadsXFilesThatPassTheirCheck) {
    // One frame with an identity matrix holds an unnamed mesh of three vertices and one face, so
    // the mesh is looked up through its frame.
    const std::string x =
        "xof 0303txt 0032\n"
        "Frame Box_F0_ { FrameTransformMatrix { 1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0;; }\n"
        "Mesh { 3; 1.0;2.0;3.0;, 2.0;2.0;3.0;, 1.0;3.0;3.0;; 1; 3;0,1,2;; } }\n";
    SkinnedModel model;
    std::wstring error;
    ASSERT_TRUE(XMeshImport::LoadModel(Bytes(x), L".X", model, &error)) << error;
    const int frame = model.FindFrame(L"Box_F0_");
    ASSERT_GE(frame, 0);
    ASSERT_EQ(model.frames[frame].meshes.size(), 1u);
    EXPECT_EQ(model.meshes[model.frames[frame].meshes[0]].mesh.FaceCount(), 1u);
}

TEST(ModelImport, AModelReadsTheSameInTheReaderProcessAsInThisOne) {
    test_collada::Mesh car{"Car_F0_C2_", test_collada::Triangle(1, 2, 3), "c:\\art\\maps\\wood.png",
                           "maps/woodBump.png"};
    // The name ends in a two-byte UTF-8 character and the matrix moves the node by 4, 5, 6, so a
    // name or transform damaged between the processes shows up as a difference.
    test_collada::Mesh wheel{"Wheel_lod1 \xc3\xa4", test_collada::Triangle(5, 5, 5)};
    wheel.parent = 0;
    wheel.matrix = "1 0 0 4 0 1 0 5 0 0 1 6 0 0 0 1";
    const std::string x =
        "xof 0303txt 0032\n"
        "Frame Box { FrameTransformMatrix { 1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0;; }\n"
        "Mesh { 4; 1.0;2.0;3.0;, 2.0;2.0;3.0;, 1.0;3.0;3.0;, 2.0;3.0;3.0;; 1; 4;0,1,3,2;; } }\n";
    const struct {
        const char* what;
        std::string bytes;
        const wchar_t* extension;
    } cases[] = {
        {"two meshes, textures, a child", test_collada::Document({car, wheel}), L".dae"},
        {"an .x quad", x, L".x"},
    };
    for (const auto& c : cases) {
        SkinnedModel here, there;
        std::wstring error;
        ASSERT_TRUE(XMeshImport::ReadModelInProcess(Bytes(c.bytes), c.extension, here, &error)) << c.what;
        ASSERT_TRUE(XMeshImport::LoadModel(Bytes(c.bytes), c.extension, there, &error)) << c.what;
        // Two empty models would compare as equal, so the reference must hold something.
        ASSERT_FALSE(here.meshes.empty()) << c.what;
        EXPECT_TRUE(test_model::SameModel(there, here)) << c.what;
    }
}

TEST(ModelImport, AReaderCrashIsAFailedImportAndThisProcessCarriesOn) {
    // A Collada file that makes Assimp 5.2's reader read through a null pointer.
    std::vector<std::uint8_t> crash;
    // ZELTA_GFX_TEST_DATA has to be a string literal, as it is joined to the file name at compile
    // time.
    ASSERT_TRUE(sys::os::ReadWholeFile(ZELTA_GFX_TEST_DATA "/assimp_collada_crash.dae", crash));
    ASSERT_TRUE(XMeshImport::CheckColladaCounts(crash));  // so Assimp does see it
    SkinnedModel model;
    model.frames.resize(1);
    std::wstring error;
    EXPECT_FALSE(XMeshImport::LoadModel(crash, L".dae", model, &error));
    // rfind with position 0 tests for a prefix; what follows signal 11, a segmentation fault, is
    // left open.
    EXPECT_EQ(error.rfind(L"the model reader crashed (signal 11, ", 0), 0u) << std::string(error.begin(), error.end());
    EXPECT_EQ(model.frames.size(), 1u);  // untouched

    const std::string doc = test_collada::Document({{"a", test_collada::Triangle(0, 0, 0)}});
    EXPECT_TRUE(XMeshImport::LoadModel(Bytes(doc), L".dae", model, &error));
    EXPECT_EQ(model.meshes.size(), 1u);
}

TEST(ModelImport, TheLogHoldsTheInfoLines) {
    const auto file = std::filesystem::temp_directory_path() / "zelta_model_import_log.txt";
    // A log left by an earlier run could satisfy the searches below, so it is removed first.
    std::filesystem::remove(file);
    XMeshImport::StartImportLog(file);
    XMeshImport::LogImportInfo("this is my info-call");
    XMeshImport::LogImportInfo("App fired!");
    XMeshImport::StopImportLog();
    // A call with the log closed must be harmless and must not reach the file.
    XMeshImport::LogImportInfo("after the log is closed");
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("this is my info-call"), std::string::npos);
    EXPECT_NE(text.find("App fired!"), std::string::npos);
    EXPECT_EQ(text.find("after the log"), std::string::npos);
    std::filesystem::remove(file);
}
