/*
 * Checks the text and caption of engine error messages by recording them in a sink that stands in
 * for the message display during each test. The sink must be in scope before an error is shown.
 */
#include <gtest/gtest.h>

#include "engine/core/EngineError.h"
#include "sys/os/ErrorSink.h"

using sys::os::RecordingErrorSink;
using sys::os::ScopedErrorSink;

TEST(EngineError, TextsAndCaption) {
    RecordingErrorSink recorder;
    ScopedErrorSink scope(recorder);
    Zelta::ShowEngineError(L"Creator Class Not Found In EntityFactory.Create");
    EXPECT_EQ(Zelta::ShowEngineErrorAt("Source\\Project\\Project", 256), 0);
    ASSERT_EQ(recorder.messages.size(), 2u);
    EXPECT_EQ(recorder.messages[0].text, L"Creator Class Not Found In EntityFactory.Create");
    EXPECT_EQ(recorder.messages[1].text, L"Error In File Source\\Project\\Project At Line # 256");
    for (const auto& m : recorder.messages) {
        EXPECT_EQ(m.caption, L"Zelta Error");
        EXPECT_EQ(m.icon, sys::os::MessageIcon::Error);
    }
}

TEST(EngineError, OverLongFileNamesAreCutNeverOverrun) {
    RecordingErrorSink recorder;
    ScopedErrorSink scope(recorder);
    const std::string longName(5000, 'a');
    EXPECT_EQ(Zelta::ShowEngineErrorAt(longName.c_str(), 7), 0);
    EXPECT_EQ(Zelta::ShowEngineErrorAt(nullptr, 1), 0);
    ASSERT_EQ(recorder.messages.size(), 2u);
    const std::wstring& text = recorder.messages[0].text;
    // The whole message is cut to 255 characters, so the line number at its end is lost for very
    // long names.
    EXPECT_EQ(text.size(), 255u);
    EXPECT_EQ(text.rfind(L"Error In File aaaa", 0), 0u);
    // A null file name is shown as empty text, which leaves two spaces in a row.
    EXPECT_EQ(recorder.messages[1].text, L"Error In File  At Line # 1");
}
