#pragma once
// One reading of a game controller in the layout the input code reads (the joystick state
// record with 128 buttons). How a physical controller fills it:
//   lX, lY    left stick, lRx, lRy right stick: -1000 ... 1000, down and right positive;
//   lZ        right trigger minus left trigger, each 0 ... 1000, so a positive lZ is the right
//             trigger;
//   pov[0]    the D-pad in hundredths of degrees clockwise from up (diagonals 4500, 13500, ...),
//             kPovCentred when no direction is held;
//   buttons   0x80 while held: 0 A, 1 B, 2 X, 3 Y, 4 left shoulder, 5 right shoulder, 6 back,
//             7 start, 8 left stick click, 9 right stick click.
#include <array>
#include <cstdint>

namespace sys::input {

inline constexpr std::uint32_t kPovCentred = 0xFFFFFFFFu;

struct ControllerState {
    std::int32_t lX = 0, lY = 0, lZ = 0;
    std::int32_t lRx = 0, lRy = 0, lRz = 0;
    std::array<std::int32_t, 2> sliders{};
    std::array<std::uint32_t, 4> pov{kPovCentred, kPovCentred, kPovCentred, kPovCentred};
    std::array<std::uint8_t, 128> buttons{};
};

}  // namespace sys::input
