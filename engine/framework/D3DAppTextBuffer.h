#pragma once
// The text of an edit box, with the capacity rules of the framework (at most 65535 characters,
// terminator included) and its measuring: caret positions to x and back, with the advance widths
// of the font node's face, the same widths the text is drawn with.
#include <cstdint>
#include <string>
#include <vector>

#include "sys/os/Result.h"

namespace Zelta {

struct D3DAppFontNode;

class D3DAppTextBuffer {
public:
    static constexpr std::int32_t kMaxCapacity = 65535;

    explicit D3DAppTextBuffer(std::int32_t initialSize = 1);

    bool SetBufferSize(std::int32_t wanted);
    bool SetText(const wchar_t* text);
    const wchar_t* GetBuffer() const { return text_.c_str(); }
    std::int32_t GetTextSize() const { return static_cast<std::int32_t>(text_.size()); }
    std::int32_t GetBufferSize() const { return capacity_; }
    void SetFontNode(D3DAppFontNode* node) {
        fontNode_ = node;
        analyseRequired_ = true;
    }

    // x of the leading (or trailing) edge of the character at `position`, from the start of the
    // text. The end of the text has no width; positions outside the text answer the nearest edge.
    HRESULT CPtoX(std::int32_t position, bool trailing, std::int32_t* x);
    // The character under x and whether x is in its trailing half; left of the text gives the
    // first character's leading edge, right of it the last one's trailing edge.
    HRESULT XtoCP(std::int32_t x, std::int32_t* position, bool* trailing);

private:
    HRESULT Analyse();

    std::wstring text_;
    std::int32_t capacity_ = 0;
    D3DAppFontNode* fontNode_ = nullptr;
    bool analyseRequired_ = true;
    std::vector<std::int32_t> edges_;  // leading x of each character, then the end of the text
};

}  // namespace Zelta
