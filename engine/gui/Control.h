#pragma once
// What every menu control has in common as a page's focus moves over it.
#include <cstdint>

namespace Zelta::GUI {

inline constexpr std::int32_t kControlDefault = 0, kControlHighlighted = 1, kControlSelected = 2;

class zeIControl {
public:
    virtual ~zeIControl() = default;
    virtual std::int32_t GetState() = 0;
    virtual int SetState(std::int32_t state) = 0;
};

}  // namespace Zelta::GUI
