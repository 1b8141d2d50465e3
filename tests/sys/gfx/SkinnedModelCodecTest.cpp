/*
 * Checks that a skinned model survives being encoded to bytes and decoded again, and that damaged
 * input is refused. FullModel builds one valid model with two frames, two meshes, a bone and an
 * animation. The round-trip test encodes, decodes and compares it; the refusal tests damage either
 * the encoded bytes or the model before encoding, and read the outcome through DecodeError as a
 * single string. Expected reasons are compared word for word, so rewording one in the decoder
 * means changing it here too.
 */
#include <gtest/gtest.h>

#include <functional>

#include "sys/gfx/SkinnedModelCodec.h"
#include "sys/os/BinaryWriter.h"
#include "tests/sys/gfx/ModelCompare.h"

using namespace sys::gfx;
using sys::math::Mat4;
using sys::math::Quat;
using sys::math::Vec3;
using sys::math::Vec4;

namespace {

// Sixteen different values, half a unit apart: Numbered(1) runs from 1 to 8.5. A dropped, repeated
// or swapped element therefore shows up in a comparison.
Mat4 Numbered(float start) {
    Mat4 m;
    for (int i = 0; i < 16; ++i) m.Data()[i] = start + float(i) * 0.5f;
    return m;
}

// Every field of a model set, names beyond ASCII and beyond 16 bits among them.
SkinnedModel FullModel() {
    SkinnedModel model;
    model.frames.push_back({L"root", -1, Mat4(), {}});
    // Parent 0 is an index into frames and {0, 1} are indices into meshes, so both meshes pushed
    // below have to exist for this model to decode.
    model.frames.push_back({L"Car_F0_C2_ W\u00e4gen \U0001F600", 0, Numbered(1), {0, 1}});

    SkinnedMesh skinned;
    skinned.name = L"body";
    skinned.frame = 1;
    MeshData& body = skinned.mesh;
    body.layout = VertexLayout::Mesh60();
    body.vertexCount = 3;
    body.vertices.assign(3 * 60, 0);
    for (std::uint32_t v = 0; v < 3; ++v) {
        body.Set(v, D3DDECLUSAGE_POSITION, 0, Vec4(float(v), 2, -3, 1));
        body.Set(v, D3DDECLUSAGE_NORMAL, 0, Vec4(0, 1, 0, 0));
        body.Set(v, D3DDECLUSAGE_TEXCOORD, 0, Vec4(0.5f, -float(v), 0, 0));
        body.Set(v, D3DDECLUSAGE_TANGENT, 0, Vec4(1, 0, 0, 0));
    }
    body.indices = {0, 1, 2, 2, 1, 0};
    body.attributes = {1, 0};
    MeshMaterial material;
    material.diffuse = Vec4(0.1f, 0.2f, 0.3f, 0.4f);
    material.ambient = Vec4(1, 2, 3, 4);
    material.specular = Vec4(5, 6, 7, 8);
    material.emissive = Vec4(9, 10, 11, 12);
    material.power = 13;
    material.textureFileName = L"c:\\art\\maps\\wood.png";
    material.normalMapFileName = L"maps/Holz\u00fcN.png";
    body.materials = {material, MeshMaterial{}};
    // The subset table and the bounds are derived from the faces and positions, so both calls come
    // after those are filled in.
    body.BuildAttributeTable();
    body.ComputeBounds();
    skinned.bones.push_back({L"axle", 1, Numbered(-4), {0, 2}, {0.25f, 0.75f}});
    // One entry per vertex, indexing a bone list that holds only number 0. These weights differ
    // from the bone's own 0.25 and 0.75 and decoding still has to succeed, so the codec must not
    // compare the two.
    skinned.blendIndices.assign(3, {0, 0, 0, 0});
    skinned.blendWeights.assign(3, {1, 0, 0, 0});
    skinned.maxInfluences = 1;
    skinned.nonTriangleFaces = 2;
    model.meshes.push_back(skinned);

    SkinnedMesh coloured;
    coloured.name = L"lamp";
    coloured.frame = 1;
    coloured.mesh.layout = *VertexLayout::FromFvf(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    coloured.mesh.vertexCount = 3;
    // The fill gives floats with the pattern 0x7F7F7F7F, huge but finite, so they still compare
    // equal to themselves. Materials, bones and blend data stay empty on this mesh, which has to
    // be valid too.
    coloured.mesh.vertices.assign(3 * coloured.mesh.layout.stride, 0x7F);
    coloured.mesh.indices = {0, 1, 2};
    coloured.mesh.attributes = {0};
    coloured.mesh.BuildAttributeTable();
    model.meshes.push_back(coloured);

    AnimationSet run;
    run.name = L"run";
    run.ticksPerSecond = 4800;
    run.duration = 9.5;
    AnimationTrack track;
    // The link to the frame is the index on the next line; the name here is shorter than that
    // frame's and need not match it.
    track.frameName = L"Car_F0_C2_";
    track.frame = 1;
    track.positions = {{0, Vec3(1, 2, 3)}, {4.5, Vec3(-1, 0, 7)}};
    track.rotations = {{1, Quat(0, 0.6f, 0, 0.8f)}};
    track.scales = {{2, Vec3(2, 2, 2)}};
    run.tracks.push_back(track);
    model.animationSets.push_back(run);
    return model;
}

std::wstring DecodeError(const std::vector<std::uint8_t>& bytes) {
    SkinnedModel out;
    out.frames.resize(1);  // must stay as it is
    std::wstring error;
    if (SkinnedModelCodec::Decode(bytes, out, &error)) return L"(decoded)";
    // FullModel has two frames, so clearing the output or filling it from such data would both
    // change the count of 1.
    if (out.frames.size() != 1) return L"(output changed)";
    return error.empty() ? L"(no reason)" : error;
}

}  // namespace

TEST(SkinnedModelCodec, EveryFieldReadsBackAsWritten) {
    for (const SkinnedModel& model : {FullModel(), SkinnedModel{}}) {
        const std::vector<std::uint8_t> bytes = SkinnedModelCodec::Encode(model);
        SkinnedModel back;
        std::wstring error;
        ASSERT_TRUE(SkinnedModelCodec::Decode(bytes, back, &error)) << std::string(error.begin(), error.end());
        EXPECT_TRUE(test_model::SameModel(back, model));
        EXPECT_EQ(SkinnedModelCodec::Encode(back), bytes);
    }
}

TEST(SkinnedModelCodec, RefusesCutExtendedOrOversizedData) {
    const std::vector<std::uint8_t> bytes = SkinnedModelCodec::Encode(FullModel());
    // Each proper prefix is tried, the empty one included; the full length is left out because it
    // decodes.
    for (std::size_t n = 0; n < bytes.size(); ++n)
        ASSERT_NE(DecodeError({bytes.begin(), bytes.begin() + n}), L"(decoded)") << "cut at " << n;
    std::vector<std::uint8_t> extended = bytes;
    extended.push_back(0);
    EXPECT_EQ(DecodeError(extended), L"bytes follow the model");
    std::vector<std::uint8_t> huge = bytes;
    sys::os::StoreLittleEndian<std::uint32_t>(huge.data() + 8, 0xFFFFFFFFu);  // the frame count
    EXPECT_EQ(DecodeError(huge), L"a count is larger than the data");
    std::vector<std::uint8_t> other = bytes;
    other[0] ^= 1;
    EXPECT_EQ(DecodeError(other), L"not a model");
}

TEST(SkinnedModelCodec, RefusesModelsWhoseLinksPointOutside) {
    // Each row breaks a rule of the valid model, often by the smallest step: with two frames and
    // two meshes, index 2 is one past the end; with three vertices, index 3 is; and parent -2 lies
    // just below the -1 of a root. Shortening one of two parallel lists breaks their agreement.
    const struct {
        const wchar_t* reason;
        std::function<void(SkinnedModel&)> spoil;
    } cases[] = {
        {L"a frame comes before its parent", [](SkinnedModel& m) { m.frames[0].parent = 1; }},
        {L"a frame comes before its parent", [](SkinnedModel& m) { m.frames[1].parent = -2; }},
        {L"a frame names a mesh the model does not have", [](SkinnedModel& m) { m.frames[1].meshes.push_back(2); }},
        {L"a mesh names a frame the model does not have", [](SkinnedModel& m) { m.meshes[0].frame = 2; }},
        {L"a face uses a vertex the mesh does not have", [](SkinnedModel& m) { m.meshes[0].mesh.indices[4] = 3; }},
        {L"a mesh's faces are incomplete", [](SkinnedModel& m) { m.meshes[0].mesh.indices.pop_back(); }},
        {L"a mesh's faces are incomplete", [](SkinnedModel& m) { m.meshes[0].mesh.attributes.pop_back(); }},
        {L"a mesh's vertex data does not match its count", [](SkinnedModel& m) { m.meshes[1].mesh.vertexCount = 4; }},
        {L"a vertex element lies outside the vertex",
         [](SkinnedModel& m) { m.meshes[0].mesh.layout.elements.back().Offset = 50; }},
        {L"a vertex element lies outside the vertex",
         [](SkinnedModel& m) { m.meshes[0].mesh.layout.elements[0].Type = D3DDECLTYPE_UNUSED; }},
        {L"a mesh's subset lies outside it", [](SkinnedModel& m) { m.meshes[0].mesh.attributeTable[1].faceCount = 2; }},
        {L"a mesh's subset lies outside it",
         [](SkinnedModel& m) { m.meshes[0].mesh.attributeTable[0].vertexStart = 1; }},
        {L"a mesh has more vertices than 16-bit indices reach",
         [](SkinnedModel& m) {
             // The vertex data grows with the count. Otherwise the model would also break the rule
             // that data and count match, and the limit would not be tested on its own.
             m.meshes[1].mesh.vertexCount = MeshData::kMaxVertices + 1;
             m.meshes[1].mesh.vertices.resize(std::size_t(m.meshes[1].mesh.vertexCount) *
                                              m.meshes[1].mesh.layout.stride);
         }},
        {L"a bone names a frame the model does not have", [](SkinnedModel& m) { m.meshes[0].bones[0].frame = 5; }},
        {L"a bone moves a vertex the mesh does not have",
         [](SkinnedModel& m) { m.meshes[0].bones[0].vertices[1] = 3; }},
        {L"a bone's weights do not match its vertices",
         [](SkinnedModel& m) { m.meshes[0].bones[0].weights.pop_back(); }},
        {L"a mesh's blend data does not match its vertices",
         [](SkinnedModel& m) { m.meshes[0].blendIndices.pop_back(); }},
        {L"a mesh's blend data does not match its vertices", [](SkinnedModel& m) { m.meshes[0].blendWeights.clear(); }},
        {L"a vertex names a bone the mesh does not have", [](SkinnedModel& m) { m.meshes[0].blendIndices[2][3] = 1; }},
        {L"an animation names a frame the model does not have",
         [](SkinnedModel& m) { m.animationSets[0].tracks[0].frame = 2; }},
    };
    for (const auto& c : cases) {
        // A fresh model for each row keeps the damage from adding up. Encode has to write the
        // broken model as it stands, since the reason is expected from Decode.
        SkinnedModel model = FullModel();
        c.spoil(model);
        const std::wstring error = DecodeError(SkinnedModelCodec::Encode(model));
        EXPECT_EQ(error, c.reason) << std::string(error.begin(), error.end());
    }
}
