// The whole editor started with named pipes, which nobody writes into, where its start-up data is
// read from the user's folders: the settings file and the options file. The start-up goes on at
// once, each pipe is named in a message, and the editor runs.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "engine/framework/OptionsFile.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/Path.h"
#include "sys/os/Text.h"
#include "tests/editor/EditorAppHarness.h"

namespace {

using editor_test::InProcessEditor;
namespace fs = std::filesystem;

sys::os::RecordingErrorSink g_Sink;

TEST(EditorStartUp, NamedPipesInPlaceOfItsDataAreNamedAndPassedOver) {
    fs::path settings, options;
    const auto pipes = [&](const fs::path& home) {
        settings = home / "config" / "ZeltaDesigner" / "ZD_101713_153";
        options = Zelta::OptionsFilePath(home / "documents");
        for (const fs::path& pipe : {settings, options}) {
            fs::create_directories(pipe.parent_path());
            fs::remove(pipe);
            ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0) << pipe;
        }
    };
    const auto before = std::chrono::steady_clock::now();
    const bool started = InProcessEditor::Start("test_editor_start_up_pipes", g_Sink, pipes);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(60));
    EXPECT_TRUE(started) << ::testing::PrintToString(g_Sink.Texts());
    if (started) {
        InProcessEditor::Pump(5);
        EXPECT_TRUE(InProcessEditor::Running());
        for (const fs::path& pipe : {settings, options}) {
            SCOPED_TRACE(pipe.string());
            int naming = 0;
            for (const auto& message : g_Sink.messages)
                if (message.text.find(sys::os::PathToWide(pipe)) != std::wstring::npos &&
                    message.text.find(L"a named pipe") != std::wstring::npos)
                    ++naming;
            EXPECT_EQ(naming, 1) << ::testing::PrintToString(g_Sink.Texts());
        }
    }
    InProcessEditor::Stop();
}

}  // namespace
