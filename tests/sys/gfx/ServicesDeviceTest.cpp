// The services on a real GL device: textures from and to files, text, lines, sprites, meshes and
// effects, checked by reading the pixels back.
#include <gtest/gtest.h>

#include <cstring>

#include "sys/gfx/DdsCodec.h"
#include "sys/gfx/DeviceMesh.h"
#include "sys/gfx/Effect.h"
#include "sys/gfx/Font.h"
#include "sys/gfx/ImageIO.h"
#include "sys/gfx/Line.h"
#include "sys/gfx/Sprite.h"
#include "sys/gfx/TextureLoader.h"
#include "sys/gfx/XMeshImport.h"
#include "sys/os/BinaryWriter.h"
#include "tests/sys/gfx/GLDeviceFixture.h"
#include "tests/sys/os/TempDir.h"

using namespace sys::gfx;
using sys::gfx::testing::GLDeviceFixture;
using sys::math::Mat4;
using sys::math::Vec2;
using sys::math::Vec3;

namespace {

// 4x2 texels of distinct colours (0xAARRGGBB), row 0 the top row.
const std::uint32_t kTexels[8] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF,
                                  0xFF800000, 0xFF008000, 0xFF000080, 0xFF808080};

// One level of 4x2 texels, 32 bytes copied in one go. That relies on the rows being 16 bytes apart
// with no padding, and on A8R8G8B8 matching the layout of kTexels in memory.
Image PatternImage() {
    Image image;
    image.Allocate(ImageKind::Texture2D, D3DFMT_A8R8G8B8, 4, 2, 1, 1);
    std::memcpy(image.Level(0, 0).data.data(), kTexels, sizeof kTexels);  // little-endian: B, G, R, A
    return image;
}

// Valid only for formats of four bytes per texel; callers convert or load into such a format
// first. It steps by rowPitch rather than by the width, and copies the bytes out so that alignment
// does not matter.
std::uint32_t TexelOf(const Image& image, std::uint32_t face, std::uint32_t mip, std::uint32_t x, std::uint32_t y) {
    const ImageLevel& level = image.Level(face, mip);
    std::uint32_t v;
    std::memcpy(&v, level.data.data() + y * level.rowPitch + x * 4, 4);
    return v;
}

}  // namespace

// Adds a colour clear to the GL fixture, which supplies the device, the back buffer and the
// drawing and reading helpers. Only the target is cleared, not depth, and the default is opaque
// black, so untouched pixels read as 0xFF000000.
class ServicesDeviceTest : public GLDeviceFixture {
protected:
    void Clear(D3DCOLOR colour = 0xFF000000) { device->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0); }
};

TEST_F(ServicesDeviceTest, TexturesFromFilesKeepTheirTexelsAndTopRow) {
    TempDir dir;
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(ImageIO::Save(PatternImage(), ImageFileFormat::Png, png));
    ITexture* texture = nullptr;
    ImageInfo info;
    TextureLoadOptions fromFile;
    // Keeps the single level the PNG has. With default options the same picture gets a generated
    // chain, as checked further down.
    fromFile.mipLevels = TextureLoadOptions::kMipsFromFile;
    ASSERT_EQ(TextureLoader::CreateTextureFromMemory(device, png, &texture, fromFile, &info), S_OK);
    EXPECT_EQ(info.fileFormat, ImageFileFormat::Png);
    SurfaceDesc desc;
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Format, D3DFMT_X8R8G8B8);  // no alpha in the file: the file's format
    EXPECT_EQ(texture->GetLevelCount(), 1u);

    // Drawn 1:1 through a point-sampled pre-transformed quad, each texel lands on its pixel.
    Clear();
    device->SetTexture(0, texture);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    device->BeginScene();
    // 4 pixels wide and 2 high, the size of the texture, and white so that the vertex colour
    // leaves the texels unchanged.
    Quad(10, 20, 14, 22, 0xFFFFFFFF);
    device->EndScene();
    device->SetTexture(0, nullptr);
    auto pixels = Read(backBuffer);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(At(pixels, 10 + x, 20 + y), kTexels[y * 4 + x]) << x << "," << y;

    // Read back and saved: the same texels in every format.
    Image back;
    // The texture has no alpha channel, yet the comparison includes the top byte, so reading back
    // has to fill alpha with 0xFF.
    ASSERT_EQ(TextureLoader::ReadTexture(texture, back), S_OK);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(TexelOf(back, 0, 0, i % 4, i / 4), kTexels[i]);
    for (ImageFileFormat f : {ImageFileFormat::Dds, ImageFileFormat::Png, ImageFileFormat::Bmp, ImageFileFormat::Tga}) {
        // The names have no extension, only the number of the format, so loading cannot go by the
        // file name.
        const auto path = dir.Path() / ("saved" + std::to_string(int(f)));
        ASSERT_EQ(TextureLoader::SaveTextureToFile(path, f, texture), S_OK);
        Image saved;
        ASSERT_TRUE(ImageIO::LoadFile(path, saved));
        Image argb;
        // The loaded format may differ from one file type to another; converting puts all four
        // into the layout TexelOf reads.
        ASSERT_TRUE(saved.ConvertTo(D3DFMT_A8R8G8B8, argb));
        for (int i = 0; i < 8; ++i) EXPECT_EQ(TexelOf(argb, 0, 0, i % 4, i / 4), kTexels[i]) << int(f);
    }
    texture->Release();

    // Full chain generated, a requested format, the default pool through a staging copy.
    const auto pngPath = dir.Path() / "pattern.png";
    ASSERT_TRUE(ImageIO::SaveFile(pngPath, PatternImage(), ImageFileFormat::Png));
    ASSERT_EQ(TextureLoader::CreateTextureFromFile(device, pngPath, &texture), S_OK);
    // 4x2, 2x1 and 1x1: the shorter side stops at 1 while the longer one goes on halving.
    EXPECT_EQ(texture->GetLevelCount(), 3u);
    texture->Release();
    TextureLoadOptions grey;
    grey.format = D3DFMT_L8;
    ASSERT_EQ(TextureLoader::CreateTextureFromFile(device, pngPath, &texture, grey), S_OK);
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Format, D3DFMT_L8);
    texture->Release();
    TextureLoadOptions video;
    video.pool = D3DPOOL_DEFAULT;
    ASSERT_EQ(TextureLoader::CreateTextureFromFile(device, pngPath, &texture, video), S_OK);
    texture->Release();
}

TEST_F(ServicesDeviceTest, DdsKindsAndCompressedTextures) {
    TempDir dir;
    // A cube with a colour per face and a volume with a colour per slice.
    Image cube;
    ASSERT_TRUE(cube.Allocate(ImageKind::Cube, D3DFMT_A8R8G8B8, 2, 2, 1, 1));
    // Fills every byte of a face with f * 40 + 1, which gives 1, 41 and so on up to 201. The
    // values are distinct and fit a byte, so swapped faces cannot go unnoticed.
    for (std::uint32_t f = 0; f < 6; ++f)
        for (std::size_t i = 0; i < cube.Level(f, 0).data.size(); ++i)
            cube.Level(f, 0).data[i] = std::uint8_t(f * 40 + 1);
    const auto cubePath = dir.Path() / "cube.dds";
    ASSERT_TRUE(ImageIO::SaveFile(cubePath, cube, ImageFileFormat::Dds));
    ICubeTexture* cubeTexture = nullptr;
    // Also used for the volume and the DXT1 texture below. Without it a generated chain would add
    // levels that the sources do not have.
    TextureLoadOptions asFile;
    asFile.mipLevels = TextureLoadOptions::kMipsFromFile;
    ASSERT_EQ(TextureLoader::CreateCubeTextureFromFile(device, cubePath, &cubeTexture, asFile), S_OK);
    Image back;
    ASSERT_EQ(TextureLoader::ReadTexture(cubeTexture, back), S_OK);
    EXPECT_EQ(back.info.kind, ImageKind::Cube);
    for (std::uint32_t f = 0; f < 6; ++f) EXPECT_EQ(back.Level(f, 0).data, cube.Level(f, 0).data);
    cubeTexture->Release();

    Image volume;
    ASSERT_TRUE(volume.Allocate(ImageKind::Volume, D3DFMT_A8R8G8B8, 2, 2, 4, 1));
    // A slice is 2 * 2 texels of 4 bytes, 16 bytes, so i / 16 is the slice number and the slices
    // hold 0, 50, 100 and 150.
    for (std::size_t i = 0; i < volume.Level(0, 0).data.size(); ++i)
        volume.Level(0, 0).data[i] = std::uint8_t(i / 16 * 50);
    IVolumeTexture* volumeTexture = nullptr;
    ASSERT_EQ(TextureLoader::CreateVolumeTexture(device, volume, asFile, &volumeTexture), S_OK);
    const auto volumePath = dir.Path() / "imposter0.dds";
    ASSERT_EQ(TextureLoader::SaveVolumeToFile(volumePath, ImageFileFormat::Dds, volumeTexture), S_OK);
    volumeTexture->Release();
    Image saved;
    ASSERT_TRUE(ImageIO::LoadFile(volumePath, saved));
    EXPECT_EQ(saved.info.kind, ImageKind::Volume);
    EXPECT_EQ(saved.info.depth, 4u);
    EXPECT_EQ(saved.Level(0, 0).data, volume.Level(0, 0).data);

    // DXT1: kept as blocks where the device takes them, decoded otherwise; same texels either way.
    std::vector<std::uint8_t> dds;
    {
        // Builds the DDS by hand, so that the loader is tested on bytes our own writer did not
        // produce. After the magic the parts add up to 28 + 44 + 40 + 12 = 124 bytes, the same as
        // the first value written. A field added or dropped would shift the block that follows.
        sys::os::BinaryWriter w;
        w.WriteU32(DdsCodec::kMagic);
        for (std::uint32_t v : {124u, 0x1007u, 4u, 4u, 0u, 0u, 1u}) w.WriteU32(v);
        w.WriteZeros(44);
        for (std::uint32_t v : {32u, 4u, std::uint32_t(D3DFMT_DXT1), 0u, 0u, 0u, 0u, 0u, 0x1000u, 0u}) w.WriteU32(v);
        w.WriteZeros(12);
        const std::uint8_t block[8] = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0xE4, 0xE4, 0xE4};
        w.WriteBytes(block, 8);
        dds = w.Take();
    }
    ITexture* texture = nullptr;
    ASSERT_EQ(TextureLoader::CreateTextureFromMemory(device, dds, &texture, asFile), S_OK);
    DeviceCaps caps;
    device->GetDeviceCaps(&caps);
    SurfaceDesc desc;
    texture->GetLevelDesc(0, &desc);
    // The expected format follows the device's capabilities, so the test holds on drivers with and
    // without compressed textures.
    EXPECT_EQ(desc.Format, caps.CompressedTextures ? D3DFMT_DXT1 : D3DFMT_A8R8G8B8);
    // A PNG holds plain texels, so saving has to decode the blocks if the texture kept them. The
    // checks on the saved file are thus the same for both cases.
    const auto png = dir.Path() / "dxt.png";
    ASSERT_EQ(TextureLoader::SaveTextureToFile(png, ImageFileFormat::Png, texture), S_OK);
    texture->Release();
    ASSERT_TRUE(ImageIO::LoadFile(png, saved));
    EXPECT_EQ(TexelOf(saved, 0, 0, 0, 3), 0xFFFF0000u);
    EXPECT_EQ(TexelOf(saved, 0, 0, 1, 0), 0xFF0000FFu);
}

TEST_F(ServicesDeviceTest, RenderTargetsSaveAndBadFilesFail) {
    TempDir dir;
    // The four channels all differ, so a swapped channel order in the saved picture would be seen.
    Clear(0xFF102030);
    const auto path = dir.Path() / "shot.png";
    ASSERT_EQ(TextureLoader::SaveSurfaceToFile(path, ImageFileFormat::Png, backBuffer), S_OK);
    Image shot;
    ASSERT_TRUE(ImageIO::LoadFile(path, shot));
    EXPECT_EQ(shot.info.width, kSize);
    EXPECT_EQ(TexelOf(shot, 0, 0, 5, 60), 0xFF102030u);

    // A surface filled from a file, scaled to its size.
    ISurface* plain = nullptr;
    // Twice the pattern's size in each direction, so each texel should cover 2x2 pixels of the
    // surface.
    ASSERT_EQ(device->CreateOffscreenPlainSurface(8, 4, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &plain), S_OK);
    const auto pattern = dir.Path() / "pattern.bmp";
    ASSERT_TRUE(ImageIO::SaveFile(pattern, PatternImage(), ImageFileFormat::Bmp));
    ASSERT_EQ(TextureLoader::LoadSurfaceFromFile(plain, pattern), S_OK);
    Image read;
    ASSERT_EQ(TextureLoader::ReadSurface(plain, read), S_OK);
    // Pixel (7, 3) halves to texel (3, 1), index 7, and pixel (2, 0) to texel (1, 0), index 1.
    // Both must match exactly, so the scaling may not blend neighbours at these places.
    EXPECT_EQ(TexelOf(read, 0, 0, 7, 3), kTexels[7]);
    EXPECT_EQ(TexelOf(read, 0, 0, 2, 0), kTexels[1]);
    plain->Release();

    // Shared by all the failing calls below and checked for null after the file cases, so a
    // failure must not leave a pointer behind.
    ITexture* texture = nullptr;
    std::wstring error;
    // A file that is absent and a file that is no image give different codes, and both messages
    // name the file.
    EXPECT_EQ(TextureLoader::CreateTextureFromFile(device, dir.Path() / "missing.dds", &texture, {}, nullptr, &error),
              D3DERR_NOTFOUND);
    EXPECT_NE(error.find(L"missing.dds"), std::wstring::npos);
    const auto junk = dir.Write("junk.png", "this is not an image");
    EXPECT_EQ(TextureLoader::CreateTextureFromFile(device, junk, &texture, {}, nullptr, &error), D3DXERR_INVALIDDATA);
    EXPECT_NE(error.find(L"junk.png"), std::wstring::npos);
    EXPECT_EQ(texture, nullptr);
    // The same distinction for resources: an unknown number is not found, while data that is no
    // image is invalid. The second case needs resource 1000 of type Shaders to be present.
    EXPECT_EQ(TextureLoader::CreateTextureFromResource(device, L"Textures", 987654, &texture), D3DERR_NOTFOUND);
    EXPECT_EQ(TextureLoader::CreateTextureFromResource(device, L"Shaders", 1000, &texture), D3DXERR_INVALIDDATA);
}

TEST_F(ServicesDeviceTest, TextHasInkInsideItsRectangleAndNoneOutside) {
    std::unique_ptr<Font> font;
    ASSERT_EQ(Font::Create(device, 15, 700, false, L"Arial", font), S_OK);
    // The same text is drawn once directly and once through a sprite, and both ways have to meet
    // the same limits.
    for (bool withSprite : {false, true}) {
        Clear();
        Sprite sprite(device);
        device->BeginScene();
        if (withSprite) sprite.Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE);
        Rect rect{6, 20, 58, 36};
        // The return value is the height of the text: one line of a font created with height 15.
        EXPECT_EQ(font->DrawText(withSprite ? &sprite : nullptr, L"Hey, 42!", -1, &rect, DT_LEFT | DT_TOP, 0xFFFFFFFF),
                  15);
        // Must come before the read back, because a sprite may hold its quads until End.
        if (withSprite) sprite.End();
        device->EndScene();
        auto pixels = Read(backBuffer);
        int inside = 0, outside = 0;
        for (std::uint32_t y = 0; y < kSize; ++y)
            for (std::uint32_t x = 0; x < kSize; ++x) {
                // The text is white on black, so one channel is enough. The threshold of 64 leaves
                // out the faintest edge pixels.
                const bool ink = (At(pixels, x, y) & 0xFF) > 64;
                const bool in =
                    int(x) >= rect.left && int(x) < rect.right && int(y) >= rect.top && int(y) < rect.bottom;
                (in ? inside : outside) += ink;
            }
        // A loose lower bound: it shows that letters were drawn without fixing the exact shapes,
        // which depend on the font and its rasteriser.
        EXPECT_GT(inside, 40) << withSprite;
        EXPECT_EQ(outside, 0) << withSprite;
    }
    // The device's states are as they were.
    std::uint32_t blend = 1, cull = 0;
    device->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
    device->GetRenderState(D3DRS_CULLMODE, &cull);
    EXPECT_EQ(blend, 0u);
    EXPECT_EQ(cull, std::uint32_t(D3DCULL_CCW));

    // Clipped to a rectangle smaller than the text.
    Clear();
    // Only 10 pixels wide, far less than six bold capitals need. The right edge is exclusive, so
    // column 16 is the first that must stay black, here without any threshold.
    Rect narrow{6, 20, 16, 36};
    font->DrawText(nullptr, L"WWWWWW", -1, &narrow, DT_LEFT, 0xFFFFFFFF);
    auto pixels = Read(backBuffer);
    for (std::uint32_t y = 0; y < kSize; ++y)
        for (std::uint32_t x = 16; x < kSize; ++x) ASSERT_EQ(At(pixels, x, y) & 0xFF, 0u) << x << "," << y;
}

TEST_F(ServicesDeviceTest, LinesAndSprites) {
    Line line(device);
    Clear();
    device->BeginScene();
    const Vec2 thin[2] = {{8, 10}, {40, 10}};
    // Drawn without Begin and End around it, while the thick line uses them; both ways have to
    // work. The default width colours row 10 alone.
    ASSERT_EQ(line.Draw(thin, 2, 0xFF00FF00), S_OK);
    // A width of 4 centred on y = 30 reaches from 28 to 32, which covers rows 28 to 31 and leaves
    // 27 and 32 clear.
    line.SetWidth(4);
    line.Begin();
    // Three points make two joined segments, the second one vertical at x = 40.
    const Vec2 thick[3] = {{8, 30}, {40, 30}, {40, 50}};
    ASSERT_EQ(line.Draw(thick, 3, 0xFFFF0000), S_OK);
    line.End();
    device->EndScene();
    auto pixels = Read(backBuffer);
    EXPECT_EQ(At(pixels, 20, 10), 0xFF00FF00u);
    EXPECT_EQ(At(pixels, 20, 9), 0xFF000000u);
    EXPECT_EQ(At(pixels, 20, 11), 0xFF000000u);
    for (int y = 28; y < 32; ++y) EXPECT_EQ(At(pixels, 20, y), 0xFFFF0000u) << y;
    EXPECT_EQ(At(pixels, 20, 27), 0xFF000000u);
    EXPECT_EQ(At(pixels, 20, 32), 0xFF000000u);
    EXPECT_EQ(At(pixels, 40, 45), 0xFFFF0000u);  // the second segment, downwards

    // Sprites: texels 1:1 at their position, modulated by the colour, and scaled by the transform.
    ITexture* texture = nullptr;
    TextureLoadOptions one;
    one.mipLevels = 1;
    ASSERT_EQ(TextureLoader::CreateTexture(device, PatternImage(), one, &texture), S_OK);
    Sprite sprite(device);
    Clear();
    device->BeginScene();
    ASSERT_EQ(sprite.Begin(D3DXSPRITE_ALPHABLEND), S_OK);
    const Vec3 at(20, 5, 0);
    // The channels of the colour are either full or zero, so modulation amounts to masking each
    // texel with 0xFF00FFFF. The red texel turns black and the white one cyan.
    ASSERT_EQ(sprite.Draw(texture, nullptr, nullptr, &at, 0xFF00FFFF), S_OK);  // red taken away
    Mat4 scale;
    sys::math::MatrixScaling(&scale, 2, 2, 1);
    // Set after the first Draw and before End. The first sprite must still land unscaled at (20,
    // 5), so each Draw has to go by the transform in force when it was called.
    sprite.SetTransform(scale);
    const Vec3 at2(10, 20, 0);  // lands at (20, 40), twice the size
    ASSERT_EQ(sprite.Draw(texture, nullptr, nullptr, &at2, 0xFFFFFFFF), S_OK);
    ASSERT_EQ(sprite.End(), S_OK);
    device->EndScene();
    pixels = Read(backBuffer);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(At(pixels, 20 + i % 4, 5 + i / 4), kTexels[i] & 0xFF00FFFFu) << i;
    int covered = 0, spilled = 0;
    // Scans a margin of 4 pixels around the expected area. That area is 8x4 pixels, from (20, 40)
    // to (27, 43), so 32 must be covered and none outside it.
    for (int y = 36; y < 48; ++y)
        for (int x = 16; x < 32; ++x) {
            const bool inside = x >= 20 && x < 28 && y >= 40 && y < 44;
            const bool ink = (At(pixels, x, y) & 0xFFFFFF) != 0;
            (inside ? covered : spilled) += ink;
        }
    EXPECT_EQ(covered, 32);
    EXPECT_EQ(spilled, 0);
    // Not an exact match, since scaling may blend neighbouring texels. The texel below has a red
    // of just 0x80, so a sprite drawn upside down would not pass.
    EXPECT_GT((At(pixels, 20, 40) >> 16) & 0xFF, 0x80u);  // the red corner stays top-left
    EXPECT_EQ(sprite.Begin(0), S_OK);
    // A second Begin is refused until End has closed the first.
    EXPECT_EQ(sprite.Begin(0), D3DERR_INVALIDCALL);
    sprite.End();
    texture->Release();
}

namespace {

// Takes its matrix from the constant registers starting at 0, which drawFrom fills before each
// draw. The z functions are not declared in the text, so the device has to supply them.
const char* const kMeshVertex = R"(
layout(location = 0) in vec4 aPosition;
void main() { zEmit(zRowTransform(vec4(aPosition.xyz, 1.0), 0)); }
)";
// Every pixel the mesh covers becomes 0xFFFFFFFF, the exact value drawFrom counts.
const char* const kWhitePixel = R"(
layout(location = 0) out vec4 oColor;
void main() { oColor = zFinish(vec4(1.0)); }
)";

}  // namespace

TEST_F(ServicesDeviceTest, XTriangleFacesTheCameraItFacedInItsFile) {
    MeshData data;
    ASSERT_TRUE(XMeshImport::LoadMeshFile(std::filesystem::path(ZELTA_GFX_TEST_DATA) / "triangle.x", data));
    std::unique_ptr<DeviceMesh> mesh;
    // The mesh is converted to the layout the device mesh is to use before its buffers are made;
    // the vertex program reads only the position from it.
    ASSERT_EQ(DeviceMesh::Create(device, data.Clone(VertexLayout::Mesh60()), D3DPOOL_MANAGED, mesh), S_OK);
    IVertexShader* vs = nullptr;
    IPixelShader* ps = nullptr;
    ASSERT_EQ(device->CreateVertexShader(kMeshVertex, &vs), S_OK);
    ASSERT_EQ(device->CreatePixelShader(kWhitePixel, &ps), S_OK);
    // Draws the mesh with the camera at depth z, looking at (0.3, 0.3, 0), and returns the number
    // of white pixels. A negative z looks along +z, a positive one from the other side.
    auto drawFrom = [&](float z) {
        Mat4 view, projection;
        sys::math::MatrixLookAtLH(&view, Vec3(0.3f, 0.3f, z), Vec3(0.3f, 0.3f, 0), Vec3(0, 1, 0));
        sys::math::MatrixPerspectiveFovLH(&projection, 1.0f, 1.0f, 0.1f, 10.0f);
        // Vectors are rows here, so the view comes first in the product. The four rows then fill
        // registers 0 to 3.
        const Mat4 viewProjection = view * projection;
        device->SetVertexShaderConstantF(0, viewProjection.Data(), 4);
        Clear();
        device->SetVertexShader(vs);
        device->SetPixelShader(ps);
        device->BeginScene();
        EXPECT_EQ(mesh->DrawSubset(0), S_OK);
        device->EndScene();
        // Unbound after each draw, so that no binding is left when the test releases the shaders.
        device->SetVertexShader(nullptr);
        device->SetPixelShader(nullptr);
        int lit = 0;
        for (std::uint32_t p : Read(backBuffer)) lit += p == 0xFFFFFFFFu;
        return lit;
    };
    // Under the default culling (counter-clockwise dropped) the file's front is seen from -z.
    EXPECT_GT(drawFrom(-3.0f), 50);
    // Nothing may be seen from behind. Zero would also result if nothing were drawn at all, so
    // this check means something only together with the one before it.
    EXPECT_EQ(drawFrom(3.0f), 0);
    vs->Release();
    ps->Release();
}

TEST_F(ServicesDeviceTest, EffectTechniquesRenderTheirPasses) {
    // The pass Half names neither a vertex program nor blend states. It depends on those set by
    // Full staying in force until the effect's End, so the order of the two passes matters.
    const char* text = R"(
float4x4 Transform : vs(c0) = { 1, 0, 0, 0,  0, 1, 0, 0,  0, 0, 1, 0,  0, 0, 0, 1 };
float4 Colour : ps(c0) = { 0, 0, 1, 1 };
technique Solid {
    pass P0 { VertexShader = "Quad.vert"; PixelShader = "Solid.frag"; CullMode = None; }
}
technique Additive {
    pass Full { VertexShader = "Quad.vert"; PixelShader = "Solid.frag";
                AlphaBlendEnable = true; SrcBlend = One; DestBlend = One; CullMode = None; }
    pass Half { PixelShader = "Half.frag"; }
}
)";
    // Stands in for program files: given a name and the kind of shader, it returns the source. An
    // empty string means there is no such program, which the failing effect at the end relies on.
    const auto programs = [](const std::string& name, bool pixel) -> std::string {
        if (!pixel && name == "Quad.vert")
            return "layout(location = 0) in vec4 aPosition;\n"
                   "void main() { zEmit(zRowTransform(vec4(aPosition.xyz, 1.0), 0)); }\n";
        if (pixel && name == "Solid.frag")
            return "layout(location = 0) out vec4 oColor;\nvoid main() { oColor = zFinish(pc[0]); }\n";
        if (pixel && name == "Half.frag")
            return "layout(location = 0) out vec4 oColor;\nvoid main() { oColor = zFinish(pc[0] * 0.5); }\n";
        return {};
    };
    std::unique_ptr<Effect> effect;
    std::wstring error;
    ASSERT_EQ(Effect::CreateFromText(device, text, programs, effect, &error), S_OK) << error.size();

    struct V {
        float x, y, z;
    };
    // A strip covering -1 to 1 in both directions, the whole target as long as Transform is the
    // identity. The order of its corners and the three floats of V have to agree with the strip
    // type and D3DFVF_XYZ.
    const V quad[4] = {{-1, 1, 0.5f}, {1, 1, 0.5f}, {-1, -1, 0.5f}, {1, -1, 0.5f}};
    device->SetFVF(D3DFVF_XYZ);
    // Runs every pass of a technique over a cleared target and returns the pixels. The calls nest
    // as Begin, then BeginPass, draw and EndPass for each pass, then End.
    auto run = [&](const char* technique) {
        Clear();
        EXPECT_EQ(effect->SetTechnique(technique), S_OK);
        std::uint32_t passes = 0;
        device->BeginScene();
        EXPECT_EQ(effect->Begin(&passes, 0), S_OK);
        for (std::uint32_t p = 0; p < passes; ++p) {
            EXPECT_EQ(effect->BeginPass(p), S_OK);
            device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(V));
            EXPECT_EQ(effect->EndPass(), S_OK);
        }
        EXPECT_EQ(effect->End(), S_OK);
        device->EndScene();
        return Read(backBuffer);
    };
    // No parameter has been set yet, so the blue comes from the default value in the effect text.
    auto pixels = run("Solid");
    EXPECT_EQ(At(pixels, 5, 5), 0xFF0000FFu);
    EXPECT_EQ(At(pixels, 60, 60), 0xFF0000FFu);

    // Red, then half of it added: 1.5 saturates; use a dimmer red to see both passes.
    ASSERT_EQ(effect->SetVector("Colour", {0.4f, 0, 0, 1}), S_OK);
    pixels = run("Additive");
    // 0.4 * 255 = 102 from the first pass and 51 from the second make 153. If blending did not
    // last into the second pass, only 51 would remain. Near leaves room for rounding.
    EXPECT_TRUE(sys::gfx::testing::Near(At(pixels, 32, 32), D3DCOLOR_ARGB(255, 153, 0, 0)))
        << std::hex << At(pixels, 32, 32);

    // A matrix parameter moves the quad right by half the target: the left half stays clear.
    Mat4 move;
    // Positions are already in clip space, where the target is 2 wide. Moving by 1 takes the quad
    // from -1..1 to 0..2, of which the target shows its right half.
    sys::math::MatrixTranslation(&move, 1.0f, 0, 0);
    ASSERT_EQ(effect->SetMatrix("Transform", move), S_OK);
    ASSERT_EQ(effect->SetVector("Colour", {0, 1, 0, 1}), S_OK);
    pixels = run("Solid");
    EXPECT_EQ(At(pixels, 10, 32), 0xFF000000u);
    EXPECT_EQ(At(pixels, 50, 32), 0xFF00FF00u);

    // The states the passes set are back as they were; program shaders are unbound.
    std::uint32_t value = 0;
    device->GetRenderState(D3DRS_CULLMODE, &value);
    EXPECT_EQ(value, std::uint32_t(D3DCULL_CCW));
    device->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
    EXPECT_EQ(value, 0u);
    IPixelShader* bound = nullptr;
    device->GetPixelShader(&bound);
    EXPECT_EQ(bound, nullptr);

    // Names the effect does not have are refused, for techniques and parameters alike.
    EXPECT_EQ(effect->SetTechnique("Missing"), D3DERR_INVALIDCALL);
    EXPECT_EQ(effect->SetFloat("Nothing", 1), D3DERR_INVALIDCALL);
    EXPECT_EQ(effect->BeginPass(0), D3DERR_INVALIDCALL);  // outside Begin/End
    std::unique_ptr<Effect> bad;
    // The program callback has nothing under this name, so creation fails and the message has to
    // say which program was wanted.
    EXPECT_EQ(Effect::CreateFromText(device, "technique T { pass P { PixelShader = \"Nope.frag\"; } }", programs, bad,
                                     &error),
              D3DERR_INVALIDCALL);
    EXPECT_NE(error.find(L"Nope.frag"), std::wstring::npos);
    // A state name that is not known fails while the text is read, and the message gives the line.
    EXPECT_EQ(Effect::CreateFromText(device, "technique T { pass P { Bogus = 1; } }", programs, bad, &error),
              D3DERR_INVALIDCALL);
    EXPECT_NE(error.find(L"line 1"), std::wstring::npos);
}

TEST_F(ServicesDeviceTest, EffectFilesFindTheirProgramsBesideThem) {
    TempDir dir;
    // The effect names its program with a backslash and another letter case than the file written
    // next. The lookup has to cope with both, starting from the folder of the effect file and not
    // from the working directory.
    const auto fx = dir.Write("Effects/Fill.fx",
                              "float4 Colour : ps(c0) = { 0, 1, 0, 1 };\n"
                              "technique Fill { pass P { PixelShader = \"Programs\\\\Fill.FRAG\"; } }\n");
    dir.Write("Effects/Programs/Fill.frag", "layout(location = 0) out vec4 oColor;\nvoid main() { oColor = pc[0]; }\n");
    std::unique_ptr<Effect> effect;
    std::wstring error;
    // ProgramsBeside is given the same path as the effect, because that path decides where
    // programs are searched.
    ASSERT_EQ(Effect::CreateFromFile(device, fx, Effect::ProgramsBeside(fx), effect, &error), S_OK);
    // A program that is not there is named in the failure.
    const auto other = dir.Write("Effects/Other.fx", "technique T { pass P { PixelShader = \"Missing.frag\"; } }\n");
    std::unique_ptr<Effect> missing;
    EXPECT_EQ(Effect::CreateFromFile(device, other, Effect::ProgramsBeside(other), missing, &error),
              D3DERR_INVALIDCALL);
    EXPECT_NE(error.find(L"Missing.frag"), std::wstring::npos);

    Clear();
    device->BeginScene();
    std::uint32_t passes = 0;
    ASSERT_EQ(effect->Begin(&passes, 0), S_OK);
    ASSERT_EQ(passes, 1u);
    effect->BeginPass(0);
    // The quad is white, so the green expected below can only come from the pass's pixel program
    // and the default of Colour. The pass has no vertex program, so the quad goes through the
    // device's own vertex processing.
    Quad(0, 0, 64, 64, 0xFFFFFFFFu);
    effect->EndPass();
    effect->End();
    device->EndScene();
    EXPECT_EQ(At(Read(backBuffer), 20, 20), 0xFF00FF00u);
}
