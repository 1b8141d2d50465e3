/*
 * Frees the loft descriptions and loft entities that a track loft owns.
 */
#include "game/TrackLoft.h"

#include "game/LoftEntity.h"
#include "game/TrackLoftDesc.h"

zeGame::zeTrackLoft::~zeTrackLoft() {
    for (zeTrackLoftDesc* desc : m_LoftDescs) delete desc;
    for (zeLoftEntity* entity : m_LoftEntities) delete entity;
}
