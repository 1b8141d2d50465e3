/*
 * Writes small skinned parts to bytes, reads them back and checks the rebuilt vertices, palette,
 * frame tree and bone bindings, then feeds the reader damaged input. Triangle gives the smallest
 * image and Skeleton swaps in a deeper frame tree; tests alter one of them, serialise it with
 * Write and pass the bytes to Read. Load does the same from a path and also reports problems to
 * the error sink. Bones name their frames in the file, and reading turns those names into pointers
 * into the part's own frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/mesh/skinned/BonesMeshFile.h"
#include "sys/os/BinaryWriter.h"
#include "sys/os/FileIO.h"
#include "tests/sys/os/TempDir.h"
#include "tests/engine/core/EngineFixture.h"

namespace Zelta::Mesh {
namespace {

using Image = zeBonesMeshFile::Image;
using sys::math::Mat4;
using sys::math::Vec3;

Mat4 Translation(float x, float y, float z) {
    Mat4 m;
    sys::math::MatrixTranslation(&m, x, y, z);
    return m;
}

Image Triangle() {
    Image image;
    image.vertices = {
        {{0, 0, 0}, {0, 1, 0}, {0, 0}, {0, 0, 0}, {1, 0, 0}},
        {{1, 2, 0}, {0, 1, 0}, {1, 0}, {0, 0, 0}, {1, 0, 0}},
        {{0, 0, -3}, {0, 1, 0}, {0, 1}, {0, 0, 0}, {1, 0, 0}},
    };
    image.indices = {0, 1, 2};
    // The bone offset moves down by 1 and the root frame below moves up by 1, so the two cancel
    // out.
    image.bones = {{"Root", Translation(0, -1, 0)}};
    image.palette = {0};
    image.frames = {{"Root", -1, Translation(0, 1, 0)}};
    return image;
}

// Root ( Hips ( Spine ( Head ) ), LegL, LegR ): a child, grandchildren and siblings.
Image Skeleton() {
    Image image = Triangle();
    // Parents are given by index and come before their children. LegL and LegR both have parent 0,
    // which makes them siblings of Hips.
    image.frames = {
        {"Root", -1, Mat4{}},
        {"Hips", 0, Translation(0, 1, 0)},
        {"Spine", 1, Translation(0, 0.5f, 0)},
        {"Head", 2, Translation(0, 0.5f, 0)},
        {"LegL", 0, Translation(-0.2f, 0, 0)},
        {"LegR", 0, Translation(0.2f, 0, 0)},
    };
    // The bones are listed in a different order from the frames, so binding by position instead of
    // by name would give wrong frames.
    image.bones = {{"Head", Mat4{}}, {"LegR", Mat4{}}, {"Hips", Mat4{}}};
    image.palette = {2, -1, 0};
    return image;
}

TEST(BonesMeshFile, ReadsTheSmallestSkinnedPart) {
    const std::vector<std::uint8_t> bytes = zeBonesMeshFile::Write(Triangle());
    // The terms are the two leading counts, three vertices of 56 bytes, the index count, three
    // 2-byte indices, one bone of 320 bytes, one palette entry and one frame of 328 bytes.
    ASSERT_EQ(bytes.size(), 838u);  // 8 + 168 + 4 + 6 + 320 + 4 + 328

    zeBonesMeshPart part;
    std::wstring reason;
    ASSERT_TRUE(zeBonesMeshFile::Read(bytes, part, &reason)) << reason;
    EXPECT_EQ(part.boneCount, 1);
    EXPECT_EQ(part.vertexCount, 3);
    EXPECT_EQ(part.triangleCount, 1);
    ASSERT_EQ(part.vertices.size(), 3u);
    const SkinnedVertex& v = part.vertices[1];
    EXPECT_EQ((Vec3{v.x, v.y, v.z}), (Vec3{1, 2, 0}));
    // A part read from a file has w = 0; the copy numbers are filled in later, when mesh data is
    // built from it.
    EXPECT_EQ(v.w, 0.0f);
    EXPECT_EQ(v.u, 1.0f);
    EXPECT_EQ(v.boneWeight[0], 1.0f);
    // The box is taken over all three vertices, so each corner mixes values from different ones: z
    // = -3 comes from the third and y = 2 from the second.
    EXPECT_EQ(part.boxMin, (Vec3{0, 0, -3}));
    EXPECT_EQ(part.boxMax, (Vec3{1, 2, 0}));
    EXPECT_EQ(part.pivot, (Vec3{0, 0, 0}));
    EXPECT_EQ(part.indices, (std::vector<std::uint16_t>{0, 1, 2}));
    EXPECT_EQ(part.paletteMap, std::vector<std::int32_t>{0});
    ASSERT_NE(part.rootFrame, nullptr);
    EXPECT_EQ(part.rootFrame->name, "Root");
    // The bone points at the frame object itself, not at a copy, so both pointers must be equal.
    EXPECT_EQ(part.bones[0].frame, part.rootFrame);
    EXPECT_EQ(part.bones[0].offset, Translation(0, -1, 0));
    EXPECT_EQ(part.rootFrame->bindTranslation, (Vec3{0, 1, 0}));
    // Until a clip map is set, a part has animation -1 and a rate of 30, and the rate is filled as
    // far as entry 199.
    EXPECT_EQ(part.clipMap->animation[0], -1);
    EXPECT_EQ(part.clipMap->rate[199], 30.0f);
}

TEST(BonesMeshFile, RebuildsTheHierarchyAndBindsBonesByName) {
    zeBonesMeshPart part;
    ASSERT_TRUE(zeBonesMeshFile::Read(zeBonesMeshFile::Write(Skeleton()), part));
    ASSERT_EQ(part.frames.size(), 6u);
    const BoneFrame* root = part.rootFrame;
    // Each ASSERT tests the pointer before the name, and a failure ends the test, so the later
    // lines can follow these links without null checks.
    ASSERT_TRUE(root->firstChild && root->firstChild->name == "Hips");
    EXPECT_EQ(root->nextSibling, nullptr);
    const BoneFrame* hips = root->firstChild;
    ASSERT_TRUE(hips->firstChild && hips->firstChild->name == "Spine");
    ASSERT_TRUE(hips->firstChild->firstChild && hips->firstChild->firstChild->name == "Head");
    // Children keep their file order: firstChild leads to Hips, and nextSibling then goes to LegL
    // and LegR, where the chain ends in null.
    ASSERT_TRUE(hips->nextSibling && hips->nextSibling->name == "LegL");
    ASSERT_TRUE(hips->nextSibling->nextSibling && hips->nextSibling->nextSibling->name == "LegR");
    EXPECT_EQ(hips->nextSibling->nextSibling->nextSibling, nullptr);
    EXPECT_EQ(part.bones[0].frame, hips->firstChild->firstChild);
    EXPECT_EQ(part.bones[1].frame, hips->nextSibling->nextSibling);
    EXPECT_EQ(part.bones[2].frame, hips);
    EXPECT_EQ(part.paletteMap, (std::vector<std::int32_t>{2, -1, 0}));
    EXPECT_EQ(zeBonesMeshFile::UnboundBoneCount(part), 0u);
}

TEST(BonesMeshFile, TangentFramesFollowTheNormal) {
    // In each row the tangent is the cross product of normal and binormal: (0, 0, 2) x (1, 0, 0) =
    // (0, 2, 0). A normal of length 2 therefore gives a tangent of length 2.
    const struct {
        Vec3 normal, binormal, tangent;
    } cases[] = {
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},  // vertical: the binormal is x
        {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  // x turned a quarter about y
        {{0, 0, 2}, {1, 0, 0}, {0, 2, 0}},   // the normal is kept as it is, unnormalised
    };
    for (const auto& c : cases) {
        SkinnedVertex v;
        v.nx = c.normal.x, v.ny = c.normal.y, v.nz = c.normal.z;
        zeBonesMeshFile::BuildTangentFrame(v);
        EXPECT_NEAR(v.bx, c.binormal.x, 1e-6f);
        EXPECT_NEAR(v.by, c.binormal.y, 1e-6f);
        EXPECT_NEAR(v.bz, c.binormal.z, 1e-6f);
        EXPECT_NEAR(v.tx, c.tangent.x, 1e-6f);
        EXPECT_NEAR(v.ty, c.tangent.y, 1e-6f);
        EXPECT_NEAR(v.tz, c.tangent.z, 1e-6f);
        // This comparison is exact, unlike the ones above, because the normal must come through
        // untouched.
        EXPECT_EQ((Vec3{v.nx, v.ny, v.nz}), c.normal);
    }
}

TEST(BonesMeshFile, RefusesInconsistentFilesAndLeavesThePartAlone) {
    const std::vector<std::uint8_t> good = zeBonesMeshFile::Write(Skeleton());
    // Returns a copy of the good file with one 32-bit value replaced, lowest byte first. The
    // original stays intact, so each case has a single defect.
    auto patched = [&](size_t offset, std::int32_t value) {
        std::vector<std::uint8_t> bytes = good;
        for (int i = 0; i < 4; ++i)
            bytes[offset + static_cast<size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
        return bytes;
    };
    // The index count follows the two leading counts and three vertices, at byte 8 + 168 = 176.
    const size_t indexCount = 8 + 56 * 3;
    // The palette starts after the index count, three 2-byte indices and three bone records: 176 +
    // 4 + 6 + 960 = 1146.
    const size_t palette = indexCount + 4 + 6 + 320 * 3;
    // With three bones, a palette entry may run from -1 to 2, so 3 and -2 fall just outside on
    // either side.
    std::vector<std::vector<std::uint8_t>> bad = {
        patched(0, -1),                   // negative bone count
        patched(4, 0x7fffffff),           // vertices far beyond the file
        patched(indexCount, 4),           // not whole triangles
        patched(indexCount, 0x40000000),  // indices far beyond the file
        patched(palette, 3),              // palette names a bone that is not there
        patched(palette + 4, -2),
    };
    {
        std::vector<std::uint8_t> bytes = good;
        // Only the low byte of the first index changes; its high byte is already 0, so the value
        // becomes exactly 9.
        bytes[indexCount + 4] = 9;  // index 9 of 3 vertices
        bad.push_back(bytes);
    }
    // Cuts the file short at lengths 0, 7, 14 and so on, starting with an empty file. A step of 7
    // also makes cuts inside the 4-byte fields, not just between them.
    for (size_t length = 0; length < good.size(); length += 7)
        bad.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
    // A single missing byte at the very end must be refused too.
    bad.emplace_back(good.begin(), good.end() - 1);

    for (size_t i = 0; i < bad.size(); ++i) {
        // A new part for each case means the zero and null values below are its initial state,
        // which a refused read must not disturb.
        zeBonesMeshPart part;
        std::wstring reason;
        EXPECT_FALSE(zeBonesMeshFile::Read(bad[i], part, &reason)) << "case " << i;
        EXPECT_FALSE(reason.empty());
        EXPECT_EQ(part.vertexCount, 0);
        EXPECT_TRUE(part.frames.empty());
        EXPECT_EQ(part.rootFrame, nullptr);
    }
}

TEST(BonesMeshFile, BytesAfterTheFrameRecordsAreNotRead) {
    const std::vector<std::uint8_t> good = zeBonesMeshFile::Write(Skeleton());
    // The tails are a single byte, the size of exactly one more frame record, and a longer run.
    // The middle one would turn up as a seventh frame if the reader simply went on to the end of
    // the data.
    for (const std::vector<std::uint8_t>& tail :
         {std::vector<std::uint8_t>{0}, std::vector<std::uint8_t>(328, 0xAB), std::vector<std::uint8_t>(4096, 0xFF)}) {
        std::vector<std::uint8_t> bytes = good;
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        zeBonesMeshPart part;
        std::wstring reason;
        ASSERT_TRUE(zeBonesMeshFile::Read(bytes, part, &reason))
            << tail.size() << ": " << std::string(reason.begin(), reason.end());
        EXPECT_EQ(part.frames.size(), 6u);
        EXPECT_EQ(part.frames.back().name, "LegR");
        EXPECT_EQ(part.paletteMap, (std::vector<std::int32_t>{2, -1, 0}));
        EXPECT_EQ(zeBonesMeshFile::UnboundBoneCount(part), 0u);
    }
}

// The first frame of a name in depth-first order is the one a bone binds to, and frames beyond the
// root's own hierarchy are not searched.
TEST(BonesMeshFile, BonesBindToTheFirstFrameOfTheirNameWithinTheRootsHierarchy) {
    Image image = Triangle();
    image.frames = {
        {"Root", -1, Mat4{}},  {"Arm", 0, Translation(1, 0, 0)},
        {"Hand", 1, Mat4{}},   {"Hand", 0, Translation(0, 5, 0)},  // a later frame of the same name
        {"Other", -1, Mat4{}},                                     // the root's sibling
        {"Tail", 4, Mat4{}},
    };
    image.bones = {{"Hand", Mat4{}}, {"Tail", Mat4{}}, {"Root", Mat4{}}};
    image.palette = {0, 1, 2};
    zeBonesMeshPart part;
    ASSERT_TRUE(zeBonesMeshFile::Read(zeBonesMeshFile::Write(image), part));
    ASSERT_EQ(part.frames.size(), 6u);
    // Depth-first order visits Arm and its child before the root's second child, so the Hand at
    // index 2 wins over the one at index 3.
    EXPECT_EQ(part.bones[0].frame, &part.frames[2]);
    // Tail hangs under Other, outside the root's tree, so its bone stays unbound. The read still
    // succeeds, so code that uses bones has to expect a null frame.
    EXPECT_EQ(part.bones[1].frame, nullptr);
    EXPECT_EQ(part.bones[2].frame, part.rootFrame);
}

TEST(BonesMeshFile, RefusesAHierarchyTooDeepToEvaluate) {
    Image image = Triangle();
    image.frames.clear();
    // The loop includes the limit itself, so the chain has kMaxFrameDepth + 1 frames, each the
    // child of the one before. The first gets parent -1.
    for (int i = 0; i <= static_cast<int>(zeBonesMeshFile::kMaxFrameDepth); ++i)
        image.frames.push_back({"F" + std::to_string(i), i - 1, Mat4{}});
    zeBonesMeshPart part;
    EXPECT_FALSE(zeBonesMeshFile::Read(zeBonesMeshFile::Write(image), part));
    // Dropping the last frame leaves a chain of exactly kMaxFrameDepth frames, the deepest that is
    // accepted.
    image.frames.pop_back();
    // The image's only bone is called Root, so the renaming gives it a frame to bind to. The
    // refusal above does not come from the unbound bone, as a read allows those.
    image.frames[0].name = "Root";
    EXPECT_TRUE(zeBonesMeshFile::Read(zeBonesMeshFile::Write(image), part));
}

// Saves files in a temporary folder that lives as long as the test, for checks that go through
// Load and its error messages.
class BonesMeshFileLoad : public testing::EngineTest {
protected:
    std::wstring Save(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const std::filesystem::path path = temp.Path() / name;
        // EXPECT is used because gtest's ASSERT macros cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(sys::os::SaveFileAtomic(path, bytes, nullptr));
        return path.wstring();
    }
    const ::TempDir temp;
};

TEST_F(BonesMeshFileLoad, ReportsMissingFilesAndBonesWithoutAFrame) {
    zeBonesMeshPart missing(L"/nonexistent/Guest.bnm", {0, 0, 0}, -1);
    EXPECT_EQ(zeBonesMeshFile::Load(missing), 0);
    EXPECT_EQ(Errors(), std::vector<std::wstring>{L"Bones Mesh did not load: /nonexistent/Guest.bnm\n"});
    // Without this, the exact comparison further down would also see the message about the missing
    // file.
    sink.Clear();

    Image image = Skeleton();
    // No frame is called Tail, so bone 3 cannot be bound. The palette gains a fourth entry to go
    // with the fourth bone.
    image.bones.push_back({"Tail", Mat4{}});
    image.palette = {0, 1, 2, 3};
    zeBonesMeshPart part(Save("tail.bnm", zeBonesMeshFile::Write(image)), {0, 0, 0}, -1);
    // An unbound bone is reported but is not a failure: Load returns 1, whereas the missing file
    // gave 0.
    EXPECT_EQ(zeBonesMeshFile::Load(part), 1);
    EXPECT_EQ(Errors(), std::vector<std::wstring>{L"Bone name not found in frame heirarchy"});
    EXPECT_EQ(part.bones[3].frame, nullptr);
    EXPECT_EQ(zeBonesMeshFile::UnboundBoneCount(part), 1u);
}

}  // namespace
}  // namespace Zelta::Mesh
