// The engine track built from the sample spline-point files and options file on a recording
// device: the spline sets, the opening, the segments, the lofts and what the track forwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Instance.h"
#include "engine/core/MaterialDescription.h"
#include "engine/mesh/loft/CrossSectionDesc.h"
#include "engine/mesh/loft/Loft.h"
#include "engine/mesh/loft/LoftMeshDataPlatform.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/Track.h"
#include "engine/spline/2DSplineDesc.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineManager.h"
#include "engine/spline/SplineNode.h"
#include "engine/spline/SplineSet.h"
#include "sys/os/Random.h"
#include "tests/engine/material/MaterialFixture.h"

namespace Zelta::Mesh::testing {
namespace {

using Spline::zeISpline;

// Builds whole tracks through the mesh manager and checks the objects that result instead of
// pixels. Options and point files go in through Make; the checks then read the track's spline
// sets, segment plans and lofts, and the messages collected in the sink. Random draws shape the
// track, so the fixture seeds the generator, and a test that compares two builds seeds it again.
// Spline names are fixed, which is why the managers are emptied between builds within one test.
void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class TrackTest : public ::Zelta::testing::MaterialRecordingTest {
protected:
    void SetUp() override {
        MaterialRecordingTest::SetUp();
        Start(device);
        // The seed comes before any track is made, so the drawn lengths, turns and shapes repeat
        // from run to run.
        sys::os::SRand(5);
        manager = zeMeshManager::GetInstance();
        ASSERT_EQ(manager->Init(), 1);
        // These are the names that Make passes for the surface, the fences and the road.
        for (const wchar_t* name : {L"Track Main", L"Track Fence", L"Track Road"})
            GetMaterialManager()->CreateMaterial(
                name, zeMaterialDescription(L"Textures\\white.tga", L"Unlit Vertex Shader", L"Unlit Pixel Shader"), 0,
                0, 0, nullptr);
        splines = Spline::zeSplineManager::GetInstance();
        splines->Init();
        own = std::filesystem::temp_directory_path() / ("zelta_track_" + std::to_string(::getpid()));
        std::filesystem::create_directories(own);
        // Cleared last, so that messages from the set-up do not count in a test's Errors().
        sink.Clear();
    }
    void TearDown() override {
        // Peeking may give null, in which case there is no manager to shut down.
        if (auto* m = Spline::zeSplineManager::PeekInstance()) m->Shutdown();
        MaterialRecordingTest::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(own, ec);
    }

    // Only the options, full and fence files vary between tests; the side, middle and offset files
    // are the samples. The result is null if no track was made or if it is not a zeTrack, so
    // callers check it first.
    zeTrack* Make(const std::wstring& name = L"Track", const std::wstring& options = L"Tracks\\TrackOptions.txt",
                  const std::wstring& full = L"Tracks\\TrackFull.pts",
                  const std::wstring& fence = L"Tracks\\TrackFence.pts") {
        return dynamic_cast<zeTrack*>(manager->CreateTrack(name, L"Track Main", L"Track Fence", L"Track Road", options,
                                                           L"Tracks\\TrackSide.pts", L"Tracks\\TrackMiddle.pts", full,
                                                           L"Tracks\\TrackOffset.pts", fence, 0, nullptr));
    }
    // Spline and set names are fixed, so a second build needs managers without the first's.
    void FreshManagers() {
        // Meshes go before the splines they were swept from. Tracks, lofts and splines obtained
        // earlier must not be used afterwards, and the spline manager is fetched again because the
        // old one has been shut down.
        manager->Reset(L"");
        splines->Shutdown();
        splines = Spline::zeSplineManager::GetInstance();
        splines->Init();
    }
    std::wstring WriteOwn(const std::string& file, const std::string& text) {
        // Binary mode keeps line breaks and point data byte for byte. The stream is a temporary,
        // so the file is closed before its path is returned; an existing file of that name is
        // overwritten.
        std::ofstream(own / file, std::ios::binary) << text;
        return (own / file).wstring();
    }
    // The strand of a loft whose description has that name.
    static const zeLoftDesc* StrandNamed(zeILoft* loft, const std::wstring& name) {
        // Groups whose mesh data is not a platform loft are skipped and the first strand with the
        // name wins. The result points into the loft's own data, so it is valid only as long as
        // that data. Null means no such strand, which one test expects.
        for (std::int32_t g = 0; g < loft->GetMeshGroupCount(); ++g) {
            auto* data = dynamic_cast<zeLoftMeshDataPlatform*>(loft->GetMeshGroup(g)->GetMeshData());
            if (!data) continue;
            for (const auto& strand : data->Strands())
                if (strand->desc.Name == name) return &strand->desc;
        }
        return nullptr;
    }
    // The sections' places along the loft, in their stored order, ready to compare with a whole
    // list.
    static std::vector<float> Positions(const zeLoftDesc& strand) {
        std::vector<float> out;
        for (const zeCrossSectionDesc* c : strand.CrossSections) out.push_back(c->Position);
        return out;
    }

    zeMeshManager* manager = nullptr;
    Spline::zeSplineManager* splines = nullptr;
    std::filesystem::path own;
};

TEST_F(TrackTest, SampleFilesGiveTheSetsTheOpeningAndTheLevels) {
    zeTrack* track = Make();
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(manager->FindTrack(L"Track"), track);
    EXPECT_TRUE(Errors().empty());

    // Five set lists, each from its own file, named after its list.
    const struct {
        const std::vector<Spline::zeISplineSet*>* list;
        size_t count;
        const wchar_t* base;
    } lists[] = {{&track->GetSideSets(), 1, L"Track Side Cross Section Spline Set"},
                 {&track->GetMiddleSets(), 1, L"Track Middle Cross Section Spline Set"},
                 {&track->GetFullSets(), 2, L"Track Full Cross Section Spline Set"},
                 {&track->GetOffsetSets(), 1, L"Track Spline Offset Spline Set"},
                 {&track->GetFenceSets(), 2, L"Track Fence Spline Set"}};
    // A search from the end that may only start at 0 finds the text at the very beginning or not
    // at all, so this checks the prefix and leaves the rest of the name open.
    for (const auto& l : lists) {
        ASSERT_EQ(l.list->size(), l.count);
        for (Spline::zeISplineSet* set : *l.list)
            EXPECT_EQ(dynamic_cast<zeIProcess*>(set)->GetName().rfind(l.base, 0), 0u);
    }
    // The fence templates, three times their file's size.
    ExpectNear(track->GetFenceSets()[0]->GetGroup(0)->GetSpline()->GetNode(3)->GetPosition(), {-0.15f, 3.0f, 0});
    // The second template mirrors the first in x. Divided by three, its node 3 is at 0.05 and 1.0
    // in the file.
    ExpectNear(track->GetFenceSets()[1]->GetGroup(0)->GetSpline()->GetNode(3)->GetPosition(), {0.15f, 3.0f, 0});

    // The opening's first cross-section: ten nodes, none in the middle, 4 and 5 at ∓0.2·(A + C).
    zeISpline* first = splines->FindSpline(L"Track Cross Section Spline - Opening 1");
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->GetNodeCount(), 10);
    // Node 0 is the left edge, so its negated x is half the full width. With 12, nodes 4 and 5 are
    // expected at -2.4 and 2.4.
    const float width = -first->GetNode(0)->GetPosition().x;  // A + C
    EXPECT_GE(width, 11.0f);
    EXPECT_LE(width, 16.0f);
    // With ten nodes the centre falls between nodes 4 and 5, so none may lie at x = 0.
    for (int i = 0; i < 10; ++i) EXPECT_NE(first->GetNode(i)->GetPosition().x, 0.0f);
    EXPECT_NEAR(first->GetNode(4)->GetPosition().x, -0.2f * width, 1e-4f);
    EXPECT_NEAR(first->GetNode(5)->GetPosition().x, 0.2f * width, 1e-4f);
    // The road strip: at height 0.5, A/4 either side.
    zeISpline* road = splines->FindSpline(L"Track Cross Section Spline - Opening Road");
    ASSERT_NE(road, nullptr);
    const Vec3 left = road->GetNode(0)->GetPosition(), right = road->GetNode(1)->GetPosition();
    EXPECT_EQ(left.y, 0.5f);
    EXPECT_EQ(right.x, -left.x);
    // The road's edge is at A/4, so an A between 10 and 14 puts it between 2.5 and 3.5.
    EXPECT_GE(right.x, 10.0f / 4);
    EXPECT_LE(right.x, 14.0f / 4);

    // The opening loft: surface (Opening 1 and one shape per group of the first set) and fences.
    zeILoft* opening = track->GetOpeningLoft();
    ASSERT_NE(opening, nullptr);
    EXPECT_EQ(manager->FindLoft(L"Track Loft - Opening"), opening);
    const zeLoftDesc* surface = StrandNamed(opening, L"Track Loft Desc - Opening");
    ASSERT_NE(surface, nullptr);
    // Position 0 is the shape Opening 1; the two others come from the two groups of the set and,
    // as the next checks show, share one description name.
    EXPECT_EQ(Positions(*surface), (std::vector<float>{0.0f, 0.75f, 1.0f}));
    EXPECT_EQ(surface->CrossSections[1]->Name, L"Track Cross Section Desc - Opening 2");
    EXPECT_EQ(surface->CrossSections[2]->Name, L"Track Cross Section Desc - Opening 2");
    // The opening has no road strand, so the lookup has to come back null.
    EXPECT_EQ(StrandNamed(opening, L"Track Loft Desc - Opening Road"), nullptr);

    // Levels and loft values of a segment's four strands.
    struct Values {
        // Appended to the segment's description name: the empty suffix is the surface, the others
        // are the two fences and the road.
        const wchar_t* suffix;
        std::int32_t textureMode;
        float uScale, vScale;
    } values[] = {
        {L"", 0, 1.0f, 1.0f}, {L" FenceL", 1, 100.0f, 1.0f}, {L" FenceR", 1, 100.0f, 1.0f}, {L" Road", 1, 20.0f, 2.0f}};
    ASSERT_EQ(track->GetLofts().size(), 10u);
    for (const Values& v : values) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(v.suffix)));
        const zeLoftDesc* strand = StrandNamed(track->GetLofts()[0], std::wstring(L"Track Loft Desc - 0") + v.suffix);
        ASSERT_NE(strand, nullptr);
        EXPECT_EQ(strand->TextureMode, v.textureMode);
        EXPECT_EQ(strand->UScale, v.uScale);
        EXPECT_EQ(strand->VScale, v.vScale);
        EXPECT_EQ(strand->Start, 0.0f);
        EXPECT_EQ(strand->End, 1.0f);
        EXPECT_EQ(strand->UOffset, 0.0f);
        EXPECT_EQ(strand->VOffset, 0.0f);
        EXPECT_EQ(strand->FullFrame, 1);
        // The five switches are added up, so one that is set makes the sum differ from 0.
        EXPECT_EQ(strand->FlipWinding + strand->FollowTerrain + strand->SwapUV + strand->FlipU + strand->FlipV, 0);
        EXPECT_EQ(strand->PivotX + strand->PivotY, 0.0f);
        ASSERT_EQ(strand->LODs.size(), 4u);
        // The levels start farther away and get coarser together: the first at 0 with spacing 1,
        // the fourth at 2000 with spacing 4.
        const float distances[] = {0, 1000, 1500, 2000};
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(strand->LODs[i]->Name, L"Track LOD Desc " + std::to_wstring(i + 1));
            EXPECT_EQ(strand->LODs[i]->Distance, distances[i]);
            EXPECT_EQ(strand->LODs[i]->Spacing, static_cast<float>(i + 1));
        }
    }
}

TEST_F(TrackTest, SegmentsTurnWithinAQuarterAndNeverClimb) {
    zeTrack* track = Make();
    ASSERT_NE(track, nullptr);
    const auto& plans = track->Get2DSplineDescs();
    ASSERT_EQ(plans.size(), 10u);
    // Where the first segment has to begin. At the end of each round this becomes the segment's
    // end, so the loop also proves that the segments join without gaps.
    Vec3 start{0, 100, 0};
    // Kept across all segments, so a shape name used twice anywhere on the track is noticed.
    std::set<std::wstring> shapeNames;
    for (size_t k = 0; k < plans.size(); ++k) {
        SCOPED_TRACE(k);
        const Spline::ze2DSplineDesc& plan = *plans[k];
        EXPECT_EQ(plan.Name, L"Track Loft 2D Spline - " + std::to_wstring(k));
        ASSERT_NE(plan.Spline, nullptr);
        const Vec3 from = plan.Spline->GetNode(0)->GetPosition(), to = plan.Spline->GetNode(1)->GetPosition();
        ExpectNear(from, start, 1e-3f);
        const Vec3 d = to - from;
        // The heading is measured from the +z axis, and the absolute x treats left and right
        // alike. The limit is an eighth of a full turn: d = (30, 0, 40) gives 0.64 and passes,
        // while a segment running backwards gives more than 1.57 and fails.
        EXPECT_LE(std::atan2(std::abs(d.x), d.z), 0.7853982f + 1e-5f);
        EXPECT_LE(to.y, from.y + 1e-4f);
        // Never shorter than the cross-sections' width.
        float minX = 1e6f, maxX = -1e6f;
        // Takes the extent in x over all nodes of all sections of this segment, the inherited one
        // included.
        for (const zeCrossSectionDesc* c : plan.CrossSections)
            for (int i = 0; i < c->Shape->GetNodeCount(); ++i) {
                minX = std::min(minX, c->Shape->GetNode(i)->GetPosition().x);
                maxX = std::max(maxX, c->Shape->GetNode(i)->GetPosition().x);
            }
        EXPECT_GE(sys::math::Vec3Length(d) + 1e-3f, maxX - minX);
        // Two-group sets with n = 3: the inherited shape, then p and q at j = 1 and 2.
        std::vector<float> positions;
        for (const zeCrossSectionDesc* c : plan.CrossSections) positions.push_back(c->Position);
        // One inherited shape plus two groups at two steps each makes five sections, evenly spaced
        // from 0 to 1.
        EXPECT_EQ(positions, (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f, 1.0f}));
        // Starts at 1 because section 0 is the shape inherited from the piece before; its name may
        // already be in the set.
        for (size_t c = 1; c < plan.CrossSections.size(); ++c) {
            const std::wstring name = dynamic_cast<zeIProcess*>(plan.CrossSections[c]->Shape)->GetName();
            EXPECT_EQ(name.rfind(L"Track Cross Section Spline - ", 0), 0u);
            // The insertion reports false when the name is already there.
            EXPECT_TRUE(shapeNames.insert(name).second);
        }
        EXPECT_EQ(manager->FindLoft(L"Track Loft - " + std::to_wstring(k)), track->GetLofts()[k]);
        // The next segment has to start here.
        start = to;
    }
}

// Option records: x = y everywhere gives the minimum of every draw; lines 8 … 19 change nothing;
// labels, line breaks and long tokens do not matter.
TEST_F(TrackTest, OptionsFileValues) {
    // Eight records of three label and value pairs, numbered from 0. The record with l is number 3
    // and reads as (50, 50, 0), which is checked below.
    const std::string base =
        "a 2 b 2 c 1\nw 10 w 10 w 1\nh 1 h 1 h 1\nl 50 l 50 l 0\nsw 1 sw 1 sw 1\nsh 1 sh 1 sh 1\nt 20 t 20 t 0\n"
        "p 40 p 40 p 0\n";
    std::string tail, otherTail;
    for (int i = 8; i < 20; ++i) {
        tail += "x 0 y 0 z 0\n";
        // Differs from the plain tail in its values, its line breaks and a label of 300
        // characters. For i = 8 the record reads (56, -3, 9).
        otherTail += "x " + std::to_string(i * 7) + "\ny -3 " + std::string(300, 'q') + " 9\n";
    }
    zeTrack* a = Make(L"A", WriteOwn("a.txt", base + tail));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetOptions().lines[3], (Vec3{50, 50, 0}));
    std::vector<Vec3> ends;
    // Copied by value, since this track does not survive the change of managers below.
    for (const Spline::ze2DSplineDesc* plan : a->Get2DSplineDescs())
        ends.push_back(plan->Spline->GetNode(1)->GetPosition());
    for (size_t k = 0; k < 10; ++k) {
        const auto& pa = *a->Get2DSplineDescs()[k];
        // n = trunc(x0) = 2: one new shape per group.
        EXPECT_EQ(pa.CrossSections.size(), 3u);
        // Turn 20 % of a quarter either way, pitch 40 % of an eighth, length 50.
        const Vec3 d = pa.Spline->GetNode(1)->GetPosition() - pa.Spline->GetNode(0)->GetPosition();
        // The length is 50 whatever the slope. The turn is 0.2 of 0.785, about 9 degrees to either
        // side, hence the absolute value. The pitch is 0.4 of 0.393, also about 9 degrees, so each
        // segment drops by about 7.8.
        EXPECT_NEAR(sys::math::Vec3Length(d), 50.0f, 1e-3f);
        EXPECT_NEAR(std::abs(std::atan2(d.x, d.z)), 0.7853982f * 0.2f, 1e-4f);
        EXPECT_NEAR(-d.y / 50.0f, std::sin(0.3926991f * 0.4f), 1e-4f);
    }
    EXPECT_TRUE(Errors().empty());

    FreshManagers();
    // The seed from SetUp again, so that the second build repeats the draws of the first. Ends
    // that differ would then mean that the later records, the labels or the line breaks had an
    // effect.
    sys::os::SRand(5);
    zeTrack* b = Make(L"B", WriteOwn("b.txt", base + otherTail));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetOptions().lines[8], (Vec3{56, -3, 9}));
    for (size_t k = 0; k < 10; ++k)
        ExpectNear(b->Get2DSplineDescs()[k]->Spline->GetNode(1)->GetPosition(), ends[k], 1e-4f);

    // Non-numeric values read 0; a short file leaves the rest 0.
    FreshManagers();
    // Tokens pair up across line breaks: the word after a is no number and reads 0, 2.5x reads as
    // 2.5, and c takes d as its value, which reads 0. The 7 then stands where the next record's
    // first label would be, so record 1 stays 0 instead of picking it up.
    zeTrack* c = Make(L"C", WriteOwn("c.txt", "a one b 2.5x c\n d 7"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetOptions().lines[0], (Vec3{0, 2.5f, 0}));
    EXPECT_EQ(c->GetOptions().lines[1], (Vec3{0, 0, 0}));
}

// Values that are no finite number read 0, and however many cross-sections the file asks for, a
// segment gets at most the cap: a count of a million once built for hours.
TEST_F(TrackTest, OptionsBeyondReasonAreKeptWithinBounds) {
    // 1e39 is beyond the range of a float, so it reads 0 just like inf and nan, while the numbers
    // next to it are kept. A count of n gives 1 + 2(n - 1) sections with two groups, as 3 gives 5
    // in the segment test, so twice the cap is the bound checked below.
    zeTrack* track = Make(L"Huge", WriteOwn("huge.txt", "a 1e6 b 1e6 c 1\nw inf w nan w -inf\nh 1e39 h 1 h 1\n"));
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->GetOptions().lines[1], (Vec3{0, 0, 0}));
    EXPECT_EQ(track->GetOptions().lines[2], (Vec3{0, 1, 1}));
    ASSERT_EQ(track->Get2DSplineDescs().size(), 10u);
    // Each drawn count adds a shape per strand group (two here) to the inherited one.
    for (const Spline::ze2DSplineDesc* plan : track->Get2DSplineDescs())
        EXPECT_LE(plan->CrossSections.size(), 2u * zeTrack::kMaxSectionsPerSegment);
}

TEST_F(TrackTest, MissingOptionsFileStillBuildsEveryLoft) {
    // With no file all option values are 0, so counts and lengths come out as 0 as well. The track
    // is still made in full, and the one message is the only sign of the failure.
    zeTrack* track = Make(L"Track", L"Tracks\\NoSuchOptions.txt");
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(Errors(), (std::vector<std::wstring>{L"Unable to open options file"}));
    EXPECT_NE(track->GetOpeningLoft(), nullptr);
    ASSERT_EQ(track->GetLofts().size(), 10u);
    for (zeILoft* loft : track->GetLofts()) EXPECT_NE(loft, nullptr);
    for (const Spline::ze2DSplineDesc* plan : track->Get2DSplineDescs()) {
        EXPECT_EQ(plan->CrossSections.size(), 1u);  // n = 0: the inherited shape only
        // Every segment path has length 0: its two nodes coincide.
        ExpectNear(plan->Spline->GetNode(1)->GetPosition(), plan->Spline->GetNode(0)->GetPosition());
        // A path whose two nodes coincide still has to be measured without giving an invalid
        // number, which this comparison would reject.
        EXPECT_NEAR(plan->Spline->GetLength(), 0.0f, 1e-3f);
    }
}

TEST_F(TrackTest, PointsFilesLackingTemplatesMakeNoLoft) {
    // A full set whose only template has four nodes; a single fence set.
    auto points = [](int sets, int nodes) {
        std::vector<std::uint8_t> bytes;
        auto i32 = [&](std::int32_t v) {
            // Appends the value's four bytes as they lie in memory.
            bytes.insert(bytes.end(), reinterpret_cast<std::uint8_t*>(&v), reinterpret_cast<std::uint8_t*>(&v) + 4);
        };
        auto f32 = [&](float v) {
            bytes.insert(bytes.end(), reinterpret_cast<std::uint8_t*>(&v), reinterpret_cast<std::uint8_t*>(&v) + 4);
        };
        i32(sets);
        for (int s = 0; s < sets; ++s) {
            i32(1);
            f32(0.5f);
            i32(nodes);
            for (int n = 0; n < nodes; ++n)
                for (int k = 0; k < 9; ++k) f32(k % 3 == 0 ? static_cast<float>(n) : 0.0f);
        }
        return std::string(bytes.begin(), bytes.end());
    };
    const struct {
        const char* what;
        // Each case has one fault: the first pairs a template of four nodes with two fence sets,
        // the second a full one of ten nodes with a single fence set.
        std::string full, fence;
    } cases[] = {{"short template", points(1, 4), points(2, 4)}, {"one fence set", points(1, 10), points(1, 4)}};
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FreshManagers();
        // Cleared after the managers were emptied, so that just this build's messages are counted.
        sink.Clear();
        const std::wstring name = L"Broken " + std::to_wstring(number++);
        zeTrack* track =
            Make(name, L"Tracks\\TrackOptions.txt", WriteOwn("full.pts", c.full), WriteOwn("fence.pts", c.fence));
        // The track object exists even though it has no lofts. Calls it would pass on to a loft
        // then answer with 0 or null, and setting the draw distance still returns 1.
        ASSERT_NE(track, nullptr);
        EXPECT_EQ(Errors().size(), 1u);
        EXPECT_TRUE(track->GetLofts().empty());
        EXPECT_EQ(track->GetOpeningLoft(), nullptr);
        EXPECT_EQ(track->GetInstanceCount(), 0);
        EXPECT_EQ(track->GetMeshGroup(0), nullptr);
        EXPECT_EQ(track->GetDrawDistance(), 0.0f);
        EXPECT_EQ(track->SetDrawDistance(5.0f), 1);
    }
    // No record at all.
    sink.Clear();
    // The creation record is passed as null, so no track comes back and exactly one message is
    // logged.
    EXPECT_EQ(GetZelta()->CreateProcess(L"zeTrack", nullptr, nullptr, &manager->GetRegistry(zeMeshKind::Track)),
              nullptr);
    EXPECT_EQ(Errors(), (std::vector<std::wstring>{L"Track constructor error"}));
}

TEST_F(TrackTest, InstancesForwardingAndDeletion) {
    zeTrack* track = Make();
    ASSERT_NE(track, nullptr);
    std::vector<zeIInstance*> instances;
    ASSERT_EQ(track->CreateInstance(L"Ride", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, &instances), 1);
    ASSERT_EQ(instances.size(), 11u);
    // An instance is named after the given name, a space and its loft. The opening's comes first,
    // so segment k is at index k + 1.
    EXPECT_EQ(instances[0]->GetName(), L"Ride Track Loft - Opening");
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(instances[static_cast<size_t>(k + 1)]->GetName(), L"Ride Track Loft - " + std::to_wstring(k));

    zeILoft* first = track->GetLofts()[0];
    // Queries on the track go to the loft of segment 0, not to the opening, which is why instance
    // 0 of the track is the second one in the list.
    EXPECT_EQ(track->GetInstanceCount(), first->GetInstanceCount());
    EXPECT_EQ(track->GetInstance(0), instances[1]);
    EXPECT_EQ(track->FindInstance(L"Ride Track Loft - 0"), instances[1]);
    EXPECT_EQ(track->GetMeshGroupCount(), first->GetMeshGroupCount());
    EXPECT_EQ(track->SetDrawDistance(321.0f), 1);
    EXPECT_EQ(first->GetDrawDistance(), 321.0f);
    // Setting the distance reached segment 0 alone; the opening and the next segment keep 0.
    EXPECT_EQ(track->GetOpeningLoft()->GetDrawDistance(), 0.0f);
    EXPECT_EQ(track->GetLofts()[1]->GetDrawDistance(), 0.0f);

    // The lofts outlive the track, with the descriptions they are swept from: rebuilding and
    // limiting them reads those.
    ASSERT_EQ(manager->DeleteTrack(track, 0), 1);
    EXPECT_EQ(manager->FindTrack(L"Track"), nullptr);
    for (const std::wstring& name :
         {std::wstring(L"Track Loft - Opening"), std::wstring(L"Track Loft - 0"), std::wstring(L"Track Loft - 9")}) {
        zeILoft* loft = manager->FindLoft(name);
        ASSERT_NE(loft, nullptr);
        EXPECT_EQ(loft->Rebuild(-1), 1);
        EXPECT_EQ(loft->SetVisibleStepLimit(10), 1);
    }
    // Read after the track is gone: the strand's section and level descriptions must still be
    // there. The road of segment 3 uses the section description made for the opening.
    const zeLoftDesc* road = StrandNamed(manager->FindLoft(L"Track Loft - 3"), L"Track Loft Desc - 3 Road");
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(road->CrossSections[0]->Name, L"Track Cross Section Desc - Opening Road");
    EXPECT_EQ(road->LODs[3]->Distance, 2000.0f);
}

}  // namespace
}  // namespace Zelta::Mesh::testing
