#pragma once
// The application's tool choices that the game reads every frame. The editor owns the record and
// keeps it current; the game never writes it.
#include <cstdint>

struct EditorToolState {
    std::int32_t transformMode = 0;   // 0 move, 1 rotate, 2 scale
    std::int32_t terrainBinding = 2;  // 0 disabled, 1 clear, 2 clear and raise
    std::int32_t snap = 1;            // the "Snap" button; 1 snaps
    std::int32_t lock = 0;            // the "Lock Current Selection" option; 1 locks
    std::int32_t boltState = 0;       // the last bolt command: 1 bolt, 0 unbolt
    std::int32_t ride = 0;            // written by the game: 0 editing, 1 a test ride, 2 the construction ride
    // Red, green, blue and alpha in 0 to 1; white at start-up.
    float diffuseColour[3][4] = {{1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};
};
