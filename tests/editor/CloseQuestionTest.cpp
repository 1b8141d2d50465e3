// Closing with unsaved changes: the question, and what each answer leaves.
#include <gtest/gtest.h>

#include "editor/CloseQuestion.h"
#include "sys/os/ErrorSink.h"

namespace {

using sys::os::MessageResult;

// Each row goes through AskToClose on its own: "yes, the save failed" must ask once, try to save
// once and still end in Stay, so the failed save keeps the window open.
TEST(CloseQuestion, EachAnswerAndTheSaveDecide) {
    const struct {
        const char* name;
        bool modified;
        MessageResult answer;
        bool saveSucceeds;
        CloseAnswer expected;
        int questions, saves;
    } cases[] = {
        {"nothing to save", false, MessageResult::Yes, true, CloseAnswer::Close, 0, 0},
        {"no", true, MessageResult::No, true, CloseAnswer::Close, 1, 0},
        {"cancel", true, MessageResult::Cancel, true, CloseAnswer::Stay, 1, 0},
        {"yes, saved", true, MessageResult::Yes, true, CloseAnswer::Close, 1, 1},
        {"yes, the save failed", true, MessageResult::Yes, false, CloseAnswer::Stay, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sys::os::RecordingErrorSink sink;
        // Declared after the sink, so it is destroyed first and never outlives the sink it refers
        // to.
        sys::os::ScopedErrorSink scoped(sink);
        // The "nothing to save" row queues Yes too: a question asked there by mistake would show
        // in both counts.
        sink.answers = {c.answer};
        int saves = 0;
        const CloseAnswer answer = AskToClose(c.modified, [&] {
            ++saves;
            return c.saveSucceeds;
        });
        EXPECT_EQ(answer, c.expected);
        EXPECT_EQ(saves, c.saves);
        // Fatal on a mismatch, because messages[0] is read below; the remaining rows are then not
        // run.
        ASSERT_EQ(static_cast<int>(sink.messages.size()), c.questions);
        if (c.questions) {
            EXPECT_EQ(sink.messages[0].text, L"Do you want to save your changes?");
            EXPECT_EQ(sink.messages[0].caption, L"Save Changes?");
            EXPECT_EQ(sink.messages[0].buttons, sys::os::MessageButtons::YesNoCancel);
        }
    }
}

}  // namespace
