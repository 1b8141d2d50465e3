// The sky slots' pictures on the EGL device: an image drawn scaled to 220 x 220 in its own
// colour, a ".tga" read from its ".dds" sibling, embedded bytes, a missing file leaving no
// picture, and the device's target, viewport and fog given back.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Zelta.h"
#include "engine/core/ZeltaPlatform.h"
#include "game/builder/SkyPreviews.h"
#include "sys/gfx/Image.h"
#include "sys/gfx/Surface.h"
#include "tests/engine/material/MaterialFixture.h"

namespace {

// Gives each test a fresh preview set and three small solid-colour DDS images, two written to the
// test's own folder and one held in memory. The platform holds the device only between SetUp and
// TearDown, and Load gets its device from there, not from an argument.
class SkyPreviews : public Zelta::testing::MaterialGLTest {
protected:
    void SetUp() override {
        MaterialGLTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that call, so it is checked
        // here before the device is used.
        if (IsSkipped() || HasFatalFailure()) return;
        UseOwnFolder();
        Zelta::GetZeltaPlatform()->SetDevice(device);
        // Bytes run blue, green, red, alpha: {0, 0, 255, 255} is opaque red and reads back as
        // 0xFF0000.
        static constexpr std::uint8_t kRed[4] = {0, 0, 255, 255}, kBlue[4] = {255, 0, 0, 255},
                                      kGreen[4] = {0, 255, 0, 255};
        // 4 x 2 is not square, so filling 220 x 220 needs a different scale on each axis.
        Write("Skies/Red.dds", Zelta::testing::MakeDds(4, 2, 1, kRed));
        Write("Skies/Blue.dds", Zelta::testing::MakeDds(8, 8, 1, kBlue));
        // Never written to disk, so green can reach a slot only as embedded bytes.
        green = Zelta::testing::MakeDds(2, 2, 1, kGreen);
    }
    void TearDown() override {
        // The pictures go first, while the platform still has its device and the base class has
        // not torn it down.
        previews.reset();
        if (Zelta::GetZeltaPlatform()) Zelta::GetZeltaPlatform()->SetDevice(nullptr);
        MaterialGLTest::TearDown();
    }
    // Every probed pixel of the slot's picture is `rgb`.
    void ExpectColour(std::int32_t slot, std::uint32_t rgb) {
        const std::vector<std::uint32_t>& rows = previews->GetRows(slot);
        // Stops here on a wrong size, since the probes below would index past the end of a shorter
        // vector.
        ASSERT_EQ(rows.size(), 220u * 220u) << slot;
        // Row-major indices of the four corners and a middle pixel: 110 * 220 + 110 = 24310 is
        // column 110 of row 110.
        for (const std::size_t at : {std::size_t{0}, std::size_t{219}, std::size_t{110 * 220 + 110},
                                     std::size_t{219 * 220}, std::size_t{220 * 220 - 1}})
            EXPECT_EQ(rows[at] & 0xFFFFFFu, rgb) << "slot " << slot << " at " << at;
    }

    std::vector<std::uint8_t> green;
    std::unique_ptr<zeSkyPreviews> previews = std::make_unique<zeSkyPreviews>();
};

TEST_F(SkyPreviews, EachSlotShowsItsImageScaledToTheSquare) {
    sys::gfx::ISurface* target = nullptr;
    device->GetRenderTarget(0, &target);
    sys::gfx::Viewport viewport;
    device->GetViewport(&viewport);
    // Fog is switched on so that a Load which turned it off and left it off would show in the last
    // check.
    device->SetRenderState(sys::gfx::D3DRS_FOGENABLE, 1);

    EXPECT_EQ(previews->Load(0, L"Skies\\Red.dds"), 1);
    ExpectColour(0, 0xFF0000u);
    // A ".tga" that cannot be read is read from its ".dds" sibling.
    EXPECT_EQ(previews->Load(1, L"SKIES\\blue.TGA"), 1);
    ExpectColour(1, 0x0000FFu);
    // Embedded bytes win over the path.
    EXPECT_EQ(previews->Load(6, L"Skies\\Red.dds", green), 1);
    ExpectColour(6, 0x00FF00u);
    // Slot 0 is probed again to show that loading slots 1 and 6 left its rows alone.
    ExpectColour(0, 0xFF0000u);

    sys::gfx::ISurface* targetAfter = nullptr;
    device->GetRenderTarget(0, &targetAfter);
    EXPECT_EQ(targetAfter, target);
    // GetRenderTarget adds a reference each time, so both pointers are released, even when they
    // name the same surface.
    sys::gfx::SafeRelease(target);
    sys::gfx::SafeRelease(targetAfter);
    sys::gfx::Viewport viewportAfter;
    device->GetViewport(&viewportAfter);
    EXPECT_EQ(viewportAfter.Width, viewport.Width);
    EXPECT_EQ(viewportAfter.Height, viewport.Height);
    std::uint32_t fog = 0;
    device->GetRenderState(sys::gfx::D3DRS_FOGENABLE, &fog);
    EXPECT_EQ(fog, 1u);
}

TEST_F(SkyPreviews, AFileThatCannotBeReadLeavesTheSlotWithoutAPicture) {
    // Filling the slot first makes the first failing case prove that a failed Load drops the
    // earlier picture.
    ASSERT_EQ(previews->Load(2, L"Skies\\Red.dds"), 1);
    struct Case {
        const wchar_t* path;
        const char* why;
    } cases[] = {
        {L"Skies\\Missing.tga", "no .tga and no .dds sibling"},
        {L"Skies\\Missing.dds", "a .dds is never looked up elsewhere"},
        {L"Skies\\Red.bmp", "only a .tga falls back"},
    };
    for (const Case& c : cases) {
        sys::gfx::Image image;
        EXPECT_TRUE(FAILED(zeSkyPreviews::LoadSkyImage(c.path, image))) << c.why;
        EXPECT_EQ(previews->Load(2, c.path), 0) << c.why;
        EXPECT_TRUE(previews->GetRows(2).empty()) << c.why;
    }
    const std::uint8_t junk[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The path is readable, so the 0 shows that bad embedded bytes do not fall back to it.
    EXPECT_EQ(previews->Load(3, L"Skies\\Red.dds", junk), 0);
    EXPECT_TRUE(previews->GetRows(3).empty());
    // Slot 7 is refused even with a readable file, and GetRows still answers with an empty vector.
    EXPECT_EQ(previews->Load(7, L"Skies\\Red.dds"), 0);
    EXPECT_TRUE(previews->GetRows(7).empty());
}

TEST_F(SkyPreviews, WithoutADeviceThereIsNoPictureAndNoCrash) {
    // The file exists, so the missing device alone accounts for the 0.
    Zelta::GetZeltaPlatform()->SetDevice(nullptr);
    EXPECT_EQ(previews->Load(0, L"Skies\\Red.dds"), 0);
    EXPECT_TRUE(previews->GetRows(0).empty());
}

}  // namespace
