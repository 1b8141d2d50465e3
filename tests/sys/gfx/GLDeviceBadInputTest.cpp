/*
 * Runs a table of invalid device calls and checks that each returns its expected error code and
 * leaves the GL error flag clear. The calls share one device, a few small resources and a set of
 * null out pointers, and they run in table order, so state set by one entry can carry into the
 * next. Afterwards the test checks that failed creations wrote no pointer, that shader compile
 * errors reached the recording sink, and that the device can still clear its back buffer. The
 * device and back buffer come from the fixture.
 */
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "sys/os/ErrorSink.h"
#include "tests/sys/gfx/GLDeviceFixture.h"

namespace sys::gfx::testing {
namespace {

using GLDeviceBadInputTest = GLDeviceFixture;

TEST_F(GLDeviceBadInputTest, BadCallsFailWithTheirCodeAndLeaveNoGLError) {
    // The sink has to be in place before the table runs, because the two shader entries report
    // their compiler errors through it.
    os::RecordingErrorSink sink;
    os::ScopedErrorSink scope(sink);
    ITexture* managed = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managed, nullptr), S_OK);
    ITexture* fixed = nullptr;  // default pool, not dynamic: not lockable
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &fixed, nullptr), S_OK);
    IVertexBuffer* vb = nullptr;
    // Room for exactly three vertices of 28 bytes, 84 in all. A lock of 84 bytes at offset 8 would
    // end at 92, and a triangle starting at vertex 1 would need vertex 3, so both must be refused.
    ASSERT_EQ(device->CreateVertexBuffer(3 * sizeof(TLVertex), 0, 0, D3DPOOL_MANAGED, &vb, nullptr), S_OK);
    // Four registers of four floats. Writing them from 510 would end at 514, past the 512 vertex
    // registers, while pixel register 224 is already one past the last, 223.
    float registers[4 * 4] = {};
    LockedRect locked;
    void* bits = nullptr;
    // The out pointers start as null so that the checks after the loop can tell whether a failed
    // creation wrote to them.
    ITexture* t = nullptr;
    ISurface* s = nullptr;
    IVertexBuffer* b = nullptr;
    IIndexBuffer* ib = nullptr;
    IVertexShader* vs = nullptr;
    IPixelShader* ps = nullptr;
    IVertexDeclaration* decl = nullptr;
    const VertexElement badStream[] = {{2, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0}, kDeclEnd};
    // Both elements claim position 0. Their offsets, 0 and 12, do not overlap, so the repeated
    // usage is the only thing wrong.
    const VertexElement twice[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                   {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                   kDeclEnd};
    // Starts at column 32 and is 64 wide, so it would end at 96 on a target of 64.
    const Viewport tooWide{32, 0, 64, 64, 0, 1};
    struct Case {
        const char* what;
        std::function<HRESULT()> call;
        HRESULT expected;
    };
    const Case cases[] = {
        {"zero-sized texture",
         [&] { return device->CreateTexture(0, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr); },
         D3DERR_INVALIDCALL},
        {"unknown format",
         [&] { return device->CreateTexture(4, 4, 1, 0, static_cast<D3DFORMAT>(12345), D3DPOOL_MANAGED, &t, nullptr); },
         D3DERR_INVALIDCALL},
        {"huge texture",
         [&] { return device->CreateTexture(1u << 30, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr); },
         D3DERR_INVALIDCALL},
        {"managed render target",
         [&] {
             // Direct3D keeps render targets in the default pool, so asking for a managed one is
             // an error even though the size and format are fine.
             return device->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t,
                                          nullptr);
         },
         D3DERR_INVALIDCALL},
        {"depth format as colour",
         [&] { return device->CreateRenderTarget(4, 4, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, false, &s, nullptr); },
         D3DERR_INVALIDCALL},
        {"negative-looking size",
         [&] {
             // As an unsigned number -4 becomes 4294967292, so the size check has to catch it as
             // far too large.
             return device->CreateRenderTarget(static_cast<std::uint32_t>(-4), 4, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE,
                                               0, false, &s, nullptr);
         },
         D3DERR_INVALIDCALL},
        {"zero-length buffer", [&] { return device->CreateVertexBuffer(0, 0, 0, D3DPOOL_MANAGED, &b, nullptr); },
         D3DERR_INVALIDCALL},
        {"index format",
         [&] { return device->CreateIndexBuffer(16, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &ib, nullptr); },
         D3DERR_INVALIDCALL},
        {"lock of a non-lockable texture", [&] { return fixed->LockRect(0, &locked, nullptr, 0); }, D3DERR_INVALIDCALL},
        {"lock past the levels", [&] { return managed->LockRect(1, &locked, nullptr, 0); }, D3DERR_INVALIDCALL},
        {"lock rectangle outside",
         [&] {
             // The texture is 4 by 4 and the right edge is 5, one column too far. The rows, 2 to
             // 3, are in range.
             const Rect r{2, 2, 5, 3};
             return managed->LockRect(0, &locked, &r, 0);
         },
         D3DERR_INVALIDCALL},
        {"buffer lock past the end", [&] { return vb->Lock(8, 3 * sizeof(TLVertex), &bits, 0); }, D3DERR_INVALIDCALL},
        {"unlock without lock", [&] { return vb->Unlock(); }, D3DERR_INVALIDCALL},
        {"nested BeginScene",
         [&] {
             // The first call opens the scene and the second must fail without closing it.
             // EndScene then closes the first, so that the following entries start outside a
             // scene.
             device->BeginScene();
             const HRESULT hr = device->BeginScene();
             device->EndScene();
             return hr;
         },
         D3DERR_INVALIDCALL},
        {"EndScene outside a scene", [&] { return device->EndScene(); }, D3DERR_INVALIDCALL},
        {"draw outside a scene",
         [&] {
             // The format and the buffer are valid here, which leaves the missing scene as the
             // reason for the failure.
             device->SetFVF(kTLVertexFVF);
             device->SetStreamSource(0, vb, 0, sizeof(TLVertex));
             return device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
         },
         D3DERR_INVALIDCALL},
        {"draw without a bound buffer",
         [&] {
             device->BeginScene();
             device->SetFVF(kTLVertexFVF);
             // Unbinds the buffer that the previous entry left on stream 0; otherwise this draw
             // would have vertices to read.
             device->SetStreamSource(0, nullptr, 0, 0);
             const HRESULT hr = device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
             device->EndScene();
             return hr;
         },
         D3DERR_INVALIDCALL},
        {"draw past the buffer",
         [&] {
             device->BeginScene();
             device->SetFVF(kTLVertexFVF);
             device->SetStreamSource(0, vb, 0, sizeof(TLVertex));
             // One triangle from vertex 1 reads vertices 1, 2 and 3, but the buffer ends with
             // vertex 2.
             const HRESULT hr = device->DrawPrimitive(D3DPT_TRIANGLELIST, 1, 1);
             device->EndScene();
             return hr;
         },
         D3DERR_INVALIDCALL},
        {"indexed draw without indices",
         [&] {
             device->BeginScene();
             // The vertex format and stream 0 are still set from the entry before, so the indices
             // are all that is missing. Moving this entry would change what it tests.
             device->SetIndices(nullptr);
             const HRESULT hr = device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1);
             device->EndScene();
             return hr;
         },
         D3DERR_INVALIDCALL},
        {"unknown primitive type",
         [&] {
             device->BeginScene();
             // Direct3D numbers its primitive types from 1 to 6, so 9 names none of them.
             const HRESULT hr = device->DrawPrimitive(static_cast<D3DPRIMITIVETYPE>(9), 0, 1);
             device->EndScene();
             return hr;
         },
         D3DERR_INVALIDCALL},
        {"vertex registers past 512", [&] { return device->SetVertexShaderConstantF(510, registers, 4); },
         D3DERR_INVALIDCALL},
        {"pixel registers past 224", [&] { return device->SetPixelShaderConstantF(224, registers, 1); },
         D3DERR_INVALIDCALL},
        {"integer registers past 16",
         [&] {
             // Two registers from 15 would fill 15 and 16, and the last valid one is 15.
             const int v[8] = {};
             return device->SetVertexShaderConstantI(15, v, 2);
         },
         D3DERR_INVALIDCALL},
        {"vertex shader that does not compile",
         [&] { return device->CreateVertexShader("void main() { nonsense; }", &vs); }, E_FAIL},
        {"pixel shader that does not compile", [&] { return device->CreatePixelShader("void main( {", &ps); }, E_FAIL},
        {"declaration on stream 2", [&] { return device->CreateVertexDeclaration(badStream, &decl); },
         D3DERR_INVALIDCALL},
        {"declaration slot used twice", [&] { return device->CreateVertexDeclaration(twice, &decl); },
         D3DERR_INVALIDCALL},
        {"viewport past the target", [&] { return device->SetViewport(&tooWide); }, D3DERR_INVALIDCALL},
        {"render target 0 unset", [&] { return device->SetRenderTarget(0, nullptr); }, D3DERR_INVALIDCALL},
        {"depth surface as render target",
         [&] {
             ISurface* depth = nullptr;
             // The getter hands out a reference, which is released below whatever SetRenderTarget
             // returns.
             device->GetDepthStencilSurface(&depth);
             const HRESULT hr = device->SetRenderTarget(0, depth);
             depth->Release();
             return hr;
         },
         D3DERR_INVALIDCALL},
        {"render-target data into a default-pool surface",
         [&] {
             ISurface* level = nullptr;
             fixed->GetSurfaceLevel(0, &level);
             // Direct3D copies render-target data to system memory surfaces; this one belongs to a
             // default-pool texture.
             const HRESULT hr = device->GetRenderTargetData(backBuffer, level);
             level->Release();
             return hr;
         },
         D3DERR_INVALIDCALL},
        {"clear with rectangles missing", [&] { return device->Clear(2, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0); },
         D3DERR_INVALIDCALL},
        {"unknown render state", [&] { return device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(5000), 1); },
         D3DERR_INVALIDCALL},
        {"sampler 16", [&] { return device->SetSamplerState(16, D3DSAMP_MINFILTER, D3DTEXF_LINEAR); },
         D3DERR_INVALIDCALL},
    };
    // Order matters: the unlock entry relies on the lock before it having been refused, and some
    // draws inherit bindings.
    for (const Case& c : cases) {
        EXPECT_EQ(c.call(), c.expected) << c.what;
        // Reading the GL error also clears it, so an error is blamed on the entry that caused it
        // and not on a later one.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.what;
    }
    EXPECT_EQ(t, nullptr);
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(vs, nullptr);
    EXPECT_EQ(decl, nullptr);
    // The compiler's log reached the error sink, once per failed shader.
    ASSERT_EQ(sink.messages.size(), 2u);
    // Messages arrive in table order, so the first belongs to the vertex shader. Its text must
    // quote the offending word, which shows that the compiler's log is passed on.
    EXPECT_NE(sink.messages[0].text.find(L"Vertex shader does not compile"), std::wstring::npos);
    EXPECT_NE(sink.messages[0].text.find(L"nonsense"), std::wstring::npos);
    EXPECT_EQ(sink.messages[0].caption, L"Zelta Error");
    // The device still draws after all of that.
    device->SetStreamSource(0, nullptr, 0, 0);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF112233, 1.0f, 0), S_OK);
    EXPECT_EQ(Read(backBuffer)[0], 0xFF112233u);
    // The test gives back its own references here, before the fixture's TearDown expects the
    // device's final count to be 0.
    vb->Release();
    fixed->Release();
    managed->Release();
}

}  // namespace
}  // namespace sys::gfx::testing
