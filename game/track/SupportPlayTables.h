#pragma once
// The play mode's support tables: nine groups of primitive numbers and thirty configurations of
// (primitive, length) items.
#include <vector>

#include "game/core/Game.h"

// Each appends new records in table order; the caller owns them.
void AppendSupportGroups(std::vector<zeGame::zeSupportGroup*>& groups);
void AppendSupportConfigs(std::vector<zeGame::zeSupportConfig*>& configs);
