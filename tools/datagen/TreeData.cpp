#include "TreeData.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/proceduralgardens/BranchDescNode.h"
#include "engine/proceduralgardens/LeafDesc.h"
#include "engine/proceduralgardens/TreeDesc.h"
#include "sys/os/BinaryWriter.h"

namespace {

using Zelta::zeBranchDescNode;
using Zelta::zeLeafDesc;
using Zelta::zeTreeDesc;

// The records of one definition, kept alive while it is written.
struct Definition {
    zeTreeDesc tree;
    std::vector<std::unique_ptr<zeBranchDescNode>> levels;
    std::vector<std::unique_ptr<zeLeafDesc>> leaves;

    zeBranchDescNode& Level(const wchar_t* name) {
        zeBranchDescNode& level = *levels.emplace_back(std::make_unique<zeBranchDescNode>());
        level.m_Name = name;
        level.m_TexU1 = level.m_TexV1 = 1.0f;
        level.m_HiddenSpawnIndex = -1;
        level.m_Taper = 1;
        level.m_SwaySensitivity = level.m_BendSensitivity = 1.0f;
        return level;
    }
    // The trunk, the root of the tree: one branch of `length` feet from the ground.
    zeBranchDescNode& Trunk(float length, float radius, std::int32_t segments, std::int32_t sides, float repeat) {
        zeBranchDescNode& trunk = Level(L"Trunk");
        trunk.m_TrunkLength = length;
        trunk.m_RadiusRatio = radius;
        trunk.m_BranchesMin = trunk.m_BranchesMax = 1;
        trunk.m_SegmentCount = segments;
        trunk.m_SideCount = sides;
        trunk.m_TextureRepeatLength = repeat;
        tree.m_Root = &trunk;
        return trunk;
    }
    zeLeafDesc& Leaves(zeBranchDescNode& level, float first, float spacing, std::int32_t perSpot, float size) {
        zeLeafDesc& leaf = *leaves.emplace_back(std::make_unique<zeLeafDesc>());
        leaf.m_Name = level.m_Name + L" Leaves";
        leaf.m_FirstLeafMin = first;
        leaf.m_FirstLeafMax = first * 1.5f;
        leaf.m_SpacingMin = spacing;
        leaf.m_SpacingMax = spacing * 1.4f;
        leaf.m_LeavesMin = perSpot;
        leaf.m_LeavesMax = perSpot + 1;
        leaf.m_LeafSize = size;
        level.m_Leaf = &leaf;
        return leaf;
    }
    // A side level in whorls of `min`..`max` branches, `fraction` of the parent long.
    zeBranchDescNode& Side(zeBranchDescNode& parent, const wchar_t* name, std::int32_t min, std::int32_t max,
                           float fraction, float angle) {
        zeBranchDescNode& side = Level(name);
        side.m_BranchesMin = min;
        side.m_BranchesMax = max;
        side.m_LengthMin = fraction * 0.8f;
        side.m_LengthMax = fraction;
        side.m_AdvancePhase = 1;
        side.m_RandomPhase = 1;
        side.m_FrameMode = 2;
        // (max, min) pairs: the phase offset, then the branching angle.
        side.m_AngleRanges[0] = 0.3f;
        side.m_AngleRanges[1] = -0.3f;
        side.m_AngleRanges[2] = angle * 1.15f;
        side.m_AngleRanges[3] = angle * 0.85f;
        side.m_SpawnAngleMin = 0.4f;
        side.m_SpawnAngleMax = 1.2f;
        parent.m_SideChild = &side;
        return side;
    }
};

void WriteSubtree(sys::os::BinaryWriter& w, const zeBranchDescNode& node) {
    if (node.m_SideChild) {
        node.m_SideChild->Write(w);
        WriteSubtree(w, *node.m_SideChild);
    }
    if (node.m_Continuation) {
        node.m_Continuation->Write(w);
        WriteSubtree(w, *node.m_Continuation);
    }
    if (node.m_Leaf) node.m_Leaf->Write(w);
}

std::vector<std::uint8_t> TreeFile(const Definition& d) {
    sys::os::BinaryWriter w;
    w.WriteU32(1);
    d.tree.Write(w);
    d.tree.m_Root->Write(w);
    WriteSubtree(w, *d.tree.m_Root);
    return w.Take();
}

// A broad tree: a trunk of 24 feet, three or four boughs a whorl, twigs with leaves on them.
Definition SampleTree() {
    Definition d;
    d.tree.m_Name = L"Trees\\SampleTree.tdf";
    zeBranchDescNode& trunk = d.Level(L"Trunk");
    trunk.m_TrunkLength = 24.0f;
    trunk.m_RadiusRatio = 0.035f;
    trunk.m_BranchesMin = trunk.m_BranchesMax = 1;
    trunk.m_SegmentCount = 6;
    trunk.m_SideCount = 8;
    trunk.m_TextureRepeatLength = 8.0f;
    trunk.m_StartMin = {-0.5f, 0.0f, -0.5f};
    trunk.m_StartMax = {0.5f, 0.0f, 0.5f};
    zeBranchDescNode& boughs = d.Side(trunk, L"Boughs", 3, 4, 0.45f, 1.0f);
    boughs.m_FirstSpawnMin = 0.35f;
    boughs.m_FirstSpawnMax = 0.45f;
    boughs.m_SpacingMin = 2.5f;
    boughs.m_SpacingMax = 3.5f;
    boughs.m_ShortenTowardsTip = 1;
    boughs.m_RadiusRatio = 0.04f;
    boughs.m_SegmentCount = 4;
    boughs.m_SideCount = 5;
    boughs.m_TextureRepeatLength = 4.0f;
    zeBranchDescNode& twigs = d.Side(boughs, L"Twigs", 2, 2, 0.45f, 0.8f);
    twigs.m_FirstSpawnMin = 0.25f;
    twigs.m_FirstSpawnMax = 0.3f;
    twigs.m_SpacingMin = 1.2f;
    twigs.m_SpacingMax = 1.6f;
    twigs.m_RadiusRatio = 0.03f;
    twigs.m_SegmentCount = 2;
    twigs.m_SideCount = 3;
    twigs.m_TextureRepeatLength = 2.0f;
    d.Leaves(twigs, 0.3f, 0.7f, 2, 2.5f);
    d.tree.m_Root = &trunk;
    return d;
}

// A small plant: a stem of a foot and a half with leaves all along, four shoots around it.
Definition SmallPlant() {
    Definition d;
    d.tree.m_Name = L"Trees\\SmallPlant.tdf";
    zeBranchDescNode& stem = d.Level(L"Stem");
    stem.m_TrunkLength = 1.5f;
    stem.m_RadiusRatio = 0.03f;
    stem.m_BranchesMin = stem.m_BranchesMax = 1;
    stem.m_SegmentCount = 3;
    stem.m_SideCount = 4;
    d.Leaves(stem, 0.2f, 0.25f, 2, 0.8f);
    zeBranchDescNode& shoots = d.Side(stem, L"Shoots", 4, 4, 0.7f, 0.9f);
    shoots.m_FirstSpawnMin = shoots.m_FirstSpawnMax = 0.2f;
    shoots.m_SpacingMin = shoots.m_SpacingMax = 10.0f;  // one whorl
    shoots.m_RadiusRatio = 0.03f;
    shoots.m_SegmentCount = 2;
    shoots.m_SideCount = 3;
    d.Leaves(shoots, 0.2f, 0.3f, 1, 0.7f);
    d.tree.m_Root = &stem;
    return d;
}

// Bark: brown with darker furrows running up the trunk, 32 x 32.
std::vector<std::uint8_t> BarkTexels() {
    std::vector<std::uint8_t> texels;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const double furrow = 0.75 + 0.25 * std::cos((x + 2.0 * std::sin(y * 0.4)) * 0.8);
            texels.insert(texels.end(), {static_cast<std::uint8_t>(30 * furrow), static_cast<std::uint8_t>(60 * furrow),
                                         static_cast<std::uint8_t>(95 * furrow), 255});
        }
    return texels;
}

// Leaves: a 64 x 64 image of four 32 x 32 cells, each a leaf shape in its own green on a clear
// ground; the variants 5 to 8 pick the top-left, top-right, bottom-left and bottom-right cell.
std::vector<std::uint8_t> LeafTexels() {
    constexpr std::uint8_t kGreens[4][3] = {{40, 150, 50}, {30, 120, 40}, {60, 170, 70}, {35, 135, 80}};
    std::vector<std::uint8_t> texels;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const int cell = (y / 32) * 2 + x / 32;
            const double u = (x % 32 + 0.5) / 16.0 - 1.0, v = (y % 32 + 0.5) / 16.0 - 1.0;
            // An ellipse leaning one way or the other by cell.
            const double lean = cell % 2 ? 0.4 : -0.4;
            const double a = u + lean * v, b = v;
            const bool inside = a * a / 0.35 + b * b / 0.85 <= 1.0;
            const std::uint8_t* g = kGreens[cell];
            texels.insert(texels.end(), {g[2], g[1], g[0], static_cast<std::uint8_t>(inside ? 255 : 0)});
        }
    return texels;
}

// A pine: a tall straight trunk and whorls of near-level boughs that shorten towards the top,
// dense with needles.
Definition Pine() {
    Definition d;
    d.tree.m_Name = L"Trees\\Pine.tdf";
    zeBranchDescNode& trunk = d.Trunk(30.0f, 0.03f, 8, 8, 8.0f);
    zeBranchDescNode& boughs = d.Side(trunk, L"Boughs", 5, 6, 0.3f, 1.35f);
    boughs.m_FirstSpawnMin = 0.2f;
    boughs.m_FirstSpawnMax = 0.25f;
    boughs.m_SpacingMin = 2.0f;
    boughs.m_SpacingMax = 2.5f;
    boughs.m_ShortenTowardsTip = 1;
    boughs.m_RadiusRatio = 0.03f;
    boughs.m_SegmentCount = 3;
    boughs.m_SideCount = 4;
    boughs.m_TextureRepeatLength = 4.0f;
    d.Leaves(boughs, 0.1f, 0.4f, 3, 1.4f);
    return d;
}

// A birch: a slender trunk with a few rising boughs and fine twigs of small leaves.
Definition Birch() {
    Definition d;
    d.tree.m_Name = L"Trees\\Birch.tdf";
    zeBranchDescNode& trunk = d.Trunk(26.0f, 0.025f, 6, 6, 6.0f);
    zeBranchDescNode& boughs = d.Side(trunk, L"Boughs", 2, 3, 0.35f, 0.6f);
    boughs.m_FirstSpawnMin = 0.4f;
    boughs.m_FirstSpawnMax = 0.5f;
    boughs.m_SpacingMin = 3.0f;
    boughs.m_SpacingMax = 3.5f;
    boughs.m_RadiusRatio = 0.03f;
    boughs.m_SegmentCount = 3;
    boughs.m_SideCount = 4;
    zeBranchDescNode& twigs = d.Side(boughs, L"Twigs", 2, 2, 0.5f, 0.9f);
    twigs.m_FirstSpawnMin = 0.3f;
    twigs.m_FirstSpawnMax = 0.35f;
    twigs.m_SpacingMin = 1.0f;
    twigs.m_SpacingMax = 1.4f;
    twigs.m_RadiusRatio = 0.03f;
    twigs.m_SegmentCount = 2;
    twigs.m_SideCount = 3;
    d.Leaves(twigs, 0.2f, 0.5f, 2, 1.5f);
    return d;
}

// A palm: a bare trunk with one crown of long fronds at its top.
Definition Palm() {
    Definition d;
    d.tree.m_Name = L"Trees\\Palm.tdf";
    zeBranchDescNode& trunk = d.Trunk(22.0f, 0.03f, 6, 6, 3.0f);
    zeBranchDescNode& fronds = d.Side(trunk, L"Fronds", 7, 8, 0.35f, 1.2f);
    fronds.m_FirstSpawnMin = 0.95f;
    fronds.m_FirstSpawnMax = 0.97f;
    fronds.m_SpacingMin = fronds.m_SpacingMax = 10.0f;  // one whorl
    fronds.m_RadiusRatio = 0.02f;
    fronds.m_SegmentCount = 3;
    fronds.m_SideCount = 3;
    d.Leaves(fronds, 0.15f, 0.35f, 2, 2.5f);
    return d;
}

// Birch bark: white with dark dashes across; palm bark: rings of brown.
std::vector<std::uint8_t> BarkOf(bool birch) {
    std::vector<std::uint8_t> texels;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            if (birch) {
                const bool dash = (y % 7 == 0 && (x + y * 3) % 16 < 6);
                const std::uint8_t v = dash ? 40 : static_cast<std::uint8_t>(225 + (x * 5 + y * 3) % 20);
                texels.insert(texels.end(), {v, v, v, 255});
            } else {
                const double ring = 0.7 + 0.3 * ((y % 8) / 7.0);
                texels.insert(texels.end(), {static_cast<std::uint8_t>(50 * ring), static_cast<std::uint8_t>(90 * ring),
                                             static_cast<std::uint8_t>(130 * ring), 255});
            }
        }
    return texels;
}

// Leaves of the given green as four 32 x 32 cells, each a blade of width `width` (1 a broad leaf,
// small a needle), on a clear ground.
std::vector<std::uint8_t> BladeTexels(std::uint8_t r, std::uint8_t g, std::uint8_t b, double width) {
    std::vector<std::uint8_t> texels;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const int cell = (y / 32) * 2 + x / 32;
            const double u = (x % 32 + 0.5) / 16.0 - 1.0, v = (y % 32 + 0.5) / 16.0 - 1.0;
            const double a = u + (cell % 2 ? 0.3 : -0.3) * v;
            const bool inside = a * a / (0.35 * width) + v * v / 0.9 <= 1.0;
            const double shade = 0.85 + 0.05 * cell;
            texels.insert(texels.end(), {static_cast<std::uint8_t>(b * shade), static_cast<std::uint8_t>(g * shade),
                                         static_cast<std::uint8_t>(r * shade), static_cast<std::uint8_t>(inside ? 255 : 0)});
        }
    return texels;
}

// A tree's picture for the Tree Library: sky over grass, a trunk of `bark` and a crown of `leaf`
// shaped by `crown` (0 round, 1 cone, 2 fronds at the top, 3 a low bush, 4 a clipped hedge). The
// middle of every picture is leaf (or the palm's trunk), so a palette read back tells them apart.
std::vector<std::uint8_t> TreePicture(std::array<std::uint8_t, 3> bark, std::array<std::uint8_t, 3> leaf, int crown) {
    std::vector<std::uint8_t> texels;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            std::array<std::uint8_t, 3> c = y < 52 ? std::array<std::uint8_t, 3>{240, 200, static_cast<std::uint8_t>(140 + y)}
                                                   : std::array<std::uint8_t, 3>{80, 160, 90};
            const double dx = x - 31.5;
            if (std::abs(dx) < (crown == 2 ? 2.0 : 3.0) && y > 14 && y < 56) c = bark;
            bool inCrown = false;
            if (crown == 0) inCrown = dx * dx / 400.0 + (y - 24) * (y - 24) / 256.0 <= 1.0;
            if (crown == 1) inCrown = y >= 6 && y <= 48 && std::abs(dx) <= (y - 6) * 0.45;
            if (crown == 2) inCrown = y >= 8 && y <= 20 && std::abs(std::abs(dx) - (y - 8) * 1.8) < 3.0;
            if (crown == 3) inCrown = dx * dx / 676.0 + (y - 38) * (y - 38) / 256.0 <= 1.0;
            if (crown == 4) inCrown = x >= 6 && x < 58 && y >= 22 && y < 53;
            if (inCrown) c = leaf;
            texels.insert(texels.end(), {c[0], c[1], c[2], 255});
        }
    return texels;
}

}  // namespace

bool WriteTreeData(const std::filesystem::path& data, const DataWriters& writers) {
    bool ok = writers.write(data / "Trees" / "SampleTree.tdf", TreeFile(SampleTree()));
    ok &= writers.write(data / "Trees" / "SmallPlant.tdf", TreeFile(SmallPlant()));
    // The sample hedge grows as the small plant does.
    Definition hedge = SmallPlant();
    hedge.tree.m_Name = L"Hedges\\BoxHedge.tdf";
    ok &= writers.write(data / "Hedges" / "BoxHedge.tdf", TreeFile(hedge));
    ok &= writers.write(data / "Textures" / "Trees" / "bark.dds", writers.dds(32, 32, BarkTexels()));
    ok &= writers.write(data / "Textures" / "Trees" / "leaves.dds", writers.dds(64, 64, LeafTexels()));
    // Further species of the Tree Library (data/Trees names them), with their textures and pictures.
    ok &= writers.write(data / "Trees" / "Pine.tdf", TreeFile(Pine()));
    ok &= writers.write(data / "Trees" / "Birch.tdf", TreeFile(Birch()));
    ok &= writers.write(data / "Trees" / "Palm.tdf", TreeFile(Palm()));
    ok &= writers.write(data / "Textures" / "Trees" / "birchbark.dds", writers.dds(32, 32, BarkOf(true)));
    ok &= writers.write(data / "Textures" / "Trees" / "palmbark.dds", writers.dds(32, 32, BarkOf(false)));
    ok &= writers.write(data / "Textures" / "Trees" / "needles.dds", writers.dds(64, 64, BladeTexels(25, 90, 45, 0.15)));
    ok &= writers.write(data / "Textures" / "Trees" / "birchleaves.dds",
                        writers.dds(64, 64, BladeTexels(120, 190, 70, 0.7)));
    ok &= writers.write(data / "Textures" / "Trees" / "fronds.dds", writers.dds(64, 64, BladeTexels(90, 170, 40, 0.3)));
    // The theme's purple-leaved default tree (Tropical\DefaultVegetation).
    ok &= writers.write(data / "Textures" / "Trees" / "purpleleaves.dds",
                        writers.dds(64, 64, BladeTexels(130, 60, 150, 0.7)));
    if (writers.tga) {
        ok &= writers.write(data / "Thumbnails" / "Trees" / "Oak.tga",
                            writers.tga(64, 64, TreePicture({40, 70, 110}, {0, 192, 64}, 0)));
        ok &= writers.write(data / "Thumbnails" / "Trees" / "Shrub.tga",
                            writers.tga(64, 64, TreePicture({40, 70, 110}, {64, 192, 0}, 3)));
        ok &= writers.write(data / "Thumbnails" / "Hedges" / "BoxHedge.tga",
                            writers.tga(64, 64, TreePicture({40, 70, 110}, {30, 120, 50}, 4)));
        ok &= writers.write(data / "Thumbnails" / "Trees" / "Pine.tga",
                            writers.tga(64, 64, TreePicture({40, 60, 90}, {40, 100, 30}, 1)));
        ok &= writers.write(data / "Thumbnails" / "Trees" / "Birch.tga",
                            writers.tga(64, 64, TreePicture({230, 230, 230}, {60, 190, 120}, 0)));
        ok &= writers.write(data / "Thumbnails" / "Trees" / "Palm.tga",
                            writers.tga(64, 64, TreePicture({60, 100, 140}, {40, 170, 90}, 2)));
    }
    return ok;
}
