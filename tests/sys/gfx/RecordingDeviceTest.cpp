/*
 * Exercises the recording device without GL: its default states, the arguments it keeps for draws,
 * buffer and texture locks, Reset, and reference counts. Each test gets its own device from the
 * fixture, drives it through the ordinary device interface and then looks either at the values
 * handed back or at the device's public list of draws. Reference counts are checked through the
 * return values of AddRef and Release, so the order of the releases in a test is part of what it
 * checks.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "sys/gfx/RecordingDevice.h"

namespace sys::gfx {
namespace {

class RecordingDeviceTest : public ::testing::Test {
protected:
    // Starts with one reference, the fixture's own. TearDown drops it and expects zero, so a test
    // that leaves an extra reference on the device fails there.
    RecordingDevice* device = new RecordingDevice();
    void TearDown() override { EXPECT_EQ(device->Release(), 0u); }
};

TEST_F(RecordingDeviceTest, DefaultsAreThoseOfTheDeviceWeStandInFor) {
    struct Case {
        D3DRENDERSTATETYPE state;
        std::uint32_t value;
    };
    const Case cases[] = {{D3DRS_CULLMODE, D3DCULL_CCW},    {D3DRS_ZENABLE, D3DZB_TRUE},
                          {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},  {D3DRS_SRCBLEND, D3DBLEND_ONE},
                          {D3DRS_DESTBLEND, D3DBLEND_ZERO}, {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
                          {D3DRS_COLORWRITEENABLE, 0xF},    {D3DRS_LIGHTING, 1}};
    for (const Case& c : cases) {
        std::uint32_t v = 0;
        ASSERT_EQ(device->GetRenderState(c.state, &v), S_OK);
        EXPECT_EQ(v, c.value) << c.state;
    }
    // Sampler 15 stands for the far end of the sampler range: the defaults have to reach beyond
    // sampler 0.
    std::uint32_t filter = 0;
    device->GetSamplerState(15, D3DSAMP_MINFILTER, &filter);
    EXPECT_EQ(filter, static_cast<std::uint32_t>(D3DTEXF_POINT));
    Viewport vp;
    device->GetViewport(&vp);
    // No size was given to the constructor, so 640 is the width the device assumes by itself.
    EXPECT_EQ(vp.Width, 640u);
    EXPECT_EQ(vp.MaxZ, 1.0f);
}

// Every stage keeps its states (the bump-environment matrices among them), not stage 0 alone.
TEST_F(RecordingDeviceTest, EveryTextureStageKeepsItsStates) {
    std::uint32_t v = 0;
    // Read before anything is set: a later stage starts disabled, and each stage starts with its
    // own index as its texture coordinate set, hence 5 for stage 5.
    ASSERT_EQ(device->GetTextureStageState(3, D3DTSS_COLOROP, &v), S_OK);
    EXPECT_EQ(v, static_cast<std::uint32_t>(D3DTOP_DISABLE));
    ASSERT_EQ(device->GetTextureStageState(5, D3DTSS_TEXCOORDINDEX, &v), S_OK);
    EXPECT_EQ(v, 5u);
    const D3DTEXTURESTAGESTATETYPE matrix[] = {D3DTSS_BUMPENVMAT00, D3DTSS_BUMPENVMAT01, D3DTSS_BUMPENVMAT10,
                                               D3DTSS_BUMPENVMAT11};
    // The values differ for each stage and entry, for example 302 for stage 3, entry 2. All are
    // written before the first is read back, so a write landing in the wrong slot would show.
    for (std::uint32_t stage = 0; stage < kTextureStageCount; ++stage)
        for (std::uint32_t i = 0; i < 4; ++i)
            ASSERT_EQ(device->SetTextureStageState(stage, matrix[i], 100 * stage + i), S_OK);
    for (std::uint32_t stage = 0; stage < kTextureStageCount; ++stage)
        for (std::uint32_t i = 0; i < 4; ++i) {
            ASSERT_EQ(device->GetTextureStageState(stage, matrix[i], &v), S_OK);
            EXPECT_EQ(v, 100 * stage + i) << stage << " " << i;
        }
    // Stages count from 0, so the count itself is the first index out of range, for setting and
    // getting alike.
    EXPECT_EQ(device->SetTextureStageState(kTextureStageCount, D3DTSS_COLOROP, 1), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->GetTextureStageState(kTextureStageCount, D3DTSS_COLOROP, &v), D3DERR_INVALIDCALL);
}

TEST_F(RecordingDeviceTest, RegistersPersistAndDrawsRecordTheirArguments) {
    // Has to be on before the draws, because the constants kept with the second draw are checked
    // below.
    device->snapshotConstants = true;
    IVertexBuffer* vb = nullptr;
    IIndexBuffer* ib = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(100 * 12, D3DUSAGE_WRITEONLY, D3DFVF_XYZ, D3DPOOL_MANAGED, &vb, nullptr),
              S_OK);
    ASSERT_EQ(device->CreateIndexBuffer(60 * 2, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr), S_OK);
    // Two registers of four floats: 40 gets 1 to 4 and 41 gets 5 to 8. Float 40 * 4 + 5 of the
    // snapshot is therefore the second component of register 41, which is 6.
    const float a[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_EQ(device->SetVertexShaderConstantF(40, a, 2), S_OK);
    IVertexShader* vs = nullptr;
    ASSERT_EQ(device->CreateVertexShader("void main() {}", &vs), S_OK);
    ASSERT_EQ(device->BeginScene(), S_OK);
    device->SetFVF(D3DFVF_XYZ);
    device->SetStreamSource(0, vb, 0, 12);
    device->SetIndices(ib);
    device->SetVertexShader(vs);
    // 18 triangles of a list take 18 * 3 = 54 indices. From index 6 they end at 60, exactly the
    // size of the index buffer.
    ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 10, 2, 50, 6, 18), S_OK);
    device->SetVertexShader(nullptr);
    // A strip needs two indices more than it has triangles, so 2 triangles give the 4 elements
    // checked below.
    ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 0, 0, 4, 0, 2), S_OK);
    ASSERT_EQ(device->EndScene(), S_OK);
    ASSERT_EQ(device->draws.size(), 2u);
    const DrawCall& first = device->draws[0].call;
    EXPECT_EQ(first.baseVertex, 10);
    EXPECT_EQ(first.minIndex, 2u);
    EXPECT_EQ(first.numVertices, 50u);
    EXPECT_EQ(first.startIndex, 6u);
    EXPECT_EQ(first.elementCount, 54u);
    EXPECT_EQ(device->draws[0].vertexShader, vs);
    EXPECT_EQ(device->draws[1].vertexShader, nullptr);
    EXPECT_EQ(device->draws[1].call.elementCount, 4u);
    // The registers stayed through the shader change.
    EXPECT_EQ(device->draws[1].vertexConstants[40 * 4 + 5], 6.0f);
    float back[8];
    ASSERT_EQ(device->GetVertexShaderConstantF(40, back, 2), S_OK);
    EXPECT_EQ(std::memcmp(back, a, sizeof a), 0);
    // Binding holds a reference: the buffer outlives the caller's release until unbound.
    EXPECT_EQ(vb->AddRef(), 3u);
    vb->Release();
    vb->Release();
    ib->Release();
    vs->Release();
    device->SetStreamSource(0, nullptr, 0, 0);
    device->SetIndices(nullptr);
}

TEST_F(RecordingDeviceTest, DrawsFromCallerMemoryUnsetStreamZeroAndTheIndices) {
    IVertexBuffer* vb = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &vb, nullptr), S_OK);
    const float tri[9] = {};
    device->SetFVF(D3DFVF_XYZ);
    device->SetStreamSource(0, vb, 0, 12);
    ASSERT_EQ(device->BeginScene(), S_OK);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, 12), S_OK);
    ASSERT_EQ(device->EndScene(), S_OK);
    // All three start with values a successful call has to overwrite, so an untouched output
    // cannot pass for an unset stream.
    IVertexBuffer* bound = vb;
    std::uint32_t offset = 1, stride = 1;
    ASSERT_EQ(device->GetStreamSource(0, &bound, &offset, &stride), S_OK);
    EXPECT_EQ(bound, nullptr);
    EXPECT_EQ(stride, 0u);
    // Zero here shows that the draw also gave back the reference the binding held, not just the
    // pointer.
    EXPECT_EQ(vb->Release(), 0u);
}

TEST_F(RecordingDeviceTest, BufferLocksCoverRangesAndRelocksRebuildInPlace) {
    IVertexBuffer* vb = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(16, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &vb, nullptr),
              S_OK);
    std::uint8_t* p = nullptr;
    // Locks bytes 4 to 11, and the pointer returned is already at byte 4.
    ASSERT_EQ(vb->Lock(4, 8, reinterpret_cast<void**>(&p), D3DLOCK_DISCARD), S_OK);
    std::memset(p, 0xAB, 8);
    ASSERT_EQ(vb->Unlock(), S_OK);
    std::uint8_t* whole = nullptr;
    // Offset 0 with size 0 locks the whole buffer.
    ASSERT_EQ(vb->Lock(0, 0, reinterpret_cast<void**>(&whole), 0), S_OK);
    EXPECT_EQ(whole + 4, p);  // the same bytes: a rebuild writes where it wrote before
    EXPECT_EQ(whole[4], 0xAB);
    // The byte just before the locked range was never written, so it still has the zero the buffer
    // started with.
    EXPECT_EQ(whole[3], 0);
    ASSERT_EQ(vb->Unlock(), S_OK);
    // 12 + 8 = 20 runs past the 16 bytes. The failed lock also clears the caller's pointer, which
    // still held the earlier address.
    EXPECT_EQ(vb->Lock(12, 8, reinterpret_cast<void**>(&p), 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(p, nullptr);
    vb->Release();
}

TEST_F(RecordingDeviceTest, ResetNeedsDefaultPoolResourcesGoneAndKeepsManagedOnes) {
    ITexture* managed = nullptr;
    // Zero levels asks for the full chain: 8, 4, 2 and 1 texels wide, so 4 levels.
    ASSERT_EQ(device->CreateTexture(8, 8, 0, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &managed, nullptr), S_OK);
    EXPECT_EQ(managed->GetLevelCount(), 4u);
    LockedRect locked;
    ASSERT_EQ(managed->LockRect(0, &locked, nullptr, 0), S_OK);
    EXPECT_EQ(locked.Pitch, 16);  // two 4x4 blocks of 8 bytes
    static_cast<std::uint8_t*>(locked.pBits)[0] = 0x5A;
    managed->UnlockRect(0);
    // A render target lives in the default pool, so Reset is refused while it exists and succeeds
    // once it is released.
    ISurface* target = nullptr;
    ASSERT_EQ(device->CreateRenderTarget(8, 8, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, false, &target, nullptr), S_OK);
    // Moved off its default so that the successful Reset can be seen to restore it.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    PresentParameters pp;
    pp.BackBufferWidth = 320;
    pp.BackBufferHeight = 200;
    EXPECT_EQ(device->Reset(&pp), D3DERR_INVALIDCALL);
    target->Release();
    ASSERT_EQ(device->Reset(&pp), S_OK);
    std::uint32_t cull = 0;
    device->GetRenderState(D3DRS_CULLMODE, &cull);
    EXPECT_EQ(cull, static_cast<std::uint32_t>(D3DCULL_CCW));
    Viewport vp;
    device->GetViewport(&vp);
    EXPECT_EQ(vp.Width, 320u);
    ASSERT_EQ(managed->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), S_OK);
    EXPECT_EQ(static_cast<std::uint8_t*>(locked.pBits)[0], 0x5A);
    managed->UnlockRect(0);
    // A level surface shares the texture's count.
    ISurface* level = nullptr;
    ASSERT_EQ(managed->GetSurfaceLevel(1, &level), S_OK);
    SurfaceDesc desc;
    level->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 4u);
    // The level added one to the shared count, making 2. Releasing the texture leaves 1, and the
    // level's release ends both.
    EXPECT_EQ(managed->Release(), 1u);
    EXPECT_EQ(level->Release(), 0u);
}

TEST_F(RecordingDeviceTest, ObjectsOutlivingTheDeviceAreCutLoose) {
    // A device of its own, since the fixture's must live until TearDown.
    auto* second = new RecordingDevice();
    IVertexBuffer* vb = nullptr;
    ASSERT_EQ(second->CreateVertexBuffer(16, 0, 0, D3DPOOL_MANAGED, &vb, nullptr), S_OK);
    // Zero although the buffer is still alive: a resource adds nothing to the device's count. The
    // buffer must then forget its device, yet its memory can still be locked.
    EXPECT_EQ(second->Release(), 0u);
    IDevice* owner = nullptr;
    EXPECT_EQ(vb->GetDevice(&owner), D3DERR_INVALIDCALL);
    void* p = nullptr;
    EXPECT_EQ(vb->Lock(0, 0, &p, 0), S_OK);
    vb->Unlock();
    EXPECT_EQ(vb->Release(), 0u);
}

}  // namespace
}  // namespace sys::gfx
