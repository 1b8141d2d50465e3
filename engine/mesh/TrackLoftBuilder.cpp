// The engine track's builder: spline sets from the points files, cross-section splines shaped
// from the templates with their fences, the road strip, the path splines and the eleven lofts.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineError.h"
#include "engine/mesh/loft/CrossSectionDesc.h"
#include "engine/mesh/loft/Loft.h"
#include "engine/mesh/loft/LoftDesc.h"
#include "engine/mesh/loft/LoftLODDesc.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/Track.h"
#include "engine/spline/2DSplineDesc.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineManager.h"
#include "engine/spline/SplineNode.h"
#include "engine/spline/SplineSet.h"
#include "sys/os/Random.h"

namespace Zelta::Mesh {

namespace {

using Spline::zeISpline;
using Spline::zeISplineNode;
using Spline::zeISplineSet;
using SectionList = std::vector<std::shared_ptr<zeCrossSectionDesc>>;
using LevelList = std::vector<std::shared_ptr<zeLoftLODDesc>>;

// Nodes 0 to 2 are the left side, 3 to 6 the middle and 7 to 9 the right side. Nodes 2 and 7 are
// the edges where side and middle meet and where the fences stand.
constexpr std::int32_t kTemplateNodes = 10;
constexpr std::int32_t kFenceNodes = 4;
constexpr std::int32_t kLeftEdge = 2;
constexpr std::int32_t kRightEdge = 7;
constexpr float kFenceEnlargement = 3.0f;

// A random value from 0 to 1 with 1 itself possible, which is why draws that become an index are
// multiplied by 0.999.
float R() { return static_cast<float>(sys::os::Rand()) / static_cast<float>(sys::os::kRandMax); }

// x + r·z·(y − x) of an option line.
float DrawScale(const Vec3& line) { return line.x + R() * line.z * (line.y - line.x); }

struct Scales {
    float A = 0, B = 0, C = 0, D = 0;  // track width and height, side width and height
};

// Uses up four random values in a fixed order. Adding, removing or swapping a draw changes every
// later random choice for the same seed. A line of x 0.5, y 1.5, z 1 gives 1.0 for a draw of 0.5.
Scales DrawScales(const zeTrack::TrackDesc& options) {
    Scales s;
    s.A = DrawScale(options.lines[zeTrack::kTrackWidthScale]);
    s.B = DrawScale(options.lines[zeTrack::kTrackHeightScale]);
    s.C = DrawScale(options.lines[zeTrack::kSideWidthScale]);
    s.D = DrawScale(options.lines[zeTrack::kSideHeightScale]);
    return s;
}

// A random value clamped to a percentage range, the lower bound applied first.
float DrawShare(const Vec3& line) {
    // With x 20 and y 80 a draw of 0.1 becomes 0.2, 0.5 stays and 0.9 becomes 0.8. If the bounds
    // are crossed the upper one wins, as it is applied last.
    float s = R();
    if (s < line.x / 100.0f) s = line.x / 100.0f;
    if (s > line.y / 100.0f) s = line.y / 100.0f;
    return s;
}

struct Reshaped {
    Vec3 position;
    float inLength, outLength;
};

// One template node reshaped: the middle part scaled by (A, B), the sides kept in shape relative
// to the edge points (scaled by (C, D)) while the edge points move with (A, B); the handles
// stretched alike along their direction (sin a, cos a).
Reshaped Reshape(std::int32_t l, const Vec3& p, float yaw, float in, float out, const Scales& s, const Vec3& left,
                 const Vec3& right) {
    Reshaped r{p, 0, 0};
    const bool middle = l >= 3 && l <= 6;
    // The offset from the edge is scaled by the side scale and the edge itself by the track scale.
    // With left.x -4, A 2 and C 0.5, a node at -6 lands at (-2 * 0.5) + (-8) = -9. A node lying on
    // the edge point has offset 0 and lands at -8, the same place the middle scaling would give
    // it.
    if (l <= kLeftEdge) {
        r.position.x = (p.x - left.x) * s.C + left.x * s.A;
        r.position.y = (p.y - left.y) * s.D + left.y * s.B;
    } else if (middle) {
        r.position.x = p.x * s.A;
        r.position.y = p.y * s.B;
    } else {
        r.position.x = (p.x - right.x) * s.C + right.x * s.A;
        r.position.y = (p.y - right.y) * s.D + right.y * s.B;
    }
    const double sx = middle ? s.A : s.C, sy = middle ? s.B : s.D;
    // This is the length of the unit direction (sin yaw, cos yaw) after scaling, so a handle
    // stretches as much as the shape does along it. With scales 2 and 1, yaw 0 gives k = 1 and a
    // quarter turn gives k = 2.
    const double k = std::sqrt(std::pow(sx * std::sin(static_cast<double>(yaw)), 2) +
                               std::pow(sy * std::cos(static_cast<double>(yaw)), 2));
    // The sign of the template's length is dropped, so both results are zero or more.
    r.inLength = static_cast<float>(std::abs(in) * k);
    r.outLength = static_cast<float>(std::abs(out) * k);
    return r;
}

}  // namespace

// Working state for a single build. It writes straight into the private members of the track,
// which names it as a friend, and gathers sections, levels and shares between the steps of Build.
class zeTrackLoftBuilder {
public:
    explicit zeTrackLoftBuilder(zeTrack& track) : m_Track(track) {}

    int Build();

private:
    // The spline belongs to the spline manager, so the builder passes plain pointers around. A
    // null result is tolerated by AddNode and BuildSpline, which then do nothing.
    zeISpline* NewSpline(const std::wstring& name) {
        const Vec3 zero{0, 0, 0};
        return m_Splines->CreateSpline(name, &zero, &zero, 0, nullptr);
    }
    static void AddNode(zeISpline* spline, const std::wstring& name, const Vec3& position, const Vec3& angles,
                        std::int32_t steps, float inLength, float outLength) {
        if (spline) spline->CreateNode(name, &position, &angles, steps, inLength, outLength, 0, 0, 0, 0, nullptr);
    }
    // The four fence nodes that follow an edge node placed at p.
    static void AddFence(zeISpline* fence, zeISpline* fenceTemplate, const Vec3& p) {
        // The template's positions are offsets from the edge node: a template node at (0, 3)
        // beside an edge at (-8, 1) goes to (-8, 4). Angles are kept and the handles have no
        // length.
        for (std::int32_t j = 0; j < kFenceNodes; ++j) {
            zeISplineNode* f = fenceTemplate->GetNode(j);
            AddNode(fence, std::to_wstring(j), f->GetPosition() + p, *f->GetYawPitchRoll(), 2, 0, 0);
        }
    }
    static void BuildSpline(zeISpline* spline) {
        if (spline) spline->Build();
    }
    static std::shared_ptr<zeCrossSectionDesc> Section(const std::wstring& name, zeISpline* shape, float position) {
        return std::make_shared<zeCrossSectionDesc>(name, shape, position);
    }
    // What the points files must supply: at least one full set, each with a group, every template
    // of ten nodes or more; two fence sets whose first groups have four nodes or more.
    bool HasWhatTheBuildIndexes() const;
    std::unique_ptr<zeLoftDesc> Strand(const std::wstring& name, const SectionList& sections,
                                       const std::wstring& material, std::int32_t textureMode, float uScale,
                                       float vScale);
    zeILoft* MakeLoft(const std::wstring& name, const std::wstring& path,
                      const std::vector<std::unique_ptr<zeLoftDesc>>& strands);
    void HandOver();

    zeTrack& m_Track;
    Spline::zeSplineManager* m_Splines = Spline::zeSplineManager::GetInstance();
    zeMeshManager* m_Meshes = zeMeshManager::GetInstance();
    // The surface and fence lists are filled anew for every loft and emptied by HandOver. The road
    // list stays filled until the end, because each segment uses the same strip.
    SectionList m_Main, m_FenceL, m_FenceR, m_Road;
    LevelList m_Levels;
    // What the loft descriptions made so far refer to, handed to each loft made from them.
    std::vector<std::shared_ptr<const void>> m_Shares;
};

// Build follows sets, groups, splines and template nodes without further null checks and relies on
// this test. Code that indexes deeper into the points files needs a matching condition here. Only
// the first group of the first two fence sets is looked at, as Build uses no others.
bool zeTrackLoftBuilder::HasWhatTheBuildIndexes() const {
    if (m_Track.m_FullSets.empty() || m_Track.m_FenceSets.size() < 2) return false;
    for (zeISplineSet* set : m_Track.m_FullSets) {
        if (!set || set->GetGroupCount() < 1) return false;
        for (std::int32_t g = 0; g < set->GetGroupCount(); ++g) {
            Spline::zeISplineGroup* group = set->GetGroup(g);
            zeISpline* spline = group ? group->GetSpline() : nullptr;
            if (!spline || spline->GetNodeCount() < kTemplateNodes) return false;
        }
    }
    for (size_t f = 0; f < 2; ++f) {
        zeISplineSet* set = m_Track.m_FenceSets[f];
        Spline::zeISplineGroup* group = set && set->GetGroupCount() > 0 ? set->GetGroup(0) : nullptr;
        zeISpline* spline = group ? group->GetSpline() : nullptr;
        if (!spline || spline->GetNodeCount() < kFenceNodes) return false;
    }
    return true;
}

std::unique_ptr<zeLoftDesc> zeTrackLoftBuilder::Strand(const std::wstring& name, const SectionList& sections,
                                                       const std::wstring& material, std::int32_t textureMode,
                                                       float uScale, float vScale) {
    // The loft description takes plain pointers, so the owners are noted in m_Shares as well. The
    // MakeLoft call that follows passes those shares on to the loft.
    std::vector<zeCrossSectionDesc*> list;
    for (const auto& section : sections) {
        list.push_back(section.get());
        m_Shares.push_back(section);
    }
    std::vector<zeLoftLODDesc*> levels;
    // The levels must have been created before the first strand is made, or its description would
    // list none. Their shares are added in MakeLoft, once per loft rather than once per strand.
    for (const auto& level : m_Levels) levels.push_back(level.get());
    return std::make_unique<zeLoftDesc>(name, std::move(list), std::move(levels), material, textureMode, 0.0f, 1.0f,
                                        uScale, vScale, 0.0f, 0.0f, m_Track.m_FullFrame, 0, 0, 0, 0.0f, 0.0f, 0, 0);
}

// The path goes in by name, so Build creates and builds the spline of that name before calling
// this. The strand descriptions stay owned by the caller and have to outlive the call.
zeILoft* zeTrackLoftBuilder::MakeLoft(const std::wstring& name, const std::wstring& path,
                                      const std::vector<std::unique_ptr<zeLoftDesc>>& strands) {
    std::vector<zeLoftDesc*> list;
    for (const auto& strand : strands) list.push_back(strand.get());
    std::vector<std::shared_ptr<const void>> shares = m_Shares;
    for (const auto& level : m_Levels) shares.push_back(level);
    // Emptied for the next loft, which would otherwise also keep the sections of this one alive.
    m_Shares.clear();
    return m_Meshes->CreateLoftParts(name, path, list, std::move(shares), 0, nullptr);
}

// The track-surface cross-sections stay with the track; the fences' live on in their lofts.
void zeTrackLoftBuilder::HandOver() {
    // The shares kept here also hold up the plain section pointers in the track's 2D spline
    // descriptions.
    m_Track.m_CrossSections.insert(m_Track.m_CrossSections.end(), m_Main.begin(), m_Main.end());
    m_Main.clear();
    m_FenceL.clear();
    m_FenceR.clear();
}

// The steps depend on each other: sets are loaded and checked, fence templates enlarged, then the
// opening is made, and after it the segments one by one. Each segment takes over the last shape,
// the last fences and the end of the path from the one before.
int zeTrackLoftBuilder::Build() {
    zeTrack& t = m_Track;
    const zeTrack::TrackDesc& options = t.m_Options;

    // 1. The spline sets of the five points files.
    bool filesRead = true;
    // Each row ties a set name to its points file and to the track list that receives the sets.
    const struct {
        const wchar_t* name;
        const std::wstring* file;
        std::vector<zeISplineSet*>* list;
    } sets[] = {
        {L"Track Side Cross Section Spline Set", &t.m_SidePoints, &t.m_SideSets},
        {L"Track Middle Cross Section Spline Set", &t.m_MiddlePoints, &t.m_MiddleSets},
        {L"Track Full Cross Section Spline Set", &t.m_FullPoints, &t.m_FullSets},
        {L"Track Spline Offset Spline Set", &t.m_OffsetPoints, &t.m_OffsetSets},
        {L"Track Fence Spline Set", &t.m_FencePoints, &t.m_FenceSets},
    };
    for (const auto& row : sets) {
        // New sets are recognised by the growth of the manager's list. With 3 sets before and 5
        // after, indices 3 and 4 came from this file.
        const std::int32_t before = m_Splines->GetSplineSetCount();
        // The &= still makes the call after an earlier failure, so every file is tried.
        filesRead &= m_Splines->CreateSplineSetFromPoints(row.name, *row.file) != 0;
        for (std::int32_t i = before; i < m_Splines->GetSplineSetCount(); ++i)
            row.list->push_back(m_Splines->GetSplineSet(i));
    }
    // A file that could not be read has been reported already.
    if (!HasWhatTheBuildIndexes()) {
        if (filesRead) ShowEngineError(L"Track spline sets lack the templates the track needs");
        return 1;
    }
    // The chained calls rest on the check just made.
    zeISpline* leftTemplate = t.m_FenceSets[0]->GetGroup(0)->GetSpline();
    zeISpline* rightTemplate = t.m_FenceSets[1]->GetGroup(0)->GetSpline();

    // 2. The fence templates, three times larger, in place.
    for (zeISpline* fence : {leftTemplate, rightTemplate})
        for (std::int32_t j = 0; j < kFenceNodes; ++j) {
            // This changes the loaded templates themselves, so it has to run once and before the
            // first AddFence. An offset of (1, 2) becomes (3, 6).
            zeISplineNode* node = fence->GetNode(j);
            const Vec3 p = node->GetPosition() * kFenceEnlargement;
            node->SetPosition(p.x, p.y, p.z);
        }

    // 3.
    const Scales opening = DrawScales(options);
    const Vec3 zero{0, 0, 0};

    // 4. The opening's first cross-section: ten nodes, none in the middle.
    zeISpline* openingShape = NewSpline(L"Track Cross Section Spline - Opening 1");
    // These two variables are reused below. After the opening's shapes they hold its last fences,
    // with which the first segment begins.
    zeISpline* fenceL = NewSpline(L"Track Cross Section Spline - Opening Fence L");
    zeISpline* fenceR = NewSpline(L"Track Cross Section Spline - Opening Fence R");
    static constexpr double kOpeningX[kTemplateNodes] = {-1, -0.8, -0.6, -0.4, -0.2, 0.2, 0.4, 0.6, 0.8, 1};
    // The flat section reaches as far as track and side scale together: A 2 and C 1 put the outer
    // nodes at -3 and 3. Every node has the same height D.
    const double openingWidth = static_cast<double>(opening.A) + static_cast<double>(opening.C);
    for (std::int32_t i = 0; i < kTemplateNodes; ++i) {
        const Vec3 p{static_cast<float>(kOpeningX[i] * openingWidth), 1.0f * opening.D, 0.0f};
        AddNode(openingShape, std::to_wstring(i), p, zero, 10, 0, 0);
        if (i == kLeftEdge) AddFence(fenceL, leftTemplate, p);
        if (i == kRightEdge) AddFence(fenceR, rightTemplate, p);
    }
    BuildSpline(openingShape);
    m_Main.push_back(Section(L"Track Cross Section Desc - Opening 1", openingShape, 0.0f));
    BuildSpline(fenceL);
    m_FenceL.push_back(Section(L"Track Cross Section Desc - Opening Fence L", fenceL, 0.0f));
    BuildSpline(fenceR);
    m_FenceR.push_back(Section(L"Track Cross Section Desc - Opening Fence R", fenceR, 0.0f));

    // 5. The road strip every segment shares.
    zeISpline* road = NewSpline(L"Track Cross Section Spline - Opening Road");
    // The strip is half of A wide, so A 10 gives -2.5 to 2.5. It uses the opening's scale and
    // keeps that width in all segments, although they draw scales of their own.
    AddNode(road, L"Road Node 1", {-0.25f * opening.A, 0.5f, 0.0f}, zero, 2, 0, 0);
    AddNode(road, L"Road Node 2", {0.25f * opening.A, 0.5f, 0.0f}, zero, 2, 0, 0);
    BuildSpline(road);
    m_Road.push_back(Section(L"Track Cross Section Desc - Opening Road", road, 0.0f));

    // 6. The opening's shapes from the first full set.
    zeISplineSet* firstSet = t.m_FullSets[0];
    // Set in the loop below, which runs at least once because every full set was checked to have a
    // group.
    zeISpline* previousShape = nullptr;
    for (std::int32_t w = 0; w < firstSet->GetGroupCount(); ++w) {
        Spline::zeISplineGroup* group = firstSet->GetGroup(w);
        zeISpline* shapeTemplate = group->GetSpline();
        const std::wstring name = L"Track Cross Section Spline - Opening " + std::to_wstring(w + 2);
        zeISpline* shape = NewSpline(name);
        fenceL = NewSpline(name + L" FenceL");
        fenceR = NewSpline(name + L" FenceR");
        // Taken from the template being reshaped, so its edge nodes have offset 0 and join the
        // middle without a gap.
        const Vec3 left = shapeTemplate->GetNode(kLeftEdge)->GetPosition();
        const Vec3 right = shapeTemplate->GetNode(kRightEdge)->GetPosition();
        for (std::int32_t l = 0; l < kTemplateNodes; ++l) {
            zeISplineNode* node = shapeTemplate->GetNode(l);
            const Vec3 angles = *node->GetYawPitchRoll();
            const Reshaped r = Reshape(l, node->GetPosition(), angles.x, node->GetInHandleLength(),
                                       node->GetOutHandleLength(), opening, left, right);
            AddNode(shape, std::to_wstring(l), r.position, angles, node->GetStepCount(), r.inLength, r.outLength);
            if (l == kLeftEdge) AddFence(fenceL, leftTemplate, r.position);
            if (l == kRightEdge) AddFence(fenceR, rightTemplate, r.position);
        }
        // Group values are offsets around 0.5, moved here to the end of the path: 0.5 gives
        // position 1.0 and 0.3 gives 0.8.
        const float position = group->GetValue() - 0.5f + 1.0f;
        BuildSpline(shape);
        m_Main.push_back(Section(L"Track Cross Section Desc - Opening 2", shape, position));
        BuildSpline(fenceL);
        m_FenceL.push_back(Section(L"Track Cross Section Desc - Opening 2 Fence L", fenceL, position));
        BuildSpline(fenceR);
        m_FenceR.push_back(Section(L"Track Cross Section Desc - Opening 2 Fence R", fenceR, position));
        previousShape = shape;
    }
    // The template before reshaping, not the finished shape; the first new sections of segment 0
    // take their edge points from it.
    zeISpline* previousTemplate = firstSet->GetGroup(firstSet->GetGroupCount() - 1)->GetSpline();

    // 7. Four levels of detail.
    const struct {
        // These have to exist before the first Strand call below, which copies pointers to them
        // into its description.
        const wchar_t* name;
        float distance, spacing;
    } levels[] = {{L"Track LOD Desc 1", 0.0f, 1.0f},
                  {L"Track LOD Desc 2", 1000.0f, 2.0f},
                  {L"Track LOD Desc 3", 1500.0f, 3.0f},
                  {L"Track LOD Desc 4", 2000.0f, 4.0f}};
    for (const auto& level : levels)
        m_Levels.push_back(std::make_shared<zeLoftLODDesc>(level.name, level.distance, level.spacing, 1.0f));

    // 8, 9. The opening loft along its own path.
    std::vector<std::unique_ptr<zeLoftDesc>> strands;
    // The opening is made of the surface and two fences; the road strand is added for the segments
    // only.
    strands.push_back(Strand(L"Track Loft Desc - Opening", m_Main, t.m_MainMaterial, 0, 1.0f, 1.0f));
    strands.push_back(Strand(L"Track Loft Desc - Opening Fence L", m_FenceL, t.m_FenceMaterial, 1, 100.0f, 1.0f));
    strands.push_back(Strand(L"Track Loft Desc - Opening Fence R", m_FenceR, t.m_FenceMaterial, 1, 100.0f, 1.0f));
    zeISpline* openingPath = NewSpline(L"Track Path Spline - Opening");
    AddNode(openingPath, L"0", {0, 150, -500}, zero, 50, 250.0f, 250.0f);
    // This end, with angles of zero, is also the start of segment 0, so the two paths meet in
    // place and direction. The handles are 250, half of the 500 units covered along z.
    AddNode(openingPath, L"1", {0, 100, 0}, zero, 50, 250.0f, 250.0f);
    BuildSpline(openingPath);
    t.m_OpeningLoft = MakeLoft(L"Track Loft - Opening", L"Track Path Spline - Opening", strands);

    // 10.
    HandOver();

    // 11. The segments, each from where the previous one ended.
    Vec3 start{0, 100, 0}, startAngles{0, 0, 0};
    const Vec3& countLine = options.lines[zeTrack::kCrossSectionCount];
    for (int k = 0; k < zeTrack::kSegmentCount; ++k) {
        const std::wstring number = std::to_wstring(k);
        // The segment opens with the very shape the previous loft ended on, so the surfaces join
        // without a step. The fences below do the same.
        m_Main.push_back(Section(L"Track Cross Section Desc - 1", previousShape, 0.0f));
        m_FenceL.push_back(Section(L"Track Cross Section Desc - Fence L", fenceL, 0.0f));
        m_FenceR.push_back(Section(L"Track Cross Section Desc - Fence R", fenceR, 0.0f));

        // The count includes the section just taken over. For n of 0 or 1 the loop does not run,
        // the segment keeps that single section, and the same shape passes on to the next segment.
        const std::int32_t n = zeTrack::SectionsInSegment(countLine, R());
        for (std::int32_t j = 1; j < n; ++j) {
            const Scales scales = DrawScales(options);
            // Spreads the sections evenly up to the end of the path: n 5 gives 0.25, 0.5, 0.75 and
            // 1. The divisor cannot be 0, as the loop runs only for n of 2 or more.
            const auto fraction = static_cast<float>(j * (1.0 / static_cast<double>(n - 1)));
            // With three sets a draw of 0.5 gives 1.4985, so set 1, and a draw of 1 gives 2.997,
            // so set 2. The std::min on the next line still guards against rounding up to the
            // size.
            const auto setIndex = static_cast<size_t>(R() * 0.999f * static_cast<float>(t.m_FullSets.size()));
            zeISplineSet* set = t.m_FullSets[std::min(setIndex, t.m_FullSets.size() - 1)];
            const bool ten = previousTemplate->GetNodeCount() == kTemplateNodes;
            const Vec3 left = previousTemplate->GetNode(ten ? kLeftEdge : 0)->GetPosition();
            const Vec3 right = previousTemplate->GetNode(ten ? kRightEdge : 5)->GetPosition();
            // Each group of the chosen set adds a section of its own, so a segment can end up with
            // more than n sections.
            for (std::int32_t g = 0; g < set->GetGroupCount(); ++g) {
                Spline::zeISplineGroup* group = set->GetGroup(g);
                zeISpline* shapeTemplate = group->GetSpline();
                // Numbered by the manager's current spline count, which moves on as splines are
                // created.
                const std::wstring name =
                    L"Track Cross Section Spline - " + std::to_wstring(m_Splines->GetSplineCount());
                zeISpline* shape = NewSpline(name);
                zeISpline* nextFenceL = NewSpline(name + L" FenceL");
                zeISpline* nextFenceR = NewSpline(name + L" FenceR");
                // The template is copied first and only the copy is reshaped. Changing the
                // template would scale it again each time a later section picks the same set.
                for (std::int32_t i = 0; i < kTemplateNodes; ++i) {
                    zeISplineNode* node = shapeTemplate->GetNode(i);
                    AddNode(shape, std::to_wstring(i), node->GetPosition(), *node->GetYawPitchRoll(),
                            node->GetStepCount(), node->GetInHandleLength(), node->GetOutHandleLength());
                }
                for (std::int32_t l = 0; l < kTemplateNodes; ++l) {
                    zeISplineNode* node = shape->GetNode(l);
                    if (!node) continue;
                    const Reshaped r =
                        Reshape(l, node->GetPosition(), node->GetYawPitchRoll()->x, node->GetInHandleLength(),
                                node->GetOutHandleLength(), scales, left, right);
                    node->SetPosition(r.position.x, r.position.y, r.position.z);
                    node->SetInHandleLength(r.inLength);
                    node->SetOutHandleLength(r.outLength);
                    if (l == kLeftEdge) AddFence(nextFenceL, leftTemplate, r.position);
                    if (l == kRightEdge) AddFence(nextFenceR, rightTemplate, r.position);
                }
                const std::wstring desc = L"Track Cross Section Desc - " + std::to_wstring(j + 1);
                // The group value shifts the section around its fraction: at fraction 0.25, groups
                // of 0.4 and 0.6 land at 0.15 and 0.35.
                const float position = group->GetValue() - 0.5f + fraction;
                BuildSpline(shape);
                m_Main.push_back(Section(desc, shape, position));
                BuildSpline(nextFenceL);
                m_FenceL.push_back(Section(desc + L" FenceL", nextFenceL, position));
                BuildSpline(nextFenceR);
                m_FenceR.push_back(Section(desc + L" FenceR", nextFenceR, position));
                // Kept beyond the loops, since the last shape and fences become the first sections
                // of the next segment.
                previousShape = shape;
                fenceL = nextFenceL;
                fenceR = nextFenceR;
            }
            previousTemplate = set->GetGroup(set->GetGroupCount() - 1)->GetSpline();
        }

        const std::wstring loftDesc = L"Track Loft Desc - " + number;
        // Frees the descriptions of the previous loft, which had to last until its MakeLoft call
        // returned.
        strands.clear();
        strands.push_back(Strand(loftDesc, m_Main, t.m_MainMaterial, 0, 1.0f, 1.0f));
        strands.push_back(Strand(loftDesc + L" FenceL", m_FenceL, t.m_FenceMaterial, 1, 100.0f, 1.0f));
        strands.push_back(Strand(loftDesc + L" FenceR", m_FenceR, t.m_FenceMaterial, 1, 100.0f, 1.0f));
        // All segments refer to the one road section, and each loft receives its own share of it.
        strands.push_back(Strand(loftDesc + L" Road", m_Road, t.m_RoadMaterial, 1, 20.0f, 2.0f));

        // The path: long enough for the widest cross-section, turned and tilted at random.
        const std::wstring pathName = L"Track Path Spline - " + number;
        zeISpline* path = NewSpline(pathName);
        // Start values outside the expected range, so the first node replaces both. Only the
        // surface sections are measured, not the fences.
        float minX = 1000000.0f, maxX = -1000000.0f;
        for (const auto& section : m_Main) {
            if (!section->Shape) continue;
            for (std::int32_t i = 0; i < section->Shape->GetNodeCount(); ++i) {
                const float x = section->Shape->GetNode(i)->GetPosition().x;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
        }
        const float width = maxX - minX;
        const Vec3& lengthLine = options.lines[zeTrack::kSegmentLength];
        // With x 200 and y 400 a draw of 0.5 gives 299.9. A widest section of 350 would then raise
        // the length to 350.
        float length = R() * 0.999f * (lengthLine.y - lengthLine.x) + lengthLine.x;
        if (width > length) length = width;
        // Half the default yaw range is about 0.785, or 45 degrees, so a share of 0.5 turns by
        // about 22.5 degrees. The next line picks the side, with roughly even chances.
        float yaw = (t.m_YawMax - t.m_YawMin) * 0.5f * DrawShare(options.lines[zeTrack::kTurnPercentage]);
        if (R() > 0.5f) yaw = -yaw;
        const float pitch =
            (t.m_PitchMax - t.m_PitchMin) * DrawShare(options.lines[zeTrack::kPitchPercentage]) + t.m_PitchMin;
        // A unit vector, so the length alone sets how far the end lies. Yaw 0 and pitch 0 point
        // along +z, and a positive pitch leads down. Yaw is measured from +z and not from the
        // previous segment's heading, so turns do not add up.
        const Vec3 direction{std::cos(pitch) * std::sin(yaw), -std::sin(pitch), std::cos(pitch) * std::cos(yaw)};
        const Vec3 end = start + direction * length;
        // With the default end ranges of 0 this adds nothing, but R() is still called and moves
        // the random sequence on.
        const float endYaw = t.m_EndYawMin + R() * (t.m_EndYawMax - t.m_EndYawMin);
        const float endPitch = t.m_EndPitchMin + R() * (t.m_EndPitchMax - t.m_EndPitchMin);
        const Vec3 endAngles{yaw + endYaw, pitch + endPitch, 0.0f};
        // Half the length on each side, so a path of 300 has handles of 150.
        const float handle = length * 1.5f / 3.0f;
        // The start angles are the previous path's end angles, which keeps the direction the same
        // across the joint.
        AddNode(path, L"0", start, startAngles, 50, handle, handle);
        AddNode(path, L"1", end, endAngles, 50, handle, handle);
        BuildSpline(path);

        t.m_Lofts.push_back(MakeLoft(L"Track Loft - " + number, pathName, strands));
        // Collected before HandOver empties m_Main. The pointers stay good because HandOver puts
        // the same sections into the track's own list.
        std::vector<zeCrossSectionDesc*> plan;
        for (const auto& section : m_Main) plan.push_back(section.get());
        t.m_2DSplineDescsOwned.push_back(
            std::make_unique<Spline::ze2DSplineDesc>(L"Track Loft 2D Spline - " + number, path, std::move(plan)));
        t.m_2DSplineDescs.push_back(t.m_2DSplineDescsOwned.back().get());
        HandOver();
        start = end;
        startAngles = endAngles;
    }

    // 12. The lofts hold their shares of the road and the levels.
    m_Road.clear();
    m_Levels.clear();
    return 1;
}

// The builder is a temporary, so its working lists are gone when the call returns and only the
// shares held by the track and its lofts remain.
int zeTrack::BuildTrackLofts() { return zeTrackLoftBuilder(*this).Build(); }

}  // namespace Zelta::Mesh
