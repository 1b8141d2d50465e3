/*
 * Checks finding media files on disk, reading wave and sound banks, and playing music from them.
 * The search and the readers are called directly, on folders and byte strings built on the spot.
 * The fixture then joins the whole path: banks copied into a folder, found by searching upwards,
 * loaded by the manager and measured through a loopback device. Loading does not start the music,
 * Update does, and each level measurement also runs one Update.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <unistd.h>

#include "AudioFixture.h"
#include "engine/audio/MediaSearch.h"
#include "engine/audio/MusicBanks.h"
#include "sys/sound/OpenAlDevice.h"

namespace Zelta::testing {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

void Touch(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
}

// FindMediaFile returns 1 when the name already resolves, and 0 when the search replaced it with
// the path it found; on kMediaNotFound the name is left alone. With the file in both root and
// root/a, a search from root/a/b yields the one in root/a.
TEST(MediaSearchTest, AsGivenThenEachFolderUpwards) {
    const fs::path root = fs::temp_directory_path() / ("zelta_media_" + std::to_string(::getpid()));
    const fs::path start = root / "a" / "b";
    // One folder name of 140 characters is fine, but two of them bring the path to at least 281,
    // past the 259 this case probes.
    const std::wstring deepName(140, L'd');
    struct Case {
        const char* name;
        std::vector<fs::path> files;
        fs::path from;
        std::int32_t result;
        fs::path found;  // empty: the name stays as given
    } cases[] = {
        {"as given", {start / "Music.xwb"}, start, 1, {}},
        {"in a parent", {root / "a" / "Music.xwb"}, start, 0, root / "a" / "Music.xwb"},
        {"tutorials of the module",
         {start / "Tutorials" / "zeltadesigner" / "Music.xwb"},
         start,
         0,
         start / "Tutorials" / "zeltadesigner" / "Music.xwb"},
        {"tutorials of a parent",
         {root / "Tutorials" / "zeltadesigner" / "Music.xwb"},
         start,
         0,
         root / "Tutorials" / "zeltadesigner" / "Music.xwb"},
        {"nearest first", {root / "Music.xwb", root / "a" / "Music.xwb"}, start, 0, root / "a" / "Music.xwb"},
        {"another module", {start / "Tutorials" / "other" / "Music.xwb"}, start, Audio::kMediaNotFound, {}},
        {"nowhere", {}, start, Audio::kMediaNotFound, {}},
        {"beyond 259 characters",
         {root / deepName / deepName / "Music.xwb"},
         root / deepName / deepName / "x",
         Audio::kMediaNotFound,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, or a file left by an earlier one could be found first. The start
        // folder is then made because some cases put no file in it.
        fs::remove_all(root);
        fs::create_directories(c.from);
        for (const fs::path& file : c.files) Touch(file);
        std::wstring name = L"Music.xwb";
        EXPECT_EQ(Audio::FindMediaFile(name, c.from, L"zeltadesigner"), c.result);
        EXPECT_EQ(name, c.found.empty() ? std::wstring(L"Music.xwb") : c.found.wstring());
    }
    // A name given with its folder.
    fs::remove_all(root);
    Touch(root / "x" / "Music.xsb");
    std::wstring absolute = (root / "x" / "Music.xsb").wstring();
    EXPECT_EQ(Audio::FindMediaFile(absolute, start, L"zeltadesigner"), 1);
    fs::remove_all(root);
}

TEST(MusicBanksTest, SampleBanksReadAndBadBanksAreRefused) {
    const char* data = std::getenv("ZELTA_DATA_DIR");
    ASSERT_NE(data, nullptr);
    auto read = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    };
    Audio::zeWaveBank waves;
    Audio::zeSoundBank sounds;
    const auto waveBytes = read(fs::path(data) / "Music.xwb");
    ASSERT_TRUE(Audio::ReadWaveBank(waveBytes, waves));
    ASSERT_TRUE(Audio::ReadSoundBank(read(fs::path(data) / "Music.xsb"), sounds));
    EXPECT_EQ(sounds.FindCue("MenuMusic"), 0);
    ASSERT_EQ(sounds.cues[0].waves.size(), 1u);
    EXPECT_NE(waves.Find(sounds.cues[0].waves[0]), nullptr);

    // These cuts include an empty input, one ending inside the four-byte tag and one a single byte
    // short. On the first pass waves still holds the good bank, so the empty check shows that a
    // refused read clears its output.
    for (std::size_t cut : {std::size_t{0}, std::size_t{3}, std::size_t{8}, std::size_t{13}, waveBytes.size() - 1}) {
        const std::vector<std::uint8_t> part(waveBytes.begin(), waveBytes.begin() + static_cast<long>(cut));
        EXPECT_FALSE(Audio::ReadWaveBank(part, waves)) << cut;
        EXPECT_TRUE(waves.waves.empty());
    }
    // Little-endian 0x7fffffff follows the tag and then the input ends, so trusting this number
    // before comparing it with the bytes left would ask for far more than there is.
    std::vector<std::uint8_t> lying = Bytes(std::string("ZWB1\xff\xff\xff\x7f", 8));
    EXPECT_FALSE(Audio::ReadWaveBank(lying, waves));
    // The explicit length of 12 keeps the zero bytes; without it the string would stop after five.
    // The last four bytes hold 0xfffffff0, with nothing behind them.
    std::vector<std::uint8_t> longName = Bytes(std::string("ZWB1\1\0\0\0\xf0\xff\xff\xff", 12));
    EXPECT_FALSE(Audio::ReadWaveBank(longName, waves));

    const char* badSoundBanks[] = {
        "cue MenuMusic Default Tune\n",                 // a category nobody declared
        "category Default loud\n",                      // not a volume
        "category Default 1\ncue MenuMusic Default\n",  // no wave
        "category Default 1 2\n",                       // one word too many
        "sound Default\n",
    };
    for (const char* text : badSoundBanks) {
        EXPECT_FALSE(Audio::ReadSoundBank(Bytes(text), sounds)) << text;
        EXPECT_TRUE(sounds.cues.empty());
    }
    EXPECT_TRUE(Audio::ReadSoundBank(Bytes("\r\ncategory Default 0.5\r\ncue A Default x y\r\n"), sounds));
    EXPECT_EQ(sounds.cues[0].waves, (std::vector<std::string>{"x", "y"}));
    EXPECT_FLOAT_EQ(sounds.categories[0].volume, 0.5f);
}

// Music on the sample banks, heard through a loopback device.
class MusicTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        // The opener runs inside Init, so it must be installed first. Ownership of the device goes
        // to the receiver; loopback is a plain pointer taken before the handover.
        sys::sound::SetDeviceOpener([this]() -> std::unique_ptr<sys::sound::ISoundDevice> {
            auto made = sys::sound::OpenAlDevice::OpenLoopback(44100);
            loopback = made.get();
            return made;
        });
        const char* data = std::getenv("ZELTA_DATA_DIR");
        ASSERT_NE(data, nullptr);
        fs::create_directories(folder / "park");
        for (const char* bank : {"Music.xwb", "Music.xsb"}) fs::copy_file(fs::path(data) / bank, folder / bank);
        previousWorking = fs::current_path();
        // Searched from the working folder up: the banks lie one folder above.
        fs::current_path(folder / "park");
        m = static_cast<Manager*>(Audio::zeAudioManager::GetInstance());
        m->Init();
        ASSERT_TRUE(loopback);
    }
    void TearDown() override {
        // Empty when SetUp gave up before changing folder. The working folder belongs to the whole
        // process, so later tests would otherwise inherit it.
        if (!previousWorking.empty()) fs::current_path(previousWorking);
        AudioTest::TearDown();
    }
    // RMS of the next `frames` frames (left side), the streams refilled as a frame would.
    double Level(int frames = 4410) {
        // Samples are interleaved, left at 2 * i and right after it, so 4410 frames need 8820
        // values and last a tenth of a second at 44100 Hz.
        std::vector<std::int16_t> out(2 * static_cast<std::size_t>(frames));
        loopback->RenderSamples(out.data(), frames);
        m->Update();
        double sum = 0;
        for (int i = 0; i < frames; ++i) sum += double(out[2 * i]) * out[2 * i];
        return std::sqrt(sum / frames);
    }

    Manager* m = nullptr;
    sys::sound::OpenAlDevice* loopback = nullptr;
    fs::path previousWorking;
};

TEST_F(MusicTest, MenuMusicStartsOnceTheWaveBankIsPrepared) {
    EXPECT_EQ(m->LoadMusicBanks(L"Music"), 1);
    EXPECT_EQ(m->GetMusicCueIndex(), 0);
    EXPECT_EQ(m->GetPlayingCue(), -1);
    EXPECT_LT(Level(), 1.0);
    m->Update();
    EXPECT_EQ(m->GetPlayingCue(), 0);
    EXPECT_EQ(m->GetSongPosition(), 0);
    EXPECT_GT(Level(), 100.0);

    m->StopMusic();
    EXPECT_EQ(m->GetPlayingCue(), -1);
    Level(2048);  // the stopped music fades out
    EXPECT_LT(Level(), 1.0);
    m->PlayMusic(L"MenuMusic");
    EXPECT_EQ(m->GetPlayingCue(), 0);
    // Taken over the first 4410 frames after a start. The ratio below holds only because the
    // quieter run is measured over the same stretch, once 2048 frames (about 46 ms) have drained
    // the old tail.
    const double full = Level();
    EXPECT_GT(full, 100.0);

    // On the "Default" category: the same opening, a tenth as loud.
    m->StopMusic();
    Level(2048);
    m->SetMusicVolume(0.1f);
    m->PlayMusic(L"MenuMusic");
    EXPECT_NEAR(Level() / full, 0.1, 0.001);
    m->SetMusicVolume(1.0f);

    // The next track starts the music cue again, from the start.
    Level(44100);
    m->StopMusic();
    Level(2048);
    m->PlayMusic(L"MenuMusic");
    Level(22050);
    m->RequestNextTrack();
    m->Update();
    EXPECT_EQ(m->GetPlayingCue(), 0);
    Level(2048);
    m->ResumeMusic();
    m->Update();
    EXPECT_EQ(m->GetPlayingCue(), 0);

    // An unknown cue plays nothing.
    m->PlayMusic(L"NoSuchCue");
    // The cue that was playing is gone as well: the index goes from 0 to -1 instead of staying at
    // the old cue.
    EXPECT_EQ(m->GetPlayingCue(), -1);
}

TEST_F(MusicTest, MissingOrBadBanksLeaveTheMusicAsItWas) {
    ASSERT_EQ(m->LoadMusicBanks(L"Music"), 1);
    m->Update();
    ASSERT_EQ(m->GetPlayingCue(), 0);
    EXPECT_EQ(m->LoadMusicBanks(L"Silence"), Audio::kMediaNotFound);
    // The wave bank ends right after its tag, so this load fails in reading, not in searching. The
    // old cue must still sound afterwards, so new banks may replace the current ones only once the
    // whole load has succeeded.
    std::ofstream(folder / "Broken.xwb") << "ZWB1";
    std::ofstream(folder / "Broken.xsb") << "category Default 1\n";
    EXPECT_EQ(m->LoadMusicBanks(L"Broken"), static_cast<int>(E_FAIL));
    EXPECT_EQ(m->GetPlayingCue(), 0);
    EXPECT_EQ(m->GetMusicCueIndex(), 0);
    EXPECT_GT(Level(), 100.0);
}

}  // namespace
}  // namespace Zelta::testing
