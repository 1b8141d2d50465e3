#pragma once
// A loft entity of a piece: the parts it scatters, owned.
#include <vector>

#include "game/core/Game.h"
#include "game/track/LoftEntityPart.h"

class zeGame::zeLoftEntity {
public:
    zeLoftEntity() = default;
    explicit zeLoftEntity(std::vector<zeLoftEntityPart*> parts) : m_Parts(std::move(parts)) {}
    zeLoftEntity(const zeLoftEntity&) = delete;
    zeLoftEntity& operator=(const zeLoftEntity&) = delete;
    virtual ~zeLoftEntity() {
        for (zeLoftEntityPart* part : m_Parts) delete part;
    }

    std::vector<zeLoftEntityPart*> m_Parts;
};
