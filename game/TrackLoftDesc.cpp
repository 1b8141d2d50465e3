#include "game/TrackLoftDesc.h"

#include "engine/mesh/loft/LoftDesc.h"

zeGame::zeTrackLoftDesc::~zeTrackLoftDesc() {
    // The level-of-detail lists the descriptions refer to are the game's, shared by every path
    // piece and emptied only with the track styles: they are not deleted here. The cross-sections
    // were made for this record alone; their splines stay the spline manager's.
    for (Zelta::Mesh::zeLoftDesc* desc : m_LoftDescs) {
        if (!desc) continue;
        for (Zelta::Mesh::zeCrossSectionDesc* section : desc->CrossSections) delete section;
        delete desc;
    }
}
