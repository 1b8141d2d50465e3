// What the game's overlay puts on the view, drawn into an off-screen GL target.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/ZeltaPlatform.h"
#include "engine/framework/SharedFont.h"
#include "sys/gfx/EglContextProvider.h"
#include "sys/gfx/Font.h"
#include "sys/gfx/GLDevice.h"
#include "sys/gfx/Line.h"
#include "sys/input/ScriptedInput.h"
#include "sys/input/SystemInput.h"
#include "tests/game/GameFixture.h"
#include "tests/sys/gfx/OffscreenTarget.h"

namespace {

using sys::gfx::D3DCOLOR;

// The started editor game on a device, with the shared font and line as the host makes them.
class GameOverlay : public gametest::GameTest {
protected:
    static constexpr std::uint32_t kWidth = 320, kHeight = 240;

    // Fatal checks here stop the test body but not TearDown, which therefore has to cope with a
    // half-built fixture. The root is not given the device: tests that need it there call
    // SetRootDevice themselves, and the missing-device test relies on this.
    void SetUp() override {
        GameTest::SetUp();
        provider = std::make_unique<sys::gfx::EglContextProvider>(kWidth, kHeight);
        device = sys::gfx::testing::CreateOffscreenDevice(*provider, kWidth, kHeight);
        ASSERT_NE(device, nullptr) << "no off-screen GL device";
        ASSERT_EQ(sys::gfx::Font::Create(device, 25, 700, false, L"Arial", font), S_OK);
        line = std::make_unique<sys::gfx::Line>(device);
        Zelta::g_SharedFont = font.get();
        Zelta::g_SharedLine = line.get();
        sys::input::SetInputSource(&input);
        game = Start(L"Tropical", L"Editor");
        ASSERT_NE(game, nullptr);
    }
    // The order matters: the game goes first, while the font, line and input source it may use
    // still exist. The shared pointers are cleared before their objects are destroyed, and the
    // font and line go before the device they were created on.
    void TearDown() override {
        if (game) root->DeleteProcess(game, 0);
        SetRootDevice(nullptr);
        Zelta::g_SharedFont = nullptr;
        Zelta::g_SharedLine = nullptr;
        line.reset();
        font.reset();
        sys::input::SetInputSource(nullptr);
        GameTest::TearDown();
        if (device) {
            // Release returns the references still held, so 0 shows that neither the font, the
            // line nor the root has kept one.
            EXPECT_EQ(device->Release(), 0u);
        }
    }
    void SetRootDevice(sys::gfx::IDevice* d) { dynamic_cast<Zelta::IZeltaPlatform*>(root)->SetDevice(d); }
    // Clears to opaque black first, so two calls share no pixels and whatever is not black
    // afterwards came from draw. The pixels are read only after the scene has ended.
    template <class Draw>
    std::vector<D3DCOLOR> Frame(Draw draw) {
        device->Clear(0, nullptr, sys::gfx::D3DCLEAR_TARGET | sys::gfx::D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        EXPECT_EQ(device->BeginScene(), S_OK);
        draw();
        device->EndScene();
        return sys::gfx::testing::ReadBackBufferPixels(device);
    }
    // Pixels lie row by row, so (120, 30) is index 30 * 320 + 120 = 9720. The mask drops alpha,
    // which lets black compare equal to 0.
    D3DCOLOR At(const std::vector<D3DCOLOR>& pixels, int x, int y) const { return pixels[y * kWidth + x] & 0xFFFFFFu; }

    std::unique_ptr<sys::gfx::EglContextProvider> provider;
    sys::gfx::IDevice* device = nullptr;
    std::unique_ptr<sys::gfx::Font> font;
    std::unique_ptr<sys::gfx::Line> line;
    sys::input::ScriptedInput input;
    zeGame* game = nullptr;
};

// The selection rectangle is a closed one-pixel white outline through its five corners.
TEST_F(GameOverlay, SelectionRectangleIsAClosedWhiteOutline) {
    SetRootDevice(device);
    zeGame::zeOverlayState& overlay = game->GetOverlay();
    overlay.selectionRectShown = 1;
    // The fifth point repeats the first; that is what closes the outline along the left side.
    overlay.selectionRect = {{{40, 30}, {200, 30}, {200, 150}, {40, 150}, {40, 30}}};
    const std::vector<D3DCOLOR> pixels = Frame([&] { EXPECT_EQ(game->OnRenderOverlay(0), 1); });
    // One point in the middle of each side must be white, and its neighbours one pixel to either
    // side black. For the left side at x = 40 that means 39 and 41, which rules out a thicker or
    // shifted line.
    const struct {
        int x, y;
        D3DCOLOR colour;
    } probes[] = {
        {120, 30, 0xFFFFFF}, {200, 90, 0xFFFFFF}, {120, 150, 0xFFFFFF}, {40, 90, 0xFFFFFF},  // the four sides
        {120, 90, 0},        {120, 29, 0},        {120, 31, 0},         {120, 149, 0},      {120, 151, 0},
        {39, 90, 0},         {41, 90, 0},         {199, 90, 0},         {201, 90, 0},
    };
    for (const auto& p : probes) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        EXPECT_EQ(At(pixels, p.x, p.y), p.colour);
    }
    // Without the flag nothing is drawn.
    overlay.selectionRectShown = 0;
    const std::vector<D3DCOLOR> none = Frame([&] { game->OnRenderOverlay(0); });
    EXPECT_EQ(At(none, 120, 30), 0u);
}

// Without a device the rectangle is skipped and the missing device reported once, not each frame.
TEST_F(GameOverlay, WithoutADeviceTheRectangleIsReportedOnce) {
    game->GetOverlay().selectionRectShown = 1;
    // Drops what the start reported, so the count below covers these three frames alone.
    sink.Clear();
    for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(game->OnRenderOverlay(0), 1);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text, L"d3dDevice not initialized - Please call ZeltaInitDirectX");
    EXPECT_EQ(sink.messages[0].caption, L"Zelta Error");
}

// The frame-rate line is the shared font's white text at (10, 20), exactly.
TEST_F(GameOverlay, FrameRateTextAtItsPlace) {
    SetRootDevice(device);
    // Sets the rate directly, so the expected text does not depend on how fast the test runs.
    zeGameInspector(*game).FrameRate() = 30;
    game->GetOverlay().frameRateShown = 1;
    const std::vector<D3DCOLOR> drawn = Frame([&] { EXPECT_EQ(game->DrawFrameRate(0), 1); });
    const std::vector<D3DCOLOR> expected = Frame([&] {
        // The rectangle has no size; DT_NOCLIP is what lets the text run past it from (10, 20).
        sys::gfx::Rect rect{10, 20, 0, 0};
        font->DrawText(nullptr, L"---------- FPS = 30 ----------", -1, &rect, sys::gfx::DT_NOCLIP, 0xFFFFFFFFu);
    });
    EXPECT_TRUE(drawn == expected);
    // Two black frames would also compare equal, so enough lit pixels must show that text was
    // really drawn.
    int lit = 0;
    for (D3DCOLOR c : drawn) lit += (c & 0xFFFFFFu) != 0;
    EXPECT_GT(lit, 100);
}

}  // namespace
