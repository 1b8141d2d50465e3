#pragma once
// The host's one call that hands the graphics device to the engine, after the framework has
// adopted it.
#include "engine/core/Zelta.h"

namespace Zelta {

// Gets the root (made on first use), gives its device part the framework's device, the view and
// the frame windows, sizes it to the framework's back-buffer description and initialises it.
// Null when the root cannot be made.
IZelta* ZeltaInitDirectX(zeWindowHandle viewWindow, zeWindowHandle frameWindow);

}  // namespace Zelta
