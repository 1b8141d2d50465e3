/*
 * Keeps the edit text and converts between caret positions and x through one table of running
 * advance sums. A new text or font only marks that table stale; the next CPtoX or XtoCP rebuilds
 * it through Analyse, so both fail until a font node with a measuring font is set.
 */
#include "engine/framework/D3DAppTextBuffer.h"

#include <algorithm>

#include "engine/framework/D3DAppDialogResourceManager.h"

namespace Zelta {

D3DAppTextBuffer::D3DAppTextBuffer(std::int32_t initialSize) {
    if (initialSize > 0) SetBufferSize(initialSize);
}

bool D3DAppTextBuffer::SetBufferSize(std::int32_t wanted) {
    if (capacity_ >= kMaxCapacity) return false;
    std::int32_t capacity;
    // Growth at least doubles: from 256, a request for 300 gives 512 and one for 600 gives 1200.
    if (wanted == -1 || wanted < capacity_ * 2)
        capacity = capacity_ ? capacity_ * 2 : 256;
    else
        capacity = wanted > kMaxCapacity ? kMaxCapacity : wanted * 2;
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
    sys::gfx::FontRasterizer* font = fontNode_->GetMeasuringFont();
    if (!font) return E_FAIL;
    // One edge more than there are characters: advances 10 and 6 give 0, 10, 16. A character
    // without a glyph adds no width. When there is no font the table stays stale, so the next call
    // tries again.
    edges_.assign(1, 0);
    edges_.reserve(text_.size() + 1);
    for (wchar_t c : text_) {
        const sys::gfx::GlyphInfo* glyph = font->Glyph(static_cast<char32_t>(c));
        edges_.push_back(edges_.back() + (glyph ? glyph->advance : 0));
    }
    analyseRequired_ = false;
    return S_OK;
}

HRESULT D3DAppTextBuffer::CPtoX(std::int32_t position, bool trailing, std::int32_t* x) {
    if (!x) return E_INVALIDARG;
    *x = 0;
    if (analyseRequired_) {
        const HRESULT hr = Analyse();
        if (FAILED(hr)) return hr;
    }
    // The sum is 64-bit so that the largest position plus one cannot overflow before the clamp.
    const std::int64_t edge = std::int64_t(position) + (trailing ? 1 : 0);
    *x = edges_[static_cast<std::size_t>(std::clamp<std::int64_t>(edge, 0, GetTextSize()))];
    return S_OK;
}

HRESULT D3DAppTextBuffer::XtoCP(std::int32_t x, std::int32_t* position, bool* trailing) {
    if (!position || !trailing) return E_INVALIDARG;
    *position = 0;
    *trailing = false;
    if (analyseRequired_) {
        const HRESULT hr = Analyse();
        if (FAILED(hr)) return hr;
    }
    // The raw answer counts the terminator as a character of no width, so right of the text is
    // one past the end.
    if (x < 0) {
        *position = -1;
        *trailing = true;
    } else if (x >= edges_.back()) {
        *position = GetTextSize() + 1;
    } else {
        // Here x lies between the first and last edge, so a character and its right edge exist.
        // With edges 0, 10, 16, x = 13 finds 16, hence character 1, and 2 * 3 >= 6 makes it
        // trailing.
        const auto next = std::upper_bound(edges_.begin(), edges_.end(), x);
        const std::size_t character = static_cast<std::size_t>(next - edges_.begin()) - 1;
        *position = static_cast<std::int32_t>(character);
        *trailing = 2 * (x - edges_[character]) >= edges_[character + 1] - edges_[character];
    }
    if (*position == -1 && *trailing) {
        *position = 0;
        *trailing = false;
    } else if (*position > GetTextSize() && !*trailing) {
        *position = GetTextSize();
        *trailing = true;
    }
    return S_OK;
}

}  // namespace Zelta
