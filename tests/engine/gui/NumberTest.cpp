// Numbers: the characters a value is laid out in, right to left, their atlas cells and places,
// the rebuild when the count changes, bad values, and the two ways of drawing (picture or mesh).
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <cmath>
#include <functional>
#include <limits>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Element.h"
#include "engine/core/Group.h"
#include "engine/gui/Number.h"
#include "engine/gui/Picture.h"
#include "tests/engine/gui/WidgetFixture.h"

namespace Zelta::testing {
namespace {

using GUI::zeNumber;

// Supplies a digit texture and a screen material, which the numbers below refer to by name. The
// tests read the offsets stored in the elements and not pixels, so the texture's content does not
// matter here.
class NumberTest : public WidgetRecordingTest {
protected:
    void SetUp() override {
        WidgetRecordingTest::SetUp();
        Write("Textures/digits.dds", MakeDds(4, 4));
        ASSERT_NE(ScreenMaterial(L"Digits Material", L"digits.dds"), nullptr);
    }
    // The number keeps the address and reads the variable at each update, so the variable has to
    // outlive it. A picture argument of 1 draws through a picture, 0 through a mesh.
    zeNumber* IntNumber(const std::wstring& name, std::int32_t* value, std::int32_t picture = 1) {
        return dynamic_cast<zeNumber*>(gui->CreateNumber(name, L"Digits Material", value, picture, 0, nullptr));
    }
    zeNumber* FloatNumber(const std::wstring& name, float* value) {
        return dynamic_cast<zeNumber*>(gui->CreateNumberFloat(name, L"Digits Material", value, 1, 0, nullptr));
    }
    // One update of the instance (its own hub), as the menu's update gives it.
    static void Update(zeIInstance* instance) { dynamic_cast<zeInstance*>(instance)->Dispatch(ZE_EVENT_UPDATE); }
    // Turns the offsets stored in each element back into a cell number, column + 4 x row, with the
    // rightmost character first. A minus has offsets 0 and -0.75, giving 0 + 4 x 3 = 12. The sign
    // change on the row suits numbers drawn through a picture; through a mesh the row offset is
    // positive.
    static std::vector<int> ShownCells(zeIInstance* instance) {
        std::vector<int> cells;
        zeIGroup* group = instance->GetGroup(0);
        for (int e = 0; e < group->GetElementCount(); ++e) {
            zeIElement* element = group->GetElement(e);
            EXPECT_EQ(element->GetParameterC(), 0.25f);
            cells.push_back(static_cast<int>(std::lround(element->GetParameterA() / 0.25f)) +
                            4 * static_cast<int>(std::lround(-element->GetParameterB() / 0.25f)));
        }
        return cells;
    }
};

TEST_F(NumberTest, IntegersShowTheirDigitsRightToLeftAndAMinusLast) {
    // Cells 0 to 9 are the digits and 12 is the minus, so -45 gives 5, 4, 12. INT_MIN is listed
    // because its magnitude, 2147483648, does not fit in a 32-bit int, yet all ten digits must
    // come out right.
    const struct {
        std::int32_t value;
        std::vector<int> cells;
    } cases[] = {
        {0, {0}},
        {1234, {4, 3, 2, 1}},
        {-45, {5, 4, 12}},
        {INT_MAX, {7, 4, 6, 3, 8, 4, 7, 4, 1, 2}},
        {INT_MIN, {8, 4, 6, 3, 8, 4, 7, 4, 1, 2, 12}},
    };
    std::int32_t value = 0;
    zeNumber* number = IntNumber(L"Score", &value);
    ASSERT_NE(number, nullptr);
    // Ten reference units wide on a 1280-wide screen: sx = 10.
    zeIInstance* instance = number->CreateInstance(L"Score Instance", {100, 100, 0}, {10, 10, 0}, {0, 0, 0}, 0);
    ASSERT_NE(instance, nullptr);
    for (const auto& c : cases) {
        value = c.value;
        Update(instance);
        EXPECT_EQ(ShownCells(instance), c.cells) << c.value;
        // The variable is only read.
        EXPECT_EQ(value, c.value);
        // Element 0 is the rightmost, 0.8 x sx x n from the instance, each next 0.8 x sx left.
        const auto n = static_cast<float>(c.cells.size());
        zeIGroup* group = instance->GetGroup(0);
        // For 1234 there are four characters, so element 0 lies 32 to the right of the instance
        // and the last one 8. GetPosition adds the instance's own 100, giving 132 for element 0.
        EXPECT_FLOAT_EQ(group->GetElement(0)->GetElementPosition().x, 0.8f * 10.0f * n);
        EXPECT_FLOAT_EQ(group->GetElement(group->GetElementCount() - 1)->GetElementPosition().x, 0.8f * 10.0f);
        EXPECT_FLOAT_EQ(group->GetElement(0)->GetPosition().x, 100.0f + 0.8f * 10.0f * n);
    }
}

TEST_F(NumberTest, FloatsShowOneDecimalAPointAndTheirSign) {
    // Cell 15 is the point. The decimal is cut off and not rounded, so 3.75 shows as 3.7. Values
    // beyond the int range are held at 2147483647 with a decimal of 0, for negative ones as well,
    // and not-a-number shows as 0.0.
    const struct {
        float value;
        std::vector<int> cells;
    } cases[] = {
        {3.75f, {7, 15, 3}},
        {0.5f, {5, 15, 0}},
        {-2.5f, {5, 15, 2, 12}},
        {1e20f, {0, 15, 7, 4, 6, 3, 8, 4, 7, 4, 1, 2}},
        {-1e20f, {0, 15, 7, 4, 6, 3, 8, 4, 7, 4, 1, 2, 12}},
        {std::numeric_limits<float>::quiet_NaN(), {0, 15, 0}},
    };
    float value = 0;
    zeNumber* number = FloatNumber(L"Speed", &value);
    zeIInstance* instance = number->CreateInstance(L"I", {0, 0, 0}, {10, 10, 0}, {0, 0, 0}, 0);
    for (const auto& c : cases) {
        value = c.value;
        Update(instance);
        EXPECT_EQ(ShownCells(instance), c.cells) << c.value;
    }
}

TEST_F(NumberTest, AChangeOfLengthRebuildsTheElementsAtTheNextUpdate) {
    std::int32_t value = 9;
    zeNumber* number = IntNumber(L"Laps", &value);
    zeIInstance* instance = number->CreateInstance(L"I", {0, 0, 0}, {10, 10, 0}, {0, 0, 0}, 0);
    Update(instance);
    EXPECT_EQ(instance->GetGroup(0)->GetElementCount(), 1);
    // Writing the variable has no effect on the elements by itself; the second one appears when
    // the next update compares the lengths.
    value = 10;
    EXPECT_EQ(instance->GetGroup(0)->GetElementCount(), 1);
    Update(instance);
    EXPECT_EQ(ShownCells(instance), (std::vector<int>{0, 1}));
    // A rebuilt element's name is put together from the instance's name, the group index and the
    // element index.
    EXPECT_EQ(instance->GetGroup(0)->GetElement(1)->GetName(), L"I Group 0 Element 1");
    // Each update is passed on once to the number's own hub.
    Probe probe(L"p", &log);
    probe.Subscribe(number, ZE_EVENT_UPDATE, 2);
    number->Dispatch(ZE_EVENT_HOUSEKEEPING);
    // The event is sent to the instance while the probe listens on the number, so a single log
    // entry shows that the update was passed on, and only once.
    Update(instance);
    EXPECT_EQ(log, (std::vector<std::wstring>{L"p:2"}));
}

// An update that finds the value, spacing, scale and place as the last layout left them lays
// nothing out: a mark put on an element stays until one of them changes.
TEST_F(NumberTest, OnlyAChangeLaysTheInstanceOutAgain) {
    std::int32_t value = 12;
    zeNumber* number = IntNumber(L"Still", &value);
    zeIInstance* instance = number->CreateInstance(L"I", {0, 0, 0}, {10, 10, 0}, {0, 0, 0}, 0);
    Update(instance);
    // The cases run in order on the same instance, each starting from the state the previous one
    // left. The same-value case therefore relies on the 12 from the start, and the value case then
    // moves to 21.
    const struct {
        const char* what;
        std::function<void()> change;
        bool laidOut;
    } cases[] = {
        {"nothing", [] {}, false},
        {"the same value written again", [&] { value = 12; }, false},
        {"the value", [&] { value = 21; }, true},
        {"the spacing", [&] { number->SetSpacing(1.0f); }, true},
        {"the scale", [&] { instance->SetScale(20, 20, 0); }, true},
        {"the place", [&] { instance->SetPosition(5, 0, 0); }, true},
    };
    for (const auto& c : cases) {
        zeIElement* first = instance->GetGroup(0)->GetElement(0);
        // A layout writes multiples of 0.25 here, so 0.9 can only still be there if no layout took
        // place. After the change to 21, for example, element 0 shows a 1 and holds 0.25. Moving
        // or scaling the instance rewrites the cell offsets too.
        first->SetParameterA(0.9f);
        c.change();
        Update(instance);
        EXPECT_EQ(instance->GetGroup(0)->GetElement(0)->GetParameterA() != 0.9f, c.laidOut) << c.what;
    }
}

TEST_F(NumberTest, TheSourceIsReadAndWrittenAsAFloat) {
    std::int32_t count = 7;
    float level = 0.25f;
    zeNumber* integer = IntNumber(L"Count", &count);
    zeNumber* real = FloatNumber(L"Level", &level);
    EXPECT_EQ(integer->GetSourceValue(), 7.0f);
    EXPECT_EQ(real->GetSourceValue(), 0.25f);
    // Floats are cut towards zero, so -3.9 becomes -3. Converting an out-of-range float or a
    // not-a-number to an int is undefined in C++, so the expected results are the nearest int
    // limit and 0.
    const struct {
        float in;
        std::int32_t out;
    } cases[] = {{-3.9f, -3}, {12.7f, 12}, {1e12f, INT_MAX}, {-1e12f, INT_MIN},
                 {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& c : cases) {
        // The call returns 1 even when the value had to be limited.
        EXPECT_EQ(integer->SetSourceValue(c.in), 1);
        EXPECT_EQ(count, c.out) << c.in;
    }
    real->SetSourceValue(2.5f);
    EXPECT_EQ(level, 2.5f);
}

TEST_F(NumberTest, ThroughAPictureRowsCountDownTheAtlasThroughAMeshUp) {
    // The model is a C string, and its length is taken with strlen so that the terminating zero
    // stays out of the file.
    Write("Models/number.x", std::vector<std::uint8_t>(kQuadModel, kQuadModel + std::strlen(kQuadModel)));
    ASSERT_NE(GetMaterialManager()->CreateMaterialTextures(L"Digits3D Material", {L"Textures\\digits.dds"},
                                                           L"Unlit Vertex Shader", L"Unlit Pixel Shader", 0, 0, 0,
                                                           nullptr),
              nullptr);
    std::int32_t value = 4;
    zeNumber* flat = IntNumber(L"Flat", &value, 1);
    auto* scene = dynamic_cast<zeNumber*>(gui->CreateNumber(L"Scene", L"Digits3D Material", &value, 0, 0, nullptr));
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->GetInner(), nullptr);
    // Drawing through a picture registers one under the number's own name, and that picture is the
    // number's inner object. The number drawn through a mesh has an inner object as well but no
    // picture of that name.
    EXPECT_EQ(gui->FindPicture(L"Flat"), dynamic_cast<GUI::zeIPicture*>(flat->GetInner()));
    EXPECT_EQ(gui->FindPicture(L"Scene"), nullptr);
    for (zeNumber* number : {flat, scene}) {
        zeIInstance* instance = number->CreateInstance(L"I", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 0);
        ASSERT_NE(instance, nullptr);
        Update(instance);
        ASSERT_EQ(instance->GetGroup(0)->GetElementCount(), 1);
        zeIElement* digit = instance->GetGroup(0)->GetElement(0);
        EXPECT_EQ(digit->GetParameterA(), 0.0f);
        // A 4 lies in column 0 of row 1, so the column offset is 0 and the row offset one cell of
        // 0.25, differing between the two ways only in its sign.
        EXPECT_EQ(digit->GetParameterB(), number == flat ? -0.25f : 0.25f);
        // Both numbers have an instance called I, and each counts and finds only its own.
        EXPECT_EQ(number->GetInstanceCount(), 1);
        EXPECT_EQ(number->FindInstance(L"I"), instance);
    }
}

TEST_F(NumberTest, InstancesOutliveTheirNumberQuietly) {
    std::int32_t value = 12;
    zeNumber* number = IntNumber(L"Gone", &value);
    zeIInstance* instance = number->CreateInstance(L"I", {0, 0, 0}, {10, 10, 0}, {0, 0, 0}, 0);
    Update(instance);
    EXPECT_EQ(gui->DestroyNumber(number, 0), 1);
    // The instance belongs to the picture, which stays; its update no longer reaches the number.
    ASSERT_NE(gui->FindPicture(L"Gone"), nullptr);
    value = 345;
    Update(instance);
    // Had the update still reached the number, 345 would have made three elements. The two left
    // from 12 show that the instance stays as it was last laid out.
    EXPECT_EQ(instance->GetGroup(0)->GetElementCount(), 2);
}

// A number in the scene drawn with "Unlit ...": the element drawn alone shows its own atlas cell,
// counted from the top of the texture.
class NumberRenderTest : public WidgetGLTest {};

TEST_F(NumberRenderTest, ASceneDigitShowsItsOwnAtlasCell) {
    Write("Models/number.x", std::vector<std::uint8_t>(kQuadModel, kQuadModel + std::strlen(kQuadModel)));
    // 4 x 4 cells of 16 texels; red counts columns, green rows.
    Write("Textures/digits.dds", MakePatternDds(64, 64, [](std::uint32_t x, std::uint32_t y) {
              // Each cell gets one flat colour, its index x 64 + 32 in red and green. Column 2 of
              // row 1 is thus red 160 and green 96, and a pixel read back names its cell.
              return 0xFF000000u | ((x / 16 * 64 + 32) << 16) | ((y / 16 * 64 + 32) << 8);
          }));
    ASSERT_NE(GetMaterialManager()->CreateMaterialTextures(L"Digits3D Material", {L"Textures\\digits.dds"},
                                                           L"Unlit Vertex Shader", L"Unlit Pixel Shader", 0, 0, 0,
                                                           nullptr),
              nullptr);
    auto* cameras = Camera::zeCameraManager::GetInstance();
    zeICamera* eye = cameras->CreateCamera(L"Eye", {0, 0, 0}, {0, 0, 0}, 1.0f, 100.0f, 1.0f, 1.25f, 0, nullptr);
    // Places the camera at the origin looking along positive z, where the instance waits 10 units
    // ahead.
    eye->SetPosition(0, 0, 0);
    eye->SetDirection(0, 0, 1);
    eye->SetUp(0, 1, 0);
    cameras->SetCurrentCamera(eye);
    std::int32_t value = 6;
    auto* number = dynamic_cast<zeNumber*>(gui->CreateNumber(L"Scene", L"Digits3D Material", &value, 0, 0, nullptr));
    ASSERT_NE(number, nullptr);
    zeIInstance* instance = number->CreateInstance(L"I", {0, 0, 10}, {1, 1, 1}, {0, 0, 0}, 0);
    ASSERT_NE(instance, nullptr);
    // The digit gets its atlas cell and its place in this update, so it has to come before the
    // bounding box and the drawing.
    dynamic_cast<zeInstance*>(instance)->Dispatch(ZE_EVENT_UPDATE);
    instance->UpdateBoundingBox();

    device->Clear(0, nullptr, sys::gfx::D3DCLEAR_TARGET | sys::gfx::D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0);
    // The render event goes to the instance first; the mesh manager's Render then runs between
    // BeginScene and EndScene, where drawing calls belong.
    dynamic_cast<zeInstance*>(instance)->Dispatch(ZE_EVENT_RENDER);
    device->BeginScene();
    GetMeshManager()->Render(L"");
    device->EndScene();
    Save("NumberSceneDigit.png");
    const auto pixels = sys::gfx::testing::ReadBackBufferPixels(device);
    // The digit's quad is centred 0.8 right of the instance, 10 ahead: pixel (357, 256).
    const std::uint32_t digit = At(pixels, 357, 256);
    EXPECT_EQ(Red(digit), 2 * 64 + 32);   // 6: column 2
    // This tells the two row directions apart: counted from the bottom of the texture, the same
    // cell would read 2 x 64 + 32.
    EXPECT_EQ(Green(digit), 1 * 64 + 32); // row 1
    // A pixel well away from the quad keeps the clear colour, so nothing was drawn over the whole
    // screen.
    EXPECT_EQ(At(pixels, 100, 100), kBackground);
}

}  // namespace
}  // namespace Zelta::testing
