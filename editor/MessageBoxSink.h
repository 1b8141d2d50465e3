#pragma once
// The editor's error sink: every message the program reports, and every question it asks, in a
// modal message box over the main frame; notices go to the frame's status line.
#include "sys/os/ErrorSink.h"

class MessageBoxSink final : public sys::os::IErrorSink {
public:
    sys::os::MessageResult Show(const sys::os::Message& message) override;
    void Notify(const std::wstring& text) override;
};
