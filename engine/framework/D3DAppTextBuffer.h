#pragma once
// The text of an edit box, with the capacity rules of the framework (at most 65535 characters,
// terminator included) and its measuring, which goes through the shaping entry points. Those
// are stubs here: measurements answer E_NOTIMPL and leave positions at 0.
#include <cstdint>
#include <string>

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
    void SetFontNode(D3DAppFontNode* node) { fontNode_ = node; }

    HRESULT CPtoX(std::int32_t position, bool trailing, std::int32_t* x);
    HRESULT XtoCP(std::int32_t x, std::int32_t* position, bool* trailing);

private:
    HRESULT Analyse();

    std::wstring text_;
    std::int32_t capacity_ = 0;
    D3DAppFontNode* fontNode_ = nullptr;
    bool analyseRequired_ = true;
};

}  // namespace Zelta
