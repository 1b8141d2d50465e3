// The motion pane on the started editor game (EGL): its dummy in the world "World 1", and a
// whole-object "Position" key edited in the grid and played, which moves the placed item (also in
// the drawn frame, written as MotionWorldPlayed.png).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "editor/tools/EngineMotion.h"
#include "editor/tools/MotionPresenter.h"
#include "engine/core/Animation.h"
#include "engine/core/AnimationInstance.h"
#include "engine/core/Instance.h"
#include "engine/core/Zelta.h"
#include "engine/project/InstanceObjects.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneRecord.h"
#include "game/bridge/EditorGlobals.h"
#include "game/builder/BuilderState.h"
#include "sys/gfx/TextureLoader.h"
#include "tests/game/EditorWorldFixture.h"
#include "tests/game/ProbeFrame.h"

namespace {

class MotionWorld : public gametest::EditorWorldTest {
protected:
    void SetUp() override {
        EditorWorldTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        engine.onTogglePhysics = [] {
            Zelta::IZelta* root = Zelta::GetZelta();
            root->SetSimulationPaused(root->IsSimulationPaused() ? 0 : 1);
        };
        Zelta::GetZelta()->SetFrameFactor(1.0f);
    }
    // The mean column of the lit pixels of a frame of `instance` alone; -1 when nothing is lit.
    double LitColumn(Zelta::zeIInstance* instance) {
        const std::vector<std::uint32_t> pixels = probe::DrawInstances(device, {instance});
        double sum = 0.0, count = 0.0;
        for (std::size_t i = 0; i < pixels.size(); ++i)
            if ((pixels[i] & 0xFFFFFF) != 0) {
                sum += static_cast<double>(i % kSize);
                count += 1.0;
            }
        return count > 0 ? sum / count : -1.0;
    }
    EngineMotion engine;
    BuilderState builder;
    MotionPresenter tool{&engine, &builder};
    // The pane's part of an idle pass, in the idle loop's order (the loop itself also paces to
    // the engine's clock, which these tests drive by hand): the motion reset when asked, then the
    // key controls while playing.
    void IdlePass() {
        if (g_MeshObjectsChanged) {
            g_MeshObjectsChanged = 0;
            tool.MotionReset();
        }
        if (tool.m_bPlaying) tool.UpdateKeyControls();
    }
};

TEST_F(MotionWorld, TheDummyLivesInTheEngineAndIsFoundByNameOnTheNextRefresh) {
    tool.InitDialog();
    Zelta::zeIAnimation* dummy = Zelta::GetZelta()->FindAnimation(L"Motion Dummy Animation");
    ASSERT_NE(dummy, nullptr);
    EXPECT_EQ(tool.m_pDummyAnimation, dummy);
    ASSERT_EQ(dummy->GetInstanceCount(), 1);
    tool.InitDialog();
    EXPECT_EQ(Zelta::GetZelta()->FindAnimation(L"Motion Dummy Animation"), dummy);
}

TEST_F(MotionWorld, APositionKeyEditedInTheGridMovesThePlacedItemWhenPlayed) {
    Zelta::SceneRecord* scene = Zelta::g_SceneTable->scenes[0];
    // An item placed away from the origin, so that a key taken as absolute would show.
    std::int32_t index = -1;
    for (std::size_t i = 0; i < scene->items.size(); ++i)
        if (std::abs(scene->items[i]->m_Position.x) > 20 && scene->items[i]->m_Objects &&
            scene->items[i]->m_Objects->m_Instance)
            index = static_cast<std::int32_t>(i);
    ASSERT_NE(index, -1) << "the sample scene has an item away from the origin";
    Zelta::SceneItem& item = *scene->items[static_cast<std::size_t>(index)];
    for (Zelta::MeshDesc* desc : scene->meshDescs) desc->m_Selected = 0;
    Zelta::MeshDesc* desc = scene->meshDescs[static_cast<std::size_t>(item.m_MeshDescIndex)];
    desc->m_Selected = 1;
    builder.m_Mode = BuilderState::kWorld;
    builder.m_SelectedMesh = item.m_MeshDescIndex;
    builder.m_SelectedItem = index;
    auto* instance = dynamic_cast<Zelta::zeINode*>(item.m_Objects->m_Instance);
    ASSERT_NE(instance, nullptr);
    const float x = instance->GetPosition().x;
    const Zelta::Vec3 at = instance->GetPosition();
    Zelta::Mat4 view, projection, viewProjection;
    probe::LookAt({at.x + 7.5f, at.y + 8.0f, at.z - 30.0f}, {at.x + 7.5f, at.y, at.z}, {0, 1, 0}, 1.0f, view,
                  projection);
    sys::math::MatrixMultiply(&viewProjection, view, projection);
    const double before = LitColumn(item.m_Objects->m_Instance);
    ASSERT_GE(before, 0.0) << "the item is in the probe's view";

    tool.InitDialog();
    tool.OnEditKillFocus(MotionPresenter::kFrameBox, L"31");
    tool.OnMotionButton(MotionPresenter::kPosition);
    ASSERT_NE(desc->m_Animation, nullptr);
    ASSERT_TRUE(tool.Controls().keyEnabled);
    tool.ChangeNumber(motion_grid::kPositionX, static_cast<std::int32_t>(x) + 30);
    tool.OnMotionButton(MotionPresenter::kToStart);
    tool.OnMotionButton(MotionPresenter::kPlay);
    for (int frame = 0; frame < 15; ++frame) {
        Zelta::testing::Root::GetInstance()->Update();
        IdlePass();
    }
    ASSERT_EQ(tool.m_Instances.size(), 1u);
    EXPECT_FLOAT_EQ(tool.m_Instances[0]->GetTime(), 15.0f);
    EXPECT_NEAR(instance->GetPosition().x, static_cast<float>(static_cast<std::int32_t>(x)) + 15.0f, 1.0f);
    tool.OnMotionButton(MotionPresenter::kPlay);

    // The frame: the item's lit pixels moved right by what 15 units project to.
    const double after = LitColumn(item.m_Objects->m_Instance);
    namespace fs = std::filesystem;
    fs::path outputs = (previousCurrent.empty() ? fs::current_path() : previousCurrent) / "test_outputs";
    if (const char* folder = std::getenv("ZELTA_TEST_OUTPUT_DIR")) outputs = folder;
    fs::create_directories(outputs);
    sys::gfx::ISurface* back = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, 0, sys::gfx::D3DBACKBUFFER_TYPE_MONO, &back), S_OK);
    EXPECT_EQ(sys::gfx::TextureLoader::SaveSurfaceToFile(outputs / "MotionWorldPlayed.png",
                                                         sys::gfx::ImageFileFormat::Png, back),
              S_OK);
    back->Release();
    Zelta::Vec3 from, to;
    sys::math::Vec3TransformCoord(&from, at, viewProjection);
    sys::math::Vec3TransformCoord(&to, {at.x + 15.0f, at.y, at.z}, viewProjection);
    const double shift = (to.x - from.x) * 0.5 * kSize;
    ASSERT_GT(shift, 10.0);
    EXPECT_NEAR(after - before, shift, 0.35 * shift);
}

}  // namespace
