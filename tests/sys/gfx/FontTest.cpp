/*
 * Checks how requested font names resolve to files, how glyphs are rasterised into atlas pages,
 * and how text is placed as quads. Line heights are compared exactly, while glyph sizes and ink
 * are mostly held to bounds. The tests build their own rasterisers and share no state, but they
 * need a Liberation Sans installation with a separate bold file.
 */
#include <gtest/gtest.h>

#include <array>

#include "sys/gfx/FontRasterizer.h"
#include "sys/gfx/TextLayout.h"

using namespace sys::gfx;

TEST(FontRasterizer, ResolvesFaceNames) {
    ResolvedFace arial, bold, unknown, sans;
    ASSERT_TRUE(FontRasterizer::ResolveFace({L"Arial", 16, 400}, arial));
    EXPECT_EQ(arial.family, L"Liberation Sans");
    // Name matching ignores case, and weight 700 picks another file of the same family.
    ASSERT_TRUE(FontRasterizer::ResolveFace({L"arial", 16, 700}, bold));
    EXPECT_EQ(bold.family, L"Liberation Sans");
    EXPECT_NE(bold.file, arial.file);
    EXPECT_NE(bold.file.find("Bold"), std::string::npos);
    // An unknown name still succeeds, falling back to the file that the generic sans-serif name
    // gives.
    ASSERT_TRUE(FontRasterizer::ResolveFace({L"No Such Face 1234", 16, 400}, unknown));
    ASSERT_TRUE(FontRasterizer::ResolveFace({L"sans-serif", 16, 400}, sans));
    EXPECT_EQ(unknown.file, sans.file);
}

TEST(FontRasterizer, CellHeightAndGlyphsInTheAtlas) {
    FontRasterizer font;
    std::wstring error;
    ASSERT_TRUE(font.Open({L"Arial", 15, 700}, &error));
    // The requested 15 is the height of the whole line, not of the letters alone.
    EXPECT_EQ(font.LineHeight(), 15);
    const GlyphInfo* a = font.Glyph(U'A');
    ASSERT_NE(a, nullptr);
    EXPECT_GT(a->width, 4);
    EXPECT_GT(a->height, 6);
    EXPECT_GT(a->advance, 5);
    EXPECT_EQ(font.Glyph(U'A'), a);  // cached
    const AtlasPage& page = font.Pages()[a->page];
    int ink = 0;
    // Counts texels more than half covered. Rows are page.size texels apart, so (x, y) lies at y *
    // size + x.
    for (int y = a->y; y < a->y + a->height; ++y)
        for (int x = a->x; x < a->x + a->width; ++x) ink += page.coverage[y * page.size + x] > 128;
    EXPECT_GT(ink, 10);
    const GlyphInfo* space = font.Glyph(U' ');
    EXPECT_EQ(space->width, 0);
    EXPECT_GT(space->advance, 0);
    // Many glyphs spill onto further pages rather than failing.
    for (char32_t c = 0x4E00; c < 0x4E00 + 400; ++c) ASSERT_NE(font.Glyph(c), nullptr);

    FontRasterizer bad;
    EXPECT_FALSE(bad.Open({L"Arial", 0, 400}, &error));
    EXPECT_FALSE(bad.Open({L"Arial", 100000, 400}, &error));
    std::vector<GlyphQuad> quads;
    Rect r{0, 0, 100, 100};
    // A rasteriser that failed to open lays out nothing and reports height 0 instead of crashing.
    EXPECT_EQ(TextLayout::Layout(bad, L"x", r, 0, quads), 0);
}

TEST(TextLayout, AlignsMeasuresAndClips) {
    FontRasterizer font;
    ASSERT_TRUE(font.Open({L"Arial", 16, 400}));
    std::vector<GlyphQuad> quads;
    // An empty rectangle with its corner at (10, 20): measuring keeps that corner and grows the
    // other, so two lines of 16 end at 20 + 32 = 52.
    Rect measure{10, 20, 10, 20};
    const int h = TextLayout::Layout(font, L"Hello\nWorld!", measure, DT_CALCRECT, quads);
    EXPECT_EQ(h, 32);
    EXPECT_EQ(measure.bottom, 52);
    EXPECT_GT(measure.right, 10 + 30);
    EXPECT_TRUE(quads.empty());
    const int width = measure.right - measure.left;
    Rect single{0, 0, 0, 0};
    EXPECT_EQ(TextLayout::Layout(font, L"Hello\nWorld!", single, DT_CALCRECT | DT_SINGLELINE, quads), 16);

    auto extent = [&](const std::vector<GlyphQuad>& q) {
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        for (const GlyphQuad& g : q)
            x0 = std::min(x0, g.x0), x1 = std::max(x1, g.x1), y0 = std::min(y0, g.y0), y1 = std::max(y1, g.y1);
        return std::array<float, 4>{x0, y0, x1, y1};
    };
    // The rectangle is 200 by 100 and the block 32 high, so DT_VCENTER starts at 50 + 34 = 84 and
    // DT_BOTTOM at 118.
    const struct {
        std::uint32_t format;
        float left, top;  // where the text block should start
    } cases[] = {
        {DT_LEFT | DT_TOP, 100, 50},        {DT_CENTER, float(100 + (200 - width) / 2), 50},
        {DT_RIGHT, float(300 - width), 50}, {DT_VCENTER, 100, 50 + (100 - 32) / 2},
        {DT_BOTTOM, 100, 150 - 32},
    };
    for (const auto& c : cases) {
        Rect r{100, 50, 300, 150};
        ASSERT_EQ(TextLayout::Layout(font, L"Hello\nWorld!", r, c.format, quads), 32);
        // quads is reused without clearing, so these checks also need Layout to replace its old
        // contents.
        auto e = extent(quads);
        // The ink starts within a couple of pixels of the pen and the line's top.
        EXPECT_NEAR(e[0], c.left, 3) << c.format;
        EXPECT_GE(e[1], c.top) << c.format;
        EXPECT_LE(e[1], c.top + 6) << c.format;
        EXPECT_LE(e[3], c.top + 32) << c.format;
    }

    // Clipped to the rectangle unless told not to, with the texels cut alike.
    Rect small{0, 0, 20, 8};
    TextLayout::Layout(font, L"Clipped text", small, DT_LEFT, quads);
    ASSERT_FALSE(quads.empty());
    for (const GlyphQuad& q : quads) {
        EXPECT_LE(q.x1, 20);
        EXPECT_LE(q.y1, 8);
        // Texture coordinates count texels, one per pixel, so a cut quad must lose equal amounts
        // of both.
        EXPECT_FLOAT_EQ(q.x1 - q.x0, q.u1 - q.u0);
        EXPECT_FLOAT_EQ(q.y1 - q.y0, q.v1 - q.v0);
    }
    TextLayout::Layout(font, L"Clipped text", small, DT_LEFT | DT_NOCLIP, quads);
    EXPECT_GT(extent(quads)[2], 40);
    EXPECT_GT(extent(quads)[3], 8);
}
