/*
 * Frees the loft descriptions and every list of entity definitions that a track style owns.
 */
#include "game/TrackStyle.h"

#include "game/LoftEntityPart.h"
#include "game/TrackLoftDesc.h"

zeGame::zeTrackStyle::~zeTrackStyle() {
    for (zeTrackLoftDesc* desc : m_LoftDescs) delete desc;
    for (const auto& definitions : m_EntityDefinitions)
        for (zeLoftEntityPart* definition : definitions) delete definition;
}
