// Skinned meshes: instances with their own rigs, the update pass that animates the reported
// instances, and the draw pass that sends each element with its bone palette.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/EventBits.h"
#include "engine/core/EventEntry.h"
#include "engine/core/RenderStateManager.h"
#include "engine/core/MaterialDescription.h"
#include "engine/mesh/skinned/BonesAnimation.h"
#include "engine/mesh/skinned/BonesElement.h"
#include "engine/mesh/skinned/BonesGroup.h"
#include "engine/mesh/skinned/BonesMeshData.h"
#include "engine/mesh/skinned/BonesMeshFile.h"
#include "engine/mesh/skinned/BonesPlatform.h"
#include "engine/mesh/BuiltInShaders.h"
#include "engine/mesh/MeshLODDescription.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/MeshPartDescription.h"
#include "engine/material/Shader.h"
#include "engine/project/MeshDesc.h"
#include "sys/gfx/RecordingDevice.h"
#include "sys/os/FileIO.h"
#include "tests/engine/material/MaterialFixture.h"
#include "tests/engine/mesh/PassOptionCases.h"

namespace Zelta::Mesh {
namespace {

using sys::math::Mat4;

// A triangle skinned wholly to the "Arm" bone (palette position 0), clip-space sized.
zeBonesMeshFile::Image Triangle(float x0 = -0.5f) {
    // The base runs from x0 to x0 + 0.5 at y -0.5 and the apex is at x0 + 0.25, y 0. With x0 =
    // -0.5 the triangle spans x -0.5..0, with 0.25 it spans 0.25..0.75, so the two parts don't
    // overlap.
    zeBonesMeshFile::Image image;
    image.vertices = {
        {{x0, -0.5f, 0.5f}, {0, 0, 1}, {0, 0}, {0, 0, 0}, {1, 0, 0}},
        {{x0 + 0.5f, -0.5f, 0.5f}, {0, 0, 1}, {1, 0}, {0, 0, 0}, {1, 0, 0}},
        {{x0 + 0.25f, 0.0f, 0.5f}, {0, 0, 1}, {0, 1}, {0, 0, 0}, {1, 0, 0}},
    };
    image.indices = {0, 1, 2};
    image.bones = {{"Arm", Mat4{}}};
    // The indirection has two steps: a vertex names a palette position, and the palette entry
    // names a bone in the list above. Here position 0 leads to bone 0, "Arm".
    image.palette = {0};
    // The second field is the parent's position in this list, -1 for the root, so "Arm" hangs
    // below "Root" and inherits its transform.
    image.frames = {{"Root", -1, Mat4{}}, {"Arm", 0, Mat4{}}};
    return image;
}

// The skinned-mesh set-up shared by the recording and the GL tests: a material, ".bnm" parts and
// "Arm" animations under the test's own folder.
template <class Base>
class BonesFixture : public Base {
protected:
    // Call this from SetUp after the base's own SetUp, which provides the device. The order inside
    // matters too: the folder is chosen before the engine starts, and the manager and the "Skin"
    // material exist before a test builds its first mesh.
    void Prepare(sys::gfx::IDevice* device) {
        this->UseOwnFolder();
        this->Start(device);
        RegisterBuiltInShaders(nullptr);
        manager = zeMeshManager::GetInstance();
        ASSERT_EQ(manager->Init(), 1);
        ASSERT_NE(GetMaterialManager()->CreateMaterial(L"Skin", zeMaterialDescription{}, 0, 0, 0, nullptr), nullptr);
        WriteBnm("Left.bnm", Triangle(-0.5f));
        WriteBnm("Right.bnm", Triangle(0.25f));
    }
    void TearDown() override {
        // The descriptions are freed here and not in Make, so the raw pointers passed to the
        // manager stay valid for the whole test body.
        parts.clear();
        Base::TearDown();
    }
    void WriteBnm(const std::string& name, const zeBonesMeshFile::Image& image) {
        this->Write(name, zeBonesMeshFile::Write(image));
    }
    // An animation holding the arm at `height`; returns its index in the manager's list.
    int AddHeldArm(const std::wstring& name, float height) {
        zeBonesAnimation::Image image;
        image.duration = 1200;
        image.tracks.resize(1);
        image.tracks[0].boneName = "Arm";
        // A single key at time 0 gives the array no period, so the arm stands at the same height
        // whatever time the rig has reached. The height therefore identifies the clip without any
        // timing in the test.
        image.tracks[0].positionKeys = {{0, {0, height, 0}}};
        // The current count makes the file name unique within a test: with no animations yet the
        // file is "Arm0.ban", the next one "Arm1.ban".
        const std::string file = "Arm" + std::to_string(manager->GetBonesAnimationCount()) + ".ban";
        this->Write(file, zeBonesAnimation::Write(image));
        EXPECT_NE(manager->CreateBonesAnimation(name, (this->folder / file).wstring(), 0, nullptr), nullptr);
        // Relies on the manager appending the new animation at the end of its list, so the index
        // is valid only if the creation above succeeded.
        return manager->GetBonesAnimationCount() - 1;
    }
    // Slot 0 of every part of every level plays animation `index`.
    static void MapClip(zeBones* mesh, int index) {
        // Works on the mesh's shared level data, not on an instance, so each instance of the mesh
        // is affected. Only group 0 is handled, which is enough for meshes from Make, as they are
        // built from one part description.
        auto* group = dynamic_cast<zeBonesMeshGroup*>(mesh->GetMeshGroup(0));
        for (std::int32_t j = 0; j < group->GetLevelCount(); ++j) {
            auto* data = dynamic_cast<zeIBonesMeshData*>(group->GetLevelMeshData(j));
            for (std::int32_t q = 0; q < data->GetPartCount(); ++q) {
                // A fresh map for each part: slots other than 0 keep their default values and
                // don't carry over from an earlier call.
                BonesClipMap map;
                map.animation[0] = index;
                data->SetClipMap(q, map);
            }
        }
    }
    zeBones* Make(const std::wstring& name, std::vector<std::pair<float, std::vector<std::wstring>>> levels,
                  const std::wstring& material = L"Skin") {
        // Builds one part description with a level for each pair: the distance from which the
        // level applies, and the files that become its parts. {{0, {Left, Right}}, {10, {Left}}}
        // is a two-part level near the camera and a one-part level from 10 on.
        auto part = std::make_unique<zeMeshPartDescription>();
        for (auto& [distance, files] : levels) part->m_Levels.emplace_back(distance, files);
        part->m_Material = material;
        std::vector<zeMeshPartDescription*> list{part.get()};
        parts.push_back(std::move(part));
        // The result can be a mesh that is not complete, for example when the material is unknown,
        // so callers check more than the pointer where that matters.
        return dynamic_cast<zeBones*>(manager->CreateBonesParts(name, list, 0, nullptr));
    }

    zeMeshManager* manager = nullptr;
    std::vector<std::unique_ptr<zeMeshPartDescription>> parts;
};

class BonesEntity : public BonesFixture<::Zelta::testing::MaterialRecordingTest> {
protected:
    void SetUp() override {
        MaterialRecordingTest::SetUp();
        Prepare(device);
        // Drops whatever was reported during set-up, so that a test can compare Errors() with an
        // exact list.
        sink.Clear();
    }
    zeBonesElement* ElementOf(zeIInstance* instance, int e) {
        // Element numbers run over the whole group. In a level with two parts, even elements show
        // part 0 and odd ones part 1.
        return dynamic_cast<zeBonesGroup*>(instance->GetGroup(0))->GetBonesElement(e);
    }
    // The root initialised and a camera at the origin, so that levels follow the distance from it;
    // the instances placed where they stand.
    void LookFromOrigin(std::initializer_list<zeIInstance*> instances) {
        ::Zelta::Zelta::GetInstance()->Initialise();
        auto* cameras = Camera::zeCameraManager::GetInstance();
        zeICamera* eye = cameras->CreateCamera(L"Eye", {0, 0, 0}, {0, 0, 0}, 1.0f, 100.0f, 1.0f, 1.0f, 0, nullptr);
        ASSERT_NE(eye, nullptr);
        cameras->SetCurrentCamera(eye);
        // The transform comes first because the box must be computed from the placed instance; in
        // the old order of things a level or a pass would be chosen for a stale position.
        for (zeIInstance* i : instances) {
            i->UpdateTransform();
            i->UpdateBoundingBox();
        }
    }
};

TEST_F(BonesEntity, InstancesHoldRiggedElementsAndAreCounted) {
    zeBones* mesh = Make(L"Guest", {{0.0f, {L"Left.bnm"}}});
    ASSERT_NE(mesh, nullptr);
    ASSERT_TRUE(mesh->IsComplete());
    EXPECT_EQ(manager->FindBones(L"Guest"), mesh);
    EXPECT_NE(manager->FindBonesMeshData(L"Guest0 MD"), nullptr);

    // The last argument is the number of elements in the group, each of which gets a rig of its
    // own; two elements are enough to tell shared from separate rigs.
    zeBonesInstance* a = mesh->AddInstance(L"Guest Instance", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 2);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->GetGroup(0)->GetElementCount(), 2);
    zeBonesElement* second = ElementOf(a, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetRig()->GetName(), L"Guest Instance Group 0 Element 1 BonesRig");
    EXPECT_EQ(second->GetRig()->GetBoneCount(), 1);
    EXPECT_NE(ElementOf(a, 0)->GetRig(), second->GetRig());
    EXPECT_EQ(manager->GetStatistics()->m_Bones.instancesTotal, 1);

    // The flags are the game's: raised and cleared over the whole instance.
    second->SetFlagB(5);
    a->RaiseFlagA();
    a->ClearFlagB();
    EXPECT_EQ(ElementOf(a, 0)->GetFlagA(), 1);
    EXPECT_EQ(second->GetFlagA(), 1);
    EXPECT_EQ(second->GetFlagB(), 0);

    // A new instance's box stands where the instance is placed, so that a quad tree files it there.
    zeBonesInstance* away = mesh->AddInstance(L"Away", {500, 0, -300}, {1, 1, 1}, {0, 0, 0}, 2);
    ASSERT_NE(away, nullptr);
    const BoundingBox& here = *a->GetBoundingBox();
    const BoundingBox& there = *away->GetBoundingBox();
    EXPECT_NEAR(there.min.x, here.min.x + 500.0f, 1e-3f);
    EXPECT_NEAR(there.max.x, here.max.x + 500.0f, 1e-3f);
    EXPECT_NEAR(there.min.z, here.min.z - 300.0f, 1e-3f);
    EXPECT_NEAR(there.max.z, here.max.z - 300.0f, 1e-3f);
    EXPECT_NEAR(there.min.y, here.min.y, 1e-3f);
    // Removed before the totals are checked, so that deleting the first instance must bring the
    // count back to 0.
    EXPECT_EQ(mesh->DeleteInstance(away), 1);

    // Picking passes skinned meshes by.
    EXPECT_EQ(mesh->IntersectRay(a), 1);
    EXPECT_EQ(GetZelta()->GetPickResult()->hit, 0);

    // An instance that was never added to this mesh. Deleting it reports an error but still
    // returns 1, so the return value alone doesn't tell whether something was removed.
    zeInstance stranger(L"S", {1, 1, 1}, {0, 0, 0}, 1, {0, 0, 0});
    EXPECT_EQ(mesh->DeleteInstance(&stranger), 1);
    EXPECT_EQ(Errors(), std::vector<std::wstring>{L"Unable to find instance to delete"});
    EXPECT_EQ(mesh->DeleteInstance(a), 1);
    EXPECT_EQ(manager->GetStatistics()->m_Bones.instancesTotal, 0);
    // Deleting the mesh must take its level data out of the manager as well, which the lookup of
    // "Guest0 MD" then confirms.
    EXPECT_EQ(manager->DeleteBones(mesh, 0), 1);
    EXPECT_EQ(manager->FindBonesMeshData(L"Guest0 MD"), nullptr);
}

TEST_F(BonesEntity, GroupsTakeTheirWaterPassFlagsFromTheDescription) {
    struct Case {
        bool described;
        std::int32_t shadows, reflect, refract;
    } cases[] = {{false, 0, 0, 0}, {true, 0, 0, 0}, {true, 1, 1, 0}, {true, 0, 0, 1}, {true, 1, 1, 1}};
    // Makes each mesh name unique. It is already incremented when the checks print it, so a
    // failure that shows 1 belongs to the first case, mesh "Flags0".
    int serial = 0;
    for (const Case& c : cases) {
        MeshDesc desc;
        desc.m_CastShadows = c.shadows;
        desc.m_CastReflection = c.reflect;
        desc.m_RenderRefraction = c.refract;
        auto part = std::make_unique<zeMeshPartDescription>();
        part->m_Levels.emplace_back(0.0f, std::vector<std::wstring>{L"Left.bnm"});
        part->m_Material = L"Skin";
        // The manager receives the mesh description through this untyped pointer; with null there
        // is nothing to read and all three flags must stay 0. The description lives on the stack,
        // so the mesh is deleted before the pass of the loop ends.
        part->m_UserData = c.described ? &desc : nullptr;
        std::vector<zeMeshPartDescription*> list{part.get()};
        auto* mesh =
            dynamic_cast<zeBones*>(manager->CreateBonesParts(L"Flags" + std::to_wstring(serial++), list, 0, nullptr));
        ASSERT_NE(mesh, nullptr);
        auto* group = dynamic_cast<zeBonesMeshGroup*>(mesh->GetMeshGroup(0));
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->GetShadows(), c.shadows) << serial;
        EXPECT_EQ(group->GetReflection(), c.reflect) << serial;
        EXPECT_EQ(group->GetRefraction(), c.refract) << serial;
        EXPECT_EQ(manager->DeleteBones(mesh, 0), 1);
    }
}

TEST_F(BonesEntity, AMissingMaterialLeavesAnEmptyMesh) {
    // Creation still returns a mesh object, but one with no groups, and such a mesh refuses
    // instances with null instead of handing out an empty one.
    zeBones* mesh = Make(L"Lost", {{0.0f, {L"Left.bnm"}}}, L"NoSuchMaterial");
    ASSERT_NE(mesh, nullptr);
    EXPECT_FALSE(mesh->IsComplete());
    EXPECT_EQ(mesh->GetMeshGroupCount(), 0);
    EXPECT_EQ(mesh->AddInstance(L"A", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 1), nullptr);
}

TEST_F(BonesEntity, TheUpdatePassAnimatesOnlyReportedVisibleElements) {
    const int held = AddHeldArm(L"Held", 2.0f);
    // A hidden first element: skipped in a one-part level, the end of the instance in a two-part one.
    struct {
        std::vector<std::wstring> files;
        std::vector<bool> animated;
    } cases[] = {
        {{L"Left.bnm"}, {false, true, true}},
        {{L"Left.bnm", L"Right.bnm"}, {false, false, false}},
    };
    int n = 0;
    for (const auto& c : cases) {
        zeBones* mesh = Make(L"Anim" + std::to_wstring(n++), {{0.0f, c.files}});
        ASSERT_NE(mesh, nullptr);
        // The clip must be mapped before the update pass, since the rig's time is what the test
        // reads to see whether an element was animated.
        MapClip(mesh, held);
        zeBonesInstance* reported = mesh->AddInstance(L"R", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 3);
        zeBonesInstance* quiet = mesh->AddInstance(L"Q", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 3);
        // Hides element 0, the worst place for a level that stops at the first hidden element:
        // with two parts, elements 1 and 2 then stay at time 0, while with one part they still
        // reach 240.
        ElementOf(reported, 0)->SetVisible(0);
        reported->GetEventManager()->Dispatch(ZE_EVENT_UPDATE);
        reported->GetEventManager()->Dispatch(ZE_EVENT_UPDATE);
        // Both reports are queued, so it is not the queue that removes duplicates. The update pass
        // must do that and also leave the queue empty for the next frame.
        ASSERT_EQ(mesh->GetUpdateQueue().size(), 2u);
        manager->Update(0);
        EXPECT_TRUE(mesh->GetUpdateQueue().empty());
        for (int e = 0; e < 3; ++e) {
            // Reported twice, animated once: the update entry runs once a frame.
            const float expected = c.animated[static_cast<size_t>(e)] ? 240.0f : 0.0f;
            EXPECT_EQ(ElementOf(reported, e)->GetRig()->GetTime(), expected) << c.files.size() << " element " << e;
            // The second instance never reported itself, so its rigs must stay at 0 although it
            // shares the mesh and the clip.
            EXPECT_EQ(ElementOf(quiet, e)->GetRig()->GetTime(), 0.0f);
        }
        EXPECT_EQ(manager->DeleteBones(mesh, 0), 1);
    }
}

TEST_F(BonesEntity, EachElementIsDrawnAloneWithItsWorldMatrixAndItsOwnPalette) {
    const int low = AddHeldArm(L"Low", 1.0f);
    zeBones* mesh = Make(L"Pair", {{0.0f, {L"Left.bnm", L"Right.bnm"}}});
    ASSERT_NE(mesh, nullptr);
    MapClip(mesh, low);
    zeBonesInstance* instance = mesh->AddInstance(L"I", {3, 0, 0}, {1, 1, 1}, {0, 0, 0}, 4);
    ASSERT_EQ(instance->GetGroup(0)->GetElementCount(), 4);
    // Puts the x of 3 into the world matrices, which the constants are compared with below. The
    // update pass then fills the bone palettes, and both must happen before the draw.
    instance->UpdateTransform();
    instance->GetEventManager()->Dispatch(ZE_EVENT_UPDATE);
    manager->Update(0);

    instance->GetEventManager()->Dispatch(ZE_EVENT_RENDER);
    ASSERT_EQ(mesh->GetDrawQueue().size(), 1u);
    // Has to be switched on before rendering: the recorded draws then carry the constants as they
    // were at each call, not as the last call left them.
    device->snapshotConstants = true;
    device->draws.clear();
    auto& statistics = manager->GetStatistics()->m_Bones;
    // Resets the counters so that the exact totals below belong to this one render pass.
    statistics.ClearFrame(true);
    device->BeginScene();
    manager->Render(L"");
    device->EndScene();
    ASSERT_EQ(device->draws.size(), 4u);
    EXPECT_TRUE(mesh->GetDrawQueue().empty());
    // Each call draws one part of the first copy: part 0, part 1, then back to part 0.
    const std::uint32_t starts[] = {0, 3, 0, 3};
    for (std::size_t i = 0; i < 4; ++i) {
        // Elements alternate between the two parts, which share one vertex and one index buffer:
        // elements 0 and 2 start at index 0 and vertex 0, elements 1 and 3 at index 3 and vertex
        // 3.
        const auto& d = device->draws[i];
        EXPECT_EQ(d.call.primitiveCount, 1u) << i;
        EXPECT_EQ(d.call.numVertices, 3u) << i;
        EXPECT_EQ(d.call.startIndex, starts[i]) << i;
        EXPECT_EQ(d.call.minIndex, i % 2 == 0 ? 0u : 3u) << i;
        const float* c = d.vertexConstants.data();
        // A register holds four floats, so register 24 starts at float 96 and register 32 at float
        // 128. One bone matrix fills registers 32 to 35, which is why at least 36 registers are
        // needed.
        ASSERT_GE(d.vertexConstants.size(), 36u * 4u);
        EXPECT_EQ(std::vector<float>(c + 7 * 4, c + 8 * 4), (std::vector<float>{4, 0, 0, 1}));
        zeBonesElement* element = ElementOf(instance, static_cast<int>(i));
        Mat4 world, bone;
        // The shader constants hold matrices by rows of the transpose, so both expected matrices
        // are transposed before the bytes are compared. Translation x thereby moves to the fourth
        // float of the first register, float 99.
        sys::math::MatrixTranspose(&world, *element->GetWorldMatrix());
        sys::math::MatrixTranspose(&bone, *element->GetRig()->GetBone(0));
        EXPECT_EQ(std::memcmp(c + 24 * 4, &world.m[0][0], sizeof(Mat4)), 0) << i;
        EXPECT_EQ(std::memcmp(c + 32 * 4, &bone.m[0][0], sizeof(Mat4)), 0) << i;
        EXPECT_FLOAT_EQ(c[24 * 4 + 3], 3.0f) << i;  // the instance's x, in the transposed row
    }
    EXPECT_EQ(statistics.renderCalls, 4);
    EXPECT_EQ(statistics.trianglesRendered, 4);
    EXPECT_EQ(statistics.rendered, 1);
    EXPECT_EQ(statistics.instancesRendered, 1);
    EXPECT_EQ(statistics.lodCount[0], 1);
}

TEST_F(BonesEntity, LevelsFollowTheCameraDistanceAndHiddenElementsEndTheirInstance) {
    // The second level starts at distance 10: the instance at the origin takes level 0 and the one
    // at z = 50 takes level 1.
    zeBones* mesh = Make(L"Far", {{0.0f, {L"Left.bnm", L"Right.bnm"}}, {10.0f, {L"Left.bnm"}}});
    ASSERT_NE(mesh, nullptr);
    zeBonesInstance* near = mesh->AddInstance(L"N", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 4);
    zeBonesInstance* far = mesh->AddInstance(L"F", {0, 0, 50}, {1, 1, 1}, {0, 0, 0}, 4);
    LookFromOrigin({near, far});
    // The third element is hidden: in the two-part level it ends the instance's elements.
    ElementOf(near, 2)->SetVisible(0);
    // The same element is hidden in both instances, so the difference in draws comes from the
    // level alone: elements 0 and 1 near the camera, elements 0, 1 and 3 far from it, 2 + 3 = 5.
    ElementOf(far, 2)->SetVisible(0);
    for (zeIInstance* i : {static_cast<zeIInstance*>(near), static_cast<zeIInstance*>(far)})
        i->GetEventManager()->Dispatch(ZE_EVENT_RENDER);
    auto& statistics = manager->GetStatistics()->m_Bones;
    statistics.ClearFrame(true);
    device->draws.clear();
    device->BeginScene();
    manager->Render(L"");
    device->EndScene();
    // Near: two elements of level 0; far: three of the one-part level 1 (the hidden one skipped).
    EXPECT_EQ(device->draws.size(), 5u);
    EXPECT_EQ(statistics.lodCount[0], 1);
    EXPECT_EQ(statistics.lodCount[1], 1);
    EXPECT_EQ(statistics.renderCalls, 5);
}

// A level whose file is missing stays empty: the instance that takes it draws nothing, and the
// instance after it, at a level that loaded, still draws.
TEST_F(BonesEntity, ALevelWhoseFileIsMissingDrawsNothingAndHidesNoOtherInstance) {
    // The missing file is reported but doesn't fail the mesh, and the second level loads as usual.
    zeBones* mesh = Make(L"Holey", {{0.0f, {L"Missing.bnm"}}, {10.0f, {L"Left.bnm"}}});
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(Errors(), std::vector<std::wstring>{L"Bones Mesh did not load: Missing.bnm\n"});
    zeBonesInstance* near = mesh->AddInstance(L"N", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 2);
    zeBonesInstance* far = mesh->AddInstance(L"F", {0, 0, 50}, {1, 1, 1}, {0, 0, 0}, 2);
    LookFromOrigin({near, far});
    // The near instance is queued first, so the far one is drawn only if an empty level skips its
    // own instance and doesn't end the whole pass.
    for (zeIInstance* i : {static_cast<zeIInstance*>(near), static_cast<zeIInstance*>(far)})
        i->GetEventManager()->Dispatch(ZE_EVENT_RENDER);
    device->draws.clear();
    device->BeginScene();
    manager->Render(L"");
    device->EndScene();
    EXPECT_EQ(device->draws.size(), 2u);  // the far instance's two elements
}

TEST_F(BonesEntity, GroupStatesCullMirroredPassesTheOtherWay) {
    zeBones* mesh = Make(L"States", {{0.0f, {L"Left.bnm"}}});
    ASSERT_NE(mesh, nullptr);
    IZelta* root = GetZelta();
    zeIRenderStateManager* states = RenderState::zeRenderStateManager::GetInstance();
    // Each row turns on at most one of the three passes. The plain pass expects cull mode 3 and
    // each of the others 2, while the pass flag falls to 0 only in the row with draw distance
    // 20000.
    struct {
        int shadow, reflection, refraction;
        float drawDistance;
        std::uint32_t cull, passFlag;
    } cases[] = {
        {0, 0, 0, 0.0f, 3, 1},
        {1, 0, 0, 0.0f, 2, 1},
        {0, 1, 0, 20000.0f, 2, 0},
        {0, 0, 1, 9999.0f, 2, 1},
    };
    for (const auto& c : cases) {
        root->SetShadowMapPass(c.shadow);
        root->SetReflectionPass(c.reflection);
        root->SetRefractionPass(c.refraction);
        mesh->SetDrawDistance(c.drawDistance);
        mesh->ApplyGroupStates(0);
        // The group only sets the wanted states; they are applied here before the manager is asked
        // for them.
        states->ApplyStates();
        EXPECT_EQ(states->GetCullMode(), c.cull) << c.shadow << c.reflection << c.refraction;
        EXPECT_EQ(states->GetPassFlag(), c.passFlag) << c.drawDistance;
        EXPECT_EQ(states->GetZFunc(), 4u);
    }
    // The root is shared beyond this mesh, so the pass switches go back to the plain pass. The
    // checks in the loop don't abort the test, so these lines run even after a mismatch.
    root->SetShadowMapPass(0);
    root->SetReflectionPass(0);
    root->SetRefractionPass(0);
}

// Unlike static meshes, skinned meshes make no exception for the backdrop distance.
TEST_F(BonesEntity, TheOptionsAndTheWaterDecideThePassesAnInstanceJoins) {
    // Declared outside the loops because each part description points to it. With all three flags
    // on, the group itself rules out no pass, so what differs between cases comes from the options
    // and the water.
    MeshDesc desc;  // a group that casts shadows, is reflected and refracted
    desc.m_CastShadows = 1;
    desc.m_CastReflection = 1;
    desc.m_RenderRefraction = 1;
    int serial = 0;
    for (const testing::PassOptionCase& c : testing::kPassOptionCases)
        for (const bool lowFirst : {true, false}) {
            auto part = std::make_unique<zeMeshPartDescription>();
            part->m_Levels.emplace_back(0.0f, std::vector<std::wstring>{L"Left.bnm"});
            part->m_Material = L"Skin";
            part->m_UserData = &desc;
            auto* mesh = dynamic_cast<zeBones*>(
                manager->CreateBonesParts(L"Options" + std::to_wstring(serial++), {part.get()}, 0, nullptr));
            ASSERT_NE(mesh, nullptr);
            mesh->SetDrawDistance(c.drawDistance);
            zeIInstance* low = mesh->CreateInstance(L"Low", {0, 3, 0}, {1, 1, 1}, {0, 0, 0}, 1);
            // Same mesh and same x and z, only higher, so the two instances can differ just by
            // where they stand relative to the water.
            zeIInstance* high = mesh->CreateInstance(L"High", {0, 3 + testing::kHighAbove, 0}, {1, 1, 1}, {0, 0, 0}, 1);
            for (zeIInstance* i : {low, high}) {
                i->UpdateTransform();
                i->UpdateBoundingBox();
            }
            // Built after the boxes are updated, since it takes the lowest y of the lower
            // instance's box; an outdated box would put the scene at the wrong height.
            const testing::PassOptionScene scene(c, low->GetBoundingBox()->min.y);
            // Each case runs with both orders and expects the same passes, so the result must not
            // depend on which instance is shown first.
            testing::ShowInOrder(low, high, lowFirst);
            EXPECT_EQ(testing::PassNames(testing::JoinedPasses(mesh)), testing::PassNames(c.joins))
                << c.what << testing::Order(lowFirst);
            EXPECT_EQ(manager->DeleteBones(mesh, 0), 1);
        }
}

TEST_F(BonesEntity, SetMaterialByNameSwapsTheHandlersButKeepsTheGroupsMaterial) {
    ASSERT_NE(GetMaterialManager()->CreateMaterial(L"Cloth", zeMaterialDescription{}, 0, 0, 0, nullptr), nullptr);
    zeIMaterial* skin = GetMaterialManager()->FindMaterial(L"Skin");
    zeIMaterial* cloth = GetMaterialManager()->FindMaterial(L"Cloth");
    zeBones* mesh = Make(L"Dressed", {{0.0f, {L"Left.bnm"}}});
    ASSERT_NE(mesh, nullptr);
    // Counts the active entries that run the given material. The material is cast to its process
    // interface first, because entries store that interface and the two pointers need not hold the
    // same address.
    auto count = [&](zeIMaterial* material) {
        int n = 0;
        for (const auto* entry : mesh->GetActiveEntries())
            if (entry->GetProcess() == dynamic_cast<zeIProcess*>(material)) ++n;
        return n;
    };
    const std::size_t before = mesh->GetActiveEntries().size();
    ASSERT_EQ(count(skin), 2);
    // The second round swaps "Cloth" for itself: it must neither add nor lose an entry, so the
    // counts are the same after both rounds.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(mesh->SetMaterialByName(L"Cloth"), 1);
        EXPECT_EQ(count(skin), 0);
        EXPECT_EQ(count(cloth), 2);
        EXPECT_EQ(mesh->GetActiveEntries().size(), before);
    }
    // An unknown name also returns 1 but changes nothing, so the entries still run "Cloth".
    EXPECT_EQ(mesh->SetMaterialByName(L"NoSuchMaterial"), 1);
    EXPECT_EQ(count(cloth), 2);
    // The group goes on naming the material it was built with, so GetMaterial() doesn't tell which
    // material is drawn after a swap.
    EXPECT_EQ(mesh->GetMeshGroup(0)->GetMaterial(), skin);
}

class BonesGL : public BonesFixture<::Zelta::testing::MaterialGLTest> {
protected:
    void SetUp() override {
        MaterialGLTest::SetUp();
        Prepare(device);
        ASSERT_EQ(device->CreatePixelShader(kWhite, &white), S_OK);
    }
    void TearDown() override {
        // The shaders are unbound before the test's own one is released, and that happens before
        // the base tears the device down. The pointer is still null if creation failed in SetUp.
        device->SetVertexShader(nullptr);
        device->SetPixelShader(nullptr);
        if (white) white->Release();
        BonesFixture::TearDown();
    }
    // Animates the instance with clip `clip`, draws it and reads the back buffer back.
    std::vector<std::uint32_t> AnimateAndDraw(zeBones* mesh, zeIInstance* instance, int clip) {
        MapClip(mesh, clip);
        // The update must run before the draw, because the draw only sends the palette that the
        // update pass computed.
        instance->GetEventManager()->Dispatch(ZE_EVENT_UPDATE);
        manager->Update(0);
        instance->GetEventManager()->Dispatch(ZE_EVENT_RENDER);
        // The rig's root turns half about y and lifts by 3.33: the view-projection undoes both,
        // so a bone at rest leaves the vertices where the file has them.
        Mat4 turn, lift, root, undo, rows;
        sys::math::MatrixRotationAxis(&turn, Vec3{0, 1, 0}, 3.14159265f);
        sys::math::MatrixTranslation(&lift, 0, 3.33f, 0);
        root = turn * lift;
        sys::math::MatrixInverse(&undo, nullptr, root);
        // Transposed for the same reason as the other matrices: the vertex shader reads it as four
        // registers, here 8 to 11.
        sys::math::MatrixTranspose(&rows, undo);
        device->Clear(0, nullptr, sys::gfx::D3DCLEAR_TARGET | sys::gfx::D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        // Culling and depth testing are off, so winding and depth can't hide the triangle and a
        // dark pixel means that it isn't there.
        device->SetRenderState(sys::gfx::D3DRS_CULLMODE, sys::gfx::D3DCULL_NONE);
        device->SetRenderState(sys::gfx::D3DRS_ZENABLE, 0);
        GetMaterialManager()->FindShader(L"Bones Vertex Shader")->Apply(0);
        // Set after the vertex shader and before the draw, so that each covered pixel comes out
        // pure white on the black clear colour.
        device->SetPixelShader(white);
        device->SetVertexShaderConstantF(8, &rows.m[0][0], 4);
        // Draws the group directly instead of through the manager's render pass, which keeps the
        // states and shaders set above in force.
        mesh->DrawGroup(0);
        device->EndScene();
        mesh->OnRenderPass(0);

        sys::gfx::ISurface* back = nullptr;
        device->GetRenderTarget(0, &back);
        sys::gfx::ISurface* copy = nullptr;
        // The render target is copied to a surface in system memory, which can be locked for
        // reading.
        EXPECT_EQ(device->CreateOffscreenPlainSurface(kSize, kSize, sys::gfx::D3DFMT_A8R8G8B8,
                                                      sys::gfx::D3DPOOL_SYSTEMMEM, &copy, nullptr),
                  S_OK);
        EXPECT_EQ(device->GetRenderTargetData(back, copy), S_OK);
        sys::gfx::LockedRect locked;
        copy->LockRect(&locked, nullptr, sys::gfx::D3DLOCK_READONLY);
        std::vector<std::uint32_t> pixels(kSize * kSize);
        // Copied row by row because the pitch of a locked surface can be larger than the width in
        // bytes; one block copy would then shift the rows.
        for (std::uint32_t y = 0; y < kSize; ++y)
            std::memcpy(&pixels[y * kSize], static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch,
                        kSize * 4);
        copy->UnlockRect();
        copy->Release();
        back->Release();
        return pixels;
    }
    static bool Lit(const std::vector<std::uint32_t>& pixels, std::uint32_t x, std::uint32_t y) {
        // Ignores the top byte, alpha, and asks for full white, so a partly covered or blended
        // pixel doesn't count as lit.
        return (pixels[y * kSize + x] & 0xFFFFFF) == 0xFFFFFF;
    }

    static constexpr const char* kWhite = R"(
layout(location = 0) out vec4 oColor;
void main() { oColor = vec4(1.0); }
)";
    sys::gfx::IPixelShader* white = nullptr;
};

TEST_F(BonesGL, TheDrawnElementFollowsItsAnimatedBone) {
    const int rest = AddHeldArm(L"Rest", 0.0f);
    const int raised = AddHeldArm(L"Raised", 0.5f);
    zeBones* mesh = Make(L"Probe", {{0.0f, {L"Left.bnm"}}});
    ASSERT_NE(mesh, nullptr);
    zeBonesInstance* instance = mesh->AddInstance(L"Guest Instance", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 1);
    instance->UpdateTransform();
    // The triangle spans clip x -0.5..0, y -0.5..0: pixel column 24 crosses it at rows 34..47
    // at rest; raised by half a clip unit it covers rows 18..31 instead.
    auto pixels = AnimateAndDraw(mesh, instance, rest);
    EXPECT_TRUE(Lit(pixels, 24, 42));
    EXPECT_FALSE(Lit(pixels, 24, 26));
    // The same instance is drawn again with only the clip changed, so the move by 0.5 can come
    // from nothing but the bone.
    pixels = AnimateAndDraw(mesh, instance, raised);
    EXPECT_FALSE(Lit(pixels, 24, 42));
    EXPECT_TRUE(Lit(pixels, 24, 26));
}

}  // namespace
}  // namespace Zelta::Mesh
