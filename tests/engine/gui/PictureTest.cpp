// Pictures: batching of their quads into draws, placement on the reference screen, the per-eye
// queues of the GUI pass, the draw distance and the counters (recording device); and the
// screen-space programs drawing them on a 640 x 512 target (GL).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Element.h"
#include "engine/core/Group.h"
#include "engine/core/ShaderRegisters.h"
#include "engine/gui/Picture.h"
#include "engine/gui/PictureAnimation.h"
#include "engine/material/Texture.h"
#include "engine/project/MeshDesc.h"
#include "tests/engine/gui/WidgetFixture.h"

namespace Zelta::testing {
namespace {

using GUI::zePicture;

zeIElement* ElementOf(zeIInstance* instance, int e) { return instance->GetGroup(0)->GetElement(e); }

// Tests that read draw calls back instead of pixels: SetUp prepares one texture and one material,
// MakePicture builds pictures of a chosen geometry size on them, and Triangles sums up what the
// device recorded.
class PictureTest : public WidgetRecordingTest {
protected:
    void SetUp() override {
        WidgetRecordingTest::SetUp();
        // The texture is on disk before the material that names it is made.
        Write("Textures/white.dds", MakeDds(4, 4));
        ASSERT_NE(ScreenMaterial(L"Logo Material", L"white.dds"), nullptr);
    }
    // A picture whose geometry holds `copies` quads (made first under the name the picture asks for).
    zePicture* MakePicture(const std::wstring& name, std::int32_t copies) {
        // `desc` is shared by all calls in a test and only its copy count is changed, so the other
        // settings keep their defaults.
        desc.m_Copies = copies;
        // A failure here is an EXPECT because ASSERT macros return without a value and cannot be
        // used in a function that returns one.
        EXPECT_NE(GetMeshManager()->CreateBillboardMeshData(name + L" MD", 1, &desc, 0, nullptr), nullptr);
        return dynamic_cast<zePicture*>(gui->CreatePicture(name, L"Logo Material", 0, nullptr));
    }
    // One entry for each recorded draw, in draw order. A quad is two triangles, so a batch of ten
    // quads reads as 20.
    std::vector<std::uint32_t> Triangles() const {
        std::vector<std::uint32_t> out;
        for (const auto& draw : device->draws) out.push_back(draw.call.primitiveCount);
        return out;
    }

    MeshDesc desc;
};

// A batch holds the smaller of ten quads and the geometry's copies. The test draws the same 23
// elements over three geometry sizes and compares the triangles of each draw.
TEST_F(PictureTest, QuadsGoInBatchesOfTenOrOfTheGeometrysCopies) {
    struct Case {
        std::int32_t copies;
        std::vector<std::uint32_t> triangles;
    };
    // 23 quads with 10 copies split into 10 + 10 + 3, so 20, 20 and 6 triangles. With one copy
    // there are 23 draws of 2. With 4 copies there are five full batches of 8 and a last one of
    // three quads, 6 triangles.
    const Case cases[] = {
        {10, {20, 20, 6}},
        {1, std::vector<std::uint32_t>(23, 2)},
        {4, {8, 8, 8, 8, 8, 6}},
    };
    int n = 0;
    for (const Case& c : cases) {
        // The running number gives each case its own picture and mesh data names; a repeated name
        // could meet the geometry of the case before.
        zePicture* picture = MakePicture(L"P" + std::to_wstring(n++), c.copies);
        ASSERT_NE(picture, nullptr);
        zeIInstance* instance = picture->CreateInstance(L"I", {0, 0, 0}, {10, 10, 0}, {0, 0, 0}, 23);
        ASSERT_EQ(instance->GetGroup(0)->GetElementCount(), 23);
        // Triangles() reads the whole log, so the draws of the previous case have to go first.
        device->ClearLog();
        DrawGUI({instance});
        EXPECT_EQ(Triangles(), c.triangles) << c.copies;
        // Each batch starts the geometry's quads from the front: the buffer holds no more.
        for (const auto& draw : device->draws) {
            EXPECT_EQ(draw.call.startIndex, 0u);
            EXPECT_EQ(draw.call.minIndex, 0u);
            // Four vertices and two triangles to a quad: a batch of 20 triangles covers 40
            // vertices.
            EXPECT_EQ(draw.call.numVertices, 2 * draw.call.primitiveCount);
        }
    }
}

// With 20 copies the limit of ten still sets the batch size, so one pass through the buffer takes
// two batches, and 23 quads need a third.
TEST_F(PictureTest, ABatchSpanningPartOfTheGeometryMovesOnThroughIt) {
    zePicture* picture = MakePicture(L"P", 20);
    zeIInstance* instance = picture->CreateInstance(L"I", {0, 0, 0}, {10, 10, 0}, {0, 0, 0}, 23);
    DrawGUI({instance});
    ASSERT_EQ(device->draws.size(), 3u);
    EXPECT_EQ(device->draws[0].call.startIndex, 0u);
    // The second batch skips ten quads: 10 * 6 indices is 60 and 10 * 4 vertices is 40. Both have
    // to move together, or the indices would fall outside the vertex range given to the draw.
    EXPECT_EQ(device->draws[1].call.startIndex, 60u);
    EXPECT_EQ(device->draws[1].call.minIndex, 40u);
    // Twenty quads fill the buffer: the third batch starts over.
    EXPECT_EQ(device->draws[2].call.startIndex, 0u);
    // The three quads left after two batches of ten.
    EXPECT_EQ(device->draws[2].call.primitiveCount, 6u);
}

// Skipped elements do not split a batch: of elements 0 to 4, the far one (1) and the hidden one
// (3) drop out, and the remaining three go in a single draw of 6 triangles.
TEST_F(PictureTest, HiddenOrFarAwayQuadsAreSkipped) {
    zePicture* picture = MakePicture(L"P", 10);
    zeIInstance* instance = picture->CreateInstance(L"I", {0, 0, 0}, {10, 10, 0}, {0, 0, 0}, 5);
    ElementOf(instance, 1)->SetWorldPosition(0, -100000.0f, 0);
    ElementOf(instance, 3)->SetVisible(0);
    DrawGUI({instance});
    EXPECT_EQ(Triangles(), (std::vector<std::uint32_t>{6}));

    device->ClearLog();
    // Hiding the instance must leave no draw at all, not a draw with nothing in it.
    instance->SetVisible(0);
    DrawGUI({instance});
    EXPECT_TRUE(device->draws.empty());
}

// The reference screen is 1280 x 1024, so a 640 x 512 back buffer halves positions and sizes on
// both axes. The size is set before the instance is made, because the converted values are already
// expected right after creation, before any draw.
TEST_F(PictureTest, ReferenceScreenUnitsBecomeBackBufferPixels) {
    GetZelta()->SetWidth(640);
    GetZelta()->SetHeight(512);
    zePicture* picture = MakePicture(L"P", 10);
    // The element count of 0 still gives an element to work with: element 0 is used below and one
    // draw comes out. The zero depth in both vectors turns into 1.
    zeIInstance* instance = picture->CreateInstance(L"I", {1280, 1024, 0}, {128, 64, 0}, {0, 0, 0}, 0);
    EXPECT_EQ(instance->GetPosition(), (Vec3{640, 512, 1}));
    EXPECT_EQ(*instance->GetScale(), (Vec3{64, 32, 1}));
    // Four different values, so that a swapped register component shows up. C and D arrive in the
    // opposite order: the register reads A, B, D, C.
    ElementOf(instance, 0)->SetParameterA(0.25f);
    ElementOf(instance, 0)->SetParameterB(-0.5f);
    ElementOf(instance, 0)->SetParameterC(0.0625f);
    ElementOf(instance, 0)->SetParameterD(3.0f);
    DrawGUI({instance});
    ASSERT_EQ(device->draws.size(), 1u);
    // The last component is the one derived from depth; a depth of 1 gives 0.
    EXPECT_EQ(DrawConstant(0, kRegBillboardOffsets), (Vec4{640, 512, 1, 0}));
    EXPECT_EQ(DrawConstant(0, kRegBillboardScales), (Vec4{64, 32, 1, 1}));
    // The cell: u offset, v offset, the fourth value, the cell size.
    EXPECT_EQ(DrawConstant(0, kRegBillboardTexValues), (Vec4{0.25f, -0.5f, 3.0f, 0.0625f}));
    // The screen geometry hands the programs the back buffer's size.
    EXPECT_EQ(DrawConstant(0, kRegScreenScale), (Vec4{1.0f / 640, 1.0f / 512, 2, -1}));
    // Drawn over the scene with the picture's own states.
    EXPECT_EQ(device->draws[0].cullMode, 2u);
}

TEST_F(PictureTest, TheFourthPositionComponentComesFromDepth) {
    // Each row fits the same rule: take the size of z without its sign, keep the remainder after
    // 36, halve it and drop the fraction. So 40 leaves 4 and gives 2, -3 gives 1, 35.9 gives 17
    // and 36 wraps round to 0.
    const struct {
        float z, fourth;
    } cases[] = {{5, 2}, {40, 2}, {-3, 1}, {1, 0}, {0, 0}, {35.9f, 17}, {36, 0}};
    for (const auto& c : cases) EXPECT_EQ(zePicture::FourthComponent(c.z), c.fourth) << c.z;
}

// The render event puts an instance in the queue of the eye that is current at that moment. A pass
// later draws and empties that queue. The left instance has one quad and the right one two, so the
// triangle counts 2 and 4 tell which eye was drawn.
TEST_F(PictureTest, EachEyeDrawsItsOwnQueueOnceAPass) {
    zePicture* picture = MakePicture(L"P", 10);
    zeIInstance* left = picture->CreateInstance(L"L", {0, 0, 0}, {10, 10, 0}, {0, 0, 0}, 1);
    zeIInstance* right = picture->CreateInstance(L"R", {0, 0, 0}, {10, 10, 0}, {0, 0, 0}, 2);
    // Events are dispatched through the concrete instance class, hence the casts.
    auto* leftHub = dynamic_cast<zeInstance*>(left);
    auto* rightHub = dynamic_cast<zeInstance*>(right);
    GetZelta()->SetStereoEye(1);
    // Rendered three times before a GUI pass (scene passes, frames without a menu): queued once.
    for (int i = 0; i < 3; ++i) leftHub->Dispatch(ZE_EVENT_RENDER);
    // The eye has to change before the dispatch, since it decides which queue receives the
    // instance.
    GetZelta()->SetStereoEye(2);
    rightHub->Dispatch(ZE_EVENT_RENDER);
    EXPECT_EQ(picture->GetQueue(1), (std::vector<zeIInstance*>{left}));
    EXPECT_EQ(picture->GetQueue(2), (std::vector<zeIInstance*>{right}));

    Pass();  // the second eye's pass
    EXPECT_EQ(Triangles(), (std::vector<std::uint32_t>{4}));
    EXPECT_TRUE(picture->GetQueue(2).empty());
    // The other eye's queue survives a pass that was not its own, and is drawn below when its turn
    // comes.
    EXPECT_EQ(picture->GetQueue(1).size(), 1u);

    device->ClearLog();
    GetZelta()->SetStereoEye(1);
    Pass();
    EXPECT_EQ(Triangles(), (std::vector<std::uint32_t>{2}));
    EXPECT_TRUE(picture->GetQueue(1).empty());

    // Under forced stereo the GUI pass runs once for each eye.
    GetZelta()->SetStereoEnabled(1);
    // Both queues are filled before the single pass. Eye 2 is current when it starts, yet eye 1's
    // draw comes first and both eyes are drawn.
    device->ClearLog();
    GetZelta()->SetStereoEye(1);
    leftHub->Dispatch(ZE_EVENT_RENDER);
    GetZelta()->SetStereoEye(2);
    rightHub->Dispatch(ZE_EVENT_RENDER);
    EXPECT_EQ(GUI::RenderGUIPass(), 1);
    EXPECT_EQ(Triangles(), (std::vector<std::uint32_t>{2, 4}));
}

// The queues hold plain pointers, so deleting an instance that waits in one must also take it out;
// otherwise the next pass would follow a pointer to a deleted object.
TEST_F(PictureTest, ADeletedInstanceLeavesTheQueues) {
    zePicture* picture = MakePicture(L"P", 10);
    zeIInstance* instance = picture->CreateInstance(L"I", {0, 0, 0}, {10, 10, 0}, {0, 0, 0}, 1);
    dynamic_cast<zeInstance*>(instance)->Dispatch(ZE_EVENT_RENDER);
    EXPECT_EQ(gui->GetStatistics()->pictureInstancesTotal, 1);
    EXPECT_EQ(picture->DeleteInstance(instance), 1);
    EXPECT_EQ(gui->GetStatistics()->pictureInstancesTotal, 0);
    EXPECT_TRUE(picture->GetQueue(1).empty());
    Pass();
    EXPECT_TRUE(device->draws.empty());
    sink.Clear();
    // An instance the picture never made. Deleting it still returns 1, so the return value does
    // not tell a caller that nothing was found; only the logged error does.
    zeInstance stranger(L"S", {1, 1, 1}, {0, 0, 0}, 1, {0, 0, 0});
    EXPECT_EQ(picture->DeleteInstance(&stranger), 1);
    EXPECT_EQ(Errors(), (std::vector<std::wstring>{L"Unable to find instance to delete"}));
}

// Animations own no picture of their own. They meet on one picture called "PictureAnimations", so
// an instance made through one of them is counted and found through the other as well.
TEST_F(PictureTest, PictureAnimationsShareOnePictureAndPassOnEachUpdateOnce) {
    // The shared picture's material has to exist before the first animation is created.
    ASSERT_NE(ScreenMaterial(L"PictureAnimations Material", L"white.dds"), nullptr);
    auto* first = dynamic_cast<GUI::zePictureAnimation*>(gui->CreatePictureAnimation(L"Spin", {L"a", L"b"}, 0, nullptr));
    auto* second = dynamic_cast<GUI::zePictureAnimation*>(gui->CreatePictureAnimation(L"Glow", {}, 0, nullptr));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetStrings(), (std::vector<std::wstring>{L"a", L"b"}));
    // Two animations, still one entry in the list of pictures.
    ASSERT_EQ(gui->GetList(GUI::zeGUIManager::kPictures).size(), 1u);
    EXPECT_EQ(first->GetPicture(), gui->FindPicture(L"PictureAnimations"));
    EXPECT_EQ(second->GetPicture(), first->GetPicture());
    zeIInstance* instance = first->CreateInstance(L"Star", {0, 0, 0}, {10, 10, 0}, {0, 0, 0}, 0);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(second->GetInstanceCount(), 1);
    EXPECT_EQ(second->FindInstance(L"Star"), instance);

    Probe probe(L"spin", &log);
    probe.Subscribe(first, ZE_EVENT_UPDATE | ZE_EVENT_HOUSEKEEPING, 1);
    // The probe also listens to housekeeping. Clearing the log after this dispatch leaves only
    // what the update below causes.
    first->Dispatch(ZE_EVENT_HOUSEKEEPING);
    log.clear();
    // The update is sent to the instance, not to the animation, and has to arrive at the
    // animation's subscriber exactly once although two animations share the picture.
    dynamic_cast<zeInstance*>(instance)->Dispatch(ZE_EVENT_UPDATE);
    EXPECT_EQ(log, (std::vector<std::wstring>{L"spin:1"}));

    // The picture and its instances outlive the animation.
    EXPECT_EQ(gui->DestroyPictureAnimation(first, 0), 1);
    EXPECT_EQ(second->GetInstanceCount(), 1);
    EXPECT_NE(gui->FindPicture(L"PictureAnimations"), nullptr);
}

// Records the current camera's far plane whenever the picture draws.
struct FarPlaneProbe : zeProcess {
    // One entry for each render event received, so its length also tells how often the picture
    // drew.
    std::vector<float> seen;
    int OnRender(std::uint32_t) {
        seen.push_back(Camera::zeCameraManager::GetInstance()->GetCurrentCamera()->GetFarPlane());
        return 1;
    }
};

// The camera's own far plane is 100. A draw distance of 500 is beyond it, so the plane moves out
// to 500 during the draw and returns to 100 afterwards; instances farther away than the draw
// distance are left out.
TEST_F(PictureTest, ADrawDistanceWidensTheFarPlaneWhileDrawingAndDropsFarInstances) {
    auto* cameras = Camera::zeCameraManager::GetInstance();
    zeICamera* camera = cameras->CreateCamera(L"C", {0, 0, 0}, {0, 0, 0}, 1.0f, 100.0f, 1.0f, 1.0f, 0, nullptr);
    cameras->SetCurrentCamera(camera);
    zePicture* picture = MakePicture(L"P", 10);
    FarPlaneProbe probe;
    picture->RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&FarPlaneProbe::OnRender>(&probe), &probe, 0, -1.0f,
                           0.0f, -1, true);
    zeIInstance* near = picture->CreateInstance(L"N", {0, 0, 0}, {10, 10, 0}, {0, 0, 0}, 1);
    // About 1639 units from the camera at the origin, well past the distance of 500 set below.
    zeIInstance* far = picture->CreateInstance(L"F", {1280, 1024, 0}, {10, 10, 0}, {0, 0, 0}, 1);
    EXPECT_EQ(picture->SetDrawDistance(500.0f), 1);
    DrawGUI({near, far});
    EXPECT_EQ(probe.seen, (std::vector<float>{500.0f}));
    EXPECT_EQ(camera->GetFarPlane(), 100.0f);
    // (0, 0, 1) is within 500 of the camera; (1280, 1024, 1) is not.
    EXPECT_EQ(Triangles(), (std::vector<std::uint32_t>{2}));

    // A distance inside the far plane leaves it alone.
    picture->SetDrawDistance(50.0f);
    DrawGUI({near});
    // Had the second draw not reached the probe, the last entry would still be the 500 of the
    // first.
    EXPECT_EQ(probe.seen.back(), 100.0f);
}

// Batches do not run across instances. 12 quads take two draws (10 + 2) and the single quad of the
// other instance a third, though 13 quads together would fit in two. The triangles are 2 * 13 =
// 26.
TEST_F(PictureTest, TheCountersFollowPicturesInstancesAndDraws) {
    zePicture* picture = MakePicture(L"P", 10);
    zeIInstance* a = picture->CreateInstance(L"A", {0, 0, 0}, {10, 10, 0}, {0, 0, 0}, 12);
    zeIInstance* b = picture->CreateInstance(L"B", {0, 0, 0}, {10, 10, 0}, {0, 0, 0}, 1);
    const auto* stats = gui->GetStatistics();
    // The totals below read 1 and 2 although everything was created before this reset, while the
    // rendered counts cover only the draw that follows.
    gui->GetStatistics()->Reset();
    DrawGUI({a, b});
    EXPECT_EQ(stats->picturesTotal, 1);
    EXPECT_EQ(stats->pictureInstancesTotal, 2);
    EXPECT_EQ(stats->picturesRendered, 1);
    EXPECT_EQ(stats->pictureInstancesRendered, 2);
    EXPECT_EQ(stats->pictureRenderCalls, 3);
    EXPECT_EQ(stats->pictureTrianglesRendered, 26);
    // Destroying the picture also takes its two instances off the total, so neither `a` nor `b` is
    // used after this.
    EXPECT_EQ(gui->DestroyPicture(picture, 0), 1);
    EXPECT_EQ(stats->picturesTotal, 0);
    EXPECT_EQ(stats->pictureInstancesTotal, 0);
}

// A missing material does not make the creation fail. The picture exists without mesh groups and
// still accepts instances, but nothing of it reaches the device.
TEST_F(PictureTest, WithoutItsMaterialAPictureDrawsNothing) {
    auto* picture = dynamic_cast<zePicture*>(gui->CreatePicture(L"Lost", L"No Such Material", 0, nullptr));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetMeshGroupCount(), 0);
    zeIInstance* instance = picture->CreateInstance(L"I", {0, 0, 0}, {10, 10, 0}, {0, 0, 0}, 1);
    DrawGUI({instance});
    EXPECT_TRUE(device->draws.empty());
}

// The screen-space programs on a 640 x 512 target.
class PictureRenderTest : public WidgetGLTest {
protected:
    // Makes a material, a picture and one instance for a texture. Position and size are in
    // reference units, and the position is the rectangle's top left corner. Returns null when the
    // picture could not be made, so callers check it or rely on it working.
    zeIInstance* Place(const std::wstring& texture, const Vec3& position, const Vec3& size) {
        // The number keeps the names apart when a test places several pictures.
        const std::wstring name = L"Pic" + std::to_wstring(count++);
        EXPECT_NE(ScreenMaterial(name + L" Material", texture), nullptr);
        GUI::zeIPicture* picture = gui->CreatePicture(name, name + L" Material", 0, nullptr);
        return picture ? picture->CreateInstance(name + L" I", position, size, {0, 0, 0}, 0) : nullptr;
    }
    int count = 0;
};

TEST_F(PictureRenderTest, APictureCoversItsRectangleFromTheTopLeftAndNothingElse) {
    Write("Textures/white.dds", MakePatternDds(4, 4, [](auto, auto) { return 0xFFFFFFFFu; }));
    // Halved for the target, this is a corner at (64, 64) and a size of 128 x 64: columns 64 to
    // 191 and rows 64 to 127.
    zeIInstance* instance = Place(L"white.dds", {128, 128, 0}, {256, 128, 0});
    ASSERT_NE(instance, nullptr);
    const auto pixels = Render({instance}, "PictureRectangle.png");
    // Pairs of pixels on either side of the edges, so a shift by a single pixel is caught: column
    // 191 is the last one covered and 192 the first outside.
    const struct {
        std::uint32_t x, y;
        bool inside;
    } probes[] = {{64, 64, true},   {191, 64, true},  {64, 127, true}, {191, 127, true}, {128, 96, true},
                  {63, 64, false},  {192, 64, false}, {64, 63, false}, {64, 128, false}, {191, 128, false},
                  {320, 256, false}, {0, 0, false}};
    for (const auto& p : probes)
        EXPECT_EQ(At(pixels, p.x, p.y), p.inside ? 0xFFFFFFFFu : kBackground) << p.x << ", " << p.y;
    // The probes see only chosen points; the count finds stray or missing pixels anywhere else.
    int covered = 0;
    for (std::uint32_t pixel : pixels) covered += pixel != kBackground;
    EXPECT_EQ(covered, 128 * 64);
}

TEST_F(PictureRenderTest, TheTextureIsUprightAndTintedByItsColour) {
    Write("Textures/redblue.dds",
          MakePatternDds(4, 4, [](auto, std::uint32_t y) { return y < 2 ? 0xFFFF0000u : 0xFF0000FFu; }));
    zeIInstance* upright = Place(L"redblue.dds", {128, 128, 0}, {256, 256, 0});
    const auto pixels = Render({upright}, "PictureUpright.png");
    // The picture covers rows 64 to 191, 32 pixels for each of the four texel rows. Rows 80 and
    // 175 lie near the middle of the first and last texel rows, away from the border between the
    // colours at 128.
    EXPECT_EQ(At(pixels, 128, 80), 0xFFFF0000u);   // the top: red
    EXPECT_EQ(At(pixels, 128, 175), 0xFF0000FFu);  // the bottom: blue

    // The texels are white despite the file's name, so the colour read back is the tint alone.
    Write("Textures/grey.dds", MakePatternDds(4, 4, [](auto, auto) { return 0xFFFFFFFFu; }));
    zeIInstance* tinted = Place(L"grey.dds", {640, 128, 0}, {256, 256, 0});
    zeITexture* texture = GetMaterialManager()->FindTexture(L"Textures\\grey.dds");
    ASSERT_NE(texture, nullptr);
    texture->SetColour(0.5f, 0.5f, 0.5f, 1.0f);
    const auto tint = Render({tinted}, "PictureTinted.png");
    // The middle of a rectangle covering columns 320 to 447 and rows 64 to 191. Half of 255 is
    // 127.5, so either rounding is accepted.
    const std::uint32_t half = At(tint, 384, 128);
    for (int channel : {Red(half), Green(half), Blue(half)}) EXPECT_NEAR(channel, 128, 1);
}

TEST_F(PictureRenderTest, AnAtlasCellIsPickedByItsColumnAndRowFromTheTop) {
    // 16 x 16 cells of 4 x 4 texels: red counts columns, green rows.
    Write("Textures/atlas.dds", MakePatternDds(64, 64, [](std::uint32_t x, std::uint32_t y) {
              // The 8 puts each value in the middle of its step of 16: column 1 gives red 24 and
              // row 4 gives green 72.
              return 0xFF000000u | ((x / 4 * 16 + 8) << 16) | ((y / 4 * 16 + 8) << 8) | 0x80u;
          }));
    zeIInstance* glyph = Place(L"atlas.dds", {256, 256, 0}, {256, 256, 0});
    zeIElement* element = ElementOf(glyph, 0);
    // Code 65 through a picture: column 1, row 4.
    element->SetParameterA(1 * 0.0625f - 0.002f);
    // 65 is 4 * 16 + 1, and a cell is 1/16 of the texture, 0.0625. The row offset is passed
    // negated. The 0.002 taken off the column offset is about an eighth of a texel, too little to
    // leave the cell at its centre.
    element->SetParameterB(-(4 * 0.0625f));
    element->SetParameterC(0.0625f);
    const auto pixels = Render({glyph}, "PictureAtlasCell.png");
    // The glyph covers 128 to 255 on both axes, so this pixel shows the middle of the cell, two
    // texels from its neighbours.
    const std::uint32_t centre = At(pixels, 192, 192);
    EXPECT_EQ(Red(centre), 1 * 16 + 8);
    EXPECT_EQ(Green(centre), 4 * 16 + 8);
}

}  // namespace
}  // namespace Zelta::testing
