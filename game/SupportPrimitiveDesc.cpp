/*
 * Frees the shapes of all groups, deleting a shape that several groups share only once. The groups
 * themselves stay.
 */
#include "game/SupportPrimitiveDesc.h"

#include <unordered_set>

void zeGame::zeSupportPrimitiveDesc::DeleteShapes() {
    std::unordered_set<Zelta::Mesh::zePrimitiveDataDesc*> deleted;
    for (Zelta::Mesh::zePrimitiveDesc* group : m_Groups) {
        if (group == nullptr) continue;
        for (Zelta::Mesh::zePrimitiveDataDesc* shape : group->shapes) {
            if (shape != nullptr && deleted.insert(shape).second) delete shape;
        }
        // With the lists emptied, a second call finds nothing to delete.
        group->shapes.clear();
    }
}
