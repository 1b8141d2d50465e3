#pragma once
// A sink for programs run without a window: every message to standard error, as StderrErrorSink
// writes it, and counted, so that the program can fail when one was shown.
#include "sys/os/ErrorSink.h"

namespace sys::os {

class CountingStderrSink final : public IErrorSink {
public:
    MessageResult Show(const Message& message) override {
        ++count;
        return stderrSink.Show(message);
    }
    int count = 0;

private:
    StderrErrorSink stderrSink;
};

}  // namespace sys::os
