#pragma once
// The editor's error sink: every message the program reports, and every question it asks, in a
// modal message box over the main frame, file names and colours in the toolkit's dialogs;
// notices go to the frame's status line.
#include "sys/os/ErrorSink.h"

class MessageBoxSink final : public sys::os::IErrorSink {
public:
    sys::os::MessageResult Show(const sys::os::Message& message) override;
    void Notify(const std::wstring& text) override;
    // wxFileDialog without an overwrite prompt (the commands ask themselves); wxColourDialog.
    std::optional<std::wstring> AskFile(const sys::os::FileRequest& request) override;
    std::optional<std::vector<std::wstring>> AskFiles(const sys::os::FileRequest& request) override;
    std::optional<sys::os::Colour> AskColour(const sys::os::Colour& initial) override;
};
