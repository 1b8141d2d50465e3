#pragma once
// An entity that moves one scene node over the ground on its own, along routes found on the
// path-finding grid.
#include <string>

namespace Zelta::AI {

class zeIFollowPath {
public:
    virtual ~zeIFollowPath() = default;
    virtual const std::wstring& GetName() const = 0;
};

}  // namespace Zelta::AI
