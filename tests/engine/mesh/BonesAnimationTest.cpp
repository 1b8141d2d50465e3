/*
 * Tests bone animations in three stages: bytes to and from an image in memory, key arrays to a
 * bone frame at a given time, and files on disk to loaded animation objects. Walk() supplies the
 * shared clip, which the file tests write out and then read back, lengthen or cut, while sampling
 * tests use its "Hips" track directly. BindFrame() supplies the fallback pose, so a result shows
 * whether a value came from keys or from the bind pose.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/mesh/skinned/BonesAnimation.h"
#include "engine/mesh/skinned/DescBonesAnimation.h"
#include "sys/os/FileIO.h"
#include "tests/sys/os/TempDir.h"
#include "tests/engine/core/EngineFixture.h"

namespace Zelta::Mesh {
namespace {

using sys::math::Quat;
using sys::math::Vec3;

BoneTrack Track(std::string name) {
    BoneTrack track;
    track.boneName = std::move(name);
    return track;
}

zeBonesAnimation::Image Walk() {
    zeBonesAnimation::Image image;
    image.headerValue = 7;
    image.duration = 480;
    BoneTrack hips = Track("Hips");
    // The last keys sit at 480, 240 and 360, so a sampler that wrapped all three arrays by one
    // common period would go wrong in at least one of them.
    hips.scaleKeys = {{0, {1, 1, 1}}, {480, {2, 2, 2}}};
    hips.rotationKeys = {{0, {0, 0, 0, 1}}, {240, {0, 0.7071068f, 0, 0.7071068f}}};
    hips.positionKeys = {{0, {0, 0, 0}}, {120, {0, 1, 0}}, {360, {0, 3, 0}}};
    BoneTrack head = Track("Head");  // no keys at all
    image.tracks = {hips, head};
    return image;
}

// None of these values occurs among Walk()'s keys, so a bind value in a result can't be mistaken
// for a sampled one.
BoneFrame BindFrame() {
    BoneFrame frame;
    frame.bindScale = {5, 5, 5};
    frame.bindRotation = {0, 0, 1, 0};
    frame.bindTranslation = {7, 8, 9};
    return frame;
}

TEST(BonesAnimationFile, RoundTripsAndKeepsFileOrder) {
    const std::vector<std::uint8_t> bytes = zeBonesAnimation::Write(Walk());
    // header 8, per track 256 + 4 and three counts, keys 16 / 20 / 16 bytes
    EXPECT_EQ(bytes.size(), 8u + 2 * (260 + 12) + 2 * 16 + 2 * 20 + 3 * 16);
    zeBonesAnimation::Image read;
    std::wstring reason;
    ASSERT_TRUE(zeBonesAnimation::Parse(bytes, read, &reason)) << reason;
    EXPECT_EQ(read.headerValue, 7);
    EXPECT_EQ(read.duration, 480.0f);
    ASSERT_EQ(read.tracks.size(), 2u);
    EXPECT_EQ(read.tracks[0].boneName, "Hips");
    EXPECT_EQ(read.tracks[0].positionKeys.size(), 3u);
    EXPECT_EQ(read.tracks[0].positionKeys[2].time, 360u);
    EXPECT_EQ(read.tracks[0].rotationKeys[1].value, (Quat{0, 0.7071068f, 0, 0.7071068f}));
    EXPECT_FALSE(read.tracks[1].HasKeys());
}

TEST(BonesAnimationFile, FirstTrackWithoutFlagIsTheOnlyOneAndNegativeCountsMeanNone) {
    zeBonesAnimation::Image image;
    image.tracks = {Track("Only")};
    std::vector<std::uint8_t> bytes = zeBonesAnimation::Write(image);
    // With one keyless track the file is 8 + 272 = 280 bytes, so the loop covers the counts at
    // 268, 272 and 276.
    for (size_t count = 8 + 260; count < bytes.size(); count += 4)
        bytes[count] = bytes[count + 1] = bytes[count + 2] = bytes[count + 3] = 0xFF;  // every count -1
    zeBonesAnimation::Image read;
    ASSERT_TRUE(zeBonesAnimation::Parse(bytes, read));
    ASSERT_EQ(read.tracks.size(), 1u);
    EXPECT_FALSE(read.tracks[0].HasKeys());
}

TEST(BonesAnimationFile, BytesAfterTheLastTrackAreNotRead) {
    const std::vector<std::uint8_t> good = zeBonesAnimation::Write(Walk());
    for (std::size_t extra : {1u, 272u, 5000u}) {
        std::vector<std::uint8_t> bytes = good;
        bytes.resize(good.size() + extra, 0x01);  // would read as another track's flag 1 and counts
        zeBonesAnimation::Image read;
        std::wstring reason;
        ASSERT_TRUE(zeBonesAnimation::Parse(bytes, read, &reason)) << extra;
        ASSERT_EQ(read.tracks.size(), 2u);
        EXPECT_EQ(read.tracks[0].positionKeys.size(), 3u);
        EXPECT_EQ(read.duration, 480.0f);
    }
}

TEST(BonesAnimationFile, RefusesCutFilesAndCountsBeyondTheFile) {
    const std::vector<std::uint8_t> good = zeBonesAnimation::Write(Walk());
    std::vector<std::vector<std::uint8_t>> bad;
    // Walk() takes 672 bytes, so the cuts run 0, 5, ... 670 and end in the header, a name, a count
    // or a key; the 671-byte cut is added below.
    for (size_t length = 0; length < good.size(); length += 5)
        bad.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
    bad.emplace_back(good.begin(), good.end() - 1);
    std::vector<std::uint8_t> huge = good;
    // Counts are stored low byte first, so the 2 becomes 0x7F000002.
    huge[8 + 260 + 3] = 0x7F;  // the first scale count near 2^31
    bad.push_back(huge);
    for (size_t i = 0; i < bad.size(); ++i) {
        zeBonesAnimation::Image read;
        // A marker value: a refused file must leave the caller's duration as it was.
        read.duration = 99;
        EXPECT_FALSE(zeBonesAnimation::Parse(bad[i], read)) << "case " << i;
        EXPECT_EQ(read.duration, 99.0f);
    }
}

TEST(BoneKeySampling, InterpolatesWithinEachArraysOwnPeriod) {
    const BoneTrack hips = Walk().tracks[0];
    const struct {
        float time;
        Vec3 position;
    } cases[] = {
        {0, {0, 0, 0}},                           // the first key
        {60, {0, 0.5f, 0}},                       // halfway to the second
        {120, {0, 1, 0}},                         // exactly on a key: that key
        {240, {0, 2, 0}},   {420, {0, 0.5f, 0}},  // wrapped by the positions' own period 360
        {-60, {0, 0, 0}},                         // before the first key
    };
    // At 240 the time is (240 - 120) / (360 - 120) = 0.5 of the way from y 1 to y 3, which gives
    // 2; 420 wraps to 60, halfway from 0 to 1.
    for (const auto& c : cases) {
        BoneFrame frame = BindFrame();
        zeBonesAnimation::SampleBoneKeys(hips, c.time, frame);
        EXPECT_NEAR(frame.translation.y, c.position.y, 1e-6f) << c.time;
        EXPECT_EQ(frame.translation.x, 0.0f);
    }
    BoneFrame frame = BindFrame();
    // One call shows two periods: scale is 360 / 480 = 0.75 of the way from 1 to 2, while rotation
    // wraps to 120, halfway to a quarter turn. That is 45 degrees, whose quaternion holds the sine
    // and cosine of 22.5.
    zeBonesAnimation::SampleBoneKeys(hips, 360, frame);
    EXPECT_NEAR(frame.scale.x, 1.75f, 1e-6f);          // scales have the period 480
    EXPECT_NEAR(frame.rotation.y, 0.3826834f, 1e-6f);  // rotations 240: 120 of it, half a quarter turn
    EXPECT_NEAR(frame.rotation.w, 0.9238795f, 1e-6f);
}

TEST(BoneKeySampling, ZeroPeriodHoldsTheFirstKeyAndMissingArraysGiveTheBindPose) {
    BoneTrack track = Track("Hips");
    // Both keys sit at time 0, so there is no period to wrap by; the first key's 3 must win over
    // the second's 4 at each time tried.
    track.scaleKeys = {{0, {3, 3, 3}}, {0, {4, 4, 4}}};
    for (float time : {0.0f, 10.0f, 12345.0f}) {
        BoneFrame frame = BindFrame();
        zeBonesAnimation::SampleBoneKeys(track, time, frame);
        EXPECT_EQ(frame.scale, (Vec3{3, 3, 3}));
        EXPECT_EQ(frame.rotation, (Quat{0, 0, 1, 0}));
        EXPECT_EQ(frame.translation, (Vec3{7, 8, 9}));
    }
}

class BonesAnimationLoad : public testing::EngineTest {};

TEST_F(BonesAnimationLoad, ReadsThroughTheFileManagerAndSurvivesBadFiles) {
    const ::TempDir temp;
    const std::filesystem::path& dir = temp.Path();
    ASSERT_TRUE(sys::os::SaveFileAtomic(dir / "walk.ban", zeBonesAnimation::Write(Walk()), nullptr));
    zeDescBonesAnimation record(L"Walk", (dir / "walk.ban").wstring());
    zeBonesAnimation walk(&record);
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(walk.GetName(), L"Walk");
    EXPECT_EQ(walk.GetDuration(), 480.0f);
    EXPECT_EQ(walk.GetHeaderValue(), 7);
    ASSERT_NE(walk.FindTrack("Hips"), nullptr);
    EXPECT_EQ(walk.FindTrack("hips"), nullptr);  // names are case-sensitive

    std::vector<std::uint8_t> cut = zeBonesAnimation::Write(Walk());
    cut.resize(cut.size() - 3);
    ASSERT_TRUE(sys::os::SaveFileAtomic(dir / "cut.ban", cut, nullptr));
    for (const std::wstring& path : {(dir / "cut.ban").wstring(), std::wstring(L"/nonexistent/run.ban")}) {
        // Each bad file must report exactly one error, so the messages of the previous load are
        // dropped first.
        sink.Clear();
        zeDescBonesAnimation bad(L"Bad", path);
        zeBonesAnimation animation(&bad);
        EXPECT_EQ(Errors(), std::vector<std::wstring>{L"Bones Animation did not load: " + path + L"\n"});
        EXPECT_TRUE(animation.GetTracks().empty());
        EXPECT_EQ(animation.GetDuration(), 0.0f);
    }

    sink.Clear();
    zeBonesAnimation none(nullptr);
    EXPECT_EQ(Errors(), std::vector<std::wstring>{L"BonesAnimation constructor error"});
    EXPECT_FALSE(none.IsConstructed());
}

}  // namespace
}  // namespace Zelta::Mesh
