/*
 * Constructor and destructor are defined here, where zeLightDescription is complete, because
 * m_LightDescriptions deletes such objects.
 */
#include "engine/project/ElementObject.h"

#include "engine/light/LightDescription.h"

namespace Zelta {

zeElementObject::zeElementObject() = default;
zeElementObject::~zeElementObject() = default;

}  // namespace Zelta
