#include "engine/core/EngineError.h"

#include "sys/os/ErrorSink.h"
#include "sys/os/Text.h"

namespace Zelta {
namespace {
// The longest file name and message the box ever showed; longer ones are cut, not overrun.
constexpr size_t kMaxFileName = 259;
constexpr size_t kMaxText = 255;
}  // namespace

void ShowEngineError(std::wstring text) { sys::os::ShowError(text, kEngineErrorCaption); }

int ShowEngineErrorAt(const char* file, int line) {
    std::wstring name = sys::os::Utf8ToWide(file ? file : "");
    if (name.size() > kMaxFileName) name.resize(kMaxFileName);
    std::wstring text = sys::os::FormatW(L"Error In File %s At Line # %d", name, line);
    if (text.size() > kMaxText) text.resize(kMaxText);
    ShowEngineError(std::move(text));
    return 0;
}

}  // namespace Zelta
