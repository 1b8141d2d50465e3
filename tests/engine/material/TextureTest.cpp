/*
 * Checks where a texture's picture comes from, what takes its place when loading fails, and how
 * Apply binds it to a device stage. Competing files are written in different sizes, so the width
 * of the result tells which one was loaded. Binding runs through the manager's stage counter:
 * Apply uses the stage the counter names and moves it on, so tests set the counter before calling
 * Apply. Messages gather in the shared sink, which is cleared before the step under test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/DescMaterial.h"
#include "engine/framework/InputManager.h"
#include "engine/material/TexturePlatform.h"
#include "sys/gfx/ImageIO.h"
#include "tests/engine/material/MaterialFixture.h"

namespace Zelta::testing {
namespace {

using namespace ::Zelta::Material;
using namespace sys::gfx;

// Gives the bytes of a TGA file of the wanted size; the texels are left as Allocate made them,
// since callers only look at the size. EXPECT is used because googletest's ASSERT macros cannot
// return from a function that has a result.
std::vector<std::uint8_t> MakeTga(std::uint32_t width, std::uint32_t height) {
    Image image;
    EXPECT_TRUE(image.Allocate(ImageKind::Texture2D, D3DFMT_A8R8G8B8, width, height, 1, 1));
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(ImageIO::Save(image, ImageFileFormat::Tga, bytes));
    return bytes;
}

using TextureTest = MaterialRecordingTest;

// Reaches the members that the tests use through the platform class, such as GetTexture2D and
// GetVolumeTexture. The result is null if the texture is of another class.
zeTexturePlatform* AsPlatform(zeITexture* texture) { return dynamic_cast<zeTexturePlatform*>(texture); }

TEST_F(TextureTest, AnImageNameTriesItsLowerCaseDdsFirst) {
    UseOwnFolder();
    Write("Textures/Rock.TGA", MakeTga(8, 8));
    auto* manager = Start(device);
    sink.Clear();
    // rock.dds does not exist yet, so the TGA is taken at its width of 8. The DDS that was tried
    // first and not found leaves no message, as the check at the end shows.
    zeITexture* tga = manager->CreateTextureFromFile(L"TgaOnly", L"Textures\\Rock.TGA", -1, nullptr, 0, 0, nullptr);
    EXPECT_EQ(tga->GetWidth(), 8u);

    // Only the file name is in lower case and carries the new extension. Being 2 wide, it shows
    // that the DDS now wins although the TGA is still there.
    Write("Textures/rock.dds", MakeDds(2, 2));
    zeITexture* dds = manager->CreateTextureFromFile(L"Both", L"Textures\\Rock.TGA", -1, nullptr, 0, 0, nullptr);
    EXPECT_EQ(dds->GetWidth(), 2u);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(TextureTest, MenuArtHasAVariantPerInputDevice) {
    struct Case {
        int kind;
        const wchar_t* name;
        const wchar_t* loaded;
    };
    // The suffix goes before the extension and depends on both name and kind. Kind 0 turns
    // TrebuchetFontGem into TrebuchetFontGemK and kind 1 leaves it alone, while LevelSelectScreen
    // gains an S for kind 1 and nothing for kind 0. A name that already ends in K can still gain
    // the S, giving LevelSelectScreenKS.
    const Case cases[] = {
        {1, L"Common/Textures/TrebuchetFontGem.tga", L"Common/Textures/TrebuchetFontGem.tga"},
        {0, L"Common/Textures/TrebuchetFontGem.tga", L"Common/Textures/TrebuchetFontGemK.tga"},
        {2, L"GameMenu/Help/HelpAndControlsBG2.tga", L"GameMenu/Help/HelpAndControlsBG2K.tga"},
        {1, L"GameMenu/Achievements/LevelSelectScreen.dds", L"GameMenu/Achievements/LevelSelectScreenS.dds"},
        {0, L"GameMenu/Achievements/LevelSelectScreen.dds", L"GameMenu/Achievements/LevelSelectScreen.dds"},
        {0, L"GameMenu/Achievements/LevelSelectScreenK.dds", L"GameMenu/Achievements/LevelSelectScreenKS.dds"},
        {1, L"GameMenu/Achievements/LevelSelectScreenK.dds", L"GameMenu/Achievements/LevelSelectScreenK.dds"},
        {0, L"common/textures/trebuchetfontgem.tga", L"common/textures/trebuchetfontgem.tga"},  // exact only
    };
    for (const Case& c : cases)
        EXPECT_EQ(zeTexturePlatform::DeviceVariant(c.name, c.kind), c.loaded) << c.name << " " << c.kind;

    // Loading asks the manager's source of the device kind.
    UseOwnFolder();
    // The K variant is 16 wide and the plain file 8. No source has been set when the first texture
    // is made, and it comes out 16 wide, so the kind in force there is the one that picks K.
    Write("Common/Textures/TrebuchetFontGemK.tga", MakeTga(16, 16));
    Write("Common/Textures/TrebuchetFontGem.tga", MakeTga(8, 8));
    auto* manager = Start(device);
    EXPECT_EQ(manager->CreateTextureFromFile(L"K", L"Common/Textures/TrebuchetFontGem.tga", -1, nullptr, 0, 0, nullptr)
                  ->GetWidth(),
              16u);
    // The same path now gives the plain file, so the variant is chosen at each load from what the
    // source returns at that time.
    manager->SetInputDeviceKindSource([] { return 1; });
    EXPECT_EQ(
        manager->CreateTextureFromFile(L"Pad", L"Common/Textures/TrebuchetFontGem.tga", -1, nullptr, 0, 0, nullptr)
            ->GetWidth(),
        8u);

    // Without a source of its own the manager follows the input manager's device kind.
    manager->SetInputDeviceKindSource(nullptr);
    EXPECT_EQ(manager->GetInputDeviceKind(), 0);
    ::Zelta::Input::GetInputManager()->SetDeviceKind(1);
    // The new kind shows without another call to the manager's setter, so it is read when asked
    // for and not kept from the moment the source was cleared.
    EXPECT_EQ(manager->GetInputDeviceKind(), 1);
    ::Zelta::Input::GetInputManager()->Shutdown();
}

TEST_F(TextureTest, MemoryWinsOverResourceAndResourceOverFile) {
    UseOwnFolder();
    Write("Textures/Wall.dds", MakeDds(8, 8));
    auto* manager = Start(device);
    sink.Clear();
    const std::vector<std::uint8_t> bytes = MakeDds(2, 2);
    // All three sources are offered at once: the bytes are 2 wide, the file is 8 wide and the id
    // names no resource. A width of 2 means that the bytes were used and the bad id did no harm.
    zeITexture* memory = manager->CreateTextureFromFile(L"Memory", L"Textures/Wall.dds", 4242, bytes.data(),
                                                        static_cast<std::uint32_t>(bytes.size()), 0, nullptr);
    EXPECT_EQ(memory->GetWidth(), 2u);

    // A resource id that names no resource: nothing is loaded, not even the file, and no box.
    auto* resource =
        AsPlatform(manager->CreateTextureFromFile(L"Resource", L"Textures/Wall.dds", 4242, nullptr, 0, 0, nullptr));
    // Width 0 and not 4: this failure does not bring in the blank texture, unlike a missing or
    // corrupt file.
    EXPECT_EQ(resource->GetWidth(), 0u);
    EXPECT_EQ(resource->GetTexture2D(), nullptr);
    EXPECT_EQ(resource->Load(L"Textures/Wall.dds", 4242, nullptr, 0), 0);
    EXPECT_TRUE(Errors().empty());

    // An id of -1 stands for no resource, and only then is the file read.
    EXPECT_EQ(manager->CreateTextureFromFile(L"File", L"Textures/Wall.dds", -1, nullptr, 0, 0, nullptr)->GetWidth(),
              8u);
}

// Missing, corrupt and lying images fall back to the blank texture.
TEST_F(TextureTest, BadImagesFallBackToTheBlankTexture) {
    UseOwnFolder();
    std::vector<std::uint8_t> lying = MakeDds(4, 4);
    // A DDS file holds its height in bytes 12 to 15, low byte first. Setting the lower two to 0xFF
    // claims 65535 rows, while the data is that of a 4 x 4 image.
    lying[12] = 0xFF;  // height far beyond the bytes that follow
    lying[13] = 0xFF;
    Write("Textures/Lying.dds", lying);
    // 60 bytes end inside the header, which takes 128 bytes with the magic number, so this file
    // fails before any texel is reached.
    Write("Textures/Short.dds", std::vector<std::uint8_t>(lying.begin(), lying.begin() + 60));
    WriteText("Textures/Text.tga", "not an image");
    auto* manager = Start(device);
    struct Case {
        const wchar_t* file;
        const wchar_t* text;
    };
    const Case cases[] = {
        {L"Textures/Missing.tga", L"Texture did not load: Textures/Missing.tga\n"},
        {L"Textures/Lying.dds", L"Texture did not load: Textures/Lying.dds\n"},
        {L"Textures/Short.dds", L"Texture did not load: Textures/Short.dds\n"},
        {L"Textures/Text.tga", L"Texture did not load: Textures/Text.tga\n"},
    };
    for (const Case& c : cases) {
        sink.Clear();
        auto* texture = AsPlatform(manager->CreateTextureFromFile(c.file, c.file, -1, nullptr, 0, 0, nullptr));
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetWidth(), 4u) << c.file;  // the blank texture's size
        EXPECT_EQ(texture->GetHeight(), 4u) << c.file;
        EXPECT_NE(texture->GetTexture2D(), nullptr) << c.file;
        // Exactly one message: the failed image is named, and the blank texture that replaces it
        // loads without a word.
        EXPECT_EQ(Errors(), std::vector<std::wstring>{c.text});
    }
    sink.Clear();
    // 100 bytes also stop short of the 128-byte header. For a load from memory the message has its
    // own wording, and the path serves merely as a label in it.
    std::vector<std::uint8_t> bad(lying.begin(), lying.begin() + 100);
    EXPECT_EQ(manager->CreateTextureFromFile(L"BadMemory", L"Wall", -1, bad.data(), 100, 0, nullptr)->GetWidth(), 4u);
    EXPECT_EQ(Errors(), std::vector<std::wstring>{L"Texture did not load from memory: Wall\n"});
}

TEST_F(TextureTest, WithoutTheBlankTextureNothingIsBound) {
    // With false the folder has no blank texture, so the fallback fails as well.
    UseOwnFolder(false);
    auto* manager = Start(device);
    sink.Clear();
    auto* texture = AsPlatform(manager->CreateTextureFromFile(L"Gone", L"Gone.tga", -1, nullptr, 0, 0, nullptr));
    // The order matters: the image asked for is reported first, then the default that should have
    // replaced it.
    EXPECT_EQ(Errors(),
              (std::vector<std::wstring>{L"Texture did not load: Gone.tga\n", L"Default Texture did not load\n"}));
    EXPECT_EQ(texture->GetWidth(), 0u);
    EXPECT_EQ(texture->GetTexture2D(), nullptr);
    manager->SetTextureStageCounter(0);
    // A texture that holds nothing still applies with success and leaves stage 0 empty, so a draw
    // can go on without it.
    EXPECT_EQ(texture->Apply(0), 1);
    EXPECT_EQ(Bound(0), nullptr);
}

TEST_F(TextureTest, AVolumeOfThreeNamesHasDepthThreeAndNoMipFilter) {
    UseOwnFolder();
    // The third number is the depth, so this one file is already a volume of three slices.
    // Volume1.dds and Volume2.dds are named below but never written, and the volume is made all
    // the same.
    Write("Textures/Volume.dds", MakeDds(4, 4, 3));
    auto* manager = Start(device);
    auto* texture = AsPlatform(
        manager->CreateTexture(L"Volume", {L"Textures/Volume.dds", L"Textures/Volume1.dds", L"Textures/Volume2.dds"},
                               -1, nullptr, 0, 0, nullptr));
    ASSERT_NE(texture->GetVolumeTexture(), nullptr);
    EXPECT_EQ(texture->GetTexture2D(), nullptr);
    EXPECT_EQ(texture->GetDepth(), 3u);
    // Flat textures get D3DTEXF_LINEAR here, as the Apply test below checks; a volume is the
    // exception.
    EXPECT_EQ(texture->GetMipFilter(), static_cast<std::uint32_t>(D3DTEXF_NONE));
    manager->SetTextureStageCounter(0);
    texture->Apply(0);
    EXPECT_EQ(Bound(0), texture->GetVolumeTexture());
}

TEST_F(TextureTest, SeveralImageNamesStackIntoAVolumeAtTheFirstImagesSize) {
    UseOwnFolder();
    // Image n: texel (x, y) has blue x, green y, red 10 n.
    const auto picture = [](std::uint32_t width, std::uint32_t height, std::uint8_t n) {
        Image image;
        EXPECT_TRUE(image.Allocate(ImageKind::Texture2D, D3DFMT_A8R8G8B8, width, height, 1, 1));
        for (std::uint32_t y = 0; y < height; ++y)
            for (std::uint32_t x = 0; x < width; ++x) {
                // A8R8G8B8 lies in memory as blue, green, red, alpha. Rows are stepped by
                // rowPitch, which may be wider than 4 * width.
                std::uint8_t* texel = image.levels[0].data.data() + y * image.levels[0].rowPitch + 4 * x;
                texel[0] = static_cast<std::uint8_t>(x);
                texel[1] = static_cast<std::uint8_t>(y);
                texel[2] = static_cast<std::uint8_t>(10 * n);
                texel[3] = 255;
            }
        std::vector<std::uint8_t> bytes;
        EXPECT_TRUE(ImageIO::Save(image, ImageFileFormat::Tga, bytes));
        return bytes;
    };
    Write("Textures/View0.tga", picture(4, 2, 1));
    Write("Textures/View1.tga", picture(4, 2, 2));
    Write("Textures/View2.tga", picture(2, 1, 3));  // scaled up to 4 x 2
    auto* manager = Start(device);
    sink.Clear();
    // Four names, of which the last has no file. Every slice has to match the first picture, so
    // View0 sets the 4 x 2 size for the whole volume.
    auto* texture = AsPlatform(manager->CreateTexture(
        L"Views", {L"Textures/View0.tga", L"Textures/View1.tga", L"Textures/View2.tga", L"Textures/Gone.tga"}, -1,
        nullptr, 0, 0, nullptr));
    ASSERT_NE(texture, nullptr);
    // A missing slice is said and takes the first picture; the depth stays the count of names.
    EXPECT_EQ(Errors(), std::vector<std::wstring>{L"Texture did not load: Textures/Gone.tga\n"});
    ASSERT_NE(texture->GetVolumeTexture(), nullptr);
    EXPECT_EQ(texture->GetTexture2D(), nullptr);
    EXPECT_EQ(texture->GetWidth(), 4u);
    EXPECT_EQ(texture->GetHeight(), 2u);
    EXPECT_EQ(texture->GetDepth(), 4u);

    LockedBox box;
    // The lock must succeed before going on, because the lambda below reads through box.pBits.
    ASSERT_TRUE(SUCCEEDED(texture->GetVolumeTexture()->LockBox(0, &box, nullptr, D3DLOCK_READONLY)));
    const auto texel = [&](std::uint32_t x, std::uint32_t y, std::uint32_t z) {
        // Slices are SlicePitch bytes apart and rows RowPitch bytes apart, with four bytes to a
        // texel. Alpha is left out of the result.
        const auto* p = static_cast<const std::uint8_t*>(box.pBits) + z * static_cast<std::uint32_t>(box.SlicePitch) +
                        y * static_cast<std::uint32_t>(box.RowPitch) + 4 * x;
        return std::vector<int>{p[0], p[1], p[2]};
    };
    // At x = 3, y = 1 the slices should read (3, 1, 20), (1, 0, 30) and (3, 1, 10). Slice 2 comes
    // from a 2 x 1 picture, so x is halved and its single row fills both rows; slice 3 has the red
    // 10 of View0, which stands in for the missing file.
    for (std::uint32_t y = 0; y < 2; ++y)
        for (std::uint32_t x = 0; x < 4; ++x) {
            EXPECT_EQ(texel(x, y, 1), (std::vector<int>{int(x), int(y), 20})) << x << " " << y;
            EXPECT_EQ(texel(x, y, 2), (std::vector<int>{int(x / 2), 0, 30})) << x << " " << y;  // nearest texel
            EXPECT_EQ(texel(x, y, 3), (std::vector<int>{int(x), int(y), 10})) << x << " " << y;
        }
    texture->GetVolumeTexture()->UnlockBox(0);
}

TEST_F(TextureTest, ApplyTakesTheCountersStage) {
    auto* manager = Start(device);
    auto* texture =
        AsPlatform(manager->CreateTextureFromFile(L"Blank", L"Textures/blank_normal.dds", -1, nullptr, 0, 0, nullptr));
    texture->SetColour(0.5f, 0.5f, 0.5f, 1.0f);
    // Written to vertex constant 3 before each Apply. If the nines are still there afterwards,
    // Apply left the register alone.
    const float marker[4] = {9, 9, 9, 9};

    struct Case {
        std::int32_t stage;
        std::int32_t clamp;
        std::uint32_t address;
        bool colour;  // c3 takes the colour
    };
    // The colour goes to the register on stage 0 only; the clamp flag picks the address mode
    // whatever the stage.
    const Case cases[] = {
        {0, 0, D3DTADDRESS_WRAP, true}, {1, 1, D3DTADDRESS_CLAMP, false}, {2, 0, D3DTADDRESS_WRAP, false}};
    for (const Case& c : cases) {
        device->SetVertexShaderConstantF(3, marker, 1);
        texture->SetClamp(c.clamp);
        manager->SetTextureStageCounter(c.stage);
        // The argument is 0 in all three rows while the stage runs from 0 to 2, so the stage comes
        // from the manager's counter and not from this call.
        EXPECT_EQ(texture->Apply(0), 1);
        EXPECT_EQ(manager->GetTextureStageCounter(), c.stage + 1);
        EXPECT_EQ(Bound(static_cast<std::uint32_t>(c.stage)), texture->GetTexture2D());
        std::uint32_t u = 0, v = 0, mip = 0;
        device->GetSamplerState(static_cast<std::uint32_t>(c.stage), D3DSAMP_ADDRESSU, &u);
        device->GetSamplerState(static_cast<std::uint32_t>(c.stage), D3DSAMP_ADDRESSV, &v);
        device->GetSamplerState(static_cast<std::uint32_t>(c.stage), D3DSAMP_MIPFILTER, &mip);
        EXPECT_EQ(u, c.address);
        EXPECT_EQ(v, c.address);
        EXPECT_EQ(mip, static_cast<std::uint32_t>(D3DTEXF_LINEAR));
        EXPECT_EQ(VertexConstant(3),
                  (c.colour ? std::vector<float>{0.5f, 0.5f, 0.5f, 1.0f} : std::vector<float>{9, 9, 9, 9}));
    }

    // In the shadow-map pass only stage 0 carries a texture.
    device->SetTexture(1, nullptr);
    // Stage 1 was emptied just before, because the loop above left this same texture on it and the
    // null check below would fail.
    GetZelta()->SetShadowMapPass(1);
    manager->SetTextureStageCounter(1);
    // Success is returned though nothing is bound, and the counter stays at 1 instead of going to
    // 2.
    EXPECT_EQ(texture->Apply(0), 1);
    EXPECT_EQ(manager->GetTextureStageCounter(), 1);
    EXPECT_EQ(Bound(1), nullptr);
    manager->SetTextureStageCounter(0);
    // Stage 0 works as in a normal pass: the texture is taken and the counter goes from 0 to 1.
    EXPECT_EQ(texture->Apply(0), 1);
    EXPECT_EQ(manager->GetTextureStageCounter(), 1);
    // The pass flag is held outside the manager and the texture, so it is put back once the check
    // is over.
    GetZelta()->SetShadowMapPass(0);
}

TEST_F(TextureTest, ThreeMaterialsOfTwoTexturesEachTakeStagesZeroAndOne) {
    UseOwnFolder();
    for (int i = 0; i < 6; ++i) Write("t" + std::to_string(i) + ".dds", MakeDds(2, 2));
    auto* manager = Start(device);
    for (int m = 0; m < 3; ++m) {
        // Material m takes files 2m and 2m + 1, so the three use t0 and t1, t2 and t3, t4 and t5,
        // with none shared.
        const std::wstring a = L"t" + std::to_wstring(2 * m) + L".dds", b = L"t" + std::to_wstring(2 * m + 1) + L".dds";
        zeIMaterial* material =
            manager->CreateMaterialTextures(L"M" + std::to_wstring(m), {a, b}, L"", L"", 0, 0, 0, nullptr);
        zeEventManager drawer;
        dynamic_cast<zeIProcess*>(material)->RegisterEvents(&drawer);
        drawer.Dispatch(ZE_EVENT_HOUSEKEEPING);
        // A wrong start on purpose. The counter can end at 2 only if rendering sets it back to 0
        // before the two textures are applied; otherwise it would reach 7.
        manager->SetTextureStageCounter(5);
        drawer.Dispatch(ZE_EVENT_RENDER);
        EXPECT_EQ(manager->GetTextureStageCounter(), 2);
        // The textures of such a material are registered under their file names, so they can be
        // looked up by a and b.
        EXPECT_EQ(Bound(0), AsPlatform(manager->FindTexture(a))->GetTexture2D());
        EXPECT_EQ(Bound(1), AsPlatform(manager->FindTexture(b))->GetTexture2D());

        // Both stages still hold the textures of the render pass. Emptying them makes what is
        // found below the work of the shadow-map pass.
        device->SetTexture(0, nullptr);
        device->SetTexture(1, nullptr);
        GetZelta()->SetShadowMapPass(1);
        drawer.Dispatch(ZE_EVENT_RENDER_SHADOW_MAP);
        GetZelta()->SetShadowMapPass(0);
        EXPECT_EQ(Bound(0), AsPlatform(manager->FindTexture(a))->GetTexture2D());
        EXPECT_EQ(Bound(1), nullptr);
        manager->DeleteMaterial(material, 0);
    }
}

TEST_F(TextureTest, LockAndUnlockTheSameLevel) {
    UseOwnFolder();
    Write("Textures/Volume.dds", MakeDds(4, 4, 2));
    auto* manager = Start(device);
    auto* texture = manager->CreateTextureFromFile(L"Flat", L"Textures/blank_normal.dds", -1, nullptr, 0, 0, nullptr);
    // Neither start value is one that a failed lock leaves behind, so the later checks for null
    // and 0 show that LockRect wrote its outputs.
    void* bits = reinterpret_cast<void*>(1);
    std::int32_t pitch = -1;
    EXPECT_EQ(texture->UnlockRect(), 0);  // nothing locked
    ASSERT_EQ(texture->LockRect(&bits, &pitch, 1), 1);
    EXPECT_NE(bits, nullptr);
    EXPECT_EQ(pitch, 2 * 4);                            // level 1 of 4 x 4
    // A refused lock clears bits, so the caller loses the earlier pointer, but the first lock
    // itself stays in force, as the successful unlock below shows.
    EXPECT_EQ(texture->LockRect(&bits, &pitch, 0), 0);  // one lock at a time
    EXPECT_EQ(bits, nullptr);
    // UnlockRect takes no level, so the texture has to remember that level 1 was locked. Had it
    // released level 0 instead, locking level 1 again would fail.
    EXPECT_EQ(texture->UnlockRect(), 1);
    EXPECT_EQ(texture->LockRect(&bits, &pitch, 1), 1);  // level 1 was unlocked
    EXPECT_EQ(texture->UnlockRect(), 1);
    EXPECT_EQ(texture->LockRect(&bits, &pitch, 7), 0);  // no such level
    EXPECT_EQ(bits, nullptr);

    auto* volume = manager->CreateTextureFromFile(L"Volume", L"Textures/Volume.dds", -1, nullptr, 0, 0, nullptr);
    // A volume has no flat picture to lock, so the call fails and sets both outputs, bits to null
    // and pitch to 0.
    EXPECT_EQ(volume->LockRect(&bits, &pitch, 0), 0);  // no 2-D texture
    EXPECT_EQ(bits, nullptr);
    EXPECT_EQ(pitch, 0);
}

}  // namespace
}  // namespace Zelta::testing
