/*
 * Frees a loft's descriptions and entities here, where the includes complete both types.
 */
#include "game/track/TrackLoft.h"

#include "game/track/LoftEntity.h"
#include "game/track/TrackLoftDesc.h"

zeGame::zeTrackLoft::~zeTrackLoft() {
    for (zeTrackLoftDesc* desc : m_LoftDescs) delete desc;
    for (zeLoftEntity* entity : m_LoftEntities) delete entity;
}
