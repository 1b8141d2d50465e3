/*
 * Routes messages, notices and requests for files or colours to one installed sink, held in a
 * global pointer that falls back to a standard-error sink. The free functions only forward to that
 * sink, so swapping it changes the behaviour of all their callers at once. The recording sink
 * stores what it was asked and replies from scripts that it uses up from the front.
 */
#include "sys/os/ErrorSink.h"

#include <cstdio>

#include "sys/os/Text.h"

namespace sys::os {
namespace {

StderrErrorSink g_stderrSink;
IErrorSink* g_sink = &g_stderrSink;

// OkCancel takes the default branch, since its first button is also Ok.
MessageResult FirstButton(MessageButtons buttons) {
    switch (buttons) {
        case MessageButtons::YesNo:
        case MessageButtons::YesNoCancel: return MessageResult::Yes;
        default: return MessageResult::Ok;
    }
}

}  // namespace

MessageResult StderrErrorSink::Show(const Message& message) {
    // Trailing newlines are stripped, so a text ending in two of them still prints with just one.
    std::string line = WideToUtf8(message.caption) + ": " + WideToUtf8(message.text);
    while (!line.empty() && line.back() == '\n') line.pop_back();
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    return FirstButton(message.buttons);
}

void IErrorSink::Notify(const std::wstring& text) {
    std::fprintf(stderr, "%s\n", WideToUtf8(text).c_str());
    std::fflush(stderr);
}

std::optional<std::wstring> IErrorSink::AskFile(const FileRequest&) { return std::nullopt; }

std::optional<std::vector<std::wstring>> IErrorSink::AskFiles(const FileRequest&) { return std::nullopt; }

std::optional<Colour> IErrorSink::AskColour(const Colour&) { return std::nullopt; }

// The request is recorded before the script is consulted, so unscripted ones are listed too. An
// empty optional in the script is a planned cancel: it is used up like any other answer and is not
// added to `unscripted`.
std::optional<std::wstring> RecordingErrorSink::AskFile(const FileRequest& request) {
    fileRequests.push_back(request);
    if (fileAnswers.empty()) {
        unscripted.push_back(request.title);
        if (onUnscripted) onUnscripted(request.title);
        return std::nullopt;
    }
    std::optional<std::wstring> answer = fileAnswers.front();
    fileAnswers.erase(fileAnswers.begin());
    return answer;
}

std::optional<std::vector<std::wstring>> RecordingErrorSink::AskFiles(const FileRequest& request) {
    fileRequests.push_back(request);
    if (filesAnswers.empty()) {
        unscripted.push_back(request.title);
        if (onUnscripted) onUnscripted(request.title);
        return std::nullopt;
    }
    std::optional<std::vector<std::wstring>> answer = std::move(filesAnswers.front());
    filesAnswers.erase(filesAnswers.begin());
    return answer;
}

std::optional<Colour> RecordingErrorSink::AskColour(const Colour& initial) {
    colourRequests.push_back(initial);
    if (colourAnswers.empty()) {
        // A colour request carries no title, so a fixed word marks it.
        unscripted.push_back(L"colour");
        if (onUnscripted) onUnscripted(L"colour");
        return std::nullopt;
    }
    std::optional<Colour> answer = colourAnswers.front();
    colourAnswers.erase(colourAnswers.begin());
    return answer;
}

MessageResult RecordingErrorSink::Show(const Message& message) {
    messages.push_back(message);
    // Unlike the file and colour requests, a message beyond its script is no mistake and gets the
    // first button.
    if (!answers.empty()) {
        MessageResult r = answers.front();
        answers.erase(answers.begin());
        return r;
    }
    return FirstButton(message.buttons);
}

std::vector<std::wstring> RecordingErrorSink::Texts() const {
    std::vector<std::wstring> out;
    out.reserve(messages.size());
    for (const Message& m : messages) out.push_back(m.text);
    return out;
}

// Only the pointer is kept, so the caller must keep the sink alive until another is installed.
IErrorSink* SetErrorSink(IErrorSink* sink) {
    IErrorSink* previous = g_sink;
    g_sink = sink ? sink : &g_stderrSink;
    return previous;
}

IErrorSink& GetErrorSink() { return *g_sink; }

MessageResult ShowMessage(const Message& message) { return g_sink->Show(message); }

void ShowError(const std::wstring& text, const std::wstring& caption) {
    ShowMessage(Message{text, caption, MessageIcon::Error, MessageButtons::Ok});
}

// Goes past Show(), so a notice does not raise the count of CountingStderrSink.
void ShowNotice(const std::wstring& text) { g_sink->Notify(text); }

void ShowNoticeBox(const std::wstring& text) {
    ShowMessage({text, L"", MessageIcon::None, MessageButtons::Ok});
}

std::optional<std::wstring> AskFile(const FileRequest& request) { return g_sink->AskFile(request); }

std::optional<std::vector<std::wstring>> AskFiles(const FileRequest& request) { return g_sink->AskFiles(request); }

std::optional<Colour> AskColour(const Colour& initial) { return g_sink->AskColour(initial); }

bool RepeatGuard::Show(const std::wstring& text, const std::wstring& caption) {
    if (shown_) return false;
    // Set before the message is shown, so a call that arrives while the sink is still showing it
    // returns false instead of opening a second one.
    shown_ = true;
    ShowError(text, caption);
    return true;
}

}  // namespace sys::os
