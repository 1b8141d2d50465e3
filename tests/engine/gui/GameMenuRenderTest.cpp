// The game's own menu from the data folder, drawn off-screen: a warning page made current shows
// its panel and its text, and the menu's own entities are made with it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

#include "engine/gui/Menu.h"
#include "sys/os/StartFolder.h"
#include "tests/engine/gui/WidgetFixture.h"

namespace Zelta::testing {
namespace {

class GameMenuRenderTest : public WidgetGLTest {};

TEST_F(GameMenuRenderTest, TheMaxSupportPageShowsItsPanelAndText) {
    const char* data = std::getenv("ZELTA_DATA_DIR");
    if (!data) GTEST_SKIP() << "no data folder";
    sys::os::SetStartFolder(data);
    sink.Clear();
    GUI::zeIMenu* menu = gui->CreateMenu(L"GameMenu", L"GameMenu/GameMenu.xml", L"", 0, gui);
    ASSERT_NE(menu, nullptr);
    gui->Update(nullptr);
    EXPECT_NE(GetMaterialManager()->FindMaterial(L"Popup Points Material"), nullptr);
    ASSERT_EQ(gui->ShowPage(L"GameMenu/MaxSupport/MaxSupport.xml", 0.0f), 1);
    for (int i = 0; i < 3; ++i) gui->Update(nullptr);
    ASSERT_EQ(gui->GetCurrentPageFile(), L"GameMenu/MaxSupport/MaxSupport.xml");

    device->Clear(0, nullptr, sys::gfx::D3DCLEAR_TARGET | sys::gfx::D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0);
    gui->Render(nullptr);
    Pass();
    Save("GameMenuMaxSupport.png");
    const auto pixels = sys::gfx::testing::ReadBackBufferPixels(device);
    // The panel: reference (384, 384) to (896, 640), centred on the screen, half that on this
    // target; its dark blue reaches left of the middle and ends short of the right, and the
    // text's line lies inside it.
    for (const auto& [x, y] : {std::pair{200u, 200u}, std::pair{440u, 310u}, std::pair{220u, 246u}}) {
        const std::uint32_t panel = At(pixels, x, y);
        EXPECT_GT(Blue(panel), Red(panel) + 40) << x << ", " << y;
        EXPECT_GT(Blue(panel), Green(panel) + 20) << x << ", " << y;
    }
    EXPECT_EQ(At(pixels, 560, 300), kBackground);
    EXPECT_EQ(At(pixels, 600, 460), kBackground);
    // The text's line, 24 reference units high from y 480: light ink along it (glyphs this small
    // are mostly their anti-aliased edges).
    int ink = 0;
    for (std::uint32_t y = 240; y < 252; ++y)
        for (std::uint32_t x = 0; x < kWidth; ++x) {
            const std::uint32_t p = At(pixels, x, y);
            if (Red(p) > 150 && Green(p) > 150 && Blue(p) > 150) ++ink;
        }
    EXPECT_GT(ink, 20);
    EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());
}

}  // namespace
}  // namespace Zelta::testing
