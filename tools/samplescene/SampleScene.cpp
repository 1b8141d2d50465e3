#include "tools/samplescene/SampleScene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "engine/project/AudioAttachment.h"
#include "engine/project/CoasterSettings.h"
#include "engine/project/EmitterAttachment.h"
#include "engine/project/EmitterDescriptionRecord.h"
#include "engine/project/EnvironmentRecord.h"
#include "engine/project/MaterialDescriptionRecord.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/MeshPart.h"
#include "engine/project/Project.h"
#include "engine/project/RawRecord.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneItemObjects.h"
#include "engine/project/SceneLight.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTexture.h"
#include "engine/project/WaterDescriptionRecord.h"
#include "sys/os/BinaryWriter.h"

namespace Zelta::SampleScene {

namespace {

// The sun: high in the south-west, warm white, with a cool ambient. The record holds the way its
// light travels, down from the sun.
constexpr Vec3 kSunDirection{-0.36f, -0.8f, 0.48f};
constexpr Vec3 kSunColour{1.0f, 0.95f, 0.85f};
constexpr Vec3 kAmbientColour{0.35f, 0.35f, 0.4f};
// From this time of day on the scene is lit by a dim moon and the light map's lamps.
constexpr std::int32_t kNightTime = 1800;
constexpr Vec3 kMoonColour{0.12f, 0.12f, 0.2f};
constexpr Vec3 kNightAmbient{0.05f, 0.05f, 0.08f};

// The environment's texture slots and the sky files the data folder holds for them.
struct SkySlot {
    std::size_t slot;
    const wchar_t* file;
};
constexpr std::array<SkySlot, 7> kSkySlots{{{0, kSkyDomeTexture},
                                            {2, L"Textures\\Skies\\side4.tga"},
                                            {3, L"Textures\\Skies\\side2.tga"},
                                            {4, L"Textures\\Skies\\side1.tga"},
                                            {5, L"Textures\\Skies\\side3.tga"},
                                            {6, L"Textures\\Skies\\top.tga"},
                                            {7, L"Textures\\Skies\\bottom.tga"}}};

void Store(float (&to)[3], const Vec3& from) {
    to[0] = from.x;
    to[1] = from.y;
    to[2] = from.z;
}

void SetSlot(EnvironmentRecord& environment, std::size_t slot, const std::wstring& text) {
    auto& units = environment.textureSlots[slot];
    std::fill(std::begin(units), std::end(units), u'\0');
    for (std::size_t i = 0; i < text.size() && i + 1 < std::size(units); ++i) units[i] = static_cast<char16_t>(text[i]);
}

void SetSun(SceneRecord& scene) {
    EnvironmentRecord& environment = *scene.environment;
    Store(environment.lightDirection, kSunDirection);
    Store(environment.lightColour, kSunColour);
    Store(environment.ambientColour, kAmbientColour);
    environment.fogEnabled = 0;
}

void NoRadar(SceneRecord& scene) {
    scene.SetImageValue(SceneRecord::kRadarOffset, -1);
    scene.SetImageValue(SceneRecord::kRadarOffset + 4 * (SceneRecord::kRadarValueCount - 1), -1);
}

}  // namespace

std::uint8_t HillGrey(int column, int row) {
    const double half = (kHillGrid - 1) / 2.0;
    const double dx = (column - half) / half, dz = (row - half) / half;
    const double hill = std::max(0.0, 1.0 - (dx * dx + dz * dz));
    return static_cast<std::uint8_t>(std::max(kHillFoot, 20.0 + 60.0 * hill) + 0.5);
}

float HillHeightAt(float x, float z) {
    const float half = (kHillGrid - 1) / 2.0f;
    const float u = std::clamp(x / kHillStep + half, 0.0f, kHillGrid - 1.0f);
    const float v = std::clamp(z / kHillStep + half, 0.0f, kHillGrid - 1.0f);
    const int c = std::min(static_cast<int>(u), kHillGrid - 2), r = std::min(static_cast<int>(v), kHillGrid - 2);
    const float fu = u - static_cast<float>(c), fv = v - static_cast<float>(r);
    const auto at = [](int column, int row) { return static_cast<float>(HillGrey(column, row)); };
    const float near = at(c, r) + (at(c + 1, r) - at(c, r)) * fu;
    const float far = at(c, r + 1) + (at(c + 1, r + 1) - at(c, r + 1)) * fu;
    return near + (far - near) * fv;
}

namespace {

float SmoothStep(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Value noise in [0, 1] on a unit lattice, smooth between its points.
float LatticeValue(int i, int j) {
    std::uint32_t h = static_cast<std::uint32_t>(i) * 0x8DA6B343u ^ static_cast<std::uint32_t>(j) * 0xD8163841u;
    h = (h ^ (h >> 13)) * 0x85EBCA6Bu;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFFu) / 65535.0f;
}

float ValueNoise(float x, float z) {
    const float fx = std::floor(x), fz = std::floor(z);
    const int i = static_cast<int>(fx), j = static_cast<int>(fz);
    const float u = SmoothStep(0.0f, 1.0f, x - fx), v = SmoothStep(0.0f, 1.0f, z - fz);
    const float near = LatticeValue(i, j) + (LatticeValue(i + 1, j) - LatticeValue(i, j)) * u;
    const float far = LatticeValue(i, j + 1) + (LatticeValue(i + 1, j + 1) - LatticeValue(i, j + 1)) * u;
    return near + (far - near) * v;
}

}  // namespace

float LandHeightAt(float x, float z) {
    // Where the default path's first piece lies, and the open ground the editor's camera looks
    // down from there to the park.
    constexpr float kPathX = 100.0f, kPathGround = 60.0f;
    const float fromPark = std::max(std::abs(x), std::abs(z));
    const float corridor = z < 0.0f ? 1.0f - SmoothStep(350.0f, 750.0f, std::abs(x - kPathX)) : 0.0f;
    const float hills = SmoothStep(450.0f, 1100.0f, fromPark) * (1.0f - corridor);
    const float rolling = 0.6f * ValueNoise(x / 700.0f, z / 700.0f) + 0.4f * ValueNoise(x / 260.0f + 17.0f, z / 260.0f);
    const float height = kOuterGround + hills * (40.0f + 220.0f * rolling);
    const float rise = SmoothStep(-450.0f, -1100.0f, z) * (1.0f - SmoothStep(300.0f, 650.0f, std::abs(x - kPathX)));
    const float land = std::max(height, kOuterGround + (kPathGround - kOuterGround) * rise);
    const float dx = (x - kLakeCentreX) / kLakeHalfX, dz = (z - kLakeCentreZ) / kLakeHalfZ;
    const float inside = 1.0f - (dx * dx + dz * dz);
    return inside > 0.0f ? land - (land - kLakeBed) * SmoothStep(0.0f, 0.5f, inside) : land;
}

std::int32_t AddTexture(SceneRecord& scene, const std::wstring& path) {
    auto* texture = new SceneTexture();
    texture->m_Path = path;
    scene.textures.push_back(texture);
    return static_cast<std::int32_t>(scene.textures.size()) - 1;
}

std::int32_t AddSound(SceneRecord& scene, const std::wstring& path) {
    scene.audioElements.push_back(new AudioDescriptionRecord());
    const std::int32_t index = scene.GetSoundCount() - 1;
    scene.SetSoundFileName(index, path);
    return index;
}

namespace {

using Boxes = std::vector<RideBox>;
constexpr float kRidePi = 3.14159265f;

RideBox Cube(const Vec3& centre, const Vec3& half) { return {centre - half, centre + half}; }

// Cubes of side `side` strung from `a` to `b`: a beam at any slant.
void Beam(Boxes& out, const Vec3& a, const Vec3& b, float side) {
    const Vec3 d = b - a;
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    const int n = std::max(1, static_cast<int>(length / side));
    for (int i = 0; i <= n; ++i)
        out.push_back(Cube(a + d * (static_cast<float>(i) / n), {side / 2, side / 2, side / 2}));
}

// `count` cubes on a circle of `radius` round `centre`: upright in the y-z plane, or flat.
void Ring(Boxes& out, const Vec3& centre, float radius, bool upright, int count, const Vec3& half) {
    for (int i = 0; i < count; ++i) {
        const float a = 2 * kRidePi * static_cast<float>(i) / static_cast<float>(count);
        const Vec3 at = upright ? Vec3{0, radius * std::sin(a), radius * std::cos(a)}
                                : Vec3{radius * std::cos(a), 0, radius * std::sin(a)};
        out.push_back(Cube(centre + at, half));
    }
}

// The boxes with a tiny one added where their bounds fall short, so that they centre on the
// origin: a ride that re-centres the part on its placement then leaves them where they were drawn.
Boxes Centred(Boxes boxes) {
    Vec3 low{0, 0, 0}, high{0, 0, 0};
    for (const RideBox& box : boxes) {
        low = {std::min(low.x, box.min.x), std::min(low.y, box.min.y), std::min(low.z, box.min.z)};
        high = {std::max(high.x, box.max.x), std::max(high.y, box.max.y), std::max(high.z, box.max.z)};
    }
    const auto reach = [](float lo, float hi) { return -lo > hi ? -lo : -hi; };
    const Vec3 far{reach(low.x, high.x), reach(low.y, high.y), reach(low.z, high.z)};
    boxes.push_back(Cube(far, {0.01f, 0.01f, 0.01f}));
    return boxes;
}

std::wstring Numbered(const std::wstring& stem, int i, bool twoDigits) {
    return stem + (twoDigits && i < 10 ? L"0" : L"") + std::to_wstring(i);
}

// A part of one element.
RidePart Part(const std::wstring& name, Bgr colour, Boxes boxes, std::int32_t instances = 1) {
    return {name,
            L"Textures\\Rides\\" + name + L".tga",
            colour,
            {{L"Models\\Static\\Rides\\" + name + L".stm", std::move(boxes)}},
            instances};
}

// A part of several elements, the first `bodyFrom` of them without a physics box.
RidePart Elements(const std::wstring& name, Bgr colour, std::vector<Boxes> elements, std::size_t bodyFrom) {
    RidePart part{name, L"Textures\\Rides\\" + name + L".tga", colour, {}, 1};
    for (std::size_t i = 0; i < elements.size(); ++i)
        part.elements.push_back(
            {L"Models\\Static\\Rides\\" + name + std::to_wstring(i) + L".stm", std::move(elements[i]), i >= bodyFrom});
    return part;
}

// A plane of the biplane ride, nose along +z.
Boxes Plane(const Vec3& at) {
    return {Cube(at, {1.2f, 1.2f, 6}), Cube(at + Vec3{0, 0.3f, 1}, {8, 0.3f, 1.6f}),
            Cube(at + Vec3{0, 0.2f, -5}, {3, 0.2f, 0.8f}), Cube(at + Vec3{0, 1.8f, -5}, {0.2f, 1.6f, 0.8f})};
}

// Bright colours the numbered parts of a ride take in turn.
constexpr Bgr kBright[] = {{40, 40, 220},  {30, 140, 250}, {30, 210, 240}, {60, 180, 60},
                           {200, 190, 40}, {210, 90, 40},  {170, 50, 150}, {160, 110, 250}};

void AddWindmill(std::vector<RidePart>& parts) {
    // A tower reaching to the fan's hub and one long blade that turns about it.
    parts.push_back(Part(L"WM", {60, 80, 170}, {{{-3, 0, -3}, {3, 44, 3}}}));
    parts.push_back(Part(L"WindmillFan01", {235, 235, 240}, {{{-1, 0, -0.6f}, {1, 28, 0.6f}}}));
}

// The Ferris ride turns about the z axis through its hub, 68 above where it stands: the wheel's
// hub and eight gondolas (each with a physics box) on its main part, rim and spokes on the wheel
// part, and the base's two A-frames either side of the wheel (the base stands turned a quarter).
void AddFerris(std::vector<RidePart>& parts) {
    constexpr float kRadius = 56.156f;
    std::vector<Boxes> wheel{{Cube({0, 0, 0}, {3, 3, 3})}};
    Boxes rim{Cube({0, 0, 0}, {8, 2, 2}), Cube({0, 0, 0}, {4, 5, 5})};
    Ring(rim, {0, 0, 0}, kRadius - 4, true, 40, {1.5f, 2, 2});
    for (int k = 0; k < 8; ++k) {
        const float a = static_cast<float>(k) * kRidePi / 4;
        wheel.push_back({Cube({0, kRadius * std::sin(a) - 3.085f, kRadius * std::cos(a)}, {5, 3.5f, 3.5f})});
        const float b = a + kRidePi / 8;
        Beam(rim, {0, 0, 0}, {0, (kRadius - 4) * std::sin(b), (kRadius - 4) * std::cos(b)}, 2.5f);
    }
    parts.push_back(Elements(L"FerrisWheel", {30, 200, 250}, std::move(wheel), 1));
    parts.push_back(Part(L"FerrisWheelL", {50, 50, 210}, std::move(rim)));
    Boxes base{Cube({0, 1, 0}, {16, 1, 42})};
    for (const float x : {-9.0f, 9.0f})
        for (const float z : {-36.0f, 36.0f}) Beam(base, {x, 0, z}, {x, 68.126f, 0}, 3);
    parts.push_back(Part(L"FerrisBaseL", {150, 120, 90}, std::move(base)));
}

// Six planes on cables from a mast turn round it 104 out and 36 up: the main part carries the
// cables and three planes, the second carrier the other three.
void AddBiplane(std::vector<RidePart>& parts) {
    const auto spot = [](int p, float y) {
        const float a = static_cast<float>(p - 1) * kRidePi / 3;
        return Vec3{104.274f * std::sin(a), y, 104.274f * std::cos(a)};
    };
    Boxes cables;
    for (int p = 0; p < 6; ++p) Beam(cables, {0, 100, 0}, spot(p, 38), 3);
    std::vector<Boxes> main{cables}, second;
    for (int p = 0; p < 6; ++p) (p % 2 == 0 ? main : second).push_back(Plane(spot(p, 36.2805f)));
    parts.push_back(Elements(L"Biplane", {40, 50, 210}, std::move(main), 4));
    parts.push_back(Elements(L"BiplaneE", {200, 120, 40}, std::move(second), 3));
    parts.push_back(Part(L"BiplaneTower2", {30, 200, 240}, {Cube({0, 103, 0}, {10, 4, 10})}));
    parts.push_back(Part(L"BiplaneGround", {100, 150, 120}, {Cube({0, 1, 0}, {30, 1, 30})}));
    parts.push_back(Part(L"BiplaneTower", {225, 225, 225}, {Cube({0, 50, 0}, {4, 50, 4})}));
}

// The shuttle lies where the ride stands, 25 above its pad on the ground, and turns about the z
// axis through its middle with a cross on a tower 99 up; the pad and tower stand turned a quarter.
void AddSpaceShuttle(std::vector<RidePart>& parts) {
    parts.push_back(Part(L"SRShuttle", {235, 235, 235},
                         {Cube({0, 0, 0}, {4, 4, 16}), Cube({0, 0, 18}, {2.5f, 2.5f, 2}), Cube({0, -1, -6}, {12, 1, 6}),
                          Cube({0, 8, -12}, {0.6f, 5, 3})}));
    Boxes cross{Cube({0, 0, 0}, {4, 5, 5})};
    Beam(cross, {0, 0, -45}, {0, 0, 45}, 3);
    Beam(cross, {0, -45, 0}, {0, 45, 0}, 3);
    parts.push_back(Part(L"SRArm", {30, 130, 240}, std::move(cross)));
    parts.push_back(Part(L"SRGround", {130, 130, 135}, {Cube({0, -23, 0}, {30, 2, 30})}));
    parts.push_back(Part(L"SRSupport", {60, 60, 200}, {Cube({-10, 37, 0}, {3, 62, 3})}));
}

// Six dinosaurs on arms from a turning column, pivoted 10 out and 19 up; each arm (the pole)
// reaches 45 outwards along its -z, each dinosaur rides its tip along the circle (its x).
void AddDino(std::vector<RidePart>& parts) {
    parts.push_back(Part(L"DinoBase01", {40, 170, 240},
                         {Cube({0, 0, 0}, {6, 22, 6}), Cube({0, 20, 0}, {11, 2, 11}), Cube({0, -20, 0}, {11, 2, 11})}));
    for (int i = 1; i <= 6; ++i)
        parts.push_back(
            Part(Numbered(L"DinoPole", i, true), {150, 150, 155}, {Cube({0, 0, -22.5f}, {0.8f, 0.8f, 22.5f})}));
    for (int i = 1; i <= 6; ++i)
        parts.push_back(
            Part(Numbered(L"DinoDino", i, true), kBright[i + 1],
                 {Cube({0, 0, 0}, {6, 3, 3}), Cube({5, 5, 0}, {1.2f, 4, 1.2f}), Cube({7, 9, 0}, {3, 1.5f, 1.5f}),
                  Cube({-9, -0.5f, 0}, {4, 1, 1}), Cube({-3, -5, 0}, {1, 2, 2.5f}), Cube({3, -5, 0}, {1, 2, 2.5f})}));
}

// A head 20 high in the middle turning, eight arms from it rising to hands 70 out that lift ships
// with their sails up and down; the hands, ships and sails face inwards, their x along the circle.
void AddSeamonster(std::vector<RidePart>& parts) {
    parts.push_back(Part(L"SeamonsterHead", {80, 160, 40},
                         Centred({Cube({0, 0, 0}, {10, 10, 10}), Cube({-5, 4, 10.2f}, {3, 3, 0.4f}),
                                  Cube({5, 4, 10.2f}, {3, 3, 0.4f})})));
    parts.push_back(Part(L"SeamonsterPupil_R", {20, 20, 20}, {Cube({5, 4, 10.9f}, {1.5f, 1.5f, 0.5f})}));
    parts.push_back(Part(L"SeamonsterPupil_L", {20, 20, 20}, {Cube({-5, 4, 10.9f}, {1.5f, 1.5f, 0.5f})}));
    Boxes arm;
    Beam(arm, {3, -6, 13.5f}, {58, 16, 13.5f}, 3);
    for (int i = 1; i <= 8; ++i) parts.push_back(Part(Numbered(L"SeamonsterArm", i, false), {60, 140, 30}, arm));
    for (int i = 1; i <= 8; ++i)
        parts.push_back(Part(Numbered(L"SeamonsterHand", i, false), {50, 110, 20}, {Cube({0, -2, 0}, {4, 2, 4})}));
    for (int i = 1; i <= 8; ++i)
        parts.push_back(Part(Numbered(L"SeamonsterShip", i, false), kBright[i - 1], {Cube({0, 2, 0}, {8, 2, 3})}));
    for (int i = 1; i <= 8; ++i)
        parts.push_back(Part(Numbered(L"SeamonsterSail", i, false), {245, 245, 245},
                             {Cube({0, 10, 0}, {0.4f, 6, 3.5f}), Cube({0, 6, 0}, {0.3f, 4, 0.3f})}));
}

// Two A-frames carry an axle at the hub's height (21.35 of the frame's own units, placed twice
// that); a star turns on its front and eight balloons ride the rim upright.
void AddFerrisWheel2(std::vector<RidePart>& parts) {
    Boxes frame;
    for (const float z : {-12.0f, 12.0f})
        for (const float x : {-14.0f, 14.0f}) Beam(frame, {x, -21.35f, z}, {0, 21.35f, z}, 1.5f);
    frame.push_back(Cube({0, 21.35f, 0}, {1, 1, 12}));
    parts.push_back(Part(L"FW", {200, 100, 40}, Centred(std::move(frame))));
    Boxes star{Cube({0, 0, 0}, {2, 2, 1})};
    for (const Vec3& end : {Vec3{10, 0, 0}, Vec3{0, 10, 0}, Vec3{7, 7, 0}, Vec3{7, -7, 0}})
        Beam(star, end * -1.0f, end, 1.2f);
    parts.push_back(Part(L"FWStar01", {30, 210, 250}, std::move(star)));
    for (int i = 1; i <= 8; ++i)
        parts.push_back(Part(
            Numbered(L"FWBalloon", i, true), kBright[i - 1],
            {Cube({0, 0, 0}, {3, 3.5f, 3}), Cube({0, -6, 0}, {1.5f, 1, 1.5f}), Cube({0, -4, 0}, {0.2f, 1.5f, 0.2f})}));
}

// A concrete disc and a standing roof; under it horses, chariots, the centre, a rail and the
// platform turn about the upright.
void AddCarousel(std::vector<RidePart>& parts) {
    parts.push_back(Part(L"CarouselBaseConcrete", {150, 150, 150}, {Cube({0, 0, 0}, {32, 3, 32})}));
    parts.push_back(Part(L"Carousel", {40, 40, 210},
                         {Cube({0, 31, 0}, {31, 1.5f, 31}), Cube({0, 34, 0}, {22, 1.5f, 22}),
                          Cube({0, 37, 0}, {12, 1.5f, 12}), Cube({0, 41, 0}, {4, 3, 4})}));
    // Four riders a quarter turn apart, first at angle `first` on the circle of 22.
    const auto riders = [](float first, bool horses) {
        Boxes out;
        for (int k = 0; k < 4; ++k) {
            const float a = first + static_cast<float>(k) * kRidePi / 2;
            const Vec3 at{22 * std::cos(a), 0, 22 * std::sin(a)};
            const bool alongZ = k % 2 == 0;
            const Vec3 tangent = alongZ ? Vec3{0, 0, 1} : Vec3{1, 0, 0};
            out.push_back(Cube(at + Vec3{0, 17, 0}, {0.4f, 13, 0.4f}));
            if (!horses) {
                out.push_back(Cube(at + Vec3{0, 10, 0}, {3, 3, 3}));
                continue;
            }
            out.push_back(Cube(at + Vec3{0, 11, 0}, alongZ ? Vec3{1.5f, 2.5f, 5} : Vec3{5, 2.5f, 1.5f}));
            out.push_back(Cube(at + Vec3{0, 15, 0} + tangent * 4.5f, {1.2f, 2.5f, 1.2f}));
        }
        return out;
    };
    parts.push_back(Part(L"CarouselHorse1", {235, 235, 245}, riders(0, true)));
    parts.push_back(Part(L"CarouselHorse2", {40, 160, 220}, riders(kRidePi / 4, false)));
    parts.push_back(Part(L"CarouselTurnCenter1", {200, 120, 60}, {Cube({0, 17, 0}, {5, 14, 5})}));
    parts.push_back(Part(L"CarouselTurnCenter2", {30, 190, 240}, {Cube({0, 27, 0}, {7, 3, 7})}));
    Boxes rail;
    Ring(rail, {0, 29.5f, 0}, 28, false, 28, {1.5f, 1, 1.5f});
    parts.push_back(Part(L"CarouselTurnRail", {180, 100, 240}, std::move(rail)));
    parts.push_back(Part(L"CarouselTurnStairs", {60, 110, 170}, {Cube({0, 4, 0}, {27, 1, 27})}));
}

// A plinth 35 high, a mast to 175 above it with its crown, and a collar, a spinner and four cars
// on arms 38 out that climb the mast and turn round it.
void AddCondor(std::vector<RidePart>& parts) {
    parts.push_back(Part(L"Condor", {140, 120, 110}, {Cube({0, 0, 0}, {16, 35, 16})}));
    parts.push_back(Part(L"CondorPipes", {230, 230, 230}, {Cube({7.5f, 62.5f, -7.5f}, {3, 87.5f, 3})}));
    parts.push_back(Part(L"CondorTop", {30, 200, 250}, {Cube({0, 85, 0}, {10, 4, 10})}));
    parts.push_back(Part(L"CondorPart", {30, 130, 240}, {Cube({0, 0, 0}, {6, 3, 6})}));
    parts.push_back(Part(L"CondorSpinner", {40, 40, 210}, {Cube({0, 2, 0}, {38, 1, 1}), Cube({0, 2, 0}, {1, 1, 38})}));
    for (int i = 1; i <= 4; ++i)
        parts.push_back(
            Part(Numbered(L"CondorCar", i, false), kBright[2 * i - 1],
                 {Cube({0, -5, 0}, {5, 4, 5}), Cube({0, 1, 0}, {6, 0.5f, 6}), Cube({0, 2, 0}, {0.3f, 1.5f, 0.3f})}));
}

// What both dark rides stand in: a lawn, a fence round it, trees, an entrance and a balloon above.
Boxes Fence() {
    Boxes out;
    Ring(out, {0, 0, 0}, 68, false, 40, {1.5f, 6, 1.5f});
    return Centred(std::move(out));
}
Boxes Trees() {
    Boxes out;
    for (const Vec3& at : {Vec3{-64, 0, 15}, Vec3{23, 0, -60}, Vec3{46, 0, -23}, Vec3{-30, 0, 50}}) {
        out.push_back(Cube(at + Vec3{0, 8, 0}, {1.5f, 8, 1.5f}));
        out.push_back(Cube(at + Vec3{0, 20, 0}, {7, 5, 7}));
    }
    return Centred(std::move(out));
}
Boxes Entrance() {
    return Centred({Cube({-10, 10, -68}, {1, 10, 1}), Cube({10, 10, -68}, {1, 10, 1}), Cube({0, 21, -68}, {12, 2, 1})});
}
Boxes Balloon() { return Centred({Cube({0, 70, 0}, {5, 6, 5}), Cube({0, 60, 0}, {2, 1.5f, 2})}); }
Boxes Hut(const Vec3& at) {
    return Centred({Cube(at + Vec3{0, 5, 0}, {8, 5, 6}), Cube(at + Vec3{0, 11, 0}, {9, 1, 7})});
}
Boxes Weeds() {
    Boxes out;
    for (int i = 0; i < 12; ++i) {
        const float a = static_cast<float>(i) * 0.52f;
        out.push_back(Cube({(30 + 4 * static_cast<float>(i % 3)) * std::cos(a), 1.5f,
                            (30 + 5 * static_cast<float>(i % 4)) * std::sin(a)},
                           {1, 1.5f, 1}));
    }
    return Centred(std::move(out));
}
Boxes Track() {
    Boxes out;
    Ring(out, {0, 0, 0}, 52, false, 36, {2.2f, 0.4f, 2.2f});
    return Centred(std::move(out));
}
// An animal standing on the ride's floor, its anchor `high` above it: body, head and four legs.
Boxes Animal(float high, const Vec3& half) {
    Boxes out{Cube({0, 0, 0}, half), Cube({0, half.y, half.z + 1}, {half.x * 0.6f, half.y * 0.6f, 1.5f})};
    const float leg = std::max(0.5f, (high - half.y) / 2);
    for (const float x : {-half.x * 0.6f, half.x * 0.6f})
        for (const float z : {-half.z * 0.6f, half.z * 0.6f})
            out.push_back(Cube({x, -half.y - leg, z}, {0.6f, leg, 0.6f}));
    return Centred(std::move(out));
}

// The day ride: animals standing about its lawn, birds circling above, ducks on a pond, monkeys
// in the trees, elephants nodding, turtles turning and butterflies rising and falling; each
// animal's parts are drawn round where the ride stands it.
void AddDayRide(std::vector<RidePart>& parts) {
    parts.push_back(Part(L"DNDTrack", {70, 70, 75}, Track()));
    parts.push_back(Part(L"DNDDonkey", {140, 140, 150},
                         Centred({Cube({-45, 7, -10}, {5, 3, 2}), Cube({-41, 10, -10}, {1.5f, 3, 1.5f})})));
    parts.push_back(Part(L"DNDLion", {40, 160, 230},
                         Centred({Cube({45, 5, 35}, {2.5f, 3, 5}), Cube({45, 8, 40}, {3.5f, 3.5f, 2})})));
    parts.push_back(
        Part(L"DNDGiraffe", {60, 180, 230},
             Centred({Cube({5, 12, 40}, {2, 3, 4}), Cube({5, 22, 43}, {1, 8, 1}), Cube({5, 6, 40}, {1.5f, 6, 3})})));
    parts.push_back(Part(L"DNDWeeds", {40, 120, 30}, Weeds()));
    parts.push_back(Part(L"DNDGrass", {90, 200, 110}, {Cube({0, 0, 0}, {64, 0.3f, 64})}));
    parts.push_back(Part(L"DNDTree", {40, 110, 60}, Trees()));
    parts.push_back(Part(L"DNDDome", {170, 90, 160}, Fence()));
    parts.push_back(Part(L"DNDSmallHut", {80, 140, 200}, Hut({-40, 0, -50})));
    parts.push_back(Part(L"DNDBalloon", {50, 40, 220}, Balloon()));
    parts.push_back(Part(L"DND", {30, 200, 250}, Entrance()));
    parts.push_back(Part(L"DNDBirdLwing", {250, 250, 250}, Centred({Cube({-3.5f, 0, 0}, {3, 0.2f, 1.5f})}), 3));
    parts.push_back(Part(L"DNDBirdBody", {230, 230, 230}, {Cube({0, 0, 0}, {0.8f, 0.8f, 2})}, 3));
    parts.push_back(Part(L"DNDBirdRwing", {250, 250, 250}, Centred({Cube({3.5f, 0, 0}, {3, 0.2f, 1.5f})}), 3));
    parts.push_back(Part(L"DNDButterfly", {40, 40, 40}, {Cube({0, 0, 0}, {0.3f, 0.3f, 1.5f})}, 6));
    parts.push_back(Part(L"DNDButterflyLWing", {220, 120, 250}, Centred({Cube({-2, 0, 0}, {2, 0.1f, 1.5f})}), 6));
    parts.push_back(Part(L"DNDButterflyRWing", {220, 120, 250}, Centred({Cube({2, 0, 0}, {2, 0.1f, 1.5f})}), 6));
    const Boxes duck = Centred({Cube({0, 1, 0}, {1.2f, 1, 2.5f}), Cube({0, 2.5f, 2}, {0.6f, 0.8f, 0.8f})});
    parts.push_back(Part(L"DNDDuck1", {40, 220, 250}, duck));
    parts.push_back(Part(L"DNDDuck2", {40, 220, 250}, duck, 2));
    parts.push_back(Part(L"DNDElephantREar", {150, 150, 160}, Centred({Cube({6, 3, -9}, {0.5f, 4, 3})}), 3));
    parts.push_back(Part(L"DNDElephantLEar", {150, 150, 160}, Centred({Cube({-6, 3, -9}, {0.5f, 4, 3})}), 3));
    parts.push_back(Part(L"DNDElephantHead", {160, 160, 170},
                         Centred({Cube({0, 3, -11}, {4, 4, 3}), Cube({0, -3, -13}, {1, 5, 1})}), 3));
    parts.push_back(Part(L"DNDElephantBody", {160, 160, 170}, Animal(14, {6, 6, 9}), 3));
    parts.push_back(Part(L"DNDMonkeyBody", {40, 80, 140}, {Cube({0, 0, 0}, {2, 3, 1.5f})}, 3));
    parts.push_back(Part(L"DNDTurtle", {60, 150, 40}, Animal(6, {3, 1.5f, 4}), 3));
}

// The night ride: the same lawn in the dark, an owl, turtles, foxes and mice nodding, monkeys.
void AddNightRide(std::vector<RidePart>& parts) {
    parts.push_back(Part(L"DNNBalloon", {120, 40, 60}, Balloon()));
    parts.push_back(Part(L"DNN", {160, 60, 40}, Entrance()));
    parts.push_back(Part(L"DNNDome", {90, 30, 50}, Fence()));
    parts.push_back(Part(L"DNNGrass", {60, 90, 30}, {Cube({0, 0, 0}, {64, 0.3f, 64})}));
    parts.push_back(Part(L"DNNHutExit", {90, 70, 60}, Hut({40, 0, 50})));
    parts.push_back(Part(L"DNNOwl", {60, 110, 150}, Centred({Cube({-30, 28, 50}, {2, 3, 2})})));
    parts.push_back(Part(L"DNNTrack", {50, 50, 55}, Track()));
    parts.push_back(Part(L"DNNTree", {40, 70, 30}, Trees()));
    parts.push_back(Part(L"DNNWeeds", {40, 80, 30}, Weeds()));
    parts.push_back(Part(L"DNNTurtle", {60, 130, 40}, Animal(6, {3, 1.5f, 4}), 3));
    parts.push_back(Part(L"DNNFoxBody", {30, 100, 220}, Animal(14, {2, 2.5f, 5}), 3));
    parts.push_back(Part(L"DNNFoxHead", {30, 110, 230}, Centred({Cube({0, 3, 6}, {1.8f, 1.8f, 2})}), 3));
    parts.push_back(Part(L"DNNMonkeyBody", {40, 70, 120}, {Cube({0, 0, 0}, {2, 3, 1.5f})}, 3));
    parts.push_back(Part(L"DNNMouseBody", {150, 150, 160}, Animal(14, {1.5f, 1.5f, 2.5f}), 3));
    parts.push_back(Part(L"DNNMouseHead", {170, 170, 180}, Centred({Cube({0, 1.5f, 3}, {1.2f, 1.2f, 1.2f})}), 3));
}

}  // namespace

const std::vector<RidePart>& KidsLevelRideParts() {
    static const std::vector<RidePart> parts = [] {
        std::vector<RidePart> out;
        for (void (*add)(std::vector<RidePart>&) :
             {AddWindmill, AddFerris, AddBiplane, AddSpaceShuttle, AddDino, AddSeamonster, AddFerrisWheel2, AddCarousel,
              AddCondor, AddDayRide, AddNightRide})
            add(out);
        return out;
    }();
    return parts;
}

SceneRecord* AppendGameLevelScene(Project::zeProject& project, bool kids) {
    SceneRecord* scene = project.AppendScene();
    if (!scene) return nullptr;
    scene->mainBlock = new RawRecord<10320>();
    scene->SetMainBlockEntry(0, kHeightMap);
    // The terrain takes the colour map first, then the mask.
    scene->SetMainBlockEntry(2, kColourMap);
    scene->SetMainBlockEntry(3, kMaskMap);
    for (std::int32_t i = 0; i < SceneRecord::kTerrainTextureCount; ++i) {
        const std::wstring number = (i < 9 ? L"0" : L"") + std::to_wstring(i + 1);
        scene->SetMainBlockEntry(SceneRecord::kFirstTerrainTexture + i,
                                 L"Textures\\Terrain\\Ground" + number + L".tga");
    }
    SetSun(*scene);
    NoRadar(*scene);
    for (const PropModel& prop : kGameLevelProps) {
        MeshDesc& desc = AddTowerDescription(*scene, -1, false, {}, {}, 0.0f);
        desc.m_Name = prop.name;
        desc.m_PartList[0]->m_FilePath = prop.model;
    }
    if (kids) {
        for (const TokenModel& token : kKidsLevelTokens) {
            MeshDesc& desc = AddTowerDescription(*scene, AddTexture(*scene, token.texture), false, {}, {}, 0.0f);
            desc.m_Name = token.name;
            desc.m_PartList[0]->m_FilePath = token.model;
        }
        // A ride takes its parts' placed items over; where they stand until then does not matter.
        for (const RidePart& part : KidsLevelRideParts()) {
            MeshDesc& desc = AddTowerDescription(*scene, AddTexture(*scene, part.texture), false, {}, {}, 0.0f);
            desc.m_Name = part.name;
            for (std::size_t e = 0; e < part.elements.size(); ++e) {
                MeshPart& element = e == 0 ? *desc.m_PartList[0] : desc.AddPart();
                element.m_FilePath = part.elements[e].model;
                if (part.elements[e].body) element.m_Weight = static_cast<float>(Project::kPhysicsStaticBox);
            }
            const auto index = static_cast<std::int32_t>(scene->meshDescs.size()) - 1;
            for (std::int32_t i = 1; i <= part.instances; ++i)
                AddItem(*scene, index, part.name + L" " + std::to_wstring(i), {});
        }
    }
    MeshDesc& car = AddTowerDescription(*scene, -1, false, {}, {}, 0.0f);
    car.m_Name = kOpeningsCarName;
    car.m_PartList[0]->m_FilePath = kOpeningsCarModel;
    return scene;
}

MeshDesc& AddTowerDescription(SceneRecord& scene, std::int32_t textureIndex, bool pointLight, const Vec3& lightOffset,
                              const Vec3& lightColour, float lightRange) {
    auto* desc = new MeshDesc();
    desc->m_Name = kTowerName;
    desc->m_Kind = MeshDesc::kStaticMesh;
    desc->m_Scene = &scene;
    MaterialDescriptionRecord& pass = desc->AddRenderPass();
    pass.m_Textures = {textureIndex, -1, -1, -1};
    pass.m_TextureCount = textureIndex < 0 ? 0 : 1;
    MeshPart& part = desc->AddPart();
    part.m_FilePath = kTowerModel;
    if (pointLight) {
        auto light = std::make_unique<zeSceneLight>();
        light->name = L"Tower Light";
        light->description.colour = lightColour;
        light->description.attenuation = {lightRange > 0.0f ? 1.0f / lightRange : 1.0f, 0.0f, 0.0f};
        light->description.offset = lightOffset;
        light->description.direction = {0.0f, -1.0f, 0.0f};
        light->description.up = {0.0f, 0.0f, 1.0f};
        part.m_LightList.push_back(std::move(light));
    }
    scene.meshDescs.push_back(desc);
    return *desc;
}

const std::vector<TrainPartModel>& TrainPartModels() {
    static const std::vector<TrainPartModel> models{
        {L"Models\\Trains\\Frame.stm", {2.8f, 1.0f, 3.4f}},     {L"Models\\Trains\\WoodFrame.stm", {3.0f, 1.2f, 3.6f}},
        {L"Models\\Trains\\Nose.stm", {2.4f, 0.8f, 0.8f}},      {L"Models\\Trains\\Seat.stm", {2.2f, 0.8f, 0.6f}},
        {L"Models\\Trains\\SafetyBar.stm", {2.2f, 0.2f, 0.2f}}, {L"Models\\Trains\\Axle.stm", {2.7f, 0.2f, 0.2f}},
        {L"Models\\Trains\\Wheel.stm", {0.25f, 0.5f, 0.5f}},    {L"Models\\Trains\\SideWheel.stm", {0.5f, 0.25f, 0.5f}},
    };
    return models;
}

namespace {

constexpr Vec4 kRed{0.85f, 0.12f, 0.1f, 1.0f}, kYellow{0.95f, 0.8f, 0.1f, 1.0f}, kCharcoal{0.2f, 0.2f, 0.22f, 1.0f},
    kGrey{0.55f, 0.55f, 0.58f, 1.0f}, kBlack{0.1f, 0.1f, 0.1f, 1.0f}, kOak{0.8f, 0.58f, 0.36f, 1.0f},
    kForest{0.15f, 0.42f, 0.2f, 1.0f};

// A car's body (and the front car's nose), then its seats with their bars ahead of them, two
// axles, a wheel over each rail and one under it at each axle, and with `sideWheels` one outside
// each rail.
std::vector<CarPart> CarParts(const std::wstring& body, float bodyY, const Vec4& bodyColour, bool nose,
                              const Vec4& seatColour, bool sideWheels) {
    const std::wstring trains = L"Models\\Trains\\";
    std::vector<CarPart> parts{{body, 1, {0.0f, bodyY, 0.0f}, 400, bodyColour}};
    if (nose) parts.push_back({trains + L"Nose.stm", 0, {0.0f, bodyY, 4.2f}, 40, kYellow});
    const float seatY = bodyY + 1.8f;
    for (const float z : {1.4f, -1.8f}) {
        parts.push_back({trains + L"Seat.stm", 2, {0.0f, seatY, z}, 20, seatColour});
        parts.push_back({trains + L"SafetyBar.stm", 8, {0.0f, seatY + 1.0f, z + 0.9f}, 5, kYellow});
    }
    for (const float z : {2.4f, -2.4f}) {
        parts.push_back({trains + L"Axle.stm", 3, {0.0f, 1.0f, z}, 30, kGrey});
        for (const float x : {-2.5f, 2.5f}) {
            parts.push_back({trains + L"Wheel.stm", 4, {x, 1.0f, z}, 10, kBlack});
            parts.push_back({trains + L"Wheel.stm", 5, {x, -1.0f, z}, 10, kBlack});
            if (sideWheels)
                parts.push_back({trains + L"SideWheel.stm", 6, {x < 0 ? -3.5f : 3.5f, 0.0f, z}, 10, kBlack});
        }
    }
    return parts;
}

}  // namespace

const std::vector<SampleTrain>& SampleTrains() {
    static const std::vector<SampleTrain> trains = [] {
        const std::wstring steelBody = L"Models\\Trains\\Frame.stm", woodBody = L"Models\\Trains\\WoodFrame.stm";
        SampleTrain steel;
        steel.file = L"System\\Trains\\SteelCoaster.cvntrn";
        steel.name = L"Steel Coaster";
        steel.description = L"A looping steel coaster: tubular rails on a spine, four cars.";
        steel.thumbnail = L"Thumbnails\\Trains\\SteelCoaster.tga";
        steel.trackStyle = 0;
        steel.rail = {40, 100, 210, 0};
        steel.tie = {150, 150, 160, 0};
        steel.support = {235, 235, 235, 0};
        steel.cars = {{L"Steel Front Car", L"Textures\\Trains\\SteelCar.dds",
                       CarParts(steelBody, 2.0f, kRed, true, kCharcoal, false)},
                      {L"Steel Car", L"Textures\\Trains\\SteelCar.dds",
                       CarParts(steelBody, 2.0f, kRed, false, kCharcoal, false)}};
        steel.copies = 3;
        steel.separation = 9.0f;
        SampleTrain wood;
        wood.file = L"System\\Trains\\WoodenCoaster.cvntrn";
        wood.name = L"Wooden Coaster";
        wood.description = L"A classic wooden coaster: a timber deck and guide rails, three cars.";
        wood.thumbnail = L"Thumbnails\\Trains\\WoodenCoaster.tga";
        wood.trackStyle = 6;
        wood.rail = {170, 170, 175, 0};
        wood.tie = {150, 105, 60, 0};
        wood.support = {175, 130, 85, 0};
        wood.cars = {
            {L"Wooden Front Car", L"Textures\\Trains\\WoodCar.dds",
             CarParts(woodBody, 2.2f, kOak, true, kForest, true)},
            {L"Wooden Car", L"Textures\\Trains\\WoodCar.dds", CarParts(woodBody, 2.2f, kOak, false, kForest, true)}};
        wood.copies = 2;
        wood.separation = 9.5f;
        return std::vector<SampleTrain>{steel, wood};
    }();
    return trains;
}

MeshDesc& AddCarDescription(SceneRecord& scene, std::int32_t textureIndex, const CarModel& car) {
    auto* desc = new MeshDesc();
    desc->m_Name = car.name;
    desc->m_Kind = MeshDesc::kStaticMesh;
    desc->m_Usage = 1;
    desc->m_Scene = &scene;
    MaterialDescriptionRecord& pass = desc->AddRenderPass();
    pass.m_Textures = {textureIndex, -1, -1, -1};
    pass.m_TextureCount = textureIndex < 0 ? 0 : 1;
    for (const CarPart& from : car.parts) {
        MeshPart& part = desc->AddPart();
        part.m_FilePath = from.model;
        part.m_PartType = from.kind;
        part.m_Offset = from.offset;
        part.m_Mass = from.mass;
        part.m_Colour = from.colour;
    }
    scene.meshDescs.push_back(desc);
    return *desc;
}

SceneItem& AddFountain(SceneRecord& scene, std::int32_t textureIndex, const Vec3& position) {
    MeshDesc& carrier = AddTowerDescription(scene, textureIndex, false, {}, {}, 0.0f);
    carrier.m_Name = kFountainName;
    const std::int32_t carrierIndex = scene.GetMeshDescCount() - 1;
    MeshDesc& drop = AddTowerDescription(scene, textureIndex, false, {}, {}, 0.0f);
    drop.m_Name = kFountainDropName;
    auto* record = new EmitterDescriptionRecord(static_cast<std::int32_t>(scene.emitterDescriptions.size()));
    record->m_Name = kFountainName;
    record->m_ParticleMesh = scene.GetMeshDescCount() - 1;
    record->m_Width = record->m_Height = record->m_Depth = 0.2f;
    record->m_MaxParticles = 40;
    record->m_BurstInterval = 0.1f;
    // Thrown up at 1.4 … 2.1 units a frame: they rise some 30 … 60 units before gravity turns them.
    record->m_Hotspot = record->m_Falloff = 40.0f;
    record->m_Gravity = 1;
    record->m_ScaleStartMin = record->m_ScaleStartMax = 2.0f;
    record->m_Position = kFountainSpout;
    record->m_Forward = {0.0f, 1.0f, 0.0f};
    record->m_Up = {0.0f, 0.0f, -1.0f};
    // Gone once faded, so that drops resting on the ground free their slots.
    record->m_FadeOutMode = 3;
    record->m_FadeOutStartMin = 2.0f;
    record->m_FadeOutStartMax = 2.5f;
    record->m_FadeOutEndMin = record->m_FadeOutEndMax = 3.0f;
    record->m_Termination = 2 | 4;
    record->m_EmitLight = 0;
    scene.emitterDescriptions.push_back(record);

    auto& attachment = *carrier.m_PartList[0]->m_EmitterList.emplace_back(std::make_unique<EmitterAttachment>());
    attachment.m_Name = L"Particle Emitter # 1";
    attachment.m_EmitterDescription = static_cast<std::int32_t>(scene.emitterDescriptions.size()) - 1;
    attachment.m_StartMode = 0;  // with the item, running from the start
    return AddItem(scene, carrierIndex, std::wstring(kFountainName) + L" #1", position);
}

SceneItem& AddItem(SceneRecord& scene, std::int32_t descIndex, const std::wstring& name, const Vec3& position) {
    auto* item = new SceneItem();
    item->m_Name = name;
    item->m_Position = position;
    item->m_Scale = {1.0f, 1.0f, 1.0f};
    item->m_Kind = SceneItem::kPlaced;
    item->m_MeshDescIndex = descIndex;
    scene.items.push_back(item);
    return *item;
}

SceneRecord* AppendDefaultScene(Project::zeProject& project, const DefaultSceneOptions& options) {
    SceneRecord* scene = project.AppendScene();
    if (!scene) return nullptr;
    SetSun(*scene);
    NoRadar(*scene);
    EnvironmentRecord& environment = *scene->environment;
    environment.time = options.time;
    if (options.time >= kNightTime) {
        Store(environment.lightColour, kMoonColour);
        Store(environment.ambientColour, kNightAmbient);
    }
    environment.skyMode = options.skyDome;
    std::int32_t towerTexture = -1;
    for (const SkySlot& sky : kSkySlots) {
        SetSlot(environment, sky.slot, sky.file);
        const std::int32_t index = AddTexture(*scene, sky.file);
        if (std::wstring(sky.file) == kTowerTexture) towerTexture = index;
    }
    MeshDesc& towerDesc = AddTowerDescription(*scene, towerTexture, options.pointLight, options.lightOffset,
                                              options.lightColour, options.lightRange);
    const std::int32_t tower = scene->GetMeshDescCount() - 1;
    if (options.chime) {
        auto& chime = *towerDesc.m_PartList[0]->m_AudioList.emplace_back(std::make_unique<AudioAttachment>());
        chime.m_Name = L"Audio # 1";
        chime.m_Sound = AddSound(*scene, kChimeSound);
        chime.m_Offset = {0.0f, 1.5f, 0.0f};  // the top of the tower model
        chime.m_MinDistance = options.chimeMinDistance;
        chime.m_MaxDistance = options.chimeMaxDistance;
        chime.m_Looping = 1;
        chime.m_PlayOnEvent = 0;
    }
    for (std::int32_t i = 0; i < options.items; ++i) {
        Vec3 at{options.firstItem.x + options.spacing * static_cast<float>(i), options.firstItem.y,
                options.firstItem.z};
        if (options.onGround) at.y = HillHeightAt(at.x, at.z);
        SceneItem& item = AddItem(*scene, tower, std::wstring(kTowerName) + L" #" + std::to_wstring(i + 1), at);
        item.m_Scale = {options.itemScale, options.itemScale, options.itemScale};
    }
    if (options.fountain) AddFountain(*scene, towerTexture, options.fountainPosition);
    // The water's look is set whether or not it is on, so that the Water pane's "Enabled" shows a
    // water with its bumps, passes and tints rather than a record of zeros.
    if (scene->water) {
        Water::zeWaterData& water = *scene->water;
        water.m_Enabled = options.water ? 1 : 0;
        water.m_HeightLevel = options.waterHeight;
        Water::SetStartingLook(water);
    }
    return scene;
}

std::vector<std::uint8_t> TrainFileWithoutModels(const std::wstring& name, const zeCoasterSettings& settings) {
    sys::os::BinaryWriter w;
    w.WriteF32(2.0f);
    w.WriteUtf16Field(name, 256);
    w.WriteZeros(2048);
    w.WriteI32(0);  // picture type
    w.WriteI32(0);  // picture length
    settings.WriteTrainBlock(w);
    w.WriteI32(0);         // path object entries
    w.WriteZeros(4 * 4);   // emitters, textures, mesh descriptions, items
    w.WriteZeros(19 * 4);  // trailer
    return w.Take();
}

}  // namespace Zelta::SampleScene
