// The pre-built tracks the Train Library lists, and the files File › Open takes for one.
#include "editor/PrebuiltTracks.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "editor/ThumbnailPicture.h"
#include "sys/os/StartFolder.h"
#include "sys/os/Text.h"
#include "tests/sys/os/TempDir.h"

namespace {

// Checks which tracks ListPrebuiltTracks finds under the current start folder and which paths
// IsPrebuiltTrackFile accepts. The start folder outlives a single test, so the fixture saves it
// before each test and puts it back afterwards. A listing test must set its own folder before it
// asks for the list.
class PrebuiltTracksTest : public ::testing::Test {
protected:
    void SetUp() override { previous = sys::os::StartFolder(); }
    // Runs even when a test body stops at a failed ASSERT or skips, so the folder is restored then
    // too.
    void TearDown() override { sys::os::SetStartFolder(previous); }
    std::filesystem::path previous;
};

TEST_F(PrebuiltTracksTest, OnlyTracksWhoseFilesArePresentAreListed) {
    TempDir dir;
    dir.Write("Tracks/Track0.qmx", "x");
    dir.Write("Tracks/Track2.qmx", "x");
    dir.Write("Tracks/Track1.dds", "x");  // a picture without its track
    dir.Write("Tracks/Track7.qmx", "x");  // no track of the program's
    sys::os::SetStartFolder(dir.Path());
    const std::vector<PrebuiltTrack> tracks = ListPrebuiltTracks();
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_EQ(tracks[0].number, 0);
    EXPECT_EQ(tracks[0].caption, L"Lift Hill\nTrack0.qmx");
    // No Track0.dds was written above, so a track is listed with its picture's path even when that
    // picture is absent.
    EXPECT_EQ(tracks[0].picture, L"Tracks\\Track0.dds");
    EXPECT_EQ(tracks[1].number, 2);
    EXPECT_EQ(tracks[1].caption, L"Helix\nTrack2.qmx");
}

// The data folder's four tracks, each with a picture of its own.
TEST_F(PrebuiltTracksTest, TheShippedTracksComeWithTheirPictures) {
    const char* data = std::getenv("ZELTA_DATA_DIR");
    if (!data) GTEST_SKIP() << "no data folder";
    sys::os::SetStartFolder(data);
    const std::vector<PrebuiltTrack> tracks = ListPrebuiltTracks();
    ASSERT_EQ(tracks.size(), 4u);
    std::vector<std::vector<std::uint8_t>> pictures;
    for (const PrebuiltTrack& track : tracks) {
        sys::gfx::Image image;
        ASSERT_TRUE(LoadPictureFile(track.picture, image)) << track.number;
        EXPECT_EQ(image.levels.front().width, 56u);
        EXPECT_EQ(image.levels.front().height, 56u);
        // Compared with each earlier picture, six comparisons for four tracks, so one image served
        // for two tracks fails here.
        for (const auto& other : pictures) EXPECT_NE(image.levels.front().data, other) << track.number;
        pictures.push_back(image.levels.front().data);
    }
}

TEST(PrebuiltTrackFiles, AreKnownByTheirExtension) {
    // Case is ignored, but .qmx must be the final extension: a bare "qmx", a folder named
    // tracks.qmx or a longer .qmxx does not count.
    const struct {
        const wchar_t* path;
        bool track;
    } cases[] = {
        {L"/home/a/Track1.qmx", true},       {L"C:\\Tracks\\LOOP.QMX", true},
        {L"Old.qmx.cvnprk", false},          {L"qmx", false},
        {L"/tracks.qmx/park.cvnprj", false}, {L"Track1.qmxx", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsPrebuiltTrackFile(c.path), c.track) << sys::os::WideToUtf8(c.path);
}

}  // namespace
