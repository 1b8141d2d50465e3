#pragma once
// The two switches that choose the kind of ride, set by the callers of zeGame::StartRide.
#include <cstdint>

// 1: a ride along the built track (test ride, replay); 0: the real-time construction ride.
extern std::int32_t g_TrackRide;
// 1: only the current coaster is prepared and ridden; 0: every coaster. The stop clears it.
extern std::uint8_t g_CurrentCoasterOnly;
