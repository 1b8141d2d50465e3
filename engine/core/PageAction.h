#pragma once
// The action an in-game menu page leaves on the root for the game to take.
#include <string>
#include <vector>

namespace Zelta {

struct zePageAction {
    std::wstring text;
    std::vector<std::wstring> first;
    std::vector<std::wstring> second;

    bool operator==(const zePageAction&) const = default;
};

}  // namespace Zelta
