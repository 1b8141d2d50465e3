#pragma once
// The virtual-key code of an SDL2 scancode (the key's position, so that W, A, S and D stay where
// the controls expect them on any layout); 0 for keys the program does not know.
namespace sys::input {

int VirtualKeyFromSdlScancode(int scancode);

}  // namespace sys::input
