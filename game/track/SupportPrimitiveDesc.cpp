#include "game/track/SupportPrimitiveDesc.h"

#include <algorithm>

void zeGame::zeSupportPrimitiveDesc::DeleteShapes() {
    // Gathered and sorted rather than tracked in a set: a support has a few dozen shapes, and
    // every rebuilt piece deletes the descriptions of its supports.
    std::vector<Zelta::Mesh::zePrimitiveDataDesc*> shapes;
    for (Zelta::Mesh::zePrimitiveDesc* group : m_Groups) {
        if (group == nullptr) continue;
        for (Zelta::Mesh::zePrimitiveDataDesc* shape : group->shapes)
            if (shape != nullptr) shapes.push_back(shape);
        group->shapes.clear();
    }
    std::sort(shapes.begin(), shapes.end());
    shapes.erase(std::unique(shapes.begin(), shapes.end()), shapes.end());
    for (Zelta::Mesh::zePrimitiveDataDesc* shape : shapes) delete shape;
}
