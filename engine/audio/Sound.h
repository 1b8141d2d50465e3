#pragma once
// A sound: an entity whose instances play its wave files at their places in the world.
#include "engine/core/Entity.h"

namespace Zelta::Audio {

class zeISound : public zeIEntity {};

}  // namespace Zelta::Audio
