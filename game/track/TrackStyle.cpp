/*
 * Frees a track style's loft descriptions and entity definitions, so nothing else may delete them.
 */
#include "game/track/TrackStyle.h"

#include "game/track/LoftEntityPart.h"
#include "game/track/TrackLoftDesc.h"

zeGame::zeTrackStyle::~zeTrackStyle() {
    for (zeTrackLoftDesc* desc : m_LoftDescs) delete desc;
    for (const auto& definitions : m_EntityDefinitions)
        for (zeLoftEntityPart* definition : definitions) delete definition;
}
