#pragma once
// What every menu control has in common as a page's focus moves over it.
#include <cstdint>
#include <string>

namespace Zelta::GUI {

inline constexpr std::int32_t kControlDefault = 0, kControlHighlighted = 1, kControlSelected = 2;

class zeIControl {
public:
    virtual ~zeIControl() = default;
    virtual const std::wstring& GetControlName() const {
        static const std::wstring kNone;
        return kNone;
    }
    virtual std::int32_t GetState() = 0;
    virtual std::int32_t GetPreviousState() { return kControlDefault; }
    virtual int SetState(std::int32_t state) = 0;
};

}  // namespace Zelta::GUI
