#include "game/track/TrackLoftDesc.h"

#include "engine/mesh/MeshData.h"
#include "engine/mesh/MeshGroup.h"
#include "engine/mesh/loft/Loft.h"
#include "engine/mesh/loft/LoftDesc.h"
#include "game/track/PathCrossSections.h"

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

void zeGame::zeTrackLoftDesc::SetTerrainRaise(Zelta::Mesh::zeILoft& loft, bool path, bool raise) const {
    const std::int32_t groups = loft.GetMeshGroupCount();
    auto tell = [&](std::int32_t index) {
        if (Zelta::Mesh::zeIMeshGroup* group = loft.GetMeshGroup(index))
            if (Zelta::Mesh::zeIMeshData* data = group->GetMeshData()) data->SetIntValue(raise ? 1 : 0);
    };
    if (path) {
        std::int32_t index = 0;
        for (int part = 0; part < PathCrossSections::kPartCount && index < groups; ++part) {
            if (part >= 2 && part <= 5) continue;
            if (m_PartFlags & PathCrossSections::PartBit(part)) tell(index++);
        }
    } else if (groups > 0) {
        tell(0);
    }
}
