#pragma once
// Splits part descriptions into one mesh group per material, shared by primitives and lofts.
#include <cstddef>
#include <memory>
#include <vector>

namespace Zelta::Mesh {

template <typename Desc>
struct zeMaterialGroup {
    std::size_t nameIndex;  // the first member's place in the list; names the group's mesh data
    std::vector<const Desc*> members;
};

// Groups follow list order of their first member; materials match by exact name.
template <typename Desc, typename MaterialOf>
std::vector<zeMaterialGroup<Desc>> GroupByMaterial(const std::vector<std::unique_ptr<Desc>>& items,
                                                   MaterialOf materialOf) {
    std::vector<zeMaterialGroup<Desc>> groups;
    std::vector<bool> taken(items.size(), false);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (taken[i]) continue;
        zeMaterialGroup<Desc> group{i, {}};
        for (std::size_t j = i; j < items.size(); ++j)
            if (!taken[j] && materialOf(*items[j]) == materialOf(*items[i])) {
                taken[j] = true;
                group.members.push_back(items[j].get());
            }
        groups.push_back(std::move(group));
    }
    return groups;
}

}  // namespace Zelta::Mesh
