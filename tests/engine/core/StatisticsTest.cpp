/*
 * Tests the statistics pages and their manager in two ways. The first fixture draws on a recording
 * device and counts draw calls, which shows whether anything was drawn and in how many batches.
 * The second renders a page into an off-screen GL target and compares its pixels with the expected
 * lines drawn directly with the same font. Both lend their font to the engine through the global
 * shared font pointer and take it back before the font is destroyed.
 */
#include <gtest/gtest.h>

#include <memory>

#include "EngineFixture.h"
#include "engine/framework/SharedFont.h"
#include "engine/gui/GUIManager.h"
#include "engine/physics/PhysicsManager.h"
#include "sys/gfx/EglContextProvider.h"
#include "sys/gfx/Font.h"
#include "sys/gfx/GLDevice.h"
#include "sys/gfx/RecordingDevice.h"
#include "sys/gfx/Sprite.h"
#include "tests/sys/gfx/OffscreenTarget.h"

namespace Zelta::testing {
namespace {

using sys::gfx::D3DCOLOR;

// Pages through the shared font on the recording device: calls, not pixels.
class StatisticsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_EQ(sys::gfx::Font::Create(device, 25, 700, false, L"Arial", font), S_OK);
        g_SharedFont = font.get();
    }
    // The globals are cleared before the font goes, so nothing can draw with a dead font. The font
    // and the engine are torn down before the device, because Release returns 0 only when no other
    // reference to the device is left.
    void TearDown() override {
        g_SharedFont = nullptr;
        g_SharedSprite = nullptr;
        font.reset();
        EngineTest::TearDown();
        EXPECT_EQ(device->Release(), 0u);
    }
    // Reference counted, so it is given up with Release in TearDown and not with delete.
    sys::gfx::RecordingDevice* device = new sys::gfx::RecordingDevice();
    std::unique_ptr<sys::gfx::Font> font;
};

TEST_F(StatisticsTest, ManagerDrawsNothingUnselectedKeepsPagesOnResetAndEmptiesOnShutdown) {
    auto* manager = ::Zelta::Statistics::zeStatisticsManager::GetInstance();
    manager->Init();
    ASSERT_EQ(device->BeginScene(), S_OK);
    manager->Render();  // no pages
    manager->AddStatistics(new ::Zelta::Camera::zeCameraManager::zeCameraStatistics());
    manager->AddStatistics(new Root::zeZeltaStatistics());
    manager->Render();  // pages, none selected
    EXPECT_TRUE(device->draws.empty());
    // An index of -1 means that no page is selected, which is why Render drew nothing although two
    // pages exist.
    EXPECT_EQ(manager->GetSelectedIndex(), -1);
    EXPECT_EQ(manager->GetName(), L"StatisticsManager");
    // A page drawn directly does reach the device.
    manager->GetStatistics(0)->Render();
    EXPECT_FALSE(device->draws.empty());
    device->EndScene();

    manager->Reset();
    EXPECT_EQ(manager->GetStatisticsCount(), 2u);
    EXPECT_EQ(manager->GetSelectedIndex(), -1);
    manager->Shutdown();
    EXPECT_EQ(::Zelta::Statistics::zeStatisticsManager::PeekInstance(), nullptr);
    // GetInstance builds a new manager here, so the count of 0 shows that the old pages did not
    // carry over.
    EXPECT_EQ(::Zelta::Statistics::zeStatisticsManager::GetInstance()->GetStatisticsCount(), 0u);
}

TEST_F(StatisticsTest, PagesDrawThroughTheSharedSpriteWhenThereIsOne) {
    sys::gfx::Sprite sprite(device);
    g_SharedSprite = &sprite;
    ASSERT_EQ(device->BeginScene(), S_OK);
    ::Zelta::RenderState::zeRenderStateManager::zeRenderStateStatistics().Render();
    ::Zelta::File::zeFileManager::zeFileStatistics().Render();
    device->EndScene();
    EXPECT_EQ(device->draws.size(), 2u);  // one batch per line, each ended at once
    EXPECT_FALSE(sprite.InBegin());
    // The sprite is a local that dies before TearDown runs, so the global must be cleared here.
    g_SharedSprite = nullptr;
    g_SharedFont = nullptr;  // without a font nothing is drawn and nothing breaks
    // The call still returns 1 without a font, so callers see no failure.
    EXPECT_EQ(DrawScreenText(L"x", 0, 0), 1);
}

// Pages drawn into an off-screen GL target, compared with the expected lines drawn directly.
class StatisticsPixelTest : public EngineTest {
protected:
    static constexpr std::uint32_t kWidth = 512, kHeight = 384;

    void SetUp() override {
        EngineTest::SetUp();
        provider = std::make_unique<sys::gfx::EglContextProvider>(kWidth, kHeight);
        device = sys::gfx::testing::CreateOffscreenDevice(*provider, kWidth, kHeight);
        ASSERT_NE(device, nullptr) << "no off-screen GL device";
        ASSERT_EQ(sys::gfx::Font::Create(device, 25, 700, false, L"Arial", font), S_OK);
        g_SharedFont = font.get();
    }
    void TearDown() override {
        g_SharedFont = nullptr;
        font.reset();
        EngineTest::TearDown();
        // SetUp stops at its assertion when no device could be created, yet TearDown still runs,
        // so the device may be null here.
        if (device) {
            EXPECT_EQ(device->Release(), 0u);
        }
    }
    // Renders one frame on opaque black and returns its pixels. Clearing first makes two frames
    // comparable, because nothing from an earlier draw is left in the target.
    template <class Draw>
    std::vector<D3DCOLOR> Frame(Draw draw) {
        device->Clear(0, nullptr, sys::gfx::D3DCLEAR_TARGET | sys::gfx::D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        EXPECT_EQ(device->BeginScene(), S_OK);
        draw();
        device->EndScene();
        return sys::gfx::testing::ReadBackBufferPixels(device);
    }
    struct Line {
        const wchar_t* text;
        int y;
    };
    // Builds the reference picture: white text at x = 10 and the given y. The rectangle has no
    // usable right or bottom edge, so DT_NOCLIP is needed to keep the text from being cut off; a
    // length of -1 means the string is null-terminated.
    std::vector<D3DCOLOR> Expected(const std::vector<Line>& lines) {
        return Frame([&] {
            for (const Line& line : lines) {
                sys::gfx::Rect rect{10, line.y, 0, 0};
                font->DrawText(nullptr, line.text, -1, &rect, sys::gfx::DT_NOCLIP, 0xFFFFFFFFu);
            }
        });
    }

    // Declared before the font, so it is destroyed after it and the GL context outlives what was
    // made with it.
    std::unique_ptr<sys::gfx::EglContextProvider> provider;
    sys::gfx::IDevice* device = nullptr;
    std::unique_ptr<sys::gfx::Font> font;
};

TEST_F(StatisticsPixelTest, EnginePageTextsAndPositionsAreExact) {
    Root* root = Root::GetInstance();
    root->GetMemoryCounters().allocated1 = 4096;
    root->GetMemoryCounters().freedTotal2 = 3;
    // Takes over the current allocation as the high mark, so the page shows 4096 for the watermark
    // as well as for the allocated memory of the first pool of counters.
    root->RecordMemoryWaterMarks();
    const std::vector<D3DCOLOR> page = Frame([] { Root::zeZeltaStatistics().Render(); });
    std::vector<Line> lines{
        {L"******************** Zelta Statistics ********************", 50},
        {L"Available Memory 1: 0", 100},
        {L"WaterMark Memory 1: 4096", 120},
        {L"Allocated  Memory 1: 4096", 140},
        {L"Freed Memory 1: 0", 160},
        {L"Allocations Total 1: 0", 180},
        {L"Freed Total 1: 0", 200},
        {L"Available Memory 2: 0", 240},
        {L"WaterMark Memory 2: 0", 260},
        {L"Allocated  Memory 2: 0", 280},
        {L"Freed Memory 2: 0", 300},
        {L"Allocations Total 2: 0", 320},
        {L"Freed Total 2: 3", 340},
    };
    // The vectors are compared inside EXPECT_TRUE so that a mismatch does not print some 196,000
    // pixel values.
    EXPECT_TRUE(page == Expected(lines));
    // The comparison sees one blank and one line's place.
    lines[3].text = L"Allocated Memory 1: 4096";
    EXPECT_FALSE(page == Expected(lines));
    lines[3].text = L"Allocated  Memory 1: 4096";
    lines[7].y = 220;
    EXPECT_FALSE(page == Expected(lines));
}

TEST_F(StatisticsPixelTest, APageShowsWhiteTextAtItsPlace) {
    const std::vector<D3DCOLOR> pixels = Frame([] { ::Zelta::Camera::zeCameraManager::zeCameraStatistics().Render(); });
    EXPECT_TRUE(pixels == Expected({{L"******************** Camera Statistics ********************", 50}}));
    // Counts pixels on their own, without relying on the reference picture: if both frames came
    // out black, the equality above would hold and only these counts would fail.
    int inside = 0, outside = 0, white = 0;
    for (std::uint32_t y = 0; y < kHeight; ++y)
        for (std::uint32_t x = 0; x < kWidth; ++x) {
            const D3DCOLOR c = pixels[y * kWidth + x];
            // The mask drops alpha, so the cleared background counts as empty whatever alpha it
            // reads back with. A grey pixel counts as inside or outside but not as white.
            if ((c & 0xFFFFFFu) == 0) continue;
            (x >= 10 && y >= 50 && y < 75 ? inside : outside)++;
            if ((c & 0xFFFFFFu) == 0xFFFFFFu) ++white;
        }
    EXPECT_GT(white, 50);
    EXPECT_GT(inside, 100);
    // The allowed band is x from 10 and y from 50 to 74, the height of 25 the font was created
    // with.
    EXPECT_EQ(outside, 0);
}

TEST_F(StatisticsPixelTest, ThePhysicsPageIsItsHeaderAlone) {
    const std::vector<D3DCOLOR> pixels =
        Frame([] { ::Zelta::Physics::zePhysicsManager::zePhysicsStatistics().Render(); });
    EXPECT_TRUE(pixels == Expected({{L"******************** Physics Statistics ********************", 50}}));
}

TEST_F(StatisticsPixelTest, TheGUIPageHasItsHeadingAboveItsEightLines) {
    ::Zelta::GUI::zeGUIManager::zeGUIStatistics statistics;
    // Only two counters are set; the expected zeros below rely on the others starting at 0.
    statistics.picturesTotal = 2;
    statistics.pictureRayTriangleTests = 5;
    const std::vector<D3DCOLOR> page = Frame([&] { statistics.Render(); });
    std::vector<Line> lines{{L"******************** GUI Statistics ********************", 50},
                            {L"Pictures Total: 2", 260},
                            {L"Picture Instances Total: 0", 280},
                            {L"Pictures Rendered : 0", 300},
                            {L"Picture Instances Rendered: 0", 320},
                            {L"Picture Render Calls: 0", 340},
                            {L"Picture Triangles Rendered: 0", 360},
                            {L"Picture Rays Collided: 0", 380},
                            {L"Picture Intersect Ray Triangle Tests: 5", 400}};
    EXPECT_TRUE(page == Expected(lines));
    lines[0].y = 60;
    EXPECT_FALSE(page == Expected(lines));
    // The heading goes back to its place before it is erased, so the last comparison tests its
    // absence alone.
    lines[0].y = 50;
    lines.erase(lines.begin());
    EXPECT_FALSE(page == Expected(lines));  // the heading is drawn
}

}  // namespace
}  // namespace Zelta::testing
