// The mesh-description block: round trips byte for byte, geometry in the part's own coordinates,
// the version-1 conversion, the reader's fix-ups, frames from the animation object, bad blocks
// and the shader choice.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Animation.h"
#include "engine/core/AnimationInstance.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/MeshDescriptionBlock.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTexture.h"
#include "sys/os/ErrorSink.h"
#include "tests/engine/project/ImageFixture.h"

namespace Zelta {
namespace {

using Mesh::zeMeshVertex;
using testing::Hex;
using testing::Place;
using testing::Utf16;

// A scene that frees what the block reader and the tests put in it.
struct Scene : SceneRecord {
    // The record holds plain pointers, so they are deleted here. Whatever is in these two lists
    // must come from new and belong to this scene alone.
    ~Scene() {
        for (MeshDesc* d : meshDescs) delete d;
        for (SceneTexture* t : textures) delete t;
    }
    // Ownership moves from the unique_ptr to the scene's list. The returned reference stays valid
    // when more descriptions are added, since the list holds pointers and the objects do not move.
    MeshDesc& Add(std::unique_ptr<MeshDesc> d) {
        meshDescs.push_back(d.release());
        return *meshDescs.back();
    }
};

// Position and texture coordinates vary with the arguments, so vertices that were swapped or
// shifted do not compare equal.
zeMeshVertex Vertex(float x, float y, float z) {
    zeMeshVertex v;
    v.position = {x, y, z};
    v.w = 0.5f;
    v.normal = {0, 1, 0};
    v.u = x / 4;
    v.v = z / 4;
    v.tangent = {1, 0, 0};
    v.binormal = {0, 0, 1};
    return v;
}

// The number i runs through position, rotation, ease and time, so a frame can be told by its time
// alone: Frame(1) has 37 and Frame(7) has 217. Tests compare times and need no comparison of whole
// records.
AnimationKeyRecord Frame(int i) {
    AnimationKeyRecord k;
    k.m_Position = {static_cast<float>(i), 2.0f * i, 0};
    k.m_Rotation = {0.1f * i, 0, 0};
    k.m_PositionEase[1] = i;
    k.m_Force = {0, -1, 0};
    k.m_Frame = 30 * i + 7;
    k.m_Channels = ZE_KEY_POSITION | ZE_KEY_ROTATION;
    return k;
}

// Compares the raw bytes, which is stricter than comparing floats: 0 and -0 would count as
// different. The check for empty comes first because data() of an empty vector may be null.
bool SameBytes(const std::vector<zeMeshVertex>& a, const std::vector<zeMeshVertex>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(zeMeshVertex)) == 0);
}

std::vector<std::int32_t> Times(const std::vector<AnimationKeyRecord>& keys) {
    std::vector<std::int32_t> times;
    for (const AnimationKeyRecord& k : keys) times.push_back(k.m_Frame);
    return times;
}

// A part with one of every attachment and `levels` levels of geometry, the later ones larger.
void Furnish(MeshPart& part, int levels) {
    part.m_FilePath = L"Models\\Rock.stm";
    part.m_Offset = {1, 2, 3};
    part.m_Weight = 102.0f;
    part.m_EmitterList.push_back(std::make_unique<EmitterAttachment>());
    part.m_EmitterList.back()->m_EmitterDescription = 0;
    part.m_ValueList = {5, 6};
    part.m_LightList.push_back(std::make_unique<zeSceneLight>());
    part.m_LightList.back()->name = L"Lamp";
    part.m_AudioList.push_back(std::make_unique<AudioAttachment>());
    part.m_AudioList.back()->m_Sound = 1;
    part.m_JointList.push_back(std::make_unique<PhysicsJoint>());
    part.m_JointList.back()->m_TargetDescription = 0;
    for (int l = 0; l < levels; ++l) {
        MeshPart::Geometry& level = part.m_Levels[static_cast<std::size_t>(l)];
        // Level l has 4 + l vertices and its last index is 3 + l, the highest one allowed. Level
        // 2, for example, has six vertices and ends with index 5, so a reader that mixed up the
        // vertex counts of the levels would refuse valid geometry.
        for (int v = 0; v < 4 + l; ++v) level.vertices.push_back(Vertex(static_cast<float>(v), l + 0.25f, -v * 0.5f));
        level.indices = {0, 1, 2, 2, 1, static_cast<std::uint16_t>(3 + l)};
    }
    part.m_Keyframes = {Frame(4)};
    part.m_AnimationEnd = 30;
}

std::unique_ptr<MeshDesc> StaticMesh() {
    auto d = std::make_unique<MeshDesc>();
    d->m_Name = L"Rock";
    d->m_MaterialName = L"Rock Material";
    d->m_Copies = 3;
    d->m_Id = 17;
    MaterialDescriptionRecord& pass = d->AddRenderPass();
    pass.m_Kind = 3;
    // The shader test at the end of the file uses this mesh too and expects exactly the textures 0
    // and 1 from this pass.
    pass.m_Textures = {0, 1, -1, -1};
    pass.m_Colours[1] = {0.5f, 0.25f, 1, 1};
    d->m_ChildList = {1};
    d->m_AIProcessList = {4, 9};
    d->m_Keyframes = {Frame(1), Frame(2)};
    d->m_AnimationEnd = 60;
    Furnish(d->AddPart(), 3);
    // The second part has no attachments and no geometry, so a block with a full part followed by
    // an almost empty one is covered.
    d->AddPart().m_FilePath = L"Models\\Moss.stm";
    return d;
}

// A billboard's part names a texture instead of a model and has no geometry. The grid, copy and
// scale fields are set here because the static mesh leaves them at their defaults.
std::unique_ptr<MeshDesc> Billboard() {
    auto d = std::make_unique<MeshDesc>();
    d->m_Name = L"Grass";
    d->m_Kind = MeshDesc::kBillboard;
    d->m_GridAligned = 1;
    d->m_SectionsX = 3;
    d->m_CopiesY = 7;
    d->m_ScaleMin = {0.5f, 1, 0};
    d->m_AutoInstancing = 1;
    d->m_BillboardOffset = 2.0f;
    d->AddRenderPass().m_Kind = 6;
    d->AddPart().m_FilePath = L"Textures\\Grass.dds";
    return d;
}

std::unique_ptr<MeshDesc> Vegetation() {
    auto d = std::make_unique<MeshDesc>();
    d->m_Name = L"Oak";
    d->m_Kind = MeshDesc::kVegetation;
    d->m_TreeDefinition = 2;
    d->m_ChildList = {1};
    d->m_WindEnabled = 1;
    MaterialDescriptionRecord& bark = d->AddRenderPass();
    bark.m_Kind = 4;
    bark.m_Textures = {0, 1, 2, -1};
    d->AddRenderPass().m_Kind = 5;
    // With 0 levels the part gets its emitter, light, sound, joint and frame but no geometry, so
    // the attachments are also tested with empty levels behind them.
    Furnish(d->AddPart(), 0);
    return d;
}

std::vector<std::uint8_t> Written(const SceneRecord& scene, std::int32_t index = 0) {
    sys::os::BinaryWriter writer;
    EXPECT_EQ(WriteMeshDescription(scene, index, writer), 1);
    return writer.Take();
}

class MeshDescriptionBlockTest : public ::testing::Test {
protected:
    // The order of the two members matters: the recording sink must exist before the scope
    // installs it, and members are destroyed in reverse order, so the scope ends while the sink is
    // still there.
    sys::os::RecordingErrorSink sink;
    sys::os::ScopedErrorSink scoped{sink};
};

TEST_F(MeshDescriptionBlockTest, DescriptionsRoundTripByteForByte) {
    struct Case {
        const char* what;
        std::function<std::unique_ptr<MeshDesc>()> make;
    } cases[] = {{"static mesh with three levels", StaticMesh}, {"billboard", Billboard}, {"vegetation", Vegetation}};
    for (const Case& c : cases) {
        Scene scene;
        const MeshDesc& original = scene.Add(c.make());
        const std::vector<std::uint8_t> first = Written(scene);

        Scene again;
        sys::os::BinaryReader reader(first);
        ASSERT_EQ(ReadMeshDescription(again, reader, 2.0f), 1) << c.what;
        EXPECT_TRUE(reader.AtEnd()) << c.what;
        ASSERT_EQ(again.meshDescs.size(), 1u) << c.what;
        const MeshDesc& back = *again.meshDescs[0];
        // Writing what was read and comparing the bytes covers the fields that are not named
        // below. The separate checks are still needed, because a field the writer leaves out would
        // be missing from both blocks and go unnoticed here.
        EXPECT_EQ(Written(again), first) << c.what;

        EXPECT_EQ(back.m_Name, original.m_Name) << c.what;
        // The pointer back to the scene is not part of the block; the reader has to set it to the
        // scene it fills.
        EXPECT_EQ(back.m_Scene, &again) << c.what;
        EXPECT_EQ(back.m_ChildList, original.m_ChildList) << c.what;
        EXPECT_EQ(back.m_RenderPasses.size(), original.m_RenderPasses.size()) << c.what;
        EXPECT_EQ(Times(back.m_Keyframes), Times(original.m_Keyframes)) << c.what;
        ASSERT_EQ(back.GetPartCount(), original.GetPartCount()) << c.what;
        for (std::size_t p = 0; p < back.m_PartList.size(); ++p) {
            const MeshPart& part = *back.m_PartList[p];
            const MeshPart& was = *original.m_PartList[p];
            EXPECT_EQ(part.m_FilePath, was.m_FilePath) << c.what;
            EXPECT_EQ(part.m_LightList.size(), was.m_LightList.size()) << c.what;
            EXPECT_EQ(part.m_JointList.size(), was.m_JointList.size()) << c.what;
            EXPECT_EQ(Times(part.m_Keyframes), Times(was.m_Keyframes)) << c.what;
            for (std::size_t l = 0; l < part.m_Levels.size(); ++l) {
                EXPECT_TRUE(SameBytes(part.m_Levels[l].vertices, was.m_Levels[l].vertices)) << c.what << " level " << l;
                EXPECT_EQ(part.m_Levels[l].indices, was.m_Levels[l].indices) << c.what << " level " << l;
                // The mark is not copied from the original but follows from the geometry: 1 for a
                // level that came with vertices, 0 for an empty one.
                EXPECT_EQ(part.m_Levels[l].inMemory, was.m_Levels[l].vertices.empty() ? 0 : 1) << c.what;
            }
        }
    }
    EXPECT_TRUE(sink.messages.empty()) << ::testing::PrintToString(sink.Texts());
}

TEST_F(MeshDescriptionBlockTest, GeometryGoesOutInThePartsOwnCoordinatesFromACopy) {
    Scene scene;
    MeshDesc& desc = scene.Add(std::make_unique<MeshDesc>());
    MeshPart& part = desc.AddPart();
    // The mesh data drew from these arrays and took (10, 20, 30) off them; no engine mesh is left.
    MeshPart::Geometry& live = part.m_Levels[0];
    // The writer adds centredBy back to each position. The first vertex (-1, -1, 0) goes out as
    // (9, 19, 30) and the third (0, 1, 0) as (10, 21, 30). Normals are directions and stay as they
    // are.
    live.vertices = {Vertex(-1, -1, 0), Vertex(1, -1, 0), Vertex(0, 1, 0)};
    live.indices = {0, 1, 2};
    live.centredBy = {10, 20, 30};
    // Levels a file cannot carry: vertices without indices, an index beyond the vertices.
    part.m_Levels[1].vertices = {Vertex(0, 0, 0)};
    part.m_Levels[2].vertices = {Vertex(0, 0, 0)};
    part.m_Levels[2].indices = {0, 0, 1};
    const std::vector<zeMeshVertex> before = live.vertices;

    const std::vector<std::uint8_t> bytes = Written(scene);
    // The sum must be made on a copy. These arrays are still in use, and adding the centre in
    // place would move the mesh, and move it again with each further save.
    EXPECT_TRUE(SameBytes(live.vertices, before));
    EXPECT_EQ(desc.m_Mesh, nullptr);

    // The part's tail: level 0's three indices, two zero pairs, no frames and a zero value.
    const std::vector<std::uint8_t> tail(bytes.end() - 34, bytes.end());
    // The 34 bytes are 4 for the index count, 6 for three 16-bit indices, 16 for the vertex and
    // index counts of levels 1 and 2, and 8 for the frame count and the value after it. Levels 1
    // and 2 had vertices but go out as empty.
    EXPECT_EQ(tail, Hex("03 00 00 00 00 00 01 00 02 00 "
                        "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                        "00 00 00 00 00 00 00 00"));

    Scene again;
    sys::os::BinaryReader reader(bytes);
    ASSERT_EQ(ReadMeshDescription(again, reader, 2.0f), 1);
    const MeshPart& back = *again.meshDescs[0]->m_PartList[0];
    ASSERT_EQ(back.m_Levels[0].vertices.size(), 3u);
    EXPECT_EQ(back.m_Levels[0].vertices[0].position, (Vec3{9, 19, 30}));
    EXPECT_EQ(back.m_Levels[0].vertices[2].position, (Vec3{10, 21, 30}));
    EXPECT_EQ(back.m_Levels[0].vertices[2].normal, before[2].normal);
    // The positions read are already the part's own, so the centre must be zero; otherwise the
    // next save would add it a second time.
    EXPECT_EQ(back.m_Levels[0].centredBy, (Vec3{0, 0, 0}));
    EXPECT_TRUE(back.m_Levels[1].vertices.empty());
    EXPECT_TRUE(back.m_Levels[2].vertices.empty());
}

TEST_F(MeshDescriptionBlockTest, AVersion1BlockIsConvertedOnReading) {
    std::vector<std::uint8_t> block;
    const auto put = [&block](const std::vector<std::uint8_t>& bytes) {
        block.insert(block.end(), bytes.begin(), bytes.end());
    };
    {
        sys::os::BinaryWriter image;
        MeshDesc().WriteImage(image);
        std::vector<std::uint8_t> bytes = image.Take();
        // The default image is cut to the shorter version-1 size, and the values the test needs
        // are then placed over it. Fields that are not placed keep their defaults.
        bytes.resize(MeshDesc::kImageSizeVersion1);
        // The 12 at offset 420 is read as the number of copies. Offset 624 starts the child list
        // and offset 704 holds its count: with a count of 2 the children are 3 and 5, and the 8
        // behind them must be ignored.
        Place(bytes, {{0, Utf16("Old")},
                      {420, Hex("0c 00 00 00")},
                      {624, Hex("03 00 00 00 05 00 00 00 08 00 00 00")},
                      {704, Hex("02 00 00 00")}});
        put(bytes);
    }
    // In version 1 the children are inside the image, so the value list follows directly, without
    // a child count before it.
    put(Hex("01 00 00 00 07 00 00 00"));  // one value
    put(Hex("01 00 00 00"));              // one render pass of 136 bytes
    {
        MaterialDescriptionRecord pass;
        pass.m_Kind = 9;
        sys::os::BinaryWriter w;
        // The pass is written in its shorter version-1 form. If the reader took the size of a
        // current pass it would run into the part count that follows.
        pass.WritePass(w, MaterialDescriptionRecord::kPassSizeVersion1);
        put(w.Take());
    }
    put(Hex("01 00 00 00"));  // one part
    {
        sys::os::BinaryWriter image;
        MeshPart().WriteImage(image);
        std::vector<std::uint8_t> bytes = image.Take();
        bytes.resize(MeshPart::kImageSizeVersion1);
        // As floats these bytes are 5, 3, 3 and 9, next to the integers 1 and 7. The values are
        // unlike the defaults, so the checks below can show that rotation, scale, offset,
        // selection and tiling are reset on reading, while the 7 comes through as the link mark.
        Place(bytes, {{0, Utf16("Models\\Old.x")},
                      {712, Hex("00 00 a0 40")},
                      {724, Hex("00 00 40 40")},
                      {736, Hex("00 00 40 40")},
                      {748, Hex("01 00 00 00 00 00 10 41")},
                      {764, Hex("07 00 00 00")}});
        put(bytes);
    }
    put(Hex("00 00 00 00 00 00 00 00 01 00 00 00"));  // no emitters or values, one light
    {
        zeSceneLight light;
        light.name = L"Lamp";
        sys::os::BinaryWriter w;
        light.Write(w);
        put(w.Take());
    }
    put(Hex("00 00 00 00"));  // no sounds; version 1 has nothing after them

    Scene scene;
    sys::os::BinaryReader reader(block);
    ASSERT_EQ(ReadMeshDescription(scene, reader, 1.0f), 1) << ::testing::PrintToString(sink.Texts());
    EXPECT_TRUE(reader.AtEnd());
    const MeshDesc& d = *scene.meshDescs.at(0);
    EXPECT_EQ(d.m_Name, L"Old");
    EXPECT_EQ(d.m_ChildList, (std::vector<std::int32_t>{3, 5}));
    EXPECT_EQ(d.m_Copies, 12);  // a one-part static mesh keeps up to 15
    EXPECT_EQ(d.m_Placement912[0], (Vec3{0, 0, 0}));
    EXPECT_EQ(d.m_AIProcessList, (std::vector<std::int32_t>{7}));
    ASSERT_EQ(d.m_RenderPasses.size(), 1u);
    EXPECT_EQ(d.m_RenderPasses[0]->m_Kind, 9);
    EXPECT_TRUE(d.m_Keyframes.empty());
    ASSERT_EQ(d.GetPartCount(), 1);
    const MeshPart& p = *d.m_PartList[0];
    EXPECT_EQ(p.m_FilePath, L"Models\\Old.x");
    EXPECT_EQ(p.m_Rotation, (Vec3{0, 0, 0}));
    EXPECT_EQ(p.m_Scale, (Vec3{1, 1, 1}));
    EXPECT_EQ(p.m_Offset, (Vec3{0, 0, 0}));
    EXPECT_EQ(p.m_Selected, 0);
    EXPECT_EQ(p.m_Tiling, (std::array<float, 2>{1, 1}));
    EXPECT_EQ(p.m_LinkMark, 7);  // not one of the fix-ups
    EXPECT_EQ(p.m_Mass, 1);
    EXPECT_EQ(p.m_SelectedJoint, -1);
    EXPECT_EQ(p.m_LinkId, -1);
    EXPECT_EQ(p.m_Colour, (Vec4{1, 1, 1, 1}));
    ASSERT_EQ(p.m_LightList.size(), 1u);
    EXPECT_EQ(p.m_LightList[0]->name, L"Lamp");
    EXPECT_TRUE(p.m_JointList.empty());
    EXPECT_TRUE(p.m_Keyframes.empty());
    // A version-1 block carries no joints, frames or geometry, so these lists have to be empty
    // after the read and not filled from whatever bytes come next.
    for (const MeshPart::Geometry& level : p.m_Levels) EXPECT_TRUE(level.vertices.empty());
}

TEST_F(MeshDescriptionBlockTest, TheReaderMendsCopiesColoursAndJointMotors) {
    struct Case {
        std::int32_t copies, gridAligned;
        Vec4 colour;
        // Sixteen copies without grid alignment are cut to the static limit, while 10 are kept,
        // and so are 12 on a grid. A colour is replaced with white only when its four components
        // are zero: a lone alpha of 0.5 or a lone red of 0.5 is enough to keep it.
        std::int32_t copiesRead;
        Vec4 colourRead;
    } cases[] = {
        {16, 0, {0, 0, 0, 0}, MeshDesc::kMaxStaticCopies, {1, 1, 1, 1}},
        {12, 1, {0, 0, 0, 0.5f}, 12, {0, 0, 0, 0.5f}},
        {10, 0, {0.5f, 0, 0, 0}, 10, {0.5f, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Scene scene;
        MeshDesc& desc = scene.Add(std::make_unique<MeshDesc>());
        desc.m_Copies = c.copies;
        desc.m_GridAligned = c.gridAligned;
        MeshPart& part = desc.AddPart();
        part.m_Colour = c.colour;
        auto joint = std::make_unique<PhysicsJoint>();
        joint->m_Type = 3;
        joint->m_TargetItem = 4;
        joint->m_Axis = {1, 0, 0};
        // The motor is switched on with nine values that differ from each other. The reader must
        // switch it off and put the default values in, but leave type, target, axis and reserved
        // words of the same joint alone.
        joint->m_Motor = 1;
        joint->m_MotorValues = {1, 2, 3, 4, 5, 6, 7, 8, 9};
        joint->m_Reserved180[0] = 5;
        part.m_JointList.push_back(std::move(joint));

        Scene again;
        const std::vector<std::uint8_t> bytes = Written(scene);
        sys::os::BinaryReader reader(bytes);
        ASSERT_EQ(ReadMeshDescription(again, reader, 2.0f), 1);
        const MeshDesc& d = *again.meshDescs[0];
        EXPECT_EQ(d.m_Copies, c.copiesRead) << c.copies << " " << c.gridAligned;
        EXPECT_EQ(d.m_PartList[0]->m_Colour, c.colourRead);
        const PhysicsJoint& j = *d.m_PartList[0]->m_JointList.at(0);
        EXPECT_EQ(j.m_Motor, 0);
        EXPECT_EQ(j.m_MotorValues, PhysicsJoint::kMotorDefaults);
        EXPECT_EQ(j.m_Type, 3);
        EXPECT_EQ(j.m_TargetItem, 4);
        EXPECT_EQ(j.m_Axis, (Vec3{1, 0, 0}));
        EXPECT_EQ(j.m_Reserved180[0], 5);
    }
}

// An animation object that hands out frames it keeps, or fails at one of them.
class FakeAnimation : public zeIAnimation {
public:
    // The instance is given the address of m_Keys, so m_Keys must be declared before m_Instance:
    // members are set up in the order of their declaration. A copy of this object would have an
    // instance tied to the keys of the first one, so the tests use it in place.
    FakeAnimation(std::vector<AnimationKeyRecord> keys, int end, int failAt = -1)
        : m_Keys(std::move(keys)), m_Instance(L"Animation Instance", nullptr, {}, &m_Keys, nullptr), m_FailAt(failAt) {
        m_Instance.SetEndTime(end);
    }
    const std::wstring& GetName() const override { return m_Name; }
    zeIInstance* CreateInstanceForList(const std::wstring&, const std::vector<zeINode*>&, void*) override {
        return nullptr;
    }
    zeIInstance* CreateInstance(const std::wstring&, zeINode*, void*) override { return nullptr; }
    int GetInstanceCount() override { return 1; }
    zeIInstance* FindInstance(const std::wstring&) override { return nullptr; }
    // There is one instance, at index 0. Its end time was set in the constructor and is where the
    // 90 and 45 expected in the test below come from.
    zeIInstance* GetInstance(int index) override { return index == 0 ? &m_Instance : nullptr; }
    int DeleteInstance(zeIInstance*) override { return 0; }
    int AddKeyframe(const AnimationKeyRecord&) override { return 0; }
    AnimationKeyRecord* GetKeyframe(AnimationKeyRecord* out, int index) override {
        // A null result is how the animation reports that it has no frame to give. With failAt set
        // it does so for an index that GetKeyframeCount still counts.
        if (index < 0 || index >= GetKeyframeCount() || index == m_FailAt) return nullptr;
        *out = m_Keys[static_cast<std::size_t>(index)];
        return out;
    }
    int GetKeyframeCount() override { return static_cast<int>(m_Keys.size()); }
    std::vector<AnimationKeyRecord>* GetKeyframes() override { return &m_Keys; }
    int Reserved(int, int) override { return 1; }

private:
    std::wstring m_Name = L"Fake Animation";
    std::vector<AnimationKeyRecord> m_Keys;
    zeAnimationInstance m_Instance;
    int m_FailAt;
};

TEST_F(MeshDescriptionBlockTest, FramesComeFromTheAnimationObjectElseFromTheDescription) {
    Scene scene;
    MeshDesc& desc = scene.Add(std::make_unique<MeshDesc>());
    // The description and the part have frames and an end time of their own here, different from
    // those of the animation objects, so the checks show which of the two sources was written.
    desc.m_Keyframes = {Frame(1)};
    desc.m_AnimationEnd = 5;
    MeshPart& part = desc.AddPart();
    part.m_Keyframes = {Frame(2)};
    FakeAnimation animation({Frame(7), Frame(8), Frame(9)}, 90);
    FakeAnimation partAnimation({Frame(6)}, 45);
    desc.m_Animation = &animation;
    part.m_Animation = &partAnimation;

    const std::vector<std::uint8_t> bytes = Written(scene);
    // The description has no children, values or passes, so three zero counts stand between its
    // 976-byte image and the frames. That puts the frame count at 976 + 12 = 988: 3 from the
    // animation object, not the 1 of the description, followed by the zero value.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 988, bytes.begin() + 996), Hex("03 00 00 00 00 00 00 00"));
    Scene again;
    sys::os::BinaryReader reader(bytes);
    ASSERT_EQ(ReadMeshDescription(again, reader, 2.0f), 1);
    const MeshDesc& back = *again.meshDescs[0];
    // Frame times are 30 * i + 7, so frames 7, 8 and 9 give 217, 247 and 277, and the part's frame
    // 6 gives 187.
    EXPECT_EQ(Times(back.m_Keyframes), (std::vector<std::int32_t>{217, 247, 277}));
    EXPECT_EQ(back.m_Keyframes[1].m_Position, (Vec3{8, 16, 0}));
    EXPECT_EQ(back.m_Keyframes[2].m_PositionEase[1], 9);
    EXPECT_EQ(back.m_AnimationEnd, 90);
    // Reading brings back the frames and the end time but creates no animation object.
    EXPECT_EQ(back.m_Animation, nullptr);
    EXPECT_EQ(Times(back.m_PartList[0]->m_Keyframes), (std::vector<std::int32_t>{187}));
    EXPECT_EQ(back.m_PartList[0]->m_AnimationEnd, 45);

    // Without the objects the description's own frames go out, as they came in.
    desc.m_Animation = nullptr;
    part.m_Animation = nullptr;
    Scene own;
    const std::vector<std::uint8_t> ownBytes = Written(scene);
    sys::os::BinaryReader ownReader(ownBytes);
    ASSERT_EQ(ReadMeshDescription(own, ownReader, 2.0f), 1);
    EXPECT_EQ(Times(own.meshDescs[0]->m_Keyframes), (std::vector<std::int32_t>{37}));
    EXPECT_EQ(own.meshDescs[0]->m_AnimationEnd, 5);
    EXPECT_EQ(Times(own.meshDescs[0]->m_PartList[0]->m_Keyframes), (std::vector<std::int32_t>{67}));

    // An object that cannot hand out a frame it counts writes nothing at all.
    FakeAnimation failing({Frame(1), Frame(2)}, 0, 1);
    part.m_Animation = &failing;
    sys::os::BinaryWriter writer;
    EXPECT_EQ(WriteMeshDescription(scene, 0, writer), 0);
    EXPECT_EQ(writer.Size(), 0u);
}

TEST_F(MeshDescriptionBlockTest, TheWriterRefusesWhatNoBlockHolds) {
    Scene scene;
    MeshDesc& desc = scene.Add(std::make_unique<MeshDesc>());
    // Eleven passes are one more than a block may hold, and 51 joints further down are one more
    // than the 50 the reader accepts. Index 2 is one past the two descriptions and -1 is before
    // the first.
    for (int i = 0; i < 11; ++i) desc.AddRenderPass();
    MeshDesc& joints = scene.Add(std::make_unique<MeshDesc>());
    MeshPart& crowded = joints.AddPart();
    for (int i = 0; i < 51; ++i) crowded.m_JointList.push_back(std::make_unique<PhysicsJoint>());
    for (std::int32_t index : {0, 1, 2, -1}) {
        sys::os::BinaryWriter writer;
        EXPECT_EQ(WriteMeshDescription(scene, index, writer), 0) << index;
        EXPECT_EQ(writer.Size(), 0u) << index;
    }
}

// A block put together piece by piece, with counts that may claim more than follows.
struct BlockSpec {
    // The defaults describe a block that reads without error. A test changes one thing in it, so
    // that a failure can be put down to that change.
    float version = 2.0f;
    std::int32_t version1Children = 0;
    std::int32_t children = 0;
    std::int32_t values = 0;
    // The first number is the count written to the block, the second is how many passes really
    // follow. Setting the count alone makes a block that claims more than it holds; the vertex
    // pair below works the same way.
    std::int32_t passes = 1, passesPresent = 1;
    std::int32_t frames = 0;
    std::int32_t parts = 1;
    std::int32_t joints = 0;
    std::int32_t vertices = 3, verticesPresent = 3;
    std::int32_t indexCount = 3;
    std::vector<std::uint16_t> indices{0, 1, 2};
    std::size_t keep = SIZE_MAX;  // the block cut to this many bytes
};

std::vector<std::uint8_t> Block(const BlockSpec& s) {
    const bool v1 = s.version == 1.0f;
    sys::os::BinaryWriter w;
    {
        sys::os::BinaryWriter image;
        MeshDesc().WriteImage(image);
        std::vector<std::uint8_t> bytes = image.Take();
        bytes.resize(v1 ? MeshDesc::kImageSizeVersion1 : MeshDesc::kImageSize);
        // The child count of version 1 lies inside the image at offset 704. For the current
        // version it stays 0 here and the count after the image is used instead.
        std::memcpy(bytes.data() + 704, &s.version1Children, 4);
        w.WriteBytes(bytes.data(), bytes.size());
    }
    if (!v1) w.WriteI32(s.children);
    w.WriteI32(s.values);
    w.WriteI32(s.passes);
    for (std::int32_t i = 0; i < s.passesPresent; ++i)
        MaterialDescriptionRecord().WritePass(
            w, v1 ? MaterialDescriptionRecord::kPassSizeVersion1 : MaterialDescriptionRecord::kPassSize);
    if (!v1) {
        w.WriteI32(s.frames);
        w.WriteI32(0);
    }
    // One part image follows whatever the count says, so a count of 1000 claims parts that are not
    // there.
    w.WriteI32(s.parts);
    {
        sys::os::BinaryWriter image;
        MeshPart().WriteImage(image);
        std::vector<std::uint8_t> bytes = image.Take();
        bytes.resize(v1 ? MeshPart::kImageSizeVersion1 : MeshPart::kImageSize);
        w.WriteBytes(bytes.data(), bytes.size());
    }
    // The four zero counts stand for emitters, values, lights and sounds. A version-1 block ends
    // after them.
    for (int list = 0; list < 4; ++list) w.WriteI32(0);
    if (!v1) {
        w.WriteI32(s.joints);
        for (std::int32_t i = 0; i < s.joints; ++i) PhysicsJoint().Write(w);
        w.WriteI32(s.vertices);
        // A stored vertex takes 60 bytes. Zeros will do, since the reader's checks tested here
        // look at counts and indices and not at positions.
        for (std::int32_t i = 0; i < s.verticesPresent; ++i) w.WriteZeros(60);
        w.WriteI32(s.indexCount);
        for (std::uint16_t i : s.indices) w.WriteU16(i);
        // Two empty levels take 16 bytes, a vertex count and an index count of 4 bytes each, and
        // the last 8 are the part's frame count and the value behind it.
        w.WriteZeros(16 + 8);  // two empty levels, no frames, the value
    }
    std::vector<std::uint8_t> bytes = w.Take();
    if (s.keep < bytes.size()) bytes.resize(s.keep);
    return bytes;
}

TEST_F(MeshDescriptionBlockTest, BadBlocksReadNothingAndLeaveTheSceneAsItWas) {
    // Gives a sound block with one change made to it, which lets each row of the table show just
    // what is wrong with its block.
    const auto with = [](auto change) {
        BlockSpec s;
        change(s);
        return s;
    };
    struct Case {
        const char* what;
        BlockSpec spec;
        int result;
    };
    // Limits are tested from both sides where it matters: 50 joints and 20 version-1 children must
    // be read, 51 and 21 must be refused. The rows that claim more than the input holds check that
    // a count is measured against the bytes left.
    const Case cases[] = {
        {"a sound block", BlockSpec{}, 1},
        {"fifty joints", with([](BlockSpec& s) { s.joints = 50; }), 1},
        {"a sound version-1 block", with([](BlockSpec& s) { s.version = 1.0f, s.version1Children = 20; }), 1},
        {"a negative child count", with([](BlockSpec& s) { s.children = -1; }), 0},
        {"a negative value count", with([](BlockSpec& s) { s.values = -5; }), 0},
        {"eleven render passes", with([](BlockSpec& s) { s.passes = s.passesPresent = 11; }), 0},
        {"fifty-one joints", with([](BlockSpec& s) { s.joints = 51; }), 0},
        {"frames beyond the input", with([](BlockSpec& s) { s.frames = 50; }), 0},
        {"parts beyond the input", with([](BlockSpec& s) { s.parts = 1000; }), 0},
        {"passes beyond the input", with([](BlockSpec& s) { s.passes = 100; }), 0},
        {"vertices beyond the input", with([](BlockSpec& s) { s.vertices = 100000; }), 0},
        {"a negative index count", with([](BlockSpec& s) { s.indexCount = -3; }), 0},
        {"an index at its vertex count", with([](BlockSpec& s) {
             // Three vertices allow the indices 0 to 2, so 3 is the first one out of range.
             s.indices = {0, 1, 3};
         }),
         0},
        {"indices without vertices", with([](BlockSpec& s) {
             // Without vertices even index 0 points at nothing.
             s.vertices = s.verticesPresent = 0, s.indices = {0, 0, 0};
         }),
         0},
        {"a cut inside the image", with([](BlockSpec& s) { s.keep = 500; }), 0},
        {"a cut inside the pass", with([](BlockSpec& s) { s.keep = 1100; }), 0},
        {"a cut inside the part", with([](BlockSpec& s) { s.keep = 2000; }), 0},
        {"a cut inside the geometry", with([](BlockSpec& s) { s.keep = 3100; }), 0},
        {"twenty-one version-1 children", with([](BlockSpec& s) { s.version = 1.0f, s.version1Children = 21; }), 0},
        {"a negative version-1 child count", with([](BlockSpec& s) { s.version = 1.0f, s.version1Children = -1; }), 0},
        {"a version below 1.0", with([](BlockSpec& s) { s.version = 0.5f; }), 0},
    };
    for (const Case& c : cases) {
        sink.Clear();
        Scene scene;
        // The scene starts with one description, so that the checks can tell a failed read that
        // removed or replaced it from one that left the scene alone.
        MeshDesc* before = &scene.Add(std::make_unique<MeshDesc>());
        const std::vector<std::uint8_t> bytes = Block(c.spec);
        sys::os::BinaryReader reader(bytes);
        EXPECT_EQ(ReadMeshDescription(scene, reader, c.spec.version), c.result) << c.what;
        if (c.result == 1) {
            EXPECT_TRUE(reader.AtEnd()) << c.what;
            EXPECT_EQ(scene.meshDescs.size(), 2u) << c.what;
            EXPECT_TRUE(sink.messages.empty()) << c.what << ::testing::PrintToString(sink.Texts());
            continue;
        }
        // The reader must stay marked as failed, also when the bytes were there but broke a rule,
        // as with a bad index. A caller that reads on can then see that the position is no longer
        // meaningful.
        EXPECT_FALSE(reader.Ok()) << c.what;
        ASSERT_EQ(scene.meshDescs.size(), 1u) << c.what;
        EXPECT_EQ(scene.meshDescs[0], before) << c.what;
        // Exactly one message per bad block: a failure deep in a part must not be reported again
        // on the way out.
        ASSERT_EQ(sink.messages.size(), 1u) << c.what;
        EXPECT_EQ(sink.messages[0].caption, L"Zelta Error") << c.what;
        // rfind with a start position of 0 can match at the beginning only, so this asks whether
        // the text starts with the given words. What follows them is left open.
        EXPECT_EQ(sink.messages[0].text.rfind(L"Mesh description block not read: ", 0), 0u)
            << c.what << ::testing::PrintToString(sink.Texts());
    }
}

TEST_F(MeshDescriptionBlockTest, ShadersFollowThePassKindThenTheDescriptionKind) {
    Scene scene;
    for (const char* path :
         {"textures\\a.dds", "textures\\b.dds", "textures\\c.dds", "textures\\d.dds", "textures\\e.dds"}) {
        scene.textures.push_back(new SceneTexture());
        scene.textures.back()->m_Path = std::wstring(path, path + std::strlen(path));
    }
    // Texture 4 is the only animated one. A billboard pass whose first slot holds it gets the Anim
    // Snap shaders, with or without grid alignment.
    scene.textures[4]->m_Animated = 1;
    struct Case {
        const char* what;
        std::int32_t descKind;
        std::int32_t passKind;  // -1: no render pass
        std::int32_t gridAligned;
        std::array<std::int32_t, 4> textures;
        int result;
        const wchar_t* vertex;
        const wchar_t* pixel;
        std::vector<std::wstring> paths;
    };
    const std::vector<std::wstring> abcd{L"textures\\a.dds", L"textures\\b.dds", L"textures\\c.dds",
                                         L"textures\\d.dds"};
    const std::vector<std::wstring> ab{L"textures\\a.dds", L"textures\\b.dds"};
    const std::array<std::int32_t, 4> four{0, 1, 2, 3}, none{-1, -1, -1, -1}, snap{4, -1, -1, -1};
    // The texture list stops at the first slot that names no texture: {0, -1, 2, 3} gives a alone
    // and {1, 5, 0, 0} gives b alone. Vegetation takes two textures at most, so four valid slots
    // still give a and b. Pass kinds without shaders of their own, such as 1 or 20, fall back to
    // the kind of the description.
    const Case cases[] = {
        {"bumped 3", 2, 3, 0, four, 1, L"Bumped Vertex Shader", L"Bumped Pixel Shader", abcd},
        {"bumped 10",
         2,
         10,
         0,
         {0, -1, 2, 3},
         1,
         L"Bumped Vertex Shader",
         L"Bumped Pixel Shader",
         {L"textures\\a.dds"}},
        {"bumped 11", 2, 11, 0, none, 1, L"Bumped Vertex Shader", L"Bumped Pixel Shader", {}},
        {"vegetation 4", 4, 4, 0, four, 1, L"Vegetation Vertex Shader", L"Vegetation Pixel Shader", ab},
        {"vegetation billboard 5", 7, 5, 0, four, 1, L"Vegetation Billboard Vertex Shader",
         L"Vegetation Billboard Pixel Shader", ab},
        {"vegetation, three textures",
         4,
         4,
         0,
         {0, 1, 2, -1},
         1,
         L"Vegetation Vertex Shader",
         L"Vegetation Pixel Shader",
         ab},
        {"billboard 6", 3, 6, 0, none, 1, L"Billboard Vertex Shader Shadow Wind", L"Billboard Pixel Shader GASC", {}},
        {"billboard 6, grass", 3, 6, 1, none, 1, L"Billboard Vertex Shader GASC", L"Billboard Pixel Shader GASC", {}},
        {"billboard 6, Anim Snap",
         3,
         6,
         1,
         snap,
         1,
         L"Billboard Vertex Shader Anim Snap",
         L"Billboard Pixel Shader Anim Snap",
         {L"textures\\e.dds"}},
        {"billboard 8", 3, 8, 0, none, 1, L"Billboard Vertex Shader Unlit", L"Billboard Pixel Shader Unlit", {}},
        {"billboard 8, grass", 3, 8, 1, none, 1, L"Billboard Vertex Shader GASC", L"Billboard Pixel Shader GASC", {}},
        {"billboard 8, Anim Snap",
         3,
         8,
         0,
         snap,
         1,
         L"Billboard Vertex Shader Anim Snap",
         L"Billboard Pixel Shader Anim Snap",
         {L"textures\\e.dds"}},
        {"bones 7", 8, 7, 0, none, 1, L"Bones Vertex Shader", L"Bones Pixel Shader", {}},
        {"bones 23", 8, 23, 0, none, 1, L"Bones Vertex Shader", L"Bones Pixel Shader", {}},
        {"unlit 9", 2, 9, 0, none, 1, L"Unlit Vertex Shader", L"Unlit Pixel Shader", {}},
        {"CREF 12", 2, 12, 0, none, 1, L"CREF Bumped Vertex Shader", L"CREF Bumped Pixel Shader", {}},
        {"unlit fade 13", 2, 13, 0, none, 1, L"Unlit Fade Vertex Shader", L"Unlit Fade Pixel Shader", {}},
        {"terrain 14", 2, 14, 0, none, 1, L"Terrain Bumped Vertex Shader", L"Terrain Bumped Pixel Shader", {}},
        {"terrain 15", 2, 15, 0, none, 1, L"Terrain Bumped Vertex Shader", L"Terrain Bumped Pixel Shader", {}},
        {"light map 16", 2, 16, 0, none, 1, L"LightMap Vertex Shader", L"LightMap Pixel Shader", {}},
        {"alpha unlit 17",
         2,
         17,
         0,
         none,
         1,
         L"Bumped Alpha Unlit Vertex Shader",
         L"Bumped Alpha Unlit Pixel Shader",
         {}},
        {"waterfall 18", 2, 18, 0, none, 1, L"Waterfall Vertex Shader", L"Waterfall Pixel Shader", {}},
        {"mist 19", 2, 19, 0, none, 1, L"Mist Vertex Shader", L"Mist Pixel Shader", {}},
        {"bones no spec 22", 8, 22, 0, none, 1, L"Bones Vertex Shader No Spec", L"Bones Pixel Shader No Spec", {}},
        {"bones unlit 24", 8, 24, 0, none, 1, L"Bones Unlit Vertex Shader", L"Bones Unlit Pixel Shader", {}},
        {"masked 26", 2, 26, 0, none, 1, L"Bumped Vertex Shader", L"Bumped Masked Pixel Shader", {}},
        {"fall back: static mesh", 2, 1, 0, four, 1, L"Bumped Vertex Shader", L"Bumped Pixel Shader", abcd},
        {"fall back: billboard", 3, 20, 0, none, 1, L"Billboard Vertex Shader", L"Billboard Pixel Shader", {}},
        {"fall back: vegetation", 4, 0, 0, four, 1, L"Vegetation Vertex Shader", L"Vegetation Pixel Shader", ab},
        {"fall back: vegetation billboard",
         7,
         21,
         0,
         none,
         1,
         L"Vegetation Billboard Vertex Shader",
         L"Vegetation Billboard Pixel Shader",
         {}},
        {"fall back: bones", 8, 25, 0, none, 1, L"Bones Unlit Vertex Shader", L"Bones Unlit Pixel Shader", {}},
        {"fall back without a pass", 3, -1, 0, none, 1, L"Billboard Vertex Shader", L"Billboard Pixel Shader", {}},
        {"no shaders for the kind", 5, 1, 0, four, 0, L"", L"", {}},
        {"an index outside the textures ends the list",
         2,
         3,
         0,
         {1, 5, 0, 0},
         1,
         L"Bumped Vertex Shader",
         L"Bumped Pixel Shader",
         {L"textures\\b.dds"}},
    };
    for (const Case& c : cases) {
        MeshDesc desc;
        desc.m_Kind = c.descKind;
        desc.m_GridAligned = c.gridAligned;
        if (c.passKind >= 0) {
            MaterialDescriptionRecord& pass = desc.AddRenderPass();
            pass.m_Kind = c.passKind;
            pass.m_Textures = c.textures;
        }
        // The list is not empty at the start, because texture paths must be added behind what the
        // caller already has. In the row with result 0 nothing is added and both shader names stay
        // empty.
        std::vector<std::wstring> paths{L"earlier"};
        std::wstring vertex, pixel;
        EXPECT_EQ(GetMeshDescriptionShaders(&desc, 0, paths, vertex, pixel, scene), c.result) << c.what;
        EXPECT_EQ(vertex, c.vertex) << c.what;
        EXPECT_EQ(pixel, c.pixel) << c.what;
        std::vector<std::wstring> expected{L"earlier"};
        expected.insert(expected.end(), c.paths.begin(), c.paths.end());
        EXPECT_EQ(paths, expected) << c.what;
    }

    // Without a description the scene's description at the index is taken; none there gives 0.
    scene.Add(StaticMesh());
    // These calls pass null, so the description comes from the scene. Index 0 is the static mesh,
    // whose pass has kind 3 and the slots {0, 1, -1, -1}, hence the bumped shaders and the
    // textures a and b. Index 1 is one past the end of the list.
    std::vector<std::wstring> paths;
    std::wstring vertex, pixel;
    EXPECT_EQ(GetMeshDescriptionShaders(nullptr, 0, paths, vertex, pixel, scene), 1);
    EXPECT_EQ(vertex, L"Bumped Vertex Shader");
    EXPECT_EQ(paths, ab);
    EXPECT_EQ(GetMeshDescriptionShaders(nullptr, 1, paths, vertex, pixel, scene), 0);
}

}  // namespace
}  // namespace Zelta
