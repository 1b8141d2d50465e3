/*
 * Checks how the text helper packs float colours into a D3DCOLOR and how it moves its insertion
 * point down as it draws lines on a recording device.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/framework/D3DAppTextHelper.h"
#include "sys/gfx/Font.h"
#include "sys/gfx/RecordingDevice.h"

namespace Zelta {
namespace {

TEST(D3DAppTextHelper, PacksColoursClampedAndRounded) {
    struct Case {
        float colour[4];
        sys::gfx::D3DCOLOR packed;
    };
    // Alpha takes the top byte, then red, green and blue. 0.5 * 255 = 127.5 rounds up to 0x80,
    // 0.998 * 255 = 254.49 rounds down to 0xFE, and NaN packs as 0.
    const Case cases[] = {
        {{1.2f, 0.5f, -1.0f, 1.0f}, 0xFFFF8000u},
        {{1.0f, 1.0f, 1.0f, 1.0f}, 0xFFFFFFFFu},
        {{0.0f, 0.0f, 0.0f, 0.0f}, 0x00000000u},
        {{0.1f, 0.998f, 0.002f, 0.25f}, 0x401AFE01u},
        {{__builtin_nanf(""), 2.0f, 0.0f, 0.5f}, 0x8000FF00u},
    };
    for (const Case& c : cases) EXPECT_EQ(D3DAppTextHelper::PackColour(c.colour), c.packed);
}

TEST(D3DAppTextHelper, DrawsLineByLineFromTheInsertionPoint) {
    // The inner scope destroys the font before the final Release, so a count of 0 there shows that
    // no reference is left behind.
    auto* device = new sys::gfx::RecordingDevice();
    {
        std::unique_ptr<sys::gfx::Font> font;
        ASSERT_EQ(sys::gfx::Font::Create(device, 15, 400, false, L"Arial", font), S_OK);
        D3DAppTextHelper helper;
        EXPECT_EQ(helper.DrawTextLine(L"no font"), E_INVALIDARG);
        EXPECT_EQ(helper.y, 0);
        helper.font = font.get();
        helper.x = 10;
        helper.y = 50;
        helper.lineHeight = 20;
        ASSERT_EQ(device->BeginScene(), S_OK);
        EXPECT_EQ(helper.DrawTextLine(L"first"), S_OK);
        EXPECT_EQ(helper.DrawTextLine(L""), S_OK);  // an empty line still moves down
        // Two lines of lineHeight 20 take y from 50 to 90; the empty one moves y without issuing a
        // draw.
        EXPECT_EQ(helper.y, 90);
        EXPECT_EQ(helper.x, 10);
        EXPECT_EQ(device->draws.size(), 1u);
        device->EndScene();
    }
    EXPECT_EQ(device->Release(), 0u);
}

}  // namespace
}  // namespace Zelta
