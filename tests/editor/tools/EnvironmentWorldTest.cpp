// The environment pane's engine work on the started editor game (EGL): a red diffuse colour chosen
// on the swatch reaches the sun and the render state, so the next frame of the default world is
// redder on the ground.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "editor/tools/EngineEnvironment.h"
#include "editor/tools/EnvironmentPresenter.h"
#include "tests/game/EditorWorldFixture.h"
#include "tests/sys/gfx/OffscreenTarget.h"

namespace {

class EnvironmentWorld : public gametest::EditorWorldTest {
protected:
    // Red, green and blue summed over the frame's lower quarter, where the camera sees the ground.
    std::array<std::uint64_t, 3> GroundProbe() {
        // As the view draws a frame.
        device->Clear(0, nullptr, sys::gfx::D3DCLEAR_TARGET | sys::gfx::D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        Zelta::testing::Root::GetInstance()->Update();
        device->BeginScene();
        Zelta::testing::Root::GetInstance()->Render();
        device->EndScene();
        const std::vector<std::uint32_t> pixels = sys::gfx::testing::ReadBackBufferPixels(device);
        std::array<std::uint64_t, 3> sum{};
        for (std::uint32_t y = kSize * 3 / 4; y < kSize; ++y)
            for (std::uint32_t x = 0; x < kSize; ++x) {
                const std::uint32_t argb = pixels[y * kSize + x];
                sum[0] += argb >> 16 & 0xFF;
                sum[1] += argb >> 8 & 0xFF;
                sum[2] += argb & 0xFF;
            }
        return sum;
    }

    EngineEnvironment engine;
    EnvironmentPresenter tool{engine};
};

TEST_F(EnvironmentWorld, ARedDiffuseMakesTheNextFrameRedderOnTheGround) {
    tool.InitDialog();
    const std::array<std::uint64_t, 3> before = GroundProbe();
    ASSERT_GT(before[0] + before[1] + before[2], 0u) << "the ground is drawn";
    sink.colourAnswers.push_back(sys::os::Colour{255, 0, 0});
    tool.OnSwatch(EnvironmentPresenter::Swatch::Diffuse);
    const std::array<std::uint64_t, 3> after = GroundProbe();
    // Red's share grows: green and blue lose the sun's light.
    EXPECT_GT(after[0] * (before[0] + before[1] + before[2]), before[0] * (after[0] + after[1] + after[2]));
    EXPECT_LT(after[1], before[1]);
    EXPECT_LT(after[2], before[2]);
}

}  // namespace
