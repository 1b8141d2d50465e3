/*
 * Replaces the program's error sink with a recorder and checks what the message, notice, file and
 * colour functions pass to it and return from it. A ScopedErrorSink installs the recorder and puts
 * the former sink back when it ends, so the free functions reach the recorder only within that
 * scope. Answers come from scripts filled in by the test and are used up in order. A message
 * without a script gets its first button, while a file or colour request is cancelled and noted as
 * unscripted.
 */
#include <gtest/gtest.h>

#include "sys/os/ErrorSink.h"

using namespace sys::os;

TEST(ErrorSink, RecorderSeesExactTextsAndCaptionsAndAnswersByScript) {
    RecordingErrorSink recorder;
    {
        ScopedErrorSink scope(recorder);
        ShowError(L"Camera constructor error", L"Zelta Error");
        // Set after ShowError has returned, so the answer is there for the question that follows.
        recorder.answers = {MessageResult::No};
        EXPECT_EQ(ShowMessage({L"Delete Selected Mesh?", L"Warning", MessageIcon::Warning, MessageButtons::YesNo}),
                  MessageResult::No);
        // With the script used up, the first button answers.
        EXPECT_EQ(ShowMessage({L"Again?", L"Warning", MessageIcon::Question, MessageButtons::YesNo}),
                  MessageResult::Yes);
    }
    // Must hold before the list is indexed below. The error and both questions are recorded in the
    // order shown.
    ASSERT_EQ(recorder.messages.size(), 3u);
    EXPECT_EQ(recorder.messages[0].caption, L"Zelta Error");
    EXPECT_EQ(recorder.messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(recorder.Texts(),
              (std::vector<std::wstring>{L"Camera constructor error", L"Delete Selected Mesh?", L"Again?"}));
    // The scope restored the standard-error sink.
    EXPECT_NE(&GetErrorSink(), static_cast<IErrorSink*>(&recorder));
}

TEST(ErrorSink, RepeatGuardShowsOncePerEpisode) {
    RecordingErrorSink recorder;
    ScopedErrorSink scope(recorder);
    RepeatGuard guard;
    // Stands for five frames with the same failure: the first shows the message and the other four
    // stay silent.
    for (int frame = 0; frame < 5; ++frame) guard.Show(L"collision failed", L"Zelta Error");
    EXPECT_EQ(recorder.messages.size(), 1u);
    guard.Clear();  // a frame without the failure
    // Returns true because the message was shown again, now that Clear has ended the episode.
    EXPECT_TRUE(guard.Show(L"collision failed", L"Zelta Error"));
    EXPECT_EQ(recorder.messages.size(), 2u);
}

TEST(ErrorSink, NoticesAreKeptApartFromMessages) {
    RecordingErrorSink recorder;
    ScopedErrorSink scope(recorder);
    ShowNotice(L"No audio device: sound is off.");
    // A notice asks nothing of the user, so it must not turn up in the list of messages.
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(recorder.notices, std::vector<std::wstring>{L"No audio device: sound is off."});
}

TEST(ErrorSink, FileAndColourRequestsAnswerFromTheirScripts) {
    RecordingErrorSink recorder;
    ScopedErrorSink scope(recorder);
    // An entry of nullopt stands for the user pressing cancel, which is different from the script
    // running out.
    recorder.fileAnswers = {std::wstring(L"/tmp/a.cvnprj"), std::nullopt};
    // The several-file dialog has a script of its own: the two never take each other's answers.
    const std::vector<std::wstring> models{L"/tmp/models/a.x", L"/tmp/models/b.x"};
    recorder.filesAnswers = {models, std::nullopt};
    recorder.colourAnswers = {Colour{255, 0, 128}};
    const FileRequest open{false, L"Open File", L"Corvane Files", L"*.cvnprj", L"Projects", kFileMustExist};
    const FileRequest parts{false, L"Add Parts", L"Models", L"*.x", L"Models", kFileMustExist};
    // The calls to the two dialogs alternate, so a shared script would hand one of them the
    // other's answer.
    EXPECT_EQ(AskFiles(parts), std::optional<std::vector<std::wstring>>(models));
    EXPECT_EQ(AskFile(open), std::optional<std::wstring>(L"/tmp/a.cvnprj"));
    EXPECT_EQ(AskFiles(parts), std::nullopt);  // scripted cancel
    EXPECT_EQ(AskFile(open), std::nullopt);    // scripted cancel
    EXPECT_EQ(AskColour(Colour{0, 0, 0}), std::optional<Colour>(Colour{255, 0, 128}));
    // The scripted cancels above do not count as unscripted requests.
    EXPECT_TRUE(recorder.unscripted.empty());
    // Both kinds of file request go into one list in the order of the calls, so Add Parts comes
    // first.
    ASSERT_EQ(recorder.fileRequests.size(), 4u);
    EXPECT_EQ(recorder.fileRequests[0].title, L"Add Parts");
    EXPECT_EQ(recorder.fileRequests[1].title, L"Open File");
    EXPECT_EQ(recorder.fileRequests[1].flags, kFileMustExist);

    // Past the script: cancelled and kept as a mistake of the test.
    std::vector<std::wstring> reported;
    // Called as each unscripted request happens, so a test can react at that point instead of
    // looking at the list later.
    recorder.onUnscripted = [&](const std::wstring& what) { reported.push_back(what); };
    EXPECT_EQ(AskFile(open), std::nullopt);
    EXPECT_EQ(AskFiles(parts), std::nullopt);
    EXPECT_EQ(AskColour(Colour{}), std::nullopt);
    // File requests are noted by their title; a colour request has none and appears as "colour".
    EXPECT_EQ(recorder.unscripted, (std::vector<std::wstring>{L"Open File", L"Add Parts", L"colour"}));
    EXPECT_EQ(reported, recorder.unscripted);
}

TEST(ErrorSink, StandardErrorSinkCancelsFileAndColourRequests) {
    // Called directly, without being installed. It answers each request with a cancel, so code
    // that asks for a file or a colour must be able to go on without one.
    StderrErrorSink sink;
    FileRequest request;
    request.save = true;
    EXPECT_EQ(sink.AskFile(request), std::nullopt);
    EXPECT_EQ(sink.AskFiles(request), std::nullopt);
    EXPECT_EQ(sink.AskColour(Colour{1, 2, 3}), std::nullopt);
}
