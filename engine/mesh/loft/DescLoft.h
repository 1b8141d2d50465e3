#pragma once
// The creation record of a loft: its name, the path spline's name and its strands, each copied
// into one the record owns (the cross-sections and levels they refer to stay the caller's). A
// caller that may let those go before the loft can hand shares of them over: the loft keeps them.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Parameters.h"
#include "engine/mesh/loft/LoftDesc.h"

namespace Zelta::Mesh {

class zeDescLoft : public zeIParameters {
public:
    zeDescLoft(std::wstring name_, std::wstring splineName_, const zeLoftDesc& strand)
        : name(std::move(name_)), splineName(std::move(splineName_)) {
        strands.push_back(std::make_unique<zeLoftDesc>(strand));
    }
    zeDescLoft(std::wstring name_, std::wstring splineName_, const std::vector<zeLoftDesc*>& strands_)
        : name(std::move(name_)), splineName(std::move(splineName_)) {
        for (const zeLoftDesc* strand : strands_)
            if (strand) strands.push_back(std::make_unique<zeLoftDesc>(*strand));
    }

    const std::wstring& GetName() const override { return name; }

    std::wstring name;
    std::wstring splineName;
    std::vector<std::unique_ptr<zeLoftDesc>> strands;
    // Optional: shares of what the strands refer to, kept alive as long as the loft.
    std::vector<std::shared_ptr<const void>> keepAlive;
};

}  // namespace Zelta::Mesh
