#pragma once
// The engine's event bits: one 32-bit mask per dispatch. Bits not named here are unused.
#include <cstdint>

namespace Zelta {

using zeEventMask = std::uint32_t;

inline constexpr zeEventMask ZE_EVENT_UPDATE = 0x2;
inline constexpr zeEventMask ZE_EVENT_RENDER = 0x4;
inline constexpr zeEventMask ZE_EVENT_RENDER_ADDITIVE = 0x8;
inline constexpr zeEventMask ZE_EVENT_PAUSE = 0x10;
inline constexpr zeEventMask ZE_EVENT_RESUME = 0x20;
inline constexpr zeEventMask ZE_EVENT_RESET = 0x40;
inline constexpr zeEventMask ZE_EVENT_RESTORE = 0x80;
inline constexpr zeEventMask ZE_EVENT_SHUTDOWN = 0x100;
inline constexpr zeEventMask ZE_EVENT_RENDER_SHADOW_MAP = 0x400;
inline constexpr zeEventMask ZE_EVENT_RENDER_REFLECTION = 0x800;
inline constexpr zeEventMask ZE_EVENT_RENDER_REFRACTION = 0x1000;
inline constexpr zeEventMask ZE_EVENT_PICK = 0x2000;
inline constexpr zeEventMask ZE_EVENT_PARTICLE = 0x8000;
inline constexpr zeEventMask ZE_EVENT_MANAGER_UPDATE = 0x10000;
inline constexpr zeEventMask ZE_EVENT_HDR_BEGIN = 0x20000;
inline constexpr zeEventMask ZE_EVENT_MANAGER_RENDER = 0x40000;
inline constexpr zeEventMask ZE_EVENT_RENDER_NO_DEPTH = 0x80000;
// Applies a hub's queued releases, removals, process adds and activations before any handler
// runs; never subscribed.
inline constexpr zeEventMask ZE_EVENT_HOUSEKEEPING = 0x100000;
inline constexpr zeEventMask ZE_EVENT_LOAD_WORLD = 0x200000;
inline constexpr zeEventMask ZE_EVENT_RENDER_NO_DEPTH_SECOND_EYE = 0x400000;
inline constexpr zeEventMask ZE_EVENT_RENDER_OBJECT_MAP = 0x800000;

// What every per-frame update sends: housekeeping first, then the update handlers.
inline constexpr zeEventMask ZE_EVENT_UPDATE_AND_HOUSEKEEPING = ZE_EVENT_HOUSEKEEPING | ZE_EVENT_UPDATE;

// Lifetime of a registration or message that never runs out.
inline constexpr float kUnlimitedLifetime = -1.0f;

}  // namespace Zelta
