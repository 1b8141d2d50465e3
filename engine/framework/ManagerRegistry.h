#pragma once
// The engine's managers as the application starts, subscribes and stops them: one slot per
// manager, filled with what each can do. The orders (start-up, each event's subscriptions,
// shut-down) live in EngineManagers.cpp and walk these slots; a slot whose manager is not built
// yet stays empty and is skipped, so the orders stay whole while the managers arrive one by one.
// Tests fill a registry of their own with spies.
#include <array>
#include <cstddef>
#include <functional>

#include "engine/core/Delegate.h"

namespace Zelta {
class zeIProcess;
}

namespace Zelta::Framework {

enum class ManagerKind : std::size_t {
    Input,
    Physics,
    QuadTree,
    Material,
    Light,
    Vegetation,
    Terrain,
    Mesh,
    Spline,
    Project,
    GUI,
    Water,
    Particle,
    Audio,
    PathFinding,
};
inline constexpr std::size_t kManagerCount = 15;

// What the subscriptions bind to, read once the manager is initialised: the process the entries
// belong to and its per-frame operations (an empty delegate for one it does not have).
struct ManagerHooks {
    zeIProcess* process = nullptr;
    zeDelegate update, render, reset;
};

struct ManagerSlot {
    const wchar_t* name = L"";
    // Fetches the manager (creating it on first use) and initialises it.
    std::function<void()> init;
    std::function<ManagerHooks()> hooks;
    std::function<void()> shutdown;

    bool IsEmpty() const { return !init && !hooks && !shutdown; }
};

class ManagerRegistry {
public:
    ManagerSlot& operator[](ManagerKind kind) { return m_Slots[static_cast<std::size_t>(kind)]; }
    const ManagerSlot& operator[](ManagerKind kind) const { return m_Slots[static_cast<std::size_t>(kind)]; }

    // Subscribers beside the fifteen: the light manager's HDR object (update and reset) and the
    // statistics page (render). Their hooks make them on first use.
    ManagerSlot hdr;
    ManagerSlot statistics;

private:
    std::array<ManagerSlot, kManagerCount> m_Slots{};
};

}  // namespace Zelta::Framework
