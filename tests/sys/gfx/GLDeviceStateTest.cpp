/*
 * Drives the device through its public interface and judges it by pixels. A test sets state, draws
 * between BeginScene and EndScene, copies a surface out with Read and compares single pixels
 * through At. The device and back buffer come from the fixture; what a test creates it releases
 * itself, after unbinding it. Colours are 0xAARRGGBB and row 0 is the top row. The cases cover
 * texture formats, stencil, scissor, fog, lines, surface locks, dynamic buffers and a second swap
 * chain.
 */
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstring>

#include "tests/sys/gfx/GLDeviceFixture.h"

namespace sys::gfx::testing {
namespace {

constexpr D3DCOLOR kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kBlack = 0xFF000000;

using GLDeviceStateTest = GLDeviceFixture;

// Each format gets a 4x4 texture filled with one repeated value, so the sampled colour depends on
// how the bytes are decoded and not on position or filtering.
TEST_F(GLDeviceStateTest, TextureFormatsSampleAsTheirChannelsSay) {
    struct Case {
        D3DFORMAT format;
        // Bytes are in memory order, low byte first. For A8R8G8B8, 10 20 30 40 is B, G, R, A and
        // so reads as 0x40302010; for R5G6B5, 00 F8 is the word 0xF800, whose five red bits are
        // all set.
        std::vector<std::uint8_t> texel;  // one texel (or one 4x4 block), repeated over the 4x4 level
        D3DCOLOR expected;
    };
    const Case cases[] = {
        {D3DFMT_A8R8G8B8, {0x10, 0x20, 0x30, 0x40}, 0x40302010},
        {D3DFMT_X8R8G8B8, {0x10, 0x20, 0x30, 0x40}, 0xFF302010},  // no alpha: reads as 1
        {D3DFMT_L8, {0x80}, 0xFF808080},
        {D3DFMT_A8, {0x80}, 0x80000000},
        {D3DFMT_R5G6B5, {0x00, 0xF8}, 0xFFFF0000},
        {D3DFMT_A1R5G5B5, {0x1F, 0x00}, 0x000000FF},
        {D3DFMT_R16F, {0x00, 0x38}, 0xFF80FFFF},  // 0.5; missing channels read as 1
        {D3DFMT_R32F, {0x00, 0x00, 0x00, 0x3F}, 0xFF80FFFF},
        {D3DFMT_A16B16G16R16F, {0x00, 0x3C, 0x00, 0x00, 0x00, 0x38, 0x00, 0x3C}, 0xFFFF0080},
        // One DXT1 block: both colours pure red (5:6:5), every index 0.
        {D3DFMT_DXT1, {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0}, 0xFFFF0000},
    };
    // The loop clears colour only, so the depth test is off to keep depth left by one case from
    // affecting the next.
    device->SetRenderState(D3DRS_ZENABLE, 0);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    for (const Case& c : cases) {
        ITexture* texture = nullptr;
        ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, c.format, D3DPOOL_MANAGED, &texture, nullptr), S_OK) << c.format;
        LockedRect locked;
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), S_OK);
        // A compressed level of 4x4 is a single block, copied once; other formats need 16 copies,
        // one for each texel.
        const unsigned rows = IsCompressedFormat(c.format) ? 1 : 4, perRow = IsCompressedFormat(c.format) ? 1 : 4;
        // Rows are stepped by Pitch, in bytes, because a locked row may be longer than its texels.
        for (unsigned y = 0; y < rows; ++y)
            for (unsigned x = 0; x < perRow; ++x)
                std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch + x * c.texel.size(),
                            c.texel.data(), c.texel.size());
        ASSERT_EQ(texture->UnlockRect(0), S_OK);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlack, 1.0f, 0);
        device->BeginScene();
        device->SetTexture(0, texture);
        Quad(0, 0, 8, 8, 0xFFFFFFFF);
        device->EndScene();
        device->SetTexture(0, nullptr);
        // The tolerance of 1 is for values such as 0.5, where 0.5 * 255 = 127.5 may land on 0x7F
        // or 0x80.
        EXPECT_TRUE(Near(At(Read(backBuffer), 3, 3), c.expected, 1))
            << "format " << c.format << ": " << std::hex << At(Read(backBuffer), 3, 3);
        texture->Release();
    }
}

// One scene holds four independent checks in separate bands of rows: stencil in 0..15, scissor in
// 16..31, a line on row 40 and fog in 48..63. Each feature is switched off again before the next,
// otherwise it would affect the later draws.
TEST_F(GLDeviceStateTest, StencilScissorFogAndLines) {
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, kBlack, 1.0f, 0), S_OK);
    ASSERT_EQ(device->BeginScene(), S_OK);
    // Mark the left half with stencil 1 without touching colour.
    device->SetRenderState(D3DRS_STENCILENABLE, 1);
    // ALWAYS with REPLACE writes the reference value 1 wherever the quad covers, whatever was
    // stored before.
    device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_REPLACE);
    device->SetRenderState(D3DRS_STENCILREF, 1);
    device->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
    Quad(0, 0, 32, 16, kRed);
    device->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
    // Now only pixels holding 1 pass. The green quad spans all 64 columns, but columns 32..63
    // still hold the cleared 0 and stay black. KEEP leaves the mark as it is.
    device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
    Quad(0, 0, 64, 16, kGreen, 0.4f);
    device->SetRenderState(D3DRS_STENCILENABLE, 0);
    // Scissor: only columns 8..15 of rows 16..31.
    const Rect scissor{8, 16, 16, 32};
    // The right and bottom edges are exclusive, so column 16 and row 32 are already outside.
    device->SetScissorRect(&scissor);
    device->SetRenderState(D3DRS_SCISSORTESTENABLE, 1);
    Quad(0, 16, 64, 32, kBlue, 0.4f);
    device->SetRenderState(D3DRS_SCISSORTESTENABLE, 0);
    // Linear fog halfway between start and end turns red half blue (transformed: depth is view z).
    struct Vertex {
        float x, y, z;
        D3DCOLOR color;
    };
    device->SetRenderState(D3DRS_FOGENABLE, 1);
    device->SetRenderState(D3DRS_FOGCOLOR, kBlue);
    device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
    const float start = 0.0f, end = 1.0f;
    // Render states are 32-bit integers, so a float travels as its bit pattern: 1.0f goes in as
    // 0x3F800000. A numeric conversion would pass 1, which read back as a float is almost zero.
    device->SetRenderState(D3DRS_FOGSTART, std::bit_cast<std::uint32_t>(start));
    device->SetRenderState(D3DRS_FOGEND, std::bit_cast<std::uint32_t>(end));
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // Clip y from -0.5 to -1 maps to rows 48..63 of the 64. At depth 0.5 the fog factor is (1 -
    // 0.5) / (1 - 0) = 0.5, giving half red and half blue, 0xFF800080.
    const Vertex fogged[4] = {
        {-1, -0.5f, 0.5f, kRed}, {1, -0.5f, 0.5f, kRed}, {-1, -1, 0.5f, kRed}, {1, -1, 0.5f, kRed}};
    device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, fogged, sizeof(Vertex)), S_OK);
    device->SetRenderState(D3DRS_FOGENABLE, 0);
    // A pre-transformed line through the centres of row 40.
    const TLVertex line[2] = {{0, 40, 0.1f, 1, kGreen, 0, 0}, {64, 40, 0.1f, 1, kGreen, 0, 0}};
    device->SetFVF(kTLVertexFVF);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_LINELIST, 1, line, sizeof(TLVertex)), S_OK);
    ASSERT_EQ(device->EndScene(), S_OK);
    const auto px = Read(backBuffer);
    EXPECT_EQ(At(px, 10, 5), kGreen);  // stencil 1
    EXPECT_EQ(At(px, 40, 5), kBlack);  // stencil 0
    EXPECT_EQ(At(px, 10, 20), kBlue);
    EXPECT_EQ(At(px, 4, 20), kBlack);
    EXPECT_EQ(At(px, 20, 20), kBlack);
    EXPECT_TRUE(Near(At(px, 30, 60), 0xFF800080, 2)) << std::hex << At(px, 30, 60);
    EXPECT_EQ(At(px, 30, 40), kGreen);
    // Pre-transformed coordinates have pixel centres at whole numbers, so y = 40 lights row 40
    // alone; a half-pixel slip would show up in one of its neighbours.
    EXPECT_EQ(At(px, 30, 39), kBlack);
    EXPECT_EQ(At(px, 30, 41), kBlack);
}

// Checks both directions of a lockable target: GPU results seen through a lock, then bytes written
// under a lock seen by Read.
TEST_F(GLDeviceStateTest, LockableTargetsReadBackWhatWasRendered) {
    ISurface* target = nullptr;
    ASSERT_EQ(device->CreateRenderTarget(8, 8, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, true, &target, nullptr), S_OK);
    ASSERT_EQ(device->SetRenderTarget(0, target), S_OK);
    ASSERT_EQ(device->SetDepthStencilSurface(nullptr), S_OK);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, kGreen, 1.0f, 0), S_OK);
    // Covers two pixels of the top row. The position matters: if rows came back bottom first, the
    // first locked row would be all green.
    const Rect corner{0, 0, 2, 1};
    ASSERT_EQ(device->Clear(1, &corner, D3DCLEAR_TARGET, kRed, 1.0f, 0), S_OK);
    LockedRect locked;
    ASSERT_EQ(target->LockRect(&locked, nullptr, D3DLOCK_READONLY), S_OK);
    const auto* row0 = static_cast<const std::uint8_t*>(locked.pBits);
    EXPECT_EQ(row0[2], 0xFF);  // red at the top-left: B, G, R, A
    EXPECT_EQ(row0[1], 0x00);
    EXPECT_EQ(row0[2 * 4 + 1], 0xFF);  // green after two pixels
    EXPECT_EQ(row0[locked.Pitch + 1], 0xFF);
    ASSERT_EQ(target->UnlockRect(), S_OK);
    // What a lock writes reaches the GPU copy.
    ASSERT_EQ(target->LockRect(&locked, nullptr, 0), S_OK);
    // Four bytes are one pixel. The lock passes no discard flag, so the red and green pixels
    // beside it must survive the upload.
    std::memset(locked.pBits, 0xFF, 4);
    ASSERT_EQ(target->UnlockRect(), S_OK);
    const auto px = Read(target);
    EXPECT_EQ(px[0], 0xFFFFFFFFu);
    EXPECT_EQ(px[1], kRed);
    EXPECT_EQ(px[2], kGreen);
    // The target is taken off the device before its last reference is dropped here.
    ASSERT_EQ(device->SetRenderTarget(0, backBuffer), S_OK);
    target->Release();
}

TEST_F(GLDeviceStateTest, DynamicBuffersAndLargeCallerMemoryDrawsReachTheGPU) {
    IVertexBuffer* vb = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(8 * sizeof(TLVertex), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, kTLVertexFVF,
                                         D3DPOOL_DEFAULT, &vb, nullptr),
              S_OK);
    // Writes a four-vertex strip over columns x0..x1-1 and rows 0..31. The shift by -0.5 puts the
    // edges on pixel borders, since pixel centres lie at whole numbers.
    auto fill = [](TLVertex* v, float x0, float x1, D3DCOLOR color) {
        v[0] = {x0 - 0.5f, -0.5f, 0.5f, 1, color, 0, 0};
        v[1] = {x1 - 0.5f, -0.5f, 0.5f, 1, color, 0, 0};
        v[2] = {x0 - 0.5f, 31.5f, 0.5f, 1, color, 0, 0};
        v[3] = {x1 - 0.5f, 31.5f, 0.5f, 1, color, 0, 0};
    };
    TLVertex* v = nullptr;
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlack, 1.0f, 0);
    device->BeginScene();
    device->SetFVF(kTLVertexFVF);
    device->SetStreamSource(0, vb, 0, sizeof(TLVertex));
    ASSERT_EQ(vb->Lock(0, 0, reinterpret_cast<void**>(&v), D3DLOCK_DISCARD), S_OK);
    fill(v, 0, 32, kRed);
    vb->Unlock();
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), S_OK);
    // NOOVERWRITE promises to leave data used by earlier draws alone. It holds because only
    // vertices 4..7 are written, while the red draw used 0..3.
    ASSERT_EQ(vb->Lock(4 * sizeof(TLVertex), 4 * sizeof(TLVertex), reinterpret_cast<void**>(&v), D3DLOCK_NOOVERWRITE),
              S_OK);
    fill(v, 32, 64, kGreen);
    vb->Unlock();
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 4, 2), S_OK);
    device->EndScene();
    auto px = Read(backBuffer);
    EXPECT_EQ(At(px, 10, 10), kRed);
    EXPECT_EQ(At(px, 40, 10), kGreen);
    device->BeginScene();
    // Discarding gives up the old contents, vertices 4..7 included, so only the refilled first
    // quad is drawn. The green half seen later is still in the back buffer, which is not cleared
    // in between.
    ASSERT_EQ(vb->Lock(0, 0, reinterpret_cast<void**>(&v), D3DLOCK_DISCARD), S_OK);
    fill(v, 0, 32, kBlue);
    vb->Unlock();
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), S_OK);
    // More than a megabyte from caller memory: degenerate triangles, then one real quad.
    std::vector<TLVertex> many(60000, TLVertex{0, 0, 0.5f, 1, kRed, 0, 0});
    const TLVertex corner[6] = {{-0.5f, 31.5f, 0.5f, 1, kGreen, 0, 0}, {63.5f, 31.5f, 0.5f, 1, kGreen, 0, 0},
                                {-0.5f, 63.5f, 0.5f, 1, kGreen, 0, 0}, {63.5f, 31.5f, 0.5f, 1, kGreen, 0, 0},
                                {63.5f, 63.5f, 0.5f, 1, kGreen, 0, 0}, {-0.5f, 63.5f, 0.5f, 1, kGreen, 0, 0}};
    // The visible quad takes the last 6 of 60000 vertices. The 19998 triangles before it have all
    // corners on one point and cover nothing, so green in rows 32..63 shows that the end of the
    // array arrived.
    std::copy(corner, corner + 6, many.end() - 6);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 20000, many.data(), sizeof(TLVertex)), S_OK);
    device->EndScene();
    px = Read(backBuffer);
    EXPECT_EQ(At(px, 10, 10), kBlue);
    EXPECT_EQ(At(px, 40, 10), kGreen);
    EXPECT_EQ(At(px, 10, 50), kGreen);
    vb->Release();
}

// A window the test owns: it takes the device's context and counts the frames shown.
class CountingWindow final : public IWindowTarget {
public:
    // The provider is borrowed and has to outlive the window.
    explicit CountingWindow(IContextProvider* provider) : provider_(provider) {}
    bool MakeCurrent() override { return provider_->MakeCurrent(); }
    // This size fills in a back buffer whose dimensions were left unset in the present parameters.
    void GetSize(std::uint32_t& w, std::uint32_t& h) const override { w = 48, h = 32; }
    void SwapBuffers() override { ++swaps; }
    int swaps = 0;

private:
    IContextProvider* provider_;
};

// A second chain is rendered to and presented on its own window, then shown to block Reset for as
// long as it lives.
TEST_F(GLDeviceStateTest, AdditionalSwapChainsHaveTheirOwnBackBufferAndDepth) {
    CountingWindow window(provider_.get());
    PresentParameters pp;
    pp.hDeviceWindow = &window;
    pp.BackBufferFormat = D3DFMT_A8R8G8B8;
    ISwapChain* chain = nullptr;
    ASSERT_EQ(device->CreateAdditionalSwapChain(&pp, &chain), S_OK);
    EXPECT_EQ(pp.BackBufferWidth, 48u);  // taken from the window
    ISurface* back = nullptr;
    ISurface* depth = nullptr;
    ASSERT_EQ(chain->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back), S_OK);
    ASSERT_EQ(chain->GetDepthStencilSurface(&depth), S_OK);
    ASSERT_EQ(device->SetRenderTarget(0, back), S_OK);
    ASSERT_EQ(device->SetDepthStencilSurface(depth), S_OK);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlue, 1.0f, 0), S_OK);
    ASSERT_EQ(chain->Present(nullptr, nullptr, 0), S_OK);
    EXPECT_EQ(window.swaps, 1);
    EXPECT_EQ(Read(back)[48 * 32 - 1], kBlue);
    // The implicit chain is untouched; Reset waits for the additional chain to go.
    EXPECT_NE(At(Read(backBuffer), 0, 0), kBlue);
    // The chain's surfaces are unbound and released first, so that the later Release of the chain
    // can return 0.
    ASSERT_EQ(device->SetRenderTarget(0, backBuffer), S_OK);
    depth->Release();
    back->Release();
    PresentParameters reset;
    device->GetCreationParameters(&reset);
    // The test's own back buffer reference goes too, which leaves the additional chain as the
    // reason for the refusal below.
    SafeRelease(backBuffer);
    EXPECT_EQ(device->Reset(&reset), D3DERR_INVALIDCALL);
    EXPECT_EQ(chain->Release(), 0u);
    EXPECT_EQ(device->Reset(&reset), S_OK);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace sys::gfx::testing
