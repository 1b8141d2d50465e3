/*
 * Paints square action icons at the requested pixel size instead of loading pictures. A name is
 * looked up in one table that is built on first use and pairs a tile colour with a small drawing
 * function. The image starts fully transparent, the rounded tile goes down first, and the drawing
 * then paints over it through a helper that scales unit coordinates to pixels. A name without an
 * entry gets a grey tile with up to two initials from the fallback text. Shapes are painted in
 * call order and cannot be erased, so later ones cover earlier ones.
 */
#include "editor/ActionIcons.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>

#include <wx/brush.h>
#include <wx/font.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/pen.h>
#include <wx/tokenzr.h>

namespace {

// Drawing in a unit square: (0, 0) top left, (1, 1) bottom right.
class Pen {
public:
    // Borrows the context, which has to outlive this object. The size is the side in pixels that
    // the coordinate 1.0 maps to.
    Pen(wxGraphicsContext& gc, double size) : m_Gc(gc), m_Size(size) {}
    double S(double v) const { return v * m_Size; }
    // Switches to outlines: the clear brush keeps closed shapes hollow until the next Fill. The
    // width is a fraction of the side, rounded and kept at one pixel or more: 0.09 on a side of 32
    // is 2.88, so 3 pixels, while 0.06 on a side of 8 rounds to 0 and is raised to 1.
    void Stroke(const wxColour& colour, double width = 0.09) {
        m_Gc.SetPen(wxPen(colour, std::max(1, static_cast<int>(std::lround(S(width))))));
        m_Gc.SetBrush(*wxTRANSPARENT_BRUSH);
    }
    // Switches to solid shapes without an outline. Line and Arc draw with the pen alone, so they
    // leave no mark after this until Stroke is called again.
    void Fill(const wxColour& colour) {
        m_Gc.SetPen(*wxTRANSPARENT_PEN);
        m_Gc.SetBrush(wxBrush(colour));
    }
    void Line(double x0, double y0, double x1, double y1) { m_Gc.StrokeLine(S(x0), S(y0), S(x1), S(y1)); }
    void Rect(double x, double y, double w, double h) { m_Gc.DrawRectangle(S(x), S(y), S(w), S(h)); }
    void Round(double x, double y, double w, double h, double r) {
        m_Gc.DrawRoundedRectangle(S(x), S(y), S(w), S(h), S(r));
    }
    // Takes a centre and radii, while the context wants the top left corner and the full size.
    // Centre 0.5 and radius 0.26 on a side of 100 become a corner at 24 and an extent of 52.
    void Ellipse(double cx, double cy, double rx, double ry) {
        m_Gc.DrawEllipse(S(cx - rx), S(cy - ry), S(2 * rx), S(2 * ry));
    }
    // Draws the points as one path with the current pen and brush, so the last Stroke or Fill
    // decides between an outline and a solid shape. The first point only places the start; an
    // empty list draws nothing.
    void Poly(std::initializer_list<wxPoint2DDouble> points, bool close = true) {
        wxGraphicsPath path = m_Gc.CreatePath();
        bool first = true;
        for (const wxPoint2DDouble& p : points) {
            if (first)
                path.MoveToPoint(S(p.m_x), S(p.m_y));
            else
                path.AddLineToPoint(S(p.m_x), S(p.m_y));
            first = false;
        }
        if (close) path.CloseSubpath();
        m_Gc.DrawPath(path);
    }
    // Angles are in radians from the +x axis and grow clockwise, because y points down. From M_PI
    // to 2 * M_PI is therefore the upper half of the circle, and from 0 to M_PI the lower half.
    void Arc(double cx, double cy, double r, double from, double to) {
        wxGraphicsPath path = m_Gc.CreatePath();
        path.AddArc(S(cx), S(cy), S(r), from, to, true);
        m_Gc.StrokePath(path);
    }

private:
    wxGraphicsContext& m_Gc;
    double m_Size;
};

const wxColour kInk(255, 255, 255);
const wxColour kDark(40, 40, 48);
const wxColour kYellow(250, 215, 80);

// One table entry: the background colour and the function that paints the picture on it.
struct Icon {
    wxColour tile;
    // Runs after the tile is painted, with the tile's own brush and a clear pen still set. A
    // drawing must therefore begin with Stroke or Fill, or its first shapes would vanish into the
    // tile.
    std::function<void(Pen&)> draw;
};

// Draws the shaft with the caller's pen and the head in kInk, so a yellow pen gives a yellow shaft
// with a white head. The two ends must differ, since the direction is divided by their distance.
void Arrow(Pen& p, double x0, double y0, double x1, double y1) {
    p.Line(x0, y0, x1, y1);
    const double dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy), ux = dx / len, uy = dy / len;
    p.Fill(kInk);
    // The tip lies 0.06 beyond the end point and the two rear corners 0.12 behind it, 0.09 to
    // either side. For a shaft from (0.14, 0.5) to (0.52, 0.5) the head is (0.58, 0.5), (0.40,
    // 0.59), (0.40, 0.41), which hides the shaft's blunt end.
    p.Poly({{x1 + ux * 0.06, y1 + uy * 0.06},
            {x1 - ux * 0.12 - uy * 0.09, y1 - uy * 0.12 + ux * 0.09},
            {x1 - ux * 0.12 + uy * 0.09, y1 - uy * 0.12 - ux * 0.09}});
    // Leaves a pen set so that further lines or arrows can follow directly. It is kInk at the
    // default width, not the caller's pen: a caller that needs another colour or width must call
    // Stroke again.
    p.Stroke(kInk);
}

// The silhouette shared by the terrain icons. It leaves Fill active, so a caller adding lines on
// top has to call Stroke first.
void Hill(Pen& p) {
    p.Fill(kInk);
    p.Poly({{0.15, 0.8}, {0.4, 0.38}, {0.55, 0.55}, {0.68, 0.45}, {0.85, 0.8}});
}

const std::map<std::string, Icon>& Icons() {
    // Tile colours group related actions. Some drawings repeat a tile's colour as a literal to
    // fake a hole, so changing one here means changing those literals too.
    const wxColour file(70, 110, 160), edit(120, 90, 160), land(70, 135, 70), scene(170, 110, 50),
        ride(180, 60, 60), water(40, 120, 180), tool(90, 90, 100);
    // Built once, on the first call, and kept until the program ends, so references into it stay
    // valid. The tile colours are copied into the entries and the functions capture nothing. Keys
    // must be unique: a repeated key is dropped silently and the first entry stays.
    static const std::map<std::string, Icon> icons{
        {"new", {file, [](Pen& p) {
             p.Fill(kInk);
             p.Poly({{0.28, 0.18}, {0.6, 0.18}, {0.74, 0.32}, {0.74, 0.82}, {0.28, 0.82}});
         }}},
        {"open", {file, [](Pen& p) {
             p.Fill(kYellow);
             p.Poly({{0.15, 0.3}, {0.4, 0.3}, {0.45, 0.38}, {0.85, 0.38}, {0.85, 0.78}, {0.15, 0.78}});
         }}},
        {"save", {file, [](Pen& p) {
             p.Fill(kInk);
             p.Rect(0.2, 0.2, 0.6, 0.6);
             // The same colour as the tile, so the next two rectangles look cut out of the white
             // square.
             p.Fill(wxColour(70, 110, 160));
             p.Rect(0.32, 0.2, 0.36, 0.2);
             p.Rect(0.3, 0.55, 0.4, 0.25);
         }}},
        {"exit", {file, [](Pen& p) {
             p.Stroke(kInk, 0.12);
             p.Line(0.28, 0.28, 0.72, 0.72);
             p.Line(0.72, 0.28, 0.28, 0.72);
         }}},
        {"objectview", {tool, [](Pen& p) {
             p.Stroke(kInk, 0.08);
             p.Line(0.3, 0.25, 0.3, 0.75);
             for (double y : {0.3, 0.5, 0.7}) p.Line(0.3, y, 0.45, y);
             p.Fill(kInk);
             for (double y : {0.25, 0.45, 0.65}) p.Rect(0.5, y, 0.28, 0.1);
         }}},
        {"enter", {ride, [](Pen& p) {
             p.Stroke(kInk, 0.09);
             p.Rect(0.5, 0.2, 0.28, 0.6);
             Arrow(p, 0.14, 0.5, 0.52, 0.5);
         }}},
        {"bolt", {edit, [](Pen& p) {
             p.Fill(kYellow);
             p.Poly({{0.58, 0.12}, {0.28, 0.55}, {0.48, 0.55}, {0.4, 0.88}, {0.72, 0.42}, {0.52, 0.42}});
         }}},
        {"unbolt", {edit, [](Pen& p) {
             p.Fill(kYellow);
             // The same outline as in "bolt"; the two have to be changed together to keep
             // matching.
             p.Poly({{0.58, 0.12}, {0.28, 0.55}, {0.48, 0.55}, {0.4, 0.88}, {0.72, 0.42}, {0.52, 0.42}});
             p.Stroke(kDark, 0.1);
             p.Line(0.2, 0.2, 0.8, 0.8);
         }}},
        {"lock", {edit, [](Pen& p) {
             p.Stroke(kInk, 0.09);
             // The upper half circle ends at x 0.34 and 0.66, where the two short lines carry it
             // down to the body at y 0.5.
             p.Arc(0.5, 0.42, 0.16, M_PI, 2 * M_PI);
             p.Line(0.34, 0.42, 0.34, 0.5);
             p.Line(0.66, 0.42, 0.66, 0.5);
             p.Fill(kInk);
             p.Rect(0.26, 0.5, 0.48, 0.32);
         }}},
        {"target", {edit, [](Pen& p) {
             p.Stroke(kInk, 0.08);
             p.Ellipse(0.5, 0.5, 0.26, 0.26);
             p.Line(0.5, 0.12, 0.5, 0.88);
             p.Line(0.12, 0.5, 0.88, 0.5);
         }}},
        {"move", {edit, [](Pen& p) {
             p.Stroke(kInk, 0.08);
             Arrow(p, 0.5, 0.5, 0.5, 0.16);
             Arrow(p, 0.5, 0.5, 0.5, 0.84);
             Arrow(p, 0.5, 0.5, 0.16, 0.5);
             Arrow(p, 0.5, 0.5, 0.84, 0.5);
         }}},
        {"rotate", {edit, [](Pen& p) {
             p.Stroke(kInk, 0.1);
             // Sweeps 1.7 * M_PI, or 306 degrees, and leaves a gap at the top. The triangle sits
             // over the arc's start at about (0.66, 0.29) and serves as the arrow head.
             p.Arc(0.5, 0.52, 0.28, -M_PI * 0.3, M_PI * 1.4);
             p.Fill(kInk);
             p.Poly({{0.68, 0.12}, {0.82, 0.36}, {0.58, 0.36}});
         }}},
        {"scale", {edit, [](Pen& p) {
             p.Stroke(kInk, 0.07);
             p.Rect(0.18, 0.5, 0.32, 0.32);
             p.Rect(0.18, 0.18, 0.64, 0.64);
             Arrow(p, 0.4, 0.6, 0.74, 0.26);
         }}},
        {"snap", {edit, [](Pen& p) {
             p.Fill(kInk);
             for (double x : {0.25, 0.5, 0.75})
                 for (double y : {0.25, 0.5, 0.75}) p.Ellipse(x, y, 0.06, 0.06);
             p.Fill(kYellow);
             // Drawn last, and larger than the white dot already at the centre, so it covers that
             // dot completely.
             p.Ellipse(0.5, 0.5, 0.1, 0.1);
         }}},
        {"terrainoff", {land, [](Pen& p) {
             Hill(p);
             // The slash has to follow the hill, which would otherwise be painted over it.
             p.Stroke(wxColour(220, 50, 50), 0.1);
             p.Line(0.18, 0.2, 0.82, 0.84);
         }}},
        {"terrainclear", {land, [](Pen& p) {
             p.Fill(kInk);
             p.Rect(0.15, 0.62, 0.7, 0.18);
             p.Stroke(kInk, 0.07);
             p.Line(0.15, 0.5, 0.85, 0.5);
         }}},
        {"terrainraise", {land, [](Pen& p) {
             Hill(p);
             p.Stroke(kYellow, 0.08);
             Arrow(p, 0.5, 0.62, 0.5, 0.16);
         }}},
        {"hill", {land, [](Pen& p) { Hill(p); }}},
        {"map", {land, [](Pen& p) {
             p.Stroke(kInk, 0.06);
             p.Rect(0.18, 0.18, 0.64, 0.64);
             p.Line(0.18, 0.5, 0.82, 0.5);
             p.Line(0.5, 0.18, 0.5, 0.82);
             p.Fill(kInk);
             p.Poly({{0.2, 0.8}, {0.38, 0.58}, {0.5, 0.8}});
         }}},
        {"brush", {scene, [](Pen& p) {
             p.Stroke(kInk, 0.12);
             p.Line(0.72, 0.18, 0.42, 0.56);
             p.Fill(kYellow);
             p.Poly({{0.36, 0.5}, {0.5, 0.62}, {0.34, 0.84}, {0.16, 0.84}});
         }}},
        {"color", {scene, [](Pen& p) {
             p.Fill(wxColour(230, 70, 60));
             p.Ellipse(0.36, 0.38, 0.16, 0.16);
             p.Fill(wxColour(90, 200, 90));
             p.Ellipse(0.64, 0.38, 0.16, 0.16);
             p.Fill(wxColour(80, 130, 240));
             p.Ellipse(0.5, 0.64, 0.16, 0.16);
         }}},
        {"materials", {scene, [](Pen& p) {
             p.Fill(kInk);
             p.Ellipse(0.5, 0.5, 0.3, 0.3);
             // Matches the scene tile, so the small disc reads as a hole in the large one.
             p.Fill(wxColour(170, 110, 50));
             p.Ellipse(0.42, 0.42, 0.08, 0.08);
         }}},
        {"sky", {water, [](Pen& p) {
             p.Fill(kYellow);
             p.Ellipse(0.36, 0.38, 0.16, 0.16);
             p.Fill(kInk);
             p.Ellipse(0.56, 0.62, 0.2, 0.12);
             p.Ellipse(0.72, 0.58, 0.12, 0.1);
         }}},
        {"water", {water, [](Pen& p) {
             p.Stroke(kInk, 0.08);
             for (double y : {0.35, 0.55, 0.75}) {
                 // Three half circles of radius 0.1 with centres 0.2 apart meet at x 0.4 and 0.6.
                 // Going over, under and over, they join into one wave from 0.2 to 0.8.
                 p.Arc(0.3, y, 0.1, M_PI, 2 * M_PI);
                 p.Arc(0.5, y, 0.1, 0, M_PI);
                 p.Arc(0.7, y, 0.1, M_PI, 2 * M_PI);
             }
         }}},
        {"path", {scene, [](Pen& p) {
             p.Fill(kInk);
             p.Poly({{0.42, 0.15}, {0.58, 0.15}, {0.82, 0.85}, {0.18, 0.85}});
             p.Stroke(wxColour(170, 110, 50), 0.06);
             for (double y : {0.3, 0.5, 0.7}) p.Line(0.5, y, 0.5, y + 0.1);
         }}},
        {"building", {scene, [](Pen& p) {
             p.Fill(kInk);
             p.Poly({{0.15, 0.45}, {0.5, 0.15}, {0.85, 0.45}});
             p.Rect(0.25, 0.45, 0.5, 0.38);
             p.Fill(wxColour(170, 110, 50));
             p.Rect(0.44, 0.6, 0.12, 0.23);
         }}},
        {"tree", {land, [](Pen& p) {
             p.Fill(wxColour(140, 90, 50));
             p.Rect(0.44, 0.6, 0.12, 0.26);
             p.Fill(kInk);
             // Painted after the trunk, whose top at y 0.6 disappears under the crown's edge at
             // 0.66.
             p.Poly({{0.5, 0.12}, {0.8, 0.66}, {0.2, 0.66}});
         }}},
        {"coaster", {ride, [](Pen& p) {
             p.Stroke(kInk, 0.08);
             p.Ellipse(0.5, 0.42, 0.2, 0.22);
             p.Line(0.1, 0.78, 0.9, 0.78);
             p.Line(0.3, 0.45, 0.22, 0.78);
             p.Line(0.7, 0.45, 0.78, 0.78);
         }}},
        {"ride", {ride, [](Pen& p) {
             // A play triangle over a rail.
             p.Fill(kInk);
             p.Poly({{0.3, 0.18}, {0.78, 0.45}, {0.3, 0.72}});
             p.Stroke(kYellow, 0.07);
             p.Line(0.12, 0.86, 0.88, 0.86);
         }}},
        {"realtime", {ride, [](Pen& p) {
             // A car on a rail that is laid ahead of it.
             p.Fill(kInk);
             p.Round(0.12, 0.42, 0.36, 0.24, 0.06);
             p.Stroke(kInk, 0.07);
             p.Line(0.08, 0.78, 0.56, 0.78);
             p.Stroke(kYellow, 0.07);
             p.Line(0.62, 0.78, 0.92, 0.6);
             Arrow(p, 0.62, 0.4, 0.9, 0.28);
         }}},
        {"stop", {ride, [](Pen& p) {
             p.Fill(kInk);
             p.Rect(0.26, 0.26, 0.48, 0.48);
         }}},
        {"camera", {tool, [](Pen& p) {
             p.Fill(kInk);
             p.Round(0.14, 0.32, 0.72, 0.46, 0.06);
             p.Rect(0.36, 0.22, 0.22, 0.12);
             p.Fill(kDark);
             p.Ellipse(0.5, 0.55, 0.15, 0.15);
         }}},
        {"track", {ride, [](Pen& p) {
             p.Stroke(kInk, 0.07);
             // Both rails share a centre near the bottom edge and show only their upper part.
             // Their tops lie at 0.95 - 0.62 = 0.33 and 0.95 - 0.42 = 0.53, and the ties from 0.35
             // to 0.58 cross between them.
             p.Arc(0.5, 0.95, 0.62, M_PI * 1.15, M_PI * 1.85);
             p.Arc(0.5, 0.95, 0.42, M_PI * 1.15, M_PI * 1.85);
             for (double x : {0.25, 0.5, 0.75}) p.Line(x, 0.35, x, 0.58);
         }}},
        {"node", {ride, [](Pen& p) {
             p.Stroke(kInk, 0.07);
             p.Line(0.15, 0.7, 0.85, 0.3);
             p.Fill(kYellow);
             p.Ellipse(0.5, 0.5, 0.14, 0.14);
         }}},
        {"support", {ride, [](Pen& p) {
             p.Stroke(kInk, 0.08);
             p.Line(0.15, 0.25, 0.85, 0.25);
             p.Line(0.35, 0.25, 0.35, 0.85);
             p.Line(0.65, 0.25, 0.65, 0.85);
             p.Line(0.35, 0.45, 0.65, 0.65);
         }}},
        {"station", {ride, [](Pen& p) {
             p.Fill(kInk);
             p.Poly({{0.12, 0.4}, {0.5, 0.18}, {0.88, 0.4}});
             p.Rect(0.2, 0.4, 0.08, 0.36);
             p.Rect(0.72, 0.4, 0.08, 0.36);
             p.Rect(0.12, 0.76, 0.76, 0.08);
         }}},
        {"train", {ride, [](Pen& p) {
             p.Fill(kInk);
             p.Round(0.14, 0.34, 0.72, 0.3, 0.06);
             p.Fill(kDark);
             p.Ellipse(0.3, 0.7, 0.08, 0.08);
             p.Ellipse(0.7, 0.7, 0.08, 0.08);
         }}},
        {"ferris", {ride, [](Pen& p) {
             p.Stroke(kInk, 0.07);
             p.Ellipse(0.5, 0.45, 0.3, 0.3);
             p.Line(0.2, 0.45, 0.8, 0.45);
             p.Line(0.5, 0.15, 0.5, 0.75);
             p.Line(0.5, 0.45, 0.3, 0.88);
             p.Line(0.5, 0.45, 0.7, 0.88);
         }}},
        {"park", {land, [](Pen& p) {
             p.Stroke(kInk, 0.08);
             p.Line(0.3, 0.15, 0.3, 0.85);
             p.Fill(kYellow);
             p.Poly({{0.32, 0.16}, {0.8, 0.3}, {0.32, 0.46}});
         }}},
        {"bulb", {scene, [](Pen& p) {
             p.Fill(kYellow);
             p.Ellipse(0.5, 0.4, 0.24, 0.24);
             p.Fill(kInk);
             p.Rect(0.4, 0.64, 0.2, 0.18);
         }}},
        {"box", {scene, [](Pen& p) {
             p.Fill(kInk);
             p.Poly({{0.5, 0.15}, {0.82, 0.3}, {0.5, 0.45}, {0.18, 0.3}});
             p.Fill(wxColour(220, 220, 220));
             p.Poly({{0.18, 0.32}, {0.48, 0.48}, {0.48, 0.85}, {0.18, 0.7}});
             p.Fill(wxColour(190, 190, 190));
             p.Poly({{0.52, 0.48}, {0.82, 0.32}, {0.82, 0.7}, {0.52, 0.85}});
         }}},
        {"particles", {scene, [](Pen& p) {
             p.Fill(kYellow);
             p.Ellipse(0.5, 0.5, 0.1, 0.1);
             p.Fill(kInk);
             for (int i = 0; i < 8; ++i) {
                 // Eight dots, 45 degrees apart, on a circle of radius 0.3 around the yellow one.
                 const double a = i * M_PI / 4;
                 p.Ellipse(0.5 + 0.3 * std::cos(a), 0.5 + 0.3 * std::sin(a), 0.05, 0.05);
             }
         }}},
        {"audio", {tool, [](Pen& p) {
             p.Fill(kInk);
             p.Ellipse(0.34, 0.72, 0.12, 0.09);
             p.Ellipse(0.7, 0.64, 0.12, 0.09);
             p.Stroke(kInk, 0.07);
             p.Line(0.44, 0.7, 0.44, 0.22);
             p.Line(0.8, 0.62, 0.8, 0.14);
             p.Line(0.44, 0.22, 0.8, 0.14);
         }}},
        {"film", {tool, [](Pen& p) {
             p.Fill(kInk);
             p.Rect(0.18, 0.22, 0.64, 0.56);
             p.Fill(kDark);
             for (double y : {0.28, 0.46, 0.64}) {
                 p.Rect(0.22, y, 0.08, 0.08);
                 p.Rect(0.7, y, 0.08, 0.08);
             }
         }}},
        {"key", {tool, [](Pen& p) {
             p.Fill(kYellow);
             p.Poly({{0.5, 0.2}, {0.78, 0.5}, {0.5, 0.8}, {0.22, 0.5}});
         }}},
        {"joint", {tool, [](Pen& p) {
             p.Stroke(kInk, 0.09);
             // The rings reach x 0.52 and 0.48, so they overlap by 0.04 and look linked.
             p.Ellipse(0.36, 0.5, 0.16, 0.12);
             p.Ellipse(0.64, 0.5, 0.16, 0.12);
         }}},
        {"sliders", {tool, [](Pen& p) {
             p.Stroke(kInk, 0.07);
             for (double y : {0.3, 0.5, 0.7}) p.Line(0.18, y, 0.82, y);
             p.Fill(kYellow);
             p.Rect(0.3, 0.24, 0.1, 0.12);
             p.Rect(0.6, 0.44, 0.1, 0.12);
             p.Rect(0.42, 0.64, 0.1, 0.12);
         }}},
        {"gear", {tool, [](Pen& p) {
             p.Stroke(kInk, 0.14);
             for (int i = 0; i < 4; ++i) {
                 const double a = i * M_PI / 4;
                 p.Line(0.5 - 0.34 * std::cos(a), 0.5 - 0.34 * std::sin(a), 0.5 + 0.34 * std::cos(a),
                        0.5 + 0.34 * std::sin(a));
             }
             p.Fill(kInk);
             p.Ellipse(0.5, 0.5, 0.24, 0.24);
             p.Fill(wxColour(90, 90, 100));
             p.Ellipse(0.5, 0.5, 0.1, 0.1);
         }}},
        {"library", {tool, [](Pen& p) {
             p.Fill(kInk);
             p.Rect(0.2, 0.22, 0.14, 0.58);
             p.Rect(0.38, 0.22, 0.14, 0.58);
             p.Fill(kYellow);
             p.Poly({{0.58, 0.26}, {0.7, 0.22}, {0.84, 0.76}, {0.72, 0.8}});
         }}},
        {"toolbar", {tool, [](Pen& p) {
             p.Fill(kInk);
             p.Rect(0.15, 0.35, 0.7, 0.3);
             p.Fill(wxColour(90, 90, 100));
             for (double x : {0.22, 0.42, 0.62}) p.Rect(x, 0.4, 0.14, 0.2);
         }}},
        {"look", {tool, [](Pen& p) {
             p.Fill(kInk);
             p.Round(0.15, 0.2, 0.7, 0.6, 0.06);
             p.Fill(wxColour(70, 110, 160));
             p.Rect(0.15, 0.2, 0.7, 0.14);
         }}},
        {"help", {file, [](Pen& p) {
             p.Stroke(kInk, 0.11);
             // Runs from the left over the top to 72 degrees past the right side, ending near
             // (0.55, 0.51), close to where the stem begins.
             p.Arc(0.5, 0.36, 0.16, M_PI, M_PI * 2.4);
             p.Line(0.5, 0.5, 0.5, 0.62);
             p.Fill(kInk);
             p.Ellipse(0.5, 0.78, 0.06, 0.06);
         }}},
    };
    return icons;
}

// Takes the first character of each word, at most two, with its case unchanged. Spaces, hyphens
// and backslashes separate words, and empty pieces between neighbouring separators add nothing:
// "Track - Loop" gives "TL". Text without any word gives "?", so the tile is not left blank.
wxString Initials(const wxString& text) {
    wxString letters;
    wxStringTokenizer words(text, " -\\");
    while (words.HasMoreTokens() && letters.length() < 2) letters += words.GetNextToken().Left(1);
    return letters.empty() ? wxString("?") : letters;
}

}  // namespace

// The match is exact, including case. When it is false, ActionIcon still returns a bitmap, with
// initials in place of a drawing.
bool HasActionIcon(const std::string& name) { return Icons().count(name) != 0; }

// Both sides of the size must be positive, as the image needs a pixel buffer. The fallback text is
// read only when the name has no entry.
wxBitmapBundle ActionIcon(const std::string& name, const wxSize& size, const wxString& fallbackText) {
    wxImage image(size);
    image.InitAlpha();
    // InitAlpha makes a new image opaque, so the alpha is cleared here; otherwise the area around
    // the tile's round corners would show as black.
    std::fill_n(image.GetAlpha(), size.x * size.y, static_cast<unsigned char>(0));
    {
        // The context writes its result back to the image when it is destroyed. The enclosing
        // block ends its life before the bitmap is made below; without that the bitmap could miss
        // the drawing. If no context can be created, the icon stays transparent.
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(image));
        if (gc) {
            gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
            // The drawing is square and starts at the top left. In a 48 by 32 image the side is 32
            // and the right 16 columns remain transparent.
            const double side = std::min(size.x, size.y);
            const auto found = Icons().find(name);
            gc->SetPen(*wxTRANSPARENT_PEN);
            gc->SetBrush(wxBrush(found != Icons().end() ? found->second.tile : wxColour(90, 90, 100)));
            // The one-pixel margin leaves room for the smoothed edge. A side of 24 gives a tile
            // from 1 to 23 with corners of radius 4.
            gc->DrawRoundedRectangle(1, 1, side - 2, side - 2, side / 6);
            if (found != Icons().end()) {
                Pen pen(*gc, side);
                found->second.draw(pen);
            } else {
                const wxString letters = Initials(fallbackText);
                // A third of the side in whole numbers, but at least 6 points: a side of 32 gives
                // 10, while 16 would give 5 and is raised to 6. The font has to be set before the
                // text is measured.
                gc->SetFont(wxFont(wxFontInfo(std::max(6, static_cast<int>(side) / 3)).Bold()), *wxWHITE);
                double width = 0, height = 0;
                gc->GetTextExtent(letters, &width, &height);
                // Centres the text in the square: letters 14 wide and 16 high on a side of 32
                // start at (9, 8).
                gc->DrawText(letters, (side - width) / 2, (side - height) / 2);
            }
        }
    }
    // The bundle holds only this one size, so showing it at another scale resamples the bitmap and
    // does not redraw the shapes.
    return wxBitmapBundle(wxBitmap(image));
}
