/*
 * Generates the content of the scenery library: models, textures, thumbnails and sounds, plus the
 * material and environment items that refer to them. One table of pieces, each built of
 * axis-aligned boxes, feeds the models, the drawn pictures and the scene records, and two smaller
 * tables do the same for materials and skies. Files and records take their paths from the same
 * table entries, so what a record names is what gets written. The export header is a global: it is
 * filled for one item just before that item is encoded, so items have to be handled one at a time.
 * Noise comes from an integer hash, which makes repeated runs give the same texels.
 */
#include "LibraryContent.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>

#include "engine/core/FileManager.h"
#include "engine/project/EditorRecords.h"
#include "engine/project/EmitterDescriptionRecord.h"
#include "engine/project/EnvironmentFile.h"
#include "engine/project/MaterialFile.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTexture.h"
#include "SoundData.h"
#include "TrainData.h"
#include "tools/samplescene/SampleScene.h"

namespace fs = std::filesystem;
using datagen::Bgra;
using datagen::Box;
using datagen::Rgb;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The first corner must be the smaller one on each axis. PiecePicture tests pixels against min and
// max, so a swapped pair would cover none.
Box B(float x0, float y0, float z0, float x1, float y1, float z1) { return {{x0, y0, z0}, {x1, y1, z1}}; }
// A box of half sizes hx, hz round (x, z), from y0 to y1.
Box Column(float x, float z, float hx, float hz, float y0, float y1) { return B(x - hx, y0, z - hz, x + hx, y1, z + hz); }

// The order of the parts is kept. It shows in the pictures, where of two boxes reaching equally
// far back the later one is painted over the earlier.
std::vector<Box> Join(std::initializer_list<std::vector<Box>> parts) {
    std::vector<Box> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A roof or cone of `steps` boxes shrinking from half size h at y0 to nothing at y1.
std::vector<Box> Stepped(float x, float z, float h, float y0, float y1, int steps) {
    // Stepped(0, 0, 6, 0, 4, 4) gives four boxes one unit high with half sizes 6, 4.5, 3 and 1.5.
    // The topmost box still has half size h / steps, so the shape ends in a small flat top. A
    // count of zero gives no boxes.
    std::vector<Box> out;
    for (int i = 0; i < steps; ++i) {
        const float f = 1.0f - static_cast<float>(i) / static_cast<float>(steps);
        const float a = y0 + (y1 - y0) * static_cast<float>(i) / static_cast<float>(steps);
        // The upper edge uses the same formula as the next box's lower edge, so the boxes meet
        // without a gap.
        const float b = y0 + (y1 - y0) * static_cast<float>(i + 1) / static_cast<float>(steps);
        out.push_back(Column(x, z, h * f, h * f, a, b));
    }
    return out;
}

// `count` boxes of half size `h` on a circle of radius r round (cx, cy) in the x-y plane (a wheel),
// or, with `flat`, round (cx, cz) in the x-z plane at height cy.
std::vector<Box> Ring(float cx, float cy, float r, float h, int count, bool flat, float cz = 0.0f) {
    // Box i sits at the angle 2 pi i / count, beginning on the +x side. Just the centres go round
    // the circle: the boxes themselves stay aligned with the axes.
    std::vector<Box> out;
    for (int i = 0; i < count; ++i) {
        const double a = 2.0 * kPi * i / count;
        const float u = static_cast<float>(r * std::cos(a)), v = static_cast<float>(r * std::sin(a));
        // A flat ring reads cy as its height and cz as its centre in depth. An upright ring
        // ignores cz and is centred on z = 0, so a wheel is as thick as its boxes, 2h.
        if (flat)
            out.push_back(B(cx + u - h, cy - h, cz + v - h, cx + u + h, cy + h, cz + v + h));
        else
            out.push_back(B(cx + u - h, cy + v - h, -h, cx + u + h, cy + v + h, h));
    }
    return out;
}

// A building: walls, a door and windows as shallow boxes on its front, a roof.
std::vector<Box> House(float w, float d, float h, float roof) {
    // w and d are half sizes, while h is the full height. The front faces -z: the door stands 0.3
    // out from the wall and the windows 0.2, so that their faces do not lie in the plane of the
    // wall.
    std::vector<Box> out{B(-w, 0, -d, w, h, d), B(-w * 0.2f, 0, -d - 0.3f, w * 0.2f, h * 0.55f, -d)};
    // The windows run from 0.45 w to 0.75 w on either side, clear of the door, which ends at 0.2
    // w.
    for (float x : {-w * 0.6f, w * 0.6f}) out.push_back(B(x - w * 0.15f, h * 0.45f, -d - 0.2f, x + w * 0.15f, h * 0.75f, -d));
    // A roof of 0 leaves the walls bare, for a piece such as the burger stand that adds its own
    // slab.
    if (roof > 0) {
        // The roof is square, so it takes the longer half size plus an overhang of 1. For
        // House(10, 7, 7, 4) it starts 11 wide each way at height 7 and rises to 11 in four steps,
        // standing out 1 at the ends and 4 at front and back.
        const auto steps = Stepped(0, 0, std::max(w, d) + 1.0f, h, h + roof, 4);
        out.insert(out.end(), steps.begin(), steps.end());
    }
    return out;
}

// length and thick are half sizes, so Wall(10, 4, 0.5) is 20 long, 4 high and 1 thick.
std::vector<Box> Wall(float length, float height, float thick) {
    std::vector<Box> out{B(-length, 0, -thick, length, height, thick)};
    // Five piers, at -10, -5, 0, 5 and 10 for a length of 10, each a little thicker and higher
    // than the wall. The 0.01 keeps the last pier when the repeated additions round slightly past
    // the end. The length must be above zero, because the step is half of it.
    for (float x = -length; x <= length + 0.01f; x += length / 2)
        out.push_back(Column(x, 0, thick * 1.6f, thick * 1.6f, 0, height + thick * 2));
    return out;
}

std::vector<Box> Lamp(float height, int heads) {
    // The foot and the post come first; the heads are added below the post's top.
    std::vector<Box> out{Column(0, 0, 0.8f, 0.8f, 0, 0.6f), Column(0, 0, 0.25f, 0.25f, 0, height)};
    for (int i = 0; i < heads; ++i) {
        // A single head sits on the post and a pair sits 1.6 to either side. There are places for
        // two: a third would land on the second.
        const float x = heads == 1 ? 0.0f : (i == 0 ? -1.6f : 1.6f);
        // The arm runs from the post to the head. Taking min and max keeps the corners in order
        // for the left arm, where x is negative. For Lamp(9, 2) the arm spans heights 8.7 to 9 and
        // the head 7.6 to 8.8, so the two overlap.
        if (heads > 1) out.push_back(B(std::min(0.0f, x), height - 0.3f, -0.2f, std::max(0.0f, x), height, 0.2f));
        out.push_back(Column(x, 0, 0.7f, 0.7f, height - 1.4f, height - 0.2f));
    }
    return out;
}

// An item file of the System library folder.
fs::path Item(const char* folder, const char* file) { return fs::path("System") / folder / file; }


// An entry gives the item file, name, description, boxes, tint and texture kind, then optionally
// usage, light and effect. The texture kind indexes kPieceTextures and the effect picks a row of
// the looks in AddLibraryPiece. The file's stem alone names the model and the picture, whatever
// its folder, so no two pieces may share a stem. Pictures of materials and skies go to the same
// thumbnail folder, so their file names must differ from these stems too.
std::vector<LibraryPiece> MakePieces() {
    return {
        // Flat rides.
        {Item("Flat Rides", "FerrisWheel.cvnscn"), L"Ferris Wheel", L"A big wheel of twelve gondolas on an A-frame.",
         Join({{B(-10, 0, -4, -8, 22, -2), B(8, 0, -4, 10, 22, -2), B(-10, 0, 2, -8, 22, 4), B(8, 0, 2, 10, 22, 4),
                Column(0, 0, 1, 4.5f, 21, 23)},
               Ring(0, 22, 18, 0.6f, 36, false),
               Ring(0, 22, 9, 0.5f, 18, false),
               Ring(0, 20, 18, 1.4f, 12, false)}),
         Rgb(220, 60, 60), 3},
        {Item("Flat Rides", "Carousel.cvnscn"), L"Carousel", L"Horses round a striped centre pole, under a tent roof.",
         Join({{Column(0, 0, 10, 10, 0, 1), Column(0, 0, 1.2f, 1.2f, 0, 10)},
               Ring(0, 5, 7.5f, 0.25f, 12, true, 0),
               Ring(0, 3.2f, 7.5f, 1.0f, 6, true, 0),
               Stepped(0, 0, 11, 10, 15, 5)}),
         Rgb(240, 200, 70), 0},
        {Item("Flat Rides", "Windmill.cvnscn"), L"Windmill", L"A tapering mill with four turning sails.",
         Join({Stepped(0, 0, 5, 0, 22, 6), {B(-1, 16, -6, 1, 18, -4.5f), B(-0.6f, 2, -5.6f, 0.6f, 30, -4.8f),
                                            B(-12, 15.5f, -5.6f, 12, 16.7f, -4.8f)}}),
         Rgb(235, 225, 205), 2},
        {Item("Flat Rides", "SwingTower.cvnscn"), L"Swing Tower", L"Chairs on chains swing out from a turning crown.",
         Join({{Column(0, 0, 1.2f, 1.2f, 0, 24), Column(0, 0, 6, 6, 22, 24)}, Ring(0, 14, 9, 0.9f, 10, true, 0),
               Stepped(0, 0, 6.5f, 24, 27, 3)}),
         Rgb(80, 150, 230), 3},
        {Item("Flat Rides", "DropTower.cvnscn"), L"Drop Tower", L"A ring of seats falls from the top of a lattice mast.",
         Join({{Column(0, 0, 2, 2, 0, 45), Column(0, 0, 4, 4, 30, 33), Column(0, 0, 5, 5, 0, 1)},
               Ring(0, 31.5f, 4.5f, 0.8f, 8, true, 0)}),
         Rgb(200, 70, 200), 3},
        {Item("Flat Rides", "PirateShip.cvnscn"), L"Pirate Ship", L"A swinging galleon hung between two towers.",
         {B(-2, 0, -9, 0, 16, -7), B(-2, 0, 7, 0, 16, 9), B(-10, 4, -3, 10, 7, 3), B(-7, 2, -2.5f, 7, 4, 2.5f),
          B(-0.5f, 7, -0.5f, 0.5f, 14, 0.5f), B(-0.5f, 15, -9, 0.5f, 16, 9)},
         Rgb(150, 90, 50), 2},
        // Lights.
        {Item("Lights", "StreetLamp.cvnscn"), L"Street Lamp", L"A tall lamp with two lanterns.", Lamp(9, 2),
         Rgb(60, 70, 60), 3, 4, true},
        {Item("Lights", "Spotlight.cvnscn"), L"Spotlight", L"A short post with one bright head, for lighting buildings.",
         {Column(0, 0, 1, 1, 0, 0.8f), Column(0, 0, 0.3f, 0.3f, 0, 3), B(-0.8f, 2.6f, -1.5f, 0.8f, 4.0f, 0.6f)},
         Rgb(90, 90, 100), 3, 4, true},
        {Item("Lights", "Floodlight.cvnscn"), L"Floodlight Mast", L"A high mast with four lamps for a whole square.",
         {Column(0, 0, 1.2f, 1.2f, 0, 1), Column(0, 0, 0.5f, 0.5f, 0, 18), B(-3, 17, -0.6f, 3, 19.5f, 0.6f)},
         Rgb(170, 170, 175), 3, 4, true},
        // Walls and small structures beside the bench and pads.
        {Item("Architectural/Architectural1", "BrickWall.cvnscn"), L"Brick Wall", L"A straight brick wall with piers.",
         Wall(10, 4, 0.5f), Rgb(190, 90, 70), 1},
        {Item("Architectural/Architectural1", "StoneWall.cvnscn"), L"Stone Wall", L"A low dry-stone wall.", Wall(10, 2.5f, 0.8f),
         Rgb(170, 165, 150), 4},
        {Item("Architectural/Architectural1", "WallCorner.cvnscn"), L"Wall Corner", L"A corner of brick wall with a pier.",
         {B(-0.5f, 0, -0.5f, 10, 4, 0.5f), B(-0.5f, 0, -0.5f, 0.5f, 4, 10), Column(0, 0, 0.9f, 0.9f, 0, 5)},
         Rgb(190, 90, 70), 1},
        // Restaurants beside the picnic set.
        {Item("Architectural/Architectural2", "Restaurant.cvnscn"), L"Restaurant", L"A dining hall with a terrace.",
         Join({House(10, 7, 7, 4), {B(-10, 0, -14, 10, 0.5f, -7)}}), Rgb(230, 200, 150), 1},
        {Item("Architectural/Architectural2", "BurgerStand.cvnscn"), L"Burger Stand", L"A kiosk with a serving hatch.",
         Join({House(4, 3, 4, 0), {B(-5, 4, -4.5f, 5, 4.6f, 4), B(-3, 1.4f, -3.8f, 3, 1.8f, -3)}}), Rgb(230, 90, 60), 0},
        {Item("Architectural/Architectural2", "Cafe.cvnscn"), L"Cafe", L"A small cafe under a pitched roof.", House(6, 5, 5, 3),
         Rgb(160, 200, 170), 2},
        // Shops.
        {Item("Architectural/Architectural3", "GiftShop.cvnscn"), L"Gift Shop", L"A shop of souvenirs with a wide window.",
         House(8, 6, 6, 3), Rgb(120, 160, 220), 1},
        {Item("Architectural/Architectural3", "IceCream.cvnscn"), L"Ice Cream Kiosk", L"A round kiosk with a cone on top.",
         Join({{Column(0, 0, 3, 3, 0, 4)}, Stepped(0, 0, 3.5f, 4, 6, 2), Stepped(0, 0, 1.5f, 6, 10, 4)}),
         Rgb(250, 190, 210), 0},
        {Item("Architectural/Architectural3", "TicketBooth.cvnscn"), L"Ticket Booth", L"A booth for the park's entrance.",
         House(2.5f, 2.5f, 4, 1.5f), Rgb(220, 200, 90), 2},
        // Structures.
        {Item("Architectural/Architectural4", "ClockTower.cvnscn"), L"Clock Tower", L"A square tower with a clock face.",
         Join({{Column(0, 0, 3, 3, 0, 20), B(-1.8f, 14, -3.3f, 1.8f, 17.6f, -3)}, Stepped(0, 0, 3.6f, 20, 26, 4)}),
         Rgb(200, 180, 150), 4},
        {Item("Architectural/Architectural4", "Gazebo.cvnscn"), L"Gazebo", L"Six posts under a round roof.",
         Join({{Column(0, 0, 5, 5, 0, 0.6f)}, Ring(0, 2.5f, 4.2f, 0.3f, 6, true, 0), Ring(0, 2.0f, 4.2f, 0.3f, 6, true, 0),
               Ring(0, 3.5f, 4.2f, 0.3f, 6, true, 0), Stepped(0, 0, 5.5f, 4, 7, 4)}),
         Rgb(240, 240, 235), 2},
        {Item("Architectural/Architectural4", "Pavilion.cvnscn"), L"Pavilion", L"An open hall on eight columns.",
         Join({{B(-9, 0, -6, 9, 0.8f, 6), B(-9.5f, 6, -6.5f, 9.5f, 7, 6.5f)},
               {Column(-8, -5, 0.5f, 0.5f, 0, 6), Column(-8, 5, 0.5f, 0.5f, 0, 6), Column(8, -5, 0.5f, 0.5f, 0, 6),
                Column(8, 5, 0.5f, 0.5f, 0, 6), Column(0, -5, 0.5f, 0.5f, 0, 6), Column(0, 5, 0.5f, 0.5f, 0, 6)}}),
         Rgb(230, 225, 215), 4},
        // Park buildings.
        {Item("Architectural/Architectural5", "EntranceGate.cvnscn"), L"Entrance Gate", L"Two towers and a sign over the way in.",
         {Column(-7, 0, 2, 2, 0, 12), Column(7, 0, 2, 2, 0, 12), B(-9, 9, -1, 9, 11.5f, 1)}, Rgb(210, 120, 60), 1},
        {Item("Architectural/Architectural5", "WaterTower.cvnscn"), L"Water Tower", L"A tank on four legs.",
         Join({{Column(-3, -3, 0.4f, 0.4f, 0, 14), Column(3, -3, 0.4f, 0.4f, 0, 14), Column(-3, 3, 0.4f, 0.4f, 0, 14),
                Column(3, 3, 0.4f, 0.4f, 0, 14), Column(0, 0, 4.5f, 4.5f, 14, 20)},
               Stepped(0, 0, 4.5f, 20, 23, 3)}),
         Rgb(150, 110, 80), 2},
        {Item("Architectural/Architectural5", "Toilets.cvnscn"), L"Toilet Block", L"A low block with two doors.",
         House(6, 3, 3.5f, 1), Rgb(200, 200, 190), 4},
        // Path objects beside the bollard.
        {Item("Path Objects", "Bin.cvnscn"), L"Litter Bin", L"A bin for the path side.",
         {Column(0, 0, 0.7f, 0.7f, 0, 1.6f), Column(0, 0, 0.8f, 0.8f, 1.6f, 1.8f)}, Rgb(60, 120, 60), 3},
        {Item("Path Objects", "SignPost.cvnscn"), L"Sign Post", L"A post with two arms pointing the way.",
         {Column(0, 0, 0.2f, 0.2f, 0, 5), B(0, 4, -0.1f, 2.5f, 4.6f, 0.1f), B(-2.5f, 3.2f, -0.1f, 0, 3.8f, 0.1f)},
         Rgb(150, 100, 60), 2},
        {Item("Path Objects", "ParkBench.cvnscn"), L"Park Bench", L"A slatted wooden bench with a back.",
         {B(-2.5f, 1.0f, -0.7f, 2.5f, 1.3f, 0.5f), B(-2.5f, 1.3f, 0.35f, 2.5f, 3.0f, 0.6f),
          Column(-2.2f, -0.1f, 0.15f, 0.5f, 0, 1), Column(2.2f, -0.1f, 0.15f, 0.5f, 0, 1)},
         Rgb(150, 100, 60), 2},
        {Item("Path Objects", "Planter.cvnscn"), L"Planter", L"A stone trough of flowers.",
         {B(-2, 0, -0.8f, 2, 1, 0.8f), B(-1.8f, 1, -0.6f, 1.8f, 1.5f, 0.6f)}, Rgb(180, 170, 160), 4},
        {Item("Path Objects", "Hedge.cvnscn"), L"Hedge", L"A clipped box hedge, ten units long.",
         {B(-5, 0, -1, 5, 3, 1)}, Rgb(60, 130, 50), 5},
        {Item("Path Objects", "FlowerBed.cvnscn"), L"Flower Bed", L"A low bed of summer flowers.",
         {B(-3, 0, -1.5f, 3, 0.8f, 1.5f)}, Rgb(255, 255, 255), 6},
        // Path structures and stations.
        {Item("Path Structures", "Tunnel.cvnstn"), L"Tunnel", L"A path tunnel of stone.",
         {B(-6, 0, -5, -4, 7, 5), B(4, 0, -5, 6, 7, 5), B(-6, 7, -5, 6, 9, 5)}, Rgb(160, 155, 145), 4},
        {Item("Path Structures", "Pergola.cvnstn"), L"Pergola", L"Posts and beams over the path.",
         {Column(-4, -4, 0.3f, 0.3f, 0, 5), Column(4, -4, 0.3f, 0.3f, 0, 5), Column(-4, 4, 0.3f, 0.3f, 0, 5),
          Column(4, 4, 0.3f, 0.3f, 0, 5), B(-4.5f, 5, -4.3f, 4.5f, 5.5f, -3.7f), B(-4.5f, 5, 3.7f, 4.5f, 5.5f, 4.3f),
          B(-0.3f, 5.5f, -4.5f, 0.3f, 6, 4.5f)},
         Rgb(170, 120, 80), 2},
        {Item("Stations", "Platform.cvnstn"), L"Station Platform", L"An open platform with a railing.",
         {B(-4, 0, -20, 4, 1.5f, 20), B(-4, 1.5f, -20, -3.6f, 3, 20)}, Rgb(190, 190, 200), 4},
        {Item("Stations", "CoveredStation.cvnstn"), L"Covered Station", L"A platform under a long roof.",
         {B(-4, 0, -20, 4, 1.5f, 20), Column(-3.5f, -18, 0.3f, 0.3f, 1.5f, 8), Column(-3.5f, 18, 0.3f, 0.3f, 1.5f, 8),
          Column(-3.5f, 0, 0.3f, 0.3f, 1.5f, 8), B(-6, 8, -21, 4, 8.6f, 21)},
         Rgb(200, 80, 70), 3},
        {Item("Stations", "LoadingHouse.cvnstn"), L"Loading House", L"A station house the train runs through.",
         {B(-4, 0, -16, 4, 1.5f, 16), B(-10, 0, -16, -4.5f, 10, 16), B(-10, 10, -16, 6, 11, 16)}, Rgb(220, 190, 140), 2},
        // Build sets.
        {Item("Build Sets/BuildSet1", "Pillar.cvnscn"), L"Pillar", L"A square pillar with a cap.",
         {Column(0, 0, 1, 1, 0, 8), Column(0, 0, 1.4f, 1.4f, 8, 8.6f)}, Rgb(200, 195, 185), 4},
        {Item("Build Sets/BuildSet1", "Slab.cvnscn"), L"Slab", L"A flat slab to build floors.", {B(-5, 0, -5, 5, 0.6f, 5)},
         Rgb(185, 185, 185), 4},
        {Item("Build Sets/BuildSet2", "Beam.cvnscn"), L"Beam", L"A timber beam.", {B(-6, 0, -0.5f, 6, 1, 0.5f)},
         Rgb(160, 110, 70), 2},
        {Item("Build Sets/BuildSet2", "Steps.cvnscn"), L"Steps", L"Four steps up.",
         {B(-3, 0, 0, 3, 1, 6), B(-3, 1, 1.5f, 3, 2, 6), B(-3, 2, 3, 3, 3, 6), B(-3, 3, 4.5f, 3, 4, 6)}, Rgb(180, 175, 165),
         4},
        {Item("Build Sets/BuildSet3", "Roof.cvnscn"), L"Roof", L"A stepped hip roof.", Stepped(0, 0, 6, 0, 4, 4),
         Rgb(170, 70, 50), 1},
        {Item("Build Sets/BuildSet3", "Arch.cvnscn"), L"Arch Piece", L"Two jambs and a lintel.",
         {B(-4, 0, -1, -2.5f, 6, 1), B(2.5f, 0, -1, 4, 6, 1), B(-4, 6, -1, 4, 7.5f, 1)}, Rgb(200, 110, 90), 1},
        {Item("Build Sets/BuildSet4", "FencePanel.cvnscn"), L"Fence Panel", L"A panel of picket fence.",
         Join({{B(-4, 1, -0.1f, 4, 1.4f, 0.1f), B(-4, 2.4f, -0.1f, 4, 2.8f, 0.1f)},
               {Column(-3.5f, 0, 0.2f, 0.1f, 0, 3), Column(-1.2f, 0, 0.2f, 0.1f, 0, 3), Column(1.2f, 0, 0.2f, 0.1f, 0, 3),
                Column(3.5f, 0, 0.2f, 0.1f, 0, 3)}}),
         Rgb(240, 240, 230), 2},
        {Item("Build Sets/BuildSet4", "Plinth.cvnscn"), L"Plinth", L"A plinth for a statue.",
         {Column(0, 0, 2, 2, 0, 0.6f), Column(0, 0, 1.5f, 1.5f, 0.6f, 3), Column(0, 0, 1.8f, 1.8f, 3, 3.4f)},
         Rgb(210, 210, 205), 4},
        // Train pieces.
        {Item("Train Pieces", "CarBody.cvnscn"), L"Car Body", L"A coaster car's body shell.",
         {B(-2.8f, 0, -3.4f, 2.8f, 2, 3.4f), B(-2.4f, 2, 2.4f, 2.4f, 2.8f, 3.4f)}, Rgb(60, 110, 210), 3},
        {Item("Train Pieces", "SeatRow.cvnscn"), L"Seat Row", L"Two seats with their backs.",
         {B(-2.2f, 0, -0.8f, 2.2f, 0.8f, 0.8f), B(-2.2f, 0.8f, 0.5f, 2.2f, 2.6f, 0.8f)}, Rgb(50, 50, 55), 0},
        {Item("Train Pieces", "WheelSet.cvnscn"), L"Wheel Set", L"An axle with its wheels.",
         {B(-2.7f, -0.2f, -0.2f, 2.7f, 0.2f, 0.2f), B(-2.7f, -0.6f, -0.6f, -2.2f, 0.6f, 0.6f),
          B(2.2f, -0.6f, -0.6f, 2.7f, 0.6f, 0.6f)},
         Rgb(120, 120, 125), 3},
        // Speakers.
        {Item("Audio", "ChimePost.cvnscn"), L"Chime Post", L"A post with a bell that rings the hours.",
         {Column(0, 0, 0.3f, 0.3f, 0, 5), Column(0, 0, 0.8f, 0.8f, 4, 5.5f)}, Rgb(200, 170, 60), 3},
        {Item("Audio", "MusicKiosk.cvnscn"), L"Music Kiosk", L"A band kiosk that plays the park's tune.",
         Join({{Column(0, 0, 3, 3, 0, 1)}, Ring(0, 2.5f, 2.6f, 0.2f, 6, true, 0), Ring(0, 3.5f, 2.6f, 0.2f, 6, true, 0),
               Stepped(0, 0, 3.5f, 4, 6, 3)}),
         Rgb(220, 80, 80), 2},
        {Item("Audio", "BirdBox.cvnscn"), L"Bird Box", L"A nesting box full of birdsong.",
         {Column(0, 0, 0.2f, 0.2f, 0, 4), B(-0.6f, 4, -0.6f, 0.6f, 5.2f, 0.6f), Column(0, 0, 0.8f, 0.8f, 5.2f, 5.5f)},
         Rgb(150, 100, 60), 2},
        // Particle effects.
        {Item("Particles/Effects", "Fountain.cvnscn"), L"Fountain", L"A basin whose spout throws water up.",
         {Column(0, 0, 3, 3, 0, 1), Column(0, 0, 0.5f, 0.5f, 1, 3)}, Rgb(170, 190, 210), 4, 0, false, 0},
        {Item("Particles/Effects", "Smoke.cvnscn"), L"Smoke", L"A chimney pot that smokes.",
         {Column(0, 0, 1, 1, 0, 4), Column(0, 0, 1.2f, 1.2f, 4, 4.5f)}, Rgb(150, 80, 60), 1, 0, false, 1},
        {Item("Particles/Effects", "Sparks.cvnscn"), L"Sparks", L"A grinder's wheel throwing sparks.",
         {B(-1, 0, -1, 1, 1.5f, 1), B(-0.2f, 1.5f, -1, 0.2f, 3.5f, 1)}, Rgb(90, 90, 95), 3, 0, false, 2},
        {Item("Particles/Fireworks", "Rocket.cvnscn"), L"Rocket", L"A launch tube that fires a rocket into the sky.",
         {Column(0, 0, 0.8f, 0.8f, 0, 0.5f), Column(0, 0, 0.3f, 0.3f, 0.5f, 3)}, Rgb(200, 50, 50), 0, 0, false, 3},
        {Item("Particles/Fireworks", "Sparkler.cvnscn"), L"Sparkler", L"A stand of sparklers.",
         {Column(0, 0, 0.6f, 0.6f, 0, 1), Column(0, 0, 0.1f, 0.1f, 1, 3)}, Rgb(230, 200, 60), 3, 0, false, 2},
        {Item("Particles/Fireworks", "Volcano.cvnscn"), L"Volcano", L"A cone of fire that spurts sparks and smoke.",
         Stepped(0, 0, 1.5f, 0, 2, 3), Rgb(200, 120, 40), 0, 0, false, 1},
    };
}

// Drops both folder and extension: System/Audio/BirdBox.cvnscn gives BirdBox.
std::wstring Stem(const fs::path& file) { return file.stem().wstring(); }

// Bytes of a hash for texture noise, the same everywhere.
std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    // Unsigned arithmetic wraps by definition, which is what makes the result the same on each
    // platform. The shifts fold high bits down into the low ones, and the low byte is what Noise
    // reads.
    std::uint32_t h = seed ^ (x * 73856093u) ^ (y * 19349663u);
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}
// The low byte over 255 gives 0 to 1 with both ends included. A different seed gives a different
// pattern for the same texels.
double Noise(std::uint32_t x, std::uint32_t y, std::uint32_t seed) { return (Hash(x, y, seed) & 0xFF) / 255.0; }

// The pieces' textures, light so that the parts' tints show: painted, brick, planks, steel, stone,
// leaves; and flowers, whose blossoms keep their colours under a white tint.
datagen::TexelFunction PieceTexture(std::int32_t kind) {
    // The cases must stay in the order of kPieceTextures, since the same number picks the file
    // name there. Kind 0, and a number with no case, gets the painted texture.
    switch (kind) {
    case 1:
        return [](std::uint32_t x, std::uint32_t y) {
            // Courses are four texels high, the fourth being mortar, and bricks are eight wide,
            // the eighth being mortar. Odd courses shift by four: joints fall at x = 7 and 15 in
            // rows 0 to 2, and at x = 3 and 11 in rows 4 to 6.
            const bool mortar = y % 4 == 3 || (x + (y / 4 % 2) * 4) % 8 == 7;
            // The noise is read per 8 x 4 cell, so a whole block shares one tone between 0.85 and
            // 1 instead of being grainy.
            return mortar ? Rgb(200, 200, 195) : datagen::Scaled(Rgb(255, 245, 240), 0.85 + 0.15 * Noise(x / 8, y / 4, 3));
        };
    case 2: return datagen::Wood(Rgb(250, 240, 225));
    case 3: return datagen::Steel(Rgb(245, 245, 250));
    case 4:
        return [](std::uint32_t x, std::uint32_t y) { return datagen::Scaled(Rgb(250, 250, 245), 0.8 + 0.2 * Noise(x, y, 7)); };
    case 5:  // clipped leaves: clumps of light and shade
        // Coarse noise over 3 x 3 clumps weighs 0.3 and fine noise 0.2, on a base of 0.5, so the
        // brightness runs from 0.5 to 1.
        return [](std::uint32_t x, std::uint32_t y) {
            return datagen::Scaled(Rgb(235, 255, 225), 0.5 + 0.3 * Noise(x / 3, y / 3, 11) + 0.2 * Noise(x, y, 12));
        };
    case 6:  // a bed of blossoms in their own colours over leaves, left untinted
        return [](std::uint32_t x, std::uint32_t y) {
            // Static, so the texel function captures nothing and the colours outlive this call.
            static const datagen::Bgra kBlossoms[] = {Rgb(225, 40, 55), Rgb(245, 210, 40), Rgb(245, 245, 240),
                                                      Rgb(235, 120, 190)};
            // One hash serves a whole 4 x 4 cell, so its texels agree on whether there is a
            // blossom and on its colour.
            const std::uint32_t cell = Hash(x / 4, y / 4, 21);
            // The low two bits are nonzero in three values of four, which leaves about a quarter
            // of the cells as leaves. Within a cell the first row and column stay green as a gap,
            // and one corner of the remaining 3 x 3 is cut, so a blossom has eight texels.
            const bool blossom = (cell & 3u) != 0 && x % 4 != 0 && y % 4 != 0 && (x % 4 != 3 || y % 4 != 3);
            // The colour comes from bits 8 and 9, not from the two bits tested above, which cannot
            // both be zero here and would leave out one colour.
            if (blossom) return kBlossoms[(cell >> 8) % 4];
            return datagen::Scaled(Rgb(70, 140, 50), 0.6 + 0.4 * Noise(x, y, 22));
        };
    default:
        return [](std::uint32_t x, std::uint32_t y) { return datagen::Scaled(Rgb(255, 255, 255), 0.95 + 0.05 * Noise(x, y, 1)); };
    }
}
// The position in this list is the texture kind used in the table of pieces and in PieceTexture,
// so a new name belongs at the end, together with a case there.
const wchar_t* const kPieceTextures[] = {L"Painted", L"Brick", L"Planks", L"Steel", L"Stone", L"Leaves", L"Flowers"};
constexpr std::int32_t kPieceTextureCount = std::size(kPieceTextures);
// A kind outside the list is clamped: -1 gives Painted and 7 gives Flowers. Both the writing of
// the textures and the scene records ask here, which keeps their paths equal.
std::wstring PieceTexturePath(std::int32_t kind) {
    return std::wstring(L"Textures\\Library\\") + kPieceTextures[std::clamp(kind, 0, kPieceTextureCount - 1)] + L".dds";
}

// A 64 x 64 picture.
struct Canvas {
    static constexpr int kSize = 64;
    // Four bytes a pixel in the order blue, green, red, alpha, rows from the top. It starts as
    // opaque white.
    std::vector<std::uint8_t> bgra = std::vector<std::uint8_t>(kSize * kSize * 4, 255);
    // Pixels off the canvas are dropped, so a caller need not clip.
    void Set(int x, int y, const Bgra& c) {
        if (x < 0 || y < 0 || x >= kSize || y >= kSize) return;
        // The pixel (1, 2) starts at byte (2 * 64 + 1) * 4 = 516.
        std::copy(c.begin(), c.end(), bgra.begin() + (y * kSize + x) * 4);
    }
    void Backdrop() {
        // The sky takes the upper 48 rows, its red rising from 150 to 197 and its green from 190
        // to 213; the other 16 rows are ground.
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) Set(x, y, y < 48 ? Rgb(150 + y, 190 + y / 2, 240) : Rgb(90, 160, 80));
    }
};

// The piece's boxes seen from the front, a little from the right and above (an oblique view):
// each box's front face in its colour, the top lighter and the right side darker, far boxes first,
// the whole scaled to fit.
std::vector<std::uint8_t> PiecePicture(const LibraryPiece& piece, const DataWriters& w) {
    // The picture is painted back to front: backdrop first, then the boxes from the farthest to
    // the nearest, each covering what lies behind it.
    Canvas c;
    c.Backdrop();
    // Depth moves a point right by 0.45 and up by 0.3 a unit. That is why the top and the right
    // side are the faces that show beside the front.
    const auto project = [](float x, float y, float z) { return std::array<float, 2>{x + 0.45f * z, y + 0.3f * z}; };
    float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
    // The bounds are taken from all eight projected corners; the three bits of the corner number
    // choose the low or high end in x, y and z.
    for (const Box& b : piece.boxes)
        for (int corner = 0; corner < 8; ++corner) {
            const auto p = project(corner & 1 ? b.max[0] : b.min[0], corner & 2 ? b.max[1] : b.min[1],
                                   corner & 4 ? b.max[2] : b.min[2]);
            for (int i = 0; i < 2; ++i) lo[i] = std::min(lo[i], p[i]), hi[i] = std::max(hi[i], p[i]);
        }
    // The larger extent is fitted to 52 pixels. The hedge projects to 10.9 by 3.6 units, so its
    // scale is 52 / 10.9, about 4.8, and left comes to 6. The 1e-3 prevents division by zero, and
    // also takes over for a piece with no boxes, which then shows just the backdrop.
    const float scale = 52.0f / std::max({hi[0] - lo[0], hi[1] - lo[1], 1e-3f});
    // The width is centred, while the lowest point stands on row 58, in the ground of the
    // backdrop. A piece as tall as the scale allows thus reaches up to row 6.
    const float left = (64.0f - (hi[0] - lo[0]) * scale) / 2.0f, bottom = 58.0f;
    std::vector<Box> order = piece.boxes;
    // A larger z is farther away, and the box whose back reaches farthest goes first. The stable
    // sort leaves ties in the order of the table. A copy is sorted, so the model's own order is
    // untouched.
    std::stable_sort(order.begin(), order.end(), [](const Box& a, const Box& b) { return a.max[2] > b.max[2]; });
    for (const Box& b : order) {
        // Every pixel takes the nearest face of this box that covers it: front, then top and side.
        for (int py = 0; py < Canvas::kSize; ++py)
            for (int px = 0; px < Canvas::kSize; ++px) {
                // The projection is undone from the pixel's centre, hence the 0.5. Rows count
                // downwards while y grows upwards, so the next line subtracts the row from the
                // bottom.
                const float sx = (static_cast<float>(px) + 0.5f - left) / scale + lo[0];
                const float sy = (bottom - static_cast<float>(py) - 0.5f) / scale + lo[1];
                // The front face (z = min) covers x + 0.45 zmin .. and y + 0.3 zmin ..
                const float fx = sx - 0.45f * b.min[2], fy = sy - 0.3f * b.min[2];
                // With the front face's own depth shift removed, the point can be compared
                // directly with the box in x and y. A hit ends the search for this pixel, because
                // the front hides the box's other faces.
                if (fx >= b.min[0] && fx <= b.max[0] && fy >= b.min[1] && fy <= b.max[1]) {
                    c.Set(px, py, piece.colour);
                    continue;
                }
                // The top (y = max): z from where the height says, x along.
                const float tz = (sy - b.max[1]) / 0.3f;
                // On the top face y is fixed, so the height of the pixel gives z, and z then gives
                // x. For the hedge, whose top is at 3, a projected height of 3.15 means z = 0.5
                // and x = sx - 0.225.
                if (tz >= b.min[2] && tz <= b.max[2] && sx - 0.45f * tz >= b.min[0] && sx - 0.45f * tz <= b.max[0]) {
                    c.Set(px, py, datagen::Scaled(piece.colour, 1.2));
                    continue;
                }
                // The right side (x = max).
                const float rz = (sx - b.max[0]) / 0.45f;
                // The same idea for the side: x is fixed there, so the horizontal position gives z
                // and z gives y.
                if (rz >= b.min[2] && rz <= b.max[2] && sy - 0.3f * rz >= b.min[1] && sy - 0.3f * rz <= b.max[1])
                    c.Set(px, py, datagen::Scaled(piece.colour, 0.65));
            }
    }
    return w.tga(Canvas::kSize, Canvas::kSize, c.bgra);
}

// One paintable material. Its entry is read twice: for the texture and swatch in
// WriteLibraryPieceFiles, and for the item that names them in WriteMaterialAndEnvironmentItems.
struct MaterialSpec {
    const char* folder;  // Material1 .. Material5
    const wchar_t* name;
    // The stem shared by the texture, the swatch and the item file, so it must be unique among the
    // materials. Widen turns it into a wide string for the records, which suits plain ASCII names.
    const char* file;
    datagen::TexelFunction texels;
};

std::vector<MaterialSpec> Materials() {
    using datagen::Scaled;
    // This and the next two helpers return texel functions. They capture by value because their
    // parameters are gone by the time the function is called.
    const auto bricks = [](Bgra brick, Bgra mortar) {
        return [=](std::uint32_t x, std::uint32_t y) {
            const bool joint = y % 4 == 3 || (x + (y / 4 % 2) * 4) % 8 == 7;
            return joint ? mortar : Scaled(brick, 0.85 + 0.15 * Noise(x / 8, y / 4, 11));
        };
    };
    // The spread is the most that the noise can darken: 0.4 for rust gives factors from 0.6 to 1.
    // Each speckled material has its own seed, so their patterns differ.
    const auto speckled = [](Bgra base, double spread, std::uint32_t seed) {
        return [=](std::uint32_t x, std::uint32_t y) { return Scaled(base, 1.0 - spread + spread * Noise(x, y, seed)); };
    };
    // The squares are size texels wide. An odd sum of the square's column and row takes the first
    // colour, so the corner at (0, 0) has the second: light for the checker.
    const auto checks = [](Bgra a, Bgra b, std::uint32_t size) {
        return [=](std::uint32_t x, std::uint32_t y) { return (x / size + y / size) % 2 ? a : b; };
    };
    return {
        {"Material1", L"Red Brick", "RedBrick", bricks(Rgb(170, 60, 45), Rgb(210, 205, 195))},
        {"Material1", L"Yellow Brick", "YellowBrick", bricks(Rgb(215, 180, 90), Rgb(120, 110, 100))},
        {"Material1", L"Cobbles", "Cobbles", checks(Rgb(120, 120, 125), Rgb(150, 145, 140), 4)},
        {"Material2", L"Oak Planks", "OakPlanks", datagen::Wood(Rgb(170, 120, 70))},
        {"Material2", L"Pine Boards", "PineBoards", datagen::Wood(Rgb(225, 190, 130))},
        {"Material2", L"Dark Timber", "DarkTimber", datagen::Wood(Rgb(95, 60, 35))},
        {"Material3", L"Steel", "Steel", datagen::Steel(Rgb(175, 180, 190))},
        {"Material3", L"Copper", "Copper", datagen::Steel(Rgb(200, 120, 70))},
        {"Material3", L"Rust", "Rust", speckled(Rgb(150, 70, 30), 0.4, 5)},
        {"Material4", L"Grass", "Grass", speckled(Rgb(70, 150, 60), 0.35, 9)},
        {"Material4", L"Sand", "Sand", speckled(Rgb(225, 200, 140), 0.15, 13)},
        {"Material4", L"Gravel", "Gravel", speckled(Rgb(140, 135, 125), 0.5, 17)},
        {"Material5", L"Candy Stripes", "CandyStripes",
         [](std::uint32_t x, std::uint32_t y) { return (x + y) / 4 % 2 ? Rgb(240, 240, 240) : Rgb(220, 30, 60); }},
        {"Material5", L"Checker", "Checker", checks(Rgb(20, 20, 20), Rgb(240, 240, 240), 4)},
        {"Material5", L"Gold", "Gold", datagen::Steel(Rgb(235, 190, 60))},
    };
}

// One sky, read both for its texture and picture and for its environment item, so the two agree.
struct SkySpec {
    const char* file;
    const wchar_t* name;
    const wchar_t* description;
    // These are stored blue first, whereas the light colours below are red, green and blue from 0
    // to 1. The horizon colour also serves as the fog colour.
    Bgra top, horizon;
    float sun[3], ambient[3];
    std::int32_t time;
    bool fog;
};

const std::vector<SkySpec>& Skies() {
    // Built at the first call and kept, so the returned reference stays valid. Materials, by
    // contrast, builds a new list at each call.
    static const std::vector<SkySpec> skies{
        {"ClearDay", L"Clear Day", L"A deep blue sky and a high sun.", Rgb(40, 100, 220), Rgb(170, 210, 250),
         {1.0f, 0.97f, 0.9f}, {0.35f, 0.38f, 0.42f}, 1200, false},
        {"Sunset", L"Sunset", L"An orange evening sky, the sun low.", Rgb(70, 60, 140), Rgb(250, 140, 60),
         {1.0f, 0.6f, 0.35f}, {0.3f, 0.25f, 0.3f}, 1800, false},
        {"Overcast", L"Overcast", L"Grey cloud and a soft light, with haze.", Rgb(140, 145, 155), Rgb(200, 200, 205),
         {0.6f, 0.6f, 0.62f}, {0.45f, 0.45f, 0.47f}, 1200, true},
        {"Night", L"Night", L"A dark blue night: the lamps come on.", Rgb(5, 10, 35), Rgb(30, 45, 90),
         {0.25f, 0.3f, 0.45f}, {0.08f, 0.1f, 0.15f}, 2200, false},
    };
    return skies;
}

// A vertical blend from the top colour to the horizon, the same across each row. The height must
// be at least 2, because it is divided by height - 1.
std::vector<std::uint8_t> SkyTexels(const SkySpec& sky, int width, int height) {
    std::vector<std::uint8_t> texels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Dividing by height - 1 makes the last row exactly the horizon colour. For the clear
            // day at 64 rows, row 21 is a third of the way down, so its red is 40 + 130 / 3,
            // stored as 83.
            const double f = static_cast<double>(y) / (height - 1);
            Bgra c;
            for (int i = 0; i < 3; ++i)
                c[i] = static_cast<std::uint8_t>(sky.top[i] + (sky.horizon[i] - sky.top[i]) * f);
            c[3] = 255;
            texels.insert(texels.end(), c.begin(), c.end());
        }
    return texels;
}

// Replaces the whole global header before filling it, so that no end of a longer earlier name is
// left behind.
void SetHeader(const std::wstring& name, const std::wstring& description, const std::wstring& picture) {
    Zelta::g_ExportHeader = Zelta::ExportHeader{};
    // At most one unit less than the field holds is copied, which leaves room for the terminator;
    // longer names and descriptions are cut short.
    std::copy_n(name.begin(), std::min(name.size(), Zelta::ExportHeader::kNameUnits - 1),
                Zelta::g_ExportHeader.name.begin());
    std::copy_n(description.begin(), std::min(description.size(), Zelta::ExportHeader::kDescriptionUnits - 1),
                Zelta::g_ExportHeader.description.begin());
    Zelta::g_ExportHeader.previewPath = picture;
}

// Each char becomes one wide character, which is right for ASCII names such as the ones in these
// tables.
std::wstring Widen(const char* text) { return std::wstring(text, text + std::char_traits<char>::length(text)); }

// A tune of sine notes with a soft decay each, at 22050 Hz.
std::vector<std::int16_t> Notes(const std::vector<double>& hertz, double seconds, double harmonics) {
    // Must equal the rate that the callers hand to MakeWave, or the tunes would play at another
    // pitch and speed.
    constexpr std::uint32_t kRate = 22050;
    std::vector<std::int16_t> samples;
    // The count is cut to whole samples: 0.35 seconds gives 7717 a note, from 7717.5.
    const auto each = static_cast<std::size_t>(seconds * kRate);
    for (double f : hertz)
        for (std::size_t i = 0; i < each; ++i) {
            const double t = static_cast<double>(i) / kRate;
            // The minimum is a rise over the first 5 milliseconds, which avoids a click at the
            // start of a note. The exponential falls to about 0.05 by its end, whatever the note's
            // length.
            const double envelope = std::exp(-3.0 * t / seconds) * std::min(1.0, t * 200.0);
            // Time restarts with each note, so each begins with the sine at zero. The second term
            // is the octave above, weighted by harmonics.
            const double v = std::sin(2 * kPi * f * t) + harmonics * std::sin(4 * kPi * f * t);
            // Dividing by 1 + harmonics keeps the sum within -1 to 1, so a sample stays within
            // 9000 and fits 16 bits.
            samples.push_back(static_cast<std::int16_t>(9000.0 * envelope * v / (1.0 + harmonics)));
        }
    return samples;
}

}  // namespace

// The model path that the scene records and the file writing share. Folders of the item file do
// not appear in it: BirdBox gives Models\Library\BirdBox.stm.
std::wstring LibraryPiece::Model() const { return L"Models\\Library\\" + Stem(file) + L".stm"; }
std::wstring LibraryPiece::Picture() const { return L"Thumbnails\\Library\\" + Stem(file) + L".tga"; }

const std::vector<LibraryPiece>& LibraryPieces() {
    // Built once, at the first call, and shared by later callers through the reference.
    static const std::vector<LibraryPiece> pieces = MakePieces();
    return pieces;
}

// Writes the files that the items point to; the items themselves are made elsewhere, from the same
// tables. After the first failure the remaining writes are skipped, while files already written
// stay.
bool WriteLibraryPieceFiles(const fs::path& data, const DataWriters& w) {
    // The TGA writer may be absent. Starting from false then skips each write below, and with it
    // each call of that writer, because the arguments after && are not evaluated.
    bool ok = w.tga != nullptr;
    // One texture for each kind, under the path that a piece of that kind will ask for.
    for (std::int32_t kind = 0; kind < kPieceTextureCount; ++kind)
        ok = ok && w.write(data / DataRelative(PieceTexturePath(kind)),
                           w.dds(datagen::kTexelSize, datagen::kTexelSize, datagen::Texels(PieceTexture(kind))));
    // The particles' drop: a small box.
    ok = ok && w.write(data / "Models" / "Library" / "Drop.stm", datagen::Boxes({B(-0.3f, -0.3f, -0.3f, 0.3f, 0.3f, 0.3f)}));
    {
        // A stand-alone piece for the tower's thumbnail. Boxes and colour are all that
        // PiecePicture reads, so the other fields are left at their defaults.
        LibraryPiece tower;
        tower.boxes = {B(-0.5f, 0, -0.5f, 0.5f, 3, 0.5f)};
        tower.colour = Rgb(120, 120, 120);
        ok = ok && w.write(data / DataRelative(kTowerItemPicture), PiecePicture(tower, w));
    }
    for (const LibraryPiece& piece : LibraryPieces()) {
        ok = ok && w.write(data / DataRelative(piece.Model()), datagen::Boxes(piece.boxes));
        ok = ok && w.write(data / DataRelative(piece.Picture()), PiecePicture(piece, w));
    }
    for (const MaterialSpec& m : Materials()) {
        // Kept in a variable because both the texture and the swatch are made from it.
        const std::vector<std::uint8_t> texels = datagen::Texels(m.texels);
        ok = ok && w.write(data / "Textures" / "Library" / (std::string(m.file) + ".dds"),
                           w.dds(datagen::kTexelSize, datagen::kTexelSize, texels));
        // The swatch: the texture four times over.
        std::vector<std::uint8_t> swatch;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // Halving the position doubles each texel to 2 x 2 pixels and the remainder
                // repeats the 16-texel texture, giving two copies each way. Column 35 becomes 17,
                // then texel 1. The arithmetic is tied to a texture 16 texels wide.
                const std::size_t at = ((y / 2 % 16) * 16 + x / 2 % 16) * 4;
                swatch.insert(swatch.end(), texels.begin() + static_cast<std::ptrdiff_t>(at),
                              texels.begin() + static_cast<std::ptrdiff_t>(at) + 4);
            }
        ok = ok && w.write(data / "Thumbnails" / "Library" / (std::string(m.file) + ".tga"), w.tga(64, 64, swatch));
    }
    for (const SkySpec& sky : Skies()) {
        // The sky varies from top to bottom and not across, so a texture 4 texels wide is enough.
        ok = ok && w.write(data / "Textures" / "Skies" / "Library" / (std::string(sky.file) + ".dds"),
                           w.dds(4, 64, SkyTexels(sky, 4, 64)));
        // The picture: the sky over a strip of ground.
        std::vector<std::uint8_t> picture = SkyTexels(sky, 64, 48);
        // The 48 rows of sky plus these 16 make up the 64 the picture is written with. They are
        // appended because rows run from the top.
        for (int i = 0; i < 64 * 16; ++i) {
            // The green part of the sunlight serves as brightness, so the ground is nearly full
            // under the clear day, at 0.97, and dark at night, at 0.3.
            const Bgra g = datagen::Scaled(Rgb(80, 150, 70), sky.sun[1]);
            picture.insert(picture.end(), g.begin(), g.end());
        }
        ok = ok && w.write(data / "Thumbnails" / "Library" / (std::string(sky.file) + ".tga"), w.tga(64, 64, picture));
    }
    // The speakers' sounds: a bell, a waltz and birdsong, all made here.
    ok = ok && w.write(data / "Media" / "Sounds" / "Library" / "Bell.wav", MakeWave(Notes({523.25, 392.0}, 1.2, 0.5), 22050));
    ok = ok && w.write(data / "Media" / "Sounds" / "Library" / "Waltz.wav",
                       MakeWave(Notes({261.63, 329.63, 392.0, 329.63, 293.66, 349.23, 440.0, 349.23, 261.63}, 0.35, 0.2),
                                22050));
    // Short notes without the octave, so pure tones. The highest, 3520 Hz, is far below half the
    // sample rate.
    ok = ok && w.write(data / "Media" / "Sounds" / "Library" / "Birdsong.wav",
                       MakeWave(Notes({2637.0, 3136.0, 2793.0, 3520.0, 2637.0}, 0.12, 0.0), 22050));
    return ok;
}

// Adds the piece's description to the scene, and for a piece with an effect also a particle mesh,
// an emitter description and the attachment that joins them. It leaves the global header filled
// for this piece, so the caller has to encode before adding another.
void AddLibraryPiece(Zelta::SceneRecord& scene, const LibraryPiece& piece) {
    namespace Sample = Zelta::SampleScene;
    // The highest point of the boxes, and at least 0. The light is placed one unit below it and
    // the emitter exactly on it: a street lamp 9 high has its light at 8.
    float top = 0.0f;
    for (const Box& b : piece.boxes) top = std::max(top, b.max[1]);
    const std::int32_t texture = Sample::AddTexture(scene, PieceTexturePath(piece.texture));
    Zelta::MeshDesc& desc =
        Sample::AddTowerDescription(scene, texture, piece.light, {0.0f, top - 1.0f, 0.0f}, {1.0f, 0.9f, 0.7f}, 40.0f);
    desc.m_Name = piece.name;
    desc.m_Usage = piece.usage;
    Zelta::MeshPart& part = *desc.m_PartList[0];
    part.m_FilePath = piece.Model();
    // The tint is stored blue first, so the indices run backwards to give red, green and blue from
    // 0 to 1. Rgb(220, 60, 60) becomes about 0.86, 0.24, 0.24.
    part.m_Colour = {piece.colour[2] / 255.0f, piece.colour[1] / 255.0f, piece.colour[0] / 255.0f, 1.0f};
    // A negative effect means no emitter; 0 is already the fountain.
    if (piece.effect >= 0) {
        // The index of the piece's own description, noted before the particle's is added, as the
        // last index belongs to the particle from then on.
        const std::int32_t carrier = scene.GetMeshDescCount() - 1;
        Zelta::MeshDesc& drop = Sample::AddTowerDescription(scene, texture, false, {}, {}, 0.0f);
        drop.m_Name = piece.name + L" Particle";
        drop.m_PartList[0]->m_FilePath = L"Models\\Library\\Drop.stm";
        // The record is given its future index, which is the size of the list before it is
        // appended. The scene takes it over at the push_back further down.
        auto* record = new Zelta::EmitterDescriptionRecord(static_cast<std::int32_t>(scene.emitterDescriptions.size()));
        record->m_Name = piece.name;
        // The description added last, which is the drop.
        record->m_ParticleMesh = scene.GetMeshDescCount() - 1;
        record->m_Width = record->m_Height = record->m_Depth = 0.2f;
        // The effect leaves from the top of the piece and points straight up. The up vector
        // therefore lies along -z, as it has to be at right angles to the forward one.
        record->m_Position = {0.0f, top, 0.0f};
        record->m_Forward = {0.0f, 1.0f, 0.0f};
        record->m_Up = {0.0f, 0.0f, -1.0f};
        record->m_FadeOutMode = 3;
        record->m_Termination = 2 | 4;
        record->m_EmitLight = 0;
        // Fountain: many drops thrown up that fall back; smoke: slow, growing, no gravity; sparks:
        // fast small bright ones; rocket: one fast climb at a time.
        struct Look {
            std::int32_t particles, gravity;
            float interval, speed, scale, grow, fadeStart, fadeEnd;
        };
        // The rows are in the order of the effect numbers: fountain, smoke, sparks, rocket. Pieces
        // may share one: the sparkler uses the sparks and the volcano the smoke.
        static constexpr Look kLooks[] = {{40, 1, 0.1f, 40.0f, 2.0f, 0.0f, 2.0f, 3.0f},
                                          {25, 0, 0.3f, 6.0f, 2.0f, 0.05f, 3.0f, 6.0f},
                                          {60, 1, 0.05f, 60.0f, 0.6f, 0.0f, 0.5f, 1.0f},
                                          {5, 0, 1.0f, 120.0f, 1.5f, 0.0f, 1.5f, 2.0f}};
        // A number past the last row falls back to the rocket.
        const Look& look = kLooks[std::clamp(piece.effect, 0, 3)];
        record->m_MaxParticles = look.particles;
        record->m_Gravity = look.gravity;
        record->m_BurstInterval = look.interval;
        record->m_Hotspot = record->m_Falloff = look.speed;
        // The same value goes to both ends of the range, here and for the fade times, so the look
        // gives one size and one pair of times.
        record->m_ScaleStartMin = record->m_ScaleStartMax = look.scale;
        record->m_ScaleIncrement = look.grow;
        // A growing particle aims at four times its starting scale: 2 to 8 for the smoke. The
        // others have no growth and get 0.
        record->m_ScaleTarget = look.grow > 0 ? look.scale * 4 : 0.0f;
        record->m_FadeOutStartMin = record->m_FadeOutStartMax = look.fadeStart;
        record->m_FadeOutEndMin = record->m_FadeOutEndMax = look.fadeEnd;
        scene.emitterDescriptions.push_back(record);
        // The attachment goes on the first part of the piece itself, reached through the index
        // noted earlier. The part's list owns it.
        auto& attachment =
            *scene.meshDescs[static_cast<std::size_t>(carrier)]->m_PartList[0]->m_EmitterList.emplace_back(
                std::make_unique<Zelta::EmitterAttachment>());
        attachment.m_Name = L"Particle Emitter # 1";
        // The emitter has been appended by now, so its index is the size less one, the same number
        // that its constructor was given.
        attachment.m_EmitterDescription = static_cast<std::int32_t>(scene.emitterDescriptions.size()) - 1;
        attachment.m_StartMode = 0;
    }
    // Names the picture by the path under which WriteLibraryPieceFiles stores it.
    SetHeader(piece.name, piece.description, piece.Picture());
}

// Writes the item files for the materials and skies. They hold paths to textures and pictures, not
// the pictures themselves, so WriteLibraryPieceFiles has to run on the same folder for the items
// to be complete.
bool WriteMaterialAndEnvironmentItems(const fs::path& data,
                                      bool (*write)(const fs::path&, const std::vector<std::uint8_t>&)) {
    // Both encoders need the file manager, so without one nothing is written and the global header
    // is left as it was.
    Zelta::zeIFileManager* files = Zelta::File::zeFileManager::GetInstance();
    if (!files) return false;
    bool ok = true;
    for (const MaterialSpec& m : Materials()) {
        // The scene owns the texture and material records it is handed; releasing it frees them.
        std::unique_ptr<Zelta::SceneRecord, void (*)(Zelta::SceneRecord*)> owned(new Zelta::SceneRecord(),
                                                                               Zelta::ReleaseSceneRecord);
        Zelta::SceneRecord& scene = *owned;
        const std::int32_t texture =
            Zelta::SampleScene::AddTexture(scene, L"Textures\\Library\\" + Widen(m.file) + L".dds");
        auto* material = new Zelta::MaterialDescriptionRecord();
        material->m_Name = m.name;
        // One texture in the first slot; -1 marks the three unused ones.
        material->m_Textures = {texture, -1, -1, -1};
        material->m_TextureCount = 1;
        scene.materials.push_back(material);
        // Must come before the encoding below, which reads the global header.
        SetHeader(m.name, std::wstring(m.name) + L", a material of ours to paint onto scenery.",
                  L"Thumbnails\\Library\\" + Widen(m.file) + L".tga");
        std::vector<std::uint8_t> bytes;
        // Encoding fills bytes and has to succeed before they are written; && keeps that order.
        // The 0 is the index of the one material in this scene, which is new for each round.
        ok = ok && Zelta::EncodeMaterialFile(scene, 0, Zelta::g_ExportHeader, false, *files, bytes) &&
             write(data / "System" / "Materials" / m.folder / (std::string(m.file) + ".cvnmtl"), bytes);
    }
    for (const SkySpec& sky : Skies()) {
        // Starts zeroed, so the fields not set below are zero. The copy of the texture path relies
        // on this as well.
        Zelta::EnvironmentRecord record{};
        // The light falls mostly downwards, in the same direction for all the skies. The squares
        // add up to 1.0025, so the vector is very nearly of unit length.
        const float direction[3] = {-0.4f, -0.8f, 0.45f};
        for (int i = 0; i < 3; ++i) {
            record.lightDirection[i] = direction[i];
            record.lightColour[i] = sky.sun[i];
            record.ambientColour[i] = sky.ambient[i];
            // Index 2 - i turns the blue-first colour round. The clear day's horizon gives about
            // 0.67, 0.82, 0.98. The colour is set even where the fog is off.
            record.fogColour[i] = sky.horizon[2 - i] / 255.0f;
        }
        record.fogEnabled = sky.fog ? 1 : 0;
        record.fogStart = 200.0f;
        record.fogEnd = 1500.0f;
        record.value296 = Zelta::kVersion1Value296;
        record.time = sky.time;
        record.skyMode = 1;
        const std::wstring texture = L"Textures\\Skies\\Library\\" + Widen(sky.file) + L".dds";
        // No terminator is copied: the zeroed slot supplies it, so a path has to be shorter than
        // the slot.
        std::copy(texture.begin(), texture.end(), record.textureSlots[0]);
        SetHeader(sky.name, sky.description, L"Thumbnails\\Library\\" + Widen(sky.file) + L".tga");
        ok = ok && write(data / "System" / "Environment" / (std::string(sky.file) + ".cvnenv"),
                         Zelta::EncodeEnvironmentFile(record, Zelta::g_ExportHeader, false, *files));
    }
    // Clears the last sky's name and picture, so that they do not end up in whatever is exported
    // next.
    Zelta::g_ExportHeader = Zelta::ExportHeader{};
    return ok;
}
