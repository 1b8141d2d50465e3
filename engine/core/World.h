#pragma once
// A world: a named process with an event hub and nothing else. Worlds live in the root's default
// list; every process remembers the world that was current when it was made.
#include <string>

#include "engine/core/EventManager.h"
#include "engine/core/Process.h"

namespace Zelta {

class zeIParameters;

class zeIWorld {
public:
    virtual ~zeIWorld() = default;
    virtual const std::wstring& GetName() const = 0;
};

class zeWorld : public zeIWorld, public zeProcess, public zeEventManager {
public:
    explicit zeWorld(const zeIParameters* descriptor);
    const std::wstring& GetName() const override { return m_OwnName; }

private:
    std::wstring m_OwnName;
};

}  // namespace Zelta
