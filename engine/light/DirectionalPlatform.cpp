/*
 * Sets up the shadow pass only when the base constructor accepted the descriptor.
 */
#include "engine/light/DirectionalPlatform.h"

namespace Zelta::Light {

zeDirectionalPlatform::zeDirectionalPlatform(const zeIParameters* descriptor) : zeDirectional(descriptor) {
    if (IsConstructed()) SetUpShadowPass();
}

}  // namespace Zelta::Light
