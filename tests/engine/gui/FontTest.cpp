// Fonts: wrapping, the scroll window, line and pen positions, centring, atlas cells, the width
// table and its bad files (recording device); "HELLO" drawn from a glyph atlas (GL).
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/Element.h"
#include "engine/core/Group.h"
#include "engine/gui/Font.h"
#include "tests/engine/gui/WidgetFixture.h"

namespace Zelta::testing {
namespace {

using GUI::zeFont;

std::vector<std::uint8_t> Widths(std::size_t size, std::uint8_t width) { return std::vector<std::uint8_t>(size, width); }

// Each test starts with a font texture, its material and a table of 256 widths of 26, which
// advances the pen by one x scale.
class FontTest : public WidgetRecordingTest {
protected:
    void SetUp() override {
        WidgetRecordingTest::SetUp();
        Write("Textures/font.dds", MakeDds(4, 4));
        ASSERT_NE(ScreenMaterial(L"Font Material", L"font.dds"), nullptr);
        Write("Fonts/Font.dat", Widths(256, 26));
        sink.Clear();
    }
    // Takes centre before picture, the reverse of CreateFont. Picture 1 makes a flat font on the
    // screen, 0 one in the scene. A name in use gives the existing font, so tests that make
    // several number their names.
    zeFont* MakeFont(const std::wstring& name, const std::wstring& text, std::int32_t perLine, std::int32_t lines,
                     std::int32_t centre = 0, std::int32_t picture = 1, const std::wstring& data = L"Fonts\\Font.dat") {
        return dynamic_cast<zeFont*>(
            gui->CreateFont(name, text, L"Font Material", data, picture, centre, perLine, lines, 0, nullptr));
    }
    // Reference size 1280 x 1024 on a 1280 x 1024 screen: sx and sy as given.
    static zeIInstance* Place(zeFont* font, float sx, float sy) {
        return font->CreateInstance(L"I", {0, 0, 0}, {sx, sy, 0}, {0, 0, 0}, 0);
    }
    // Pen positions of group 0 in element order, one per character shown; a line break adds none.
    static std::vector<Vec3> Pens(zeIInstance* instance) {
        std::vector<Vec3> pens;
        zeIGroup* group = instance->GetGroup(0);
        for (int e = 0; e < group->GetElementCount(); ++e) pens.push_back(group->GetElement(e)->GetElementPosition());
        return pens;
    }
};

TEST_F(FontTest, LinesBreakAtTheirLastSpaceOrLoseTheCharacterAtTheDefaultBreak) {
    // In the first case the space after defgh becomes the break. Without a space a character is
    // replaced: at 5 per line, ABCDEFGHIJ loses its E. The third case loses F and counts 2 breaks,
    // the text's own included. A limit of 0 or below wraps nothing.
    const struct {
        std::int32_t perLine;
        std::wstring text, wrapped;
        std::int32_t breaks;
    } cases[] = {
        {10, L"abc defgh ijklm nop", L"abc defgh\nijklm nop", 1},
        {5, L"ABCDEFGHIJ", L"ABCD\nFGHIJ", 1},
        {5, L"AB\nCDEFGHIJ", L"AB\nCDE\nGHIJ", 2},
        {20, L"short", L"short", 0},
        {4, L"ab cd ef gh", L"ab\ncd\nef\ngh", 3},
        {0, L"abc", L"abc", 0},
        {-3, L"abc", L"abc", 0},
    };
    int n = 0;
    for (const auto& c : cases) {
        zeFont* font = MakeFont(L"F" + std::to_wstring(n++), c.text, c.perLine, 3);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->Wrapped(), c.wrapped) << c.perLine;
        // WrapText returns the number of breaks in the result. GetText still gives the text as it
        // was passed in, so the wrapped form is kept apart from it.
        EXPECT_EQ(font->WrapText(), c.breaks) << c.perLine;
        EXPECT_EQ(font->GetText(), c.text);
    }
    // Only the first 2048 characters are wrapped.
    zeFont* font = MakeFont(L"Long", std::wstring(3000, L'x'), 4000, 1);
    // At 4000 per line no break is due, so the size shows the cut alone.
    EXPECT_EQ(font->Wrapped().size(), 2048u);
}

TEST_F(FontTest, TheScrollStaysWithinTheText) {
    zeFont* font = MakeFont(L"F", L"one\ntwo\nthree\nfour", 40, 1);
    // For four lines in a window of one the scroll ends at 2, and 2.5 is cut to it as well; below
    // 0 it becomes 0. SetScroll returns 1 even when it limits the value.
    const struct {
        float in, out;
    } cases[] = {{5, 2}, {-3, 0}, {1, 1}, {2.5f, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(font->SetScroll(c.in), 1);
        EXPECT_EQ(font->GetScroll(), c.out) << c.in;
    }
    // An empty text lays nothing out until it gets one.
    zeFont* empty = MakeFont(L"E", L"", 40, 1);
    EXPECT_EQ(empty->GetScroll(), -1.0f);
    zeIInstance* instance = Place(empty, 10, 20);
    EXPECT_EQ(instance->GetGroup(0)->GetElementCount(), 0);  // not even the picture's own quad
    // The instance was placed while the text was empty, so SetText has to lay out existing
    // instances again, here with two elements.
    empty->SetText(L"ab");
    EXPECT_EQ(empty->GetScroll(), 0.0f);
    EXPECT_EQ(instance->GetGroup(0)->GetElementCount(), 2);
}

TEST_F(FontTest, TheWindowShowsItsLinesDownTheScreenOrUpTheScene) {
    Write("Models/Plane.x", std::vector<std::uint8_t>(kQuadModel, kQuadModel + std::strlen(kQuadModel)));
    ASSERT_NE(GetMaterialManager()->CreateMaterialTextures(L"Text3D Material", {L"Textures\\font.dds"},
                                                           L"Unlit Vertex Shader", L"Unlit Pixel Shader", 0, 0, 0,
                                                           nullptr),
              nullptr);
    zeFont* flat = MakeFont(L"Flat", L"ab\ncd\nef", 40, 2);
    auto* scene = dynamic_cast<zeFont*>(gui->CreateFont(L"Scene", L"ab\ncd\nef", L"Text3D Material",
                                                         L"Fonts\\Font.dat", 0, 0, 40, 2, 0, nullptr));
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->GetInner(), nullptr);
    zeIInstance* down = Place(flat, 10, 20);
    zeIInstance* up = scene->CreateInstance(L"I", {0, 0, 0}, {10, 20, 1}, {0, 0, 0}, 0);
    // Width 26 advances one x scale.
    EXPECT_EQ(Pens(down), (std::vector<Vec3>{{0, 0, 0}, {10, 0, 0}, {0, 20, 0}, {10, 20, 0}}));
    // In the scene y grows upwards, so the second line is at -20 where the screen has 20. Two
    // lines of two characters make four pens; the third line is outside the window.
    EXPECT_EQ(Pens(up), (std::vector<Vec3>{{0, 0, 0}, {10, 0, 0}, {0, -20, 0}, {10, -20, 0}}));
    EXPECT_EQ(flat->GetLastLine(), 2);
    // Scrolled by one, the second line comes to the top.
    flat->SetScroll(1);
    EXPECT_EQ(Pens(down), (std::vector<Vec3>{{0, 0, 0}, {10, 0, 0}, {0, 20, 0}, {10, 20, 0}}));
    zeFont* one = MakeFont(L"One", L"ab\ncd\nef", 40, 1);
    zeIInstance* window = Place(one, 10, 20);
    // The instance is already placed, so scrolling must lay it out again. Pens count from the top
    // of the window: the second line now starts at 0 and not at 20.
    one->SetScroll(1);
    EXPECT_EQ(Pens(window), (std::vector<Vec3>{{0, 0, 0}, {10, 0, 0}}));
    // The pens are the glyphs' places on screen: the instance's scale is not applied again.
    EXPECT_EQ(window->GetGroup(0)->GetElement(1)->GetPosition().x, 10.0f);
}

TEST_F(FontTest, CodesPickTheirAtlasCellAndCentredLinesStartLeftOfZero) {
    // 0x263A is far above 255, the last code in the width table. The final argument turns centring
    // on.
    zeFont* font = MakeFont(L"F", std::wstring(L"A") + wchar_t(0x263A), 40, 1, 1);
    zeIInstance* instance = Place(font, 1, 1);
    zeIElement* a = instance->GetGroup(0)->GetElement(0);
    // The atlas has 16 columns and 16 rows of 0.0625 each. A is 65: column 1, row 4. That gives
    // 0.0625 - 0.002 = 0.0605 across and -4 x 0.0625 = -0.25 down.
    EXPECT_FLOAT_EQ(a->GetParameterA(), 0.0605f);
    EXPECT_EQ(a->GetParameterB(), -0.25f);
    EXPECT_EQ(a->GetParameterC(), 0.0625f);
    // Beyond the tables: drawn as '?' (63: column 15, row 3).
    zeIElement* smile = instance->GetGroup(0)->GetElement(1);
    EXPECT_FLOAT_EQ(smile->GetParameterA(), 15 * 0.0625f - 0.002f);
    EXPECT_EQ(smile->GetParameterB(), -3 * 0.0625f);
    // Two characters of width 26: -0.5 x (1 - 1 + 1) - 20.8.
    EXPECT_FLOAT_EQ(a->GetElementPosition().x, -0.5f - 20.8f);

    // A lone character starts at -20.8; the second one above moved the start left by half an
    // advance, 0.5.
    zeFont* single = MakeFont(L"S", L"A", 40, 1, 1);
    EXPECT_FLOAT_EQ(Place(single, 1, 1)->GetGroup(0)->GetElement(0)->GetElementPosition().x, -20.8f);
}

TEST_F(FontTest, ABadWidthTableIsReportedAndTheFontStillWorks) {
    Write("Fonts/Short.dat", Widths(10, 52));
    Write("Fonts/Long.dat", Widths(300, 13));
    Write("Fonts/Empty.dat", {});
    // Short.dat gives its 10 bytes and zeros after them, so the last width is 0. Long.dat is
    // reported although its first 256 bytes are used. An empty file and a missing one both leave
    // zeros.
    const struct {
        const wchar_t* file;
        bool reported;
        std::int8_t first, last;
    } cases[] = {
        {L"Fonts\\Font.dat", false, 26, 26},  {L"Fonts\\Short.dat", true, 52, 0}, {L"Fonts\\Long.dat", true, 13, 13},
        {L"Fonts\\Empty.dat", true, 0, 0},    {L"Fonts\\Missing.dat", true, 0, 0},
    };
    int n = 0;
    for (const auto& c : cases) {
        sink.Clear();
        zeFont* font = MakeFont(L"F" + std::to_wstring(n++), L"AB", 40, 1, 0, 1, c.file);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(Errors(), c.reported ? std::vector<std::wstring>{L"Font data file incorrect"}
                                       : std::vector<std::wstring>{})
            << std::wstring(c.file);
        EXPECT_EQ(font->GetData().widths[0], c.first);
        EXPECT_EQ(font->GetData().widths[255], c.last);
        zeIInstance* instance = Place(font, 1, 1);
        ASSERT_NE(instance, nullptr);
        // Both characters get an element even where their widths are 0.
        EXPECT_EQ(instance->GetGroup(0)->GetElementCount(), 2);
    }
    // F1 is the font made from Short.dat. Asking for the name again gives that font, whatever
    // table is passed: index 9 is the short file's last byte, 52, where a new font would have 26.
    EXPECT_EQ(MakeFont(L"F1", L"AB", 40, 1)->GetData().widths[9], 52);
}

class FontRenderTest : public WidgetGLTest {};

TEST_F(FontRenderTest, HelloShowsInkInItsFirstGlyphsCell) {
    // 16 x 16 cells of 16 texels, in code order; each cell's inner 8 x 8 texels are its ink, red
    // counting columns and green rows.
    Write("Textures/glyphs.dds", MakePatternDds(256, 256, [](std::uint32_t x, std::uint32_t y) {
              // Texels 4 to 11 of a cell are ink, which leaves a black border of 4 on each side.
              const bool ink = x % 16 >= 4 && x % 16 < 12 && y % 16 >= 4 && y % 16 < 12;
              // Sixteen times the column or row, plus 8, marks the cell in its colour and fits a
              // byte: column 15 gives 248. H has red 136 and green 72.
              return ink ? 0xFF000000u | ((x / 16 * 16 + 8) << 16) | ((y / 16 * 16 + 8) << 8) | 0xFFu : 0xFF000000u;
          }));
    ASSERT_NE(ScreenMaterial(L"Glyphs Material", L"glyphs.dds"), nullptr);
    Write("Fonts/Font.dat", Widths(256, 26));
    GUI::zeIFont* font =
        gui->CreateFont(L"Hello", L"HELLO", L"Glyphs Material", L"Fonts\\Font.dat", 1, 0, 40, 1, 0, nullptr);
    ASSERT_NE(font, nullptr);
    // At 640 x 512, glyphs of 32 x 32 pixels from (64, 64).
    zeIInstance* text = font->CreateInstance(L"Hello I", {128, 128, 0}, {64, 64, 0}, {0, 0, 0}, 0);
    const auto pixels = Render({text}, "FontHello.png");
    // 'H' is 72: column 8, row 4; 'E' 69: column 5, row 4.
    const std::uint32_t h = At(pixels, 64 + 16, 64 + 16), e = At(pixels, 96 + 16, 64 + 16);
    // A glyph of 32 pixels shows 16 texels at two pixels each, so its ink runs from pixel 8 to 23
    // and offset 16 is well inside. E starts one advance of 32 further on, at 96.
    EXPECT_EQ(Red(h), 8 * 16 + 8);
    EXPECT_EQ(Green(h), 4 * 16 + 8);
    EXPECT_EQ(Red(e), 5 * 16 + 8);
    // Around the ink the cell is empty, and nothing is drawn below the line.
    EXPECT_EQ(At(pixels, 64 + 2, 64 + 2), 0xFF000000u);
    // Offset 2 lay in the black border, which is drawn; offset 40 is past the glyph's 32 pixels
    // and shows the background.
    EXPECT_EQ(At(pixels, 64 + 16, 64 + 40), kBackground);
}

TEST_F(FontRenderTest, AnEmptyTextDrawsNothing) {
    // Every texel of the atlas is ink: whatever of it reaches the screen shows.
    Write("Textures/solid.dds", MakePatternDds(256, 256, [](std::uint32_t, std::uint32_t) { return 0xFFFFFFFFu; }));
    ASSERT_NE(ScreenMaterial(L"Solid Material", L"solid.dds"), nullptr);
    Write("Fonts/Font.dat", Widths(256, 26));
    GUI::zeIFont* font = gui->CreateFont(L"Blank", L"", L"Solid Material", L"Fonts\\Font.dat", 1, 0, 40, 1, 0, nullptr);
    ASSERT_NE(font, nullptr);
    zeIInstance* text = font->CreateInstance(L"Blank I", {128, 128, 0}, {64, 64, 0}, {0, 0, 0}, 0);
    const auto pixels = Render({text}, "FontEmpty.png");
    // Every fourth pixel is enough: a glyph of 32 x 32 pixels would cover 64 of the samples.
    for (int y = 0; y < 512; y += 4)
        for (int x = 0; x < 640; x += 4) ASSERT_EQ(At(pixels, x, y), kBackground) << x << ", " << y;
}

}  // namespace
}  // namespace Zelta::testing
