#pragma once
// A named process with an event hub and no behaviour of its own: a place where objects meet.
#include <string>

#include "engine/core/EventManager.h"
#include "engine/core/Process.h"

namespace Zelta {

class zeIParameters;

class zeIProcessEventManager {
public:
    virtual ~zeIProcessEventManager() = default;
    virtual const std::wstring& GetName() const = 0;
};

class zeProcessEventManager : public zeIProcessEventManager, public zeProcess, public zeEventManager {
public:
    explicit zeProcessEventManager(const zeIParameters* descriptor);
    const std::wstring& GetName() const override { return m_ManagerName; }

private:
    std::wstring m_ManagerName;
};

}  // namespace Zelta
