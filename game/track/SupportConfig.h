/*
 * Holds the items of one configuration and deletes them along with itself.
 */
#pragma once
// A support configuration: its items, owned.
#include <vector>

#include "game/core/Game.h"
#include "game/track/SupportConfigItem.h"

class zeGame::zeSupportConfig {
public:
    zeSupportConfig() = default;
    explicit zeSupportConfig(std::vector<zeSupportConfigItem*> items) : m_Items(std::move(items)) {}
    // A copy would hold the same item pointers, and both destructors would delete them.
    zeSupportConfig(const zeSupportConfig&) = delete;
    zeSupportConfig& operator=(const zeSupportConfig&) = delete;
    virtual ~zeSupportConfig() {
        for (zeSupportConfigItem* item : m_Items) delete item;
    }

    std::vector<zeSupportConfigItem*> m_Items;
};
