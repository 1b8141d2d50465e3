// Scene-texture previews from files and from embedded bytes.
#include "editor/TexturePreviews.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/project/EditorRecords.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTexture.h"
#include "game/bridge/EditorGlobals.h"
#include "sys/gfx/ImageIO.h"
#include "sys/os/Text.h"
#include "tests/sys/os/TempDir.h"

namespace {

using sys::gfx::Image;

// Gives scene textures their preview and image size by three routes: a file below a folder,
// embedded bytes, and the callback for a texture the game adds. The fixture installs the callbacks
// before each test, and the textures they report gather in its list. Test images are encoded in
// memory, then written to a temporary directory or handed over as bytes. A preview hangs off its
// texture as an untyped pointer and goes back through the release callback, so whoever made the
// texture must also release it.
std::vector<std::uint8_t> Png(std::uint32_t width, std::uint32_t height) {
    Image image;
    EXPECT_TRUE(image.Allocate(sys::gfx::ImageKind::Texture2D, sys::gfx::D3DFMT_A8R8G8B8, width, height, 1, 1));
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(sys::gfx::ImageIO::Save(image, sys::gfx::ImageFileFormat::Png, bytes));
    return bytes;
}

class TexturePreviewsTest : public ::testing::Test {
protected:
    // The callbacks are globals, so Install has to run before a test calls them. The lambda
    // captures the fixture, which GoogleTest builds anew for each test.
    void SetUp() override {
        previews.Install();
        previews.added = [this](Zelta::SceneTexture& t) { added.push_back(&t); };
    }
    // Covers the fixture's own texture alone; a test that makes another releases that one itself.
    // It runs before the members are destroyed, so the previews object still exists when its
    // callback is called.
    void TearDown() override {
        if (texture.m_Preview) Zelta::g_TexturePreviewCallbacks.release(texture.m_Preview);
    }
    static const TexturePreview* PreviewOf(const Zelta::SceneTexture& t) {
        return static_cast<const TexturePreview*>(t.m_Preview);
    }

    TempDir dir;
    // Declared after the directory because members are initialised in order of declaration and
    // this one reads the directory's path.
    TexturePreviews previews{dir.Path()};
    Zelta::SceneTexture texture;
    std::vector<Zelta::SceneTexture*> added;
};

TEST_F(TexturePreviewsTest, FilesAndEmbeddedBytesGiveA128PreviewAndTheImageSize) {
    // Neither square nor as small as the preview: 512 x 256 shows that the preview is forced to
    // 128 x 128 while the texture records the size of the source image.
    const std::vector<std::uint8_t> png = Png(512, 256);
    dir.Write("textures/wide.png", std::string(png.begin(), png.end()));
    texture.m_Path = L"textures\\wide.png";
    ASSERT_EQ(Zelta::g_TexturePreviewCallbacks.fromFile(&texture), 1);
    ASSERT_NE(PreviewOf(texture), nullptr);
    EXPECT_EQ(PreviewOf(texture)->image.info.width, 128u);
    EXPECT_EQ(PreviewOf(texture)->image.info.height, 128u);
    EXPECT_EQ(texture.m_Width, 512);
    EXPECT_EQ(texture.m_Height, 256);

    Zelta::SceneTexture embedded;
    embedded.m_Path = L"wide.png";
    // This field carries the byte count of the embedded image. It has to agree with the data: a
    // negative count, or one past the end, gives no preview.
    embedded.m_Custom = static_cast<std::int32_t>(png.size());
    const Zelta::EmbeddedTextureData data{png.data(), png.size(), &embedded};
    ASSERT_EQ(Zelta::g_TexturePreviewCallbacks.fromData(&data), 1);
    ASSERT_NE(PreviewOf(embedded), nullptr);
    EXPECT_EQ(PreviewOf(embedded)->image.info.width, 128u);
    EXPECT_EQ(embedded.m_Width, 512);
    EXPECT_EQ(embedded.m_Height, 256);
    EXPECT_EQ(added, (std::vector<Zelta::SceneTexture*>{&texture, &embedded}));
    Zelta::g_TexturePreviewCallbacks.release(embedded.m_Preview);
}

// A texture the game adds gets its preview through the texture-added callback; its stored path is
// lower-cased, and the folders are found whatever their case. The callback goes with the object.
TEST_F(TexturePreviewsTest, AnAddedTextureGetsItsPreviewWhateverTheFoldersCase) {
    const std::vector<std::uint8_t> png = Png(64, 32);
    dir.Write("Textures/Props/Crate.png", std::string(png.begin(), png.end()));
    Zelta::SceneRecord scene;
    auto owned = std::make_unique<Zelta::SceneTexture>();
    Zelta::SceneTexture* entry = owned.get();
    entry->m_Path = L"textures\\props\\crate.png";
    scene.textures.push_back(entry);
    ASSERT_TRUE(g_TextureAddedCallback);
    g_TextureAddedCallback(scene, 0);
    g_TextureAddedCallback(scene, 1);  // outside the list: nothing
    ASSERT_NE(PreviewOf(*entry), nullptr);
    EXPECT_EQ(entry->m_Width, 64);
    // One entry after two calls: index 1 lies past the single texture in the list and reported
    // nothing.
    EXPECT_EQ(added, std::vector<Zelta::SceneTexture*>{entry});
    Zelta::g_TexturePreviewCallbacks.release(entry->m_Preview);
    entry->m_Preview = nullptr;
    // The unique_ptr owns the texture and is destroyed before the scene, so the list is emptied
    // first and the record never holds a dangling pointer.
    scene.textures.clear();
    {
        // A second object takes over the global callback and clears it when the block ends,
        // although the fixture's own object is still alive.
        TexturePreviews other{dir.Path()};
        other.Install();
    }
    EXPECT_FALSE(g_TextureAddedCallback);
}

// The data ships ".dds" images where scenes name ".tga" ones: the preview takes the ".dds" of the
// name, as the engine's texture does, and the named file where there is no ".dds".
TEST_F(TexturePreviewsTest, ANamedTgaIsFoundAsTheDdsBesideIt) {
    Image image;
    // 32 x 16 here against 64 x 32 for the PNG, so the recorded width tells which file was read.
    ASSERT_TRUE(image.Allocate(sys::gfx::ImageKind::Texture2D, sys::gfx::D3DFMT_A8R8G8B8, 32, 16, 1, 1));
    std::vector<std::uint8_t> dds;
    ASSERT_TRUE(sys::gfx::ImageIO::Save(image, sys::gfx::ImageFileFormat::Dds, dds));
    dir.Write("Textures/Terrain/Grass.dds", std::string(dds.begin(), dds.end()));
    const std::vector<std::uint8_t> png = Png(64, 32);
    dir.Write("Textures/Only.png", std::string(png.begin(), png.end()));
    const struct {
        const wchar_t* path;
        std::int32_t width;
    } cases[] = {{L"textures\\terrain\\grass.tga", 32}, {L"textures\\only.png", 64}};
    for (const auto& c : cases) {
        texture.m_Path = c.path;
        ASSERT_EQ(Zelta::g_TexturePreviewCallbacks.fromFile(&texture), 1);
        EXPECT_NE(PreviewOf(texture), nullptr) << sys::os::WideToUtf8(c.path);
        EXPECT_EQ(texture.m_Width, c.width) << sys::os::WideToUtf8(c.path);
    }
}

TEST_F(TexturePreviewsTest, BadImagesGiveNoPreview) {
    const std::vector<std::uint8_t> png = Png(64, 32);
    const std::vector<std::uint8_t> junk(300, 0x5a);
    // The first half keeps the PNG signature, so the type is recognised and the failure comes
    // later, in decoding.
    std::vector<std::uint8_t> cut(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2));
    const struct {
        const char* name;
        const std::vector<std::uint8_t>* bytes;
        std::int32_t sizeField;
    } cases[] = {
        {"unknown type", &junk, 300},
        {"does not decode", &cut, static_cast<std::int32_t>(cut.size())},
        {"size field past the bytes", &png, static_cast<std::int32_t>(png.size()) + 1},
        {"negative size field", &png, -5},
    };
    for (const auto& c : cases) {
        Zelta::SceneTexture entry;
        entry.m_Path = L"x.png";
        entry.m_Custom = c.sizeField;
        const Zelta::EmbeddedTextureData data{c.bytes->data(), c.bytes->size(), &entry};
        // The return value is 1 even when the image is refused; a null preview and a width of 0
        // are what show the failure.
        EXPECT_EQ(previews.FromData(&data), 1) << c.name;
        EXPECT_EQ(entry.m_Preview, nullptr) << c.name;
        EXPECT_EQ(entry.m_Width, 0) << c.name;
    }
    // A file that is not there, or not an image, leaves the old preview gone and none new.
    dir.Write("textures/notes.png", "not an image");
    for (const wchar_t* path : {L"textures/absent.png", L"textures/notes.png"}) {
        texture.m_Path = path;
        EXPECT_EQ(previews.FromFile(&texture), 1);
        EXPECT_EQ(texture.m_Preview, nullptr);
    }
    EXPECT_TRUE(added.empty());
}

}  // namespace
