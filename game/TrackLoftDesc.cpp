#include "game/TrackLoftDesc.h"

#include "engine/mesh/loft/LoftDesc.h"

zeGame::zeTrackLoftDesc::~zeTrackLoftDesc() {
    // The level-of-detail lists the descriptions refer to are the game's, shared by every path
    // piece and emptied only with the track styles: they are not deleted here.
    for (Zelta::Mesh::zeLoftDesc* desc : m_LoftDescs) delete desc;
}
