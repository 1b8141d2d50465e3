/*
 * Feeds wave files built in memory to the loader in two ways. One writes them to disk and creates
 * sound data through the manager, checking the message shown, the format and the sample bytes; the
 * other hands raw bytes to the reader itself. A file that fails to load still gives a sound data
 * object, but one without samples.
 */
#include <gtest/gtest.h>

#include "AudioFixture.h"
#include "engine/audio/SoundData.h"
#include "engine/audio/WaveFile.h"

namespace Zelta::testing {
namespace {

using Audio::zeSoundData;

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

class WaveFileTest : public AudioTest {};

TEST_F(WaveFileTest, LoadsTheOneLayoutAndNamesEveryOtherFile) {
    Manager* m = Start();
    WaveSpec tagged;
    // The length 15 is given because the text holds zero bytes and would otherwise stop after
    // nine.
    tagged.extraChunk = Chunk("LIST", std::string("INFOISFT\3\0\0\0abc", 15));  // odd body: padded
    WaveSpec longFormat;
    longFormat.formatSize = 18;  // the extra-size field of a WAVEFORMATEX
    WaveSpec stereo, eight, fast, floating, beyond, huge, oddFormat;
    stereo.channels = 2;
    eight.bits = 8;
    fast.rate = 96000;
    floating.tag = 3;
    floating.bits = 32;
    beyond.dataSize = 4096;  // more than the file holds
    // Added to an offset of 44 in 32 bits, this size would wrap round to 28 and seem to fit, so it
    // has to be compared with the bytes left instead.
    huge.dataSize = 0xfffffff0u;
    oddFormat.formatSize = 17;
    WaveSpec notRiff;
    notRiff.riff = "RIFX";
    struct Case {
        const char* name;
        std::string bytes;  // empty: no file at all
        std::wstring message;
        std::uint32_t sampleBytes;
    } cases[] = {
        {"chime", MakeWave({}), L"", 128},
        {"tagged", MakeWave(tagged), L"", 128},
        {"longformat", MakeWave(longFormat), L"", 128},
        {"oddformat", MakeWave(oddFormat), L"", 128},
        {"stereo", MakeWave(stereo), L"Wave file must be mono for 3D control: stereo.wav\n", 0},
        {"eight", MakeWave(eight), L"Unsupported bits: eight.wav\n", 0},
        {"fast", MakeWave(fast), L"Unsupported rate: fast.wav\n", 0},
        {"floating", MakeWave(floating), L"Invalid wave file format: floating.wav\n", 0},
        {"notriff", MakeWave(notRiff), L"Invalid wave file format: notriff.wav\n", 0},
        {"beyond", MakeWave(beyond), L"End of file reached: beyond.wav\n", 0},
        {"huge", MakeWave(huge), L"End of file reached: huge.wav\n", 0},
        {"cut", MakeWave({}).substr(0, 30), L"End of file reached: cut.wav\n", 0},
        {"missing", "", L"Sound did not load: missing.wav\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = std::string(c.name) + ".wav";
        if (!c.bytes.empty()) Put(file, c.bytes);
        sink.Clear();
        const std::wstring wide(file.begin(), file.end());
        auto* data = dynamic_cast<zeSoundData*>(m->CreateSoundData(wide + L" SD", wide, nullptr, 0, nullptr));
        ASSERT_NE(data, nullptr);
        std::vector<std::wstring> shown;
        // Messages about the d3dDevice also reach the sink; they say nothing about the file and
        // are dropped before the comparison.
        for (const auto& message : sink.messages)
            if (message.text.find(L"d3dDevice") == std::wstring::npos) shown.push_back(message.text);
        EXPECT_EQ(shown, c.message.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{c.message});
        EXPECT_EQ(data->GetSamples().size(), c.sampleBytes);
        if (c.sampleBytes) {
            // Mono 16-bit PCM takes 2 bytes a frame, hence 22050 * 2 = 44100 bytes a second. The
            // 18-byte format chunk must give the same result.
            const Audio::zeWaveFormat want{1, 1, 22050, 44100, 2, 16, 0};
            EXPECT_EQ(data->GetBufferFormat(), want);
            // Byte 2 is the low half of the second sample: 977 is 0x3d1, so 0xd1 is expected.
            EXPECT_EQ(data->GetSamples()[2], 977 & 0xff);
        }
    }
}

TEST(WaveReaderTest, NeverHoldsMoreThanTheInput) {
    // Every cut of a good file fails cleanly; sizes that overrun are refused before any copy.
    const std::string good = MakeWave({});
    for (std::size_t n = 0; n < good.size(); ++n) {
        Audio::zeWaveData out;
        const auto bytes = Bytes(good.substr(0, n));
        // Null means success; otherwise the result is a text that FormatWaveMessage completes with
        // the file name.
        const wchar_t* message = Audio::ReadWave(bytes, out);
        ASSERT_NE(message, nullptr) << n;
        EXPECT_TRUE(out.samples.empty());
    }
    Audio::zeWaveData out;
    const auto bytes = Bytes(good);
    EXPECT_EQ(Audio::ReadWave(bytes, out), nullptr);
    // The %s inside the file name must come through as plain text, so the name may not itself be
    // used as a format.
    EXPECT_EQ(Audio::FormatWaveMessage(Audio::kWaveUnsupportedRate, L"a%sb.wav"), L"Unsupported rate: a%sb.wav\n");
}

}  // namespace
}  // namespace Zelta::testing
