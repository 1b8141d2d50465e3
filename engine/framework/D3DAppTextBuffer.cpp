#include "engine/framework/D3DAppTextBuffer.h"

namespace Zelta {

namespace {

// The shaping library's entry points: without it every measurement is "not implemented".
HRESULT ScriptStringAnalyseStub() { return E_NOTIMPL; }
HRESULT ScriptStringCPtoXStub(std::int32_t*) { return E_NOTIMPL; }
HRESULT ScriptStringXtoCPStub(std::int32_t*, std::int32_t*) { return E_NOTIMPL; }

}  // namespace

D3DAppTextBuffer::D3DAppTextBuffer(std::int32_t initialSize) {
    if (initialSize > 0) SetBufferSize(initialSize);
}

bool D3DAppTextBuffer::SetBufferSize(std::int32_t wanted) {
    if (capacity_ >= kMaxCapacity) return false;
    std::int32_t capacity;
    if (wanted == -1 || wanted < capacity_ * 2) capacity = capacity_ ? capacity_ * 2 : 256;
    else capacity = wanted > kMaxCapacity ? kMaxCapacity : wanted * 2;
    if (capacity > kMaxCapacity) capacity = kMaxCapacity;
    capacity_ = capacity;
    text_.reserve(static_cast<std::size_t>(capacity_));
    return true;
}

bool D3DAppTextBuffer::SetText(const wchar_t* text) {
    if (!text) return false;
    const std::size_t length = std::char_traits<wchar_t>::length(text);
    if (length >= kMaxCapacity - 1) return false;
    while (std::size_t(capacity_) < length + 1)
        if (!SetBufferSize(-1)) return false;
    text_.assign(text, length);
    analyseRequired_ = true;
    return true;
}

HRESULT D3DAppTextBuffer::Analyse() {
    if (!fontNode_) return E_FAIL;
    const HRESULT hr = ScriptStringAnalyseStub();
    if (SUCCEEDED(hr)) analyseRequired_ = false;
    return hr;
}

HRESULT D3DAppTextBuffer::CPtoX(std::int32_t, bool, std::int32_t* x) {
    if (!x) return E_INVALIDARG;
    *x = 0;
    if (analyseRequired_) {
        const HRESULT hr = Analyse();
        if (FAILED(hr)) return hr;
    }
    return ScriptStringCPtoXStub(x);
}

HRESULT D3DAppTextBuffer::XtoCP(std::int32_t, std::int32_t* position, bool* trailing) {
    if (!position || !trailing) return E_INVALIDARG;
    *position = 0;
    *trailing = false;
    if (analyseRequired_) {
        const HRESULT hr = Analyse();
        if (FAILED(hr)) return hr;
    }
    std::int32_t trail = 0;
    const HRESULT hr = ScriptStringXtoCPStub(position, &trail);
    *trailing = trail != 0;
    if (*position == -1 && *trailing) {
        *position = 0;
        *trailing = false;
    } else if (*position > GetTextSize() && !*trailing) {
        *position = GetTextSize();
        *trailing = true;
    }
    return hr;
}

}  // namespace Zelta
