/*
 * Splits text into lines, measures each, then either sets the rectangle to fit or places one
 * textured quad per visible glyph. The measuring pass and the placing pass must treat tabs and
 * line-end characters alike, or centred and right-aligned lines would land off their mark. Quads
 * come out in pixels and atlas texels at one texel to the pixel, each with the atlas page it
 * needs.
 */
#include "sys/gfx/TextLayout.h"

#include <algorithm>

namespace sys::gfx {

namespace {

struct Line {
    std::wstring_view text;
    int width = 0;
};

// Eight spaces wide, and at least 8 pixels or so by the floor of 1, so the divisions by the tab
// width cannot be by zero.
int TabWidth(FontRasterizer& font) {
    const GlyphInfo* space = font.Glyph(U' ');
    return 8 * (space ? std::max(1, space->advance) : 1);
}

int LineWidth(FontRasterizer& font, std::wstring_view text, std::uint32_t format) {
    int pen = 0;
    for (wchar_t c : text) {
        if (c == L'\t' && (format & DT_EXPANDTABS)) {
            const int tab = TabWidth(font);
            // Moves to the next stop even when already on one: with 40-pixel tabs, 13 goes to 40
            // and 40 to 80.
            pen = (pen / tab + 1) * tab;
        } else if (c != L'\r' && c != L'\n') {
            pen += font.Glyph(static_cast<char32_t>(c))->advance;
        }
    }
    return pen;
}

}  // namespace

int TextLayout::Layout(FontRasterizer& font, std::wstring_view text, Rect& rect, std::uint32_t format,
                       std::vector<GlyphQuad>& quads) {
    quads.clear();
    if (!font.IsOpen()) return 0;
    const int lineHeight = font.LineHeight();

    std::vector<Line> lines;
    if (format & DT_SINGLELINE) {
        lines.push_back({text});
    } else {
        std::size_t start = 0;
        // Running to text.size() itself closes the last line, so empty text gives one line and
        // text ending in a newline gets an empty last one.
        for (std::size_t i = 0; i <= text.size(); ++i) {
            if (i == text.size() || text[i] == L'\n') {
                std::wstring_view line = text.substr(start, i - start);
                if (!line.empty() && line.back() == L'\r') line.remove_suffix(1);
                lines.push_back({line});
                start = i + 1;
            }
        }
    }
    int widest = 0;
    for (Line& line : lines) {
        line.width = LineWidth(font, line.text, format);
        widest = std::max(widest, line.width);
    }
    const int height = static_cast<int>(lines.size()) * lineHeight;

    if (format & DT_CALCRECT) {
        rect.right = rect.left + widest;
        rect.bottom = rect.top + height;
        return height;
    }

    int top = rect.top;
    if (format & DT_VCENTER)
        top = rect.top + (rect.bottom - rect.top - height) / 2;
    else if (format & DT_BOTTOM)
        top = rect.bottom - height;
    const bool clip = !(format & DT_NOCLIP);

    for (std::size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        int pen = rect.left;
        if (format & DT_CENTER)
            pen = rect.left + (rect.right - rect.left - line.width) / 2;
        else if (format & DT_RIGHT)
            pen = rect.right - line.width;
        const int baseline = top + static_cast<int>(l) * lineHeight + font.Ascent();
        const int origin = pen;
        for (wchar_t c : line.text) {
            if (c == L'\t' && (format & DT_EXPANDTABS)) {
                const int tab = TabWidth(font);
                // Stops are measured from the line's start, not the rectangle's, to match
                // LineWidth.
                pen = origin + ((pen - origin) / tab + 1) * tab;
                continue;
            }
            if (c == L'\r' || c == L'\n') continue;
            const GlyphInfo* g = font.Glyph(static_cast<char32_t>(c));
            if (g->width > 0) {
                GlyphQuad q;
                q.page = g->page;
                q.x0 = float(pen + g->left);
                q.y0 = float(baseline - g->top);
                q.x1 = q.x0 + g->width;
                q.y1 = q.y0 + g->height;
                q.u0 = g->x, q.v0 = g->y, q.u1 = float(g->x + g->width), q.v1 = float(g->y + g->height);
                if (clip) {
                    // Cut the quad to the rectangle, moving the texels with it.
                    const float cx0 = std::max(q.x0, float(rect.left)), cy0 = std::max(q.y0, float(rect.top));
                    const float cx1 = std::min(q.x1, float(rect.right)), cy1 = std::min(q.y1, float(rect.bottom));
                    // A glyph wholly outside gives no quad but still moves the pen, or later
                    // glyphs would shift.
                    if (cx0 >= cx1 || cy0 >= cy1) {
                        pen += g->advance;
                        continue;
                    }
                    // Uses the uncut corners, so it must run before they are replaced. A glyph
                    // from x 8 to 20 cut at 10 loses 2 texels on the left.
                    q.u0 += cx0 - q.x0, q.u1 -= q.x1 - cx1, q.v0 += cy0 - q.y0, q.v1 -= q.y1 - cy1;
                    q.x0 = cx0, q.y0 = cy0, q.x1 = cx1, q.y1 = cy1;
                }
                quads.push_back(q);
            }
            pen += g->advance;
        }
    }
    return height;
}

}  // namespace sys::gfx
