// The whole editor on a machine without sound output: OpenAL Soft finds no output to open, the
// start-up goes on with the audio manager silent, and one notice says so; nothing asks the user
// anything about sound.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/AudioManagerPlatform.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/Text.h"
#include "tests/editor/EditorAppHarness.h"

namespace {

using editor_test::InProcessEditor;

sys::os::RecordingErrorSink g_Sink;

TEST(EditorWithoutSound, StartsSilentAndSaysSoOnce) {
    // A backend OpenAL Soft does not have: its default device cannot open, as without a sound card.
    setenv("ALSOFT_DRIVERS", "nosoundcard", 1);
    const bool started = InProcessEditor::Start("test_editor_no_sound", g_Sink);
    EXPECT_TRUE(started) << (g_Sink.messages.empty() ? std::string("no message")
                                                     : sys::os::WideToUtf8(g_Sink.messages[0].text));
    if (started) {
        InProcessEditor::Pump(10);
        EXPECT_TRUE(InProcessEditor::Running());
        EXPECT_EQ(g_Sink.notices, std::vector<std::wstring>{L"No audio device: sound is off."});
        for (const auto& message : g_Sink.messages)
            for (const wchar_t* word : {L"Sound", L"sound", L"audio", L"XACT"})
                EXPECT_EQ((message.caption + L" " + message.text).find(word), std::wstring::npos)
                    << sys::os::WideToUtf8(message.text);
        auto* audio = dynamic_cast<Zelta::Audio::zeAudioManagerPlatform*>(Zelta::Audio::zeAudioManager::PeekInstance());
        ASSERT_NE(audio, nullptr);
        EXPECT_FALSE(audio->HasDevice());
        EXPECT_FALSE(audio->IsInitialised());
        EXPECT_EQ(audio->IsChannelPlaying(0), 0);
    }
    InProcessEditor::Stop();
}

}  // namespace
