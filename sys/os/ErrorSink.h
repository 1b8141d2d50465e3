#pragma once
// One place where every failure the user must see is reported. The editor installs a modal
// message box; headless runs (and "noerrormsgboxes") print to standard error; tests install a
// recorder and read the exact texts back.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sys::os {

enum class MessageIcon { None, Error, Warning, Information, Question };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageResult { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

struct Message {
    std::wstring text;
    std::wstring caption;
    MessageIcon icon = MessageIcon::Error;
    MessageButtons buttons = MessageButtons::Ok;
};

// A request for a file name: the open or the save dialog with its title, one filter (its text and
// its patterns, ";"-separated), the folder it starts in and its flags.
enum FileRequestFlags : std::uint32_t { kFileMustExist = 1, kKeepWorkingFolder = 2 };
struct FileRequest {
    bool save = false;
    std::wstring title;
    std::wstring filterText;
    std::wstring filterPattern;
    std::wstring folder;
    std::uint32_t flags = 0;
};

// Red, green and blue bytes.
using Colour = std::array<std::uint8_t, 3>;

class IErrorSink {
public:
    virtual ~IErrorSink() = default;
    // Shows the message and returns the user's answer. Sinks that cannot ask answer the first
    // button (Ok or Yes).
    virtual MessageResult Show(const Message& message) = 0;
    // A notice the user need not answer (a lasting condition such as no sound output): never a
    // box. Standard error unless the sink has a better place for it.
    virtual void Notify(const std::wstring& text);
    // The chosen path, or nothing when the user cancelled. Sinks that cannot ask cancel.
    virtual std::optional<std::wstring> AskFile(const FileRequest& request);
    // An open dialog that takes several files: their full paths in the order the dialog gives
    // them, or nothing when the user cancelled.
    virtual std::optional<std::vector<std::wstring>> AskFiles(const FileRequest& request);
    // The chosen colour (starting at `initial`), or nothing when the user cancelled.
    virtual std::optional<Colour> AskColour(const Colour& initial);
};

// Prints "caption: text" to standard error and answers the first button.
class StderrErrorSink final : public IErrorSink {
public:
    MessageResult Show(const Message& message) override;
};

// Keeps every message; answers from a script of results, then the first button.
class RecordingErrorSink final : public IErrorSink {
public:
    MessageResult Show(const Message& message) override;

    void Notify(const std::wstring& text) override { notices.push_back(text); }

    std::vector<Message> messages;
    std::vector<MessageResult> answers;  // consumed front to back
    std::vector<std::wstring> notices;

    // File and colour requests are answered from their own scripts (nothing = cancel). A request
    // beyond its script is a test's mistake: it is cancelled and kept in `unscripted`, which the
    // test checks (or `onUnscripted` reports).
    std::optional<std::wstring> AskFile(const FileRequest& request) override;
    std::optional<std::vector<std::wstring>> AskFiles(const FileRequest& request) override;
    std::optional<Colour> AskColour(const Colour& initial) override;
    std::vector<FileRequest> fileRequests;  // single and several-file requests alike
    std::vector<std::optional<std::wstring>> fileAnswers;
    std::vector<std::optional<std::vector<std::wstring>>> filesAnswers;
    std::vector<Colour> colourRequests;
    std::vector<std::optional<Colour>> colourAnswers;
    std::vector<std::wstring> unscripted;
    std::function<void(const std::wstring&)> onUnscripted;

    std::vector<std::wstring> Texts() const;
    void Clear() {
        messages.clear();
        answers.clear();
        notices.clear();
        fileRequests.clear();
        fileAnswers.clear();
        filesAnswers.clear();
        colourRequests.clear();
        colourAnswers.clear();
        unscripted.clear();
    }
};

// Installs a sink; null restores the standard-error sink. Returns the previous one.
IErrorSink* SetErrorSink(IErrorSink* sink);
IErrorSink& GetErrorSink();

MessageResult ShowMessage(const Message& message);
// The engine's usual form: the text with the error icon and an OK button.
void ShowError(const std::wstring& text, const std::wstring& caption);
// Through the installed sink's Notify.
void ShowNotice(const std::wstring& text);
// A notice in a box of its own: the text, no caption, no icon, an OK button.
void ShowNoticeBox(const std::wstring& text);
// Through the installed sink's AskFile, AskFiles and AskColour.
std::optional<std::wstring> AskFile(const FileRequest& request);
std::optional<std::vector<std::wstring>> AskFiles(const FileRequest& request);
std::optional<Colour> AskColour(const Colour& initial);

// Installs a sink for the lifetime of a scope (tests).
class ScopedErrorSink {
public:
    explicit ScopedErrorSink(IErrorSink& sink) : previous_(SetErrorSink(&sink)) {}
    ~ScopedErrorSink() { SetErrorSink(previous_); }
    ScopedErrorSink(const ScopedErrorSink&) = delete;
    ScopedErrorSink& operator=(const ScopedErrorSink&) = delete;

private:
    IErrorSink* previous_;
};

// For code that runs every frame: a failure is shown once, and again only after Clear(),
// which the caller invokes once the condition has gone away.
class RepeatGuard {
public:
    // Returns true when the message was shown now.
    bool Show(const std::wstring& text, const std::wstring& caption);
    void Clear() { shown_ = false; }
    bool Shown() const { return shown_; }

private:
    bool shown_ = false;
};

}  // namespace sys::os
