/*
 * Tracks the newest settings object, clearing the pointer when that object dies.
 */
#include "engine/light/Settings.h"

namespace Zelta::Light {

Settings::Settings() { s_Instance = this; }

Settings::~Settings() {
    if (s_Instance == this) s_Instance = nullptr;
}

}  // namespace Zelta::Light
