// The ready-made support primitive sets, one per configuration number, and the play mode's
// support groups and configurations.
#include <cmath>
#include <string>
#include <vector>

#include "engine/mesh/primitive/CylinderDesc.h"
#include "engine/mesh/primitive/PrimitiveDesc.h"
#include "engine/mesh/primitive/PrimitiveLODDesc.h"
#include "game/core/Game.h"
#include "game/track/SupportConfig.h"
#include "game/track/SupportGroup.h"
#include "game/track/SupportPlayTables.h"
#include "game/track/SupportPrimitiveDesc.h"
#include "game/track/SupportTemplates.h"

namespace {

bool Wooden(int set) { return set >= 20 && set <= 23; }

const wchar_t* SetMaterial(int set) {
    if (Wooden(set)) return L"Wood Support Material";
    if (set == 24) return L"Road Support Material";
    return L"Support Material";
}

// Turns a template's two end points into the length, midpoint and unit direction the cylinder
// description takes. From (0,0,0) to (0,4,0) this gives length 4, midpoint (0,2,0) and direction
// (0,1,0). The caller receives a new object.
Zelta::Mesh::zeCylinderDesc* MakeCylinder(std::span<const SupportCylinderTemplate> templates, std::size_t i,
                                          bool wooden) {
    const SupportCylinderTemplate& t = templates[i];
    const double d[3] = {t.end[0] - t.start[0], t.end[1] - t.start[1], t.end[2] - t.start[2]};
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // Coincident ends give a zero direction instead of a division by zero.
    const double inverse = length > 0.0 ? 1.0 / length : 0.0;
    const auto [startNeighbour, endNeighbour] = SupportTemplates::Neighbours(templates, i);
    auto f = [](double v) { return static_cast<float>(v); };
    // The diameter is halved to a radius, and a segment count below 8 is raised to 8. A link of -2
    // is passed on as -1, any other value as 0.
    return new Zelta::Mesh::zeCylinderDesc(
        f(t.diameter * 0.5), f(length), t.segments < 8 ? 8 : t.segments, f(t.start[0] + d[0] * 0.5),
        f(t.start[1] + d[1] * 0.5), f(t.start[2] + d[2] * 0.5), f(d[0] * inverse), f(d[1] * inverse), f(d[2] * inverse),
        static_cast<std::uint8_t>(t.ground != 0), t.startJoint, t.endJoint, startNeighbour, endNeighbour,
        t.startLink == -2 ? -1 : 0, t.endLink == -2 ? -1 : 0, nullptr, wooden ? 1 : 0);
}

}  // namespace

// The one LOD description comes first because each set's variant is given the list that holds it.
// Sets are appended in ascending order, so in a list that starts empty a set's index equals its
// configuration number. Everything here appends, so a second call would add the entries again.
int zeGame::CreateSupportDescriptions() {
    m_SupportLODs.push_back(new Zelta::Mesh::zePrimitiveLODDesc(L"Support LOD Desc 1", 0.0f, 1.0f));
    for (int k = 0; k < SupportTemplates::kSetCount; ++k) {
        const std::span<const SupportCylinderTemplate> templates = SupportTemplates::Set(k);
        std::vector<Zelta::Mesh::zePrimitiveDataDesc*> cylinders;
        for (std::size_t i = 0; i < templates.size(); ++i) cylinders.push_back(MakeCylinder(templates, i, Wooden(k)));
        // Each set has one variant, so every description carries the variant number 0.
        auto* variant =
            new Zelta::Mesh::zePrimitiveDesc(L"Support Primitive Desc - 0", std::move(cylinders), m_SupportLODs,
                                             SetMaterial(k), Zelta::Mesh::zePrimitiveDesc::kUVAlongAround);
        // The set number k is stored with the description, while the material was chosen from the
        // same k.
        m_SupportPrimitiveSets.push_back(new zeSupportPrimitiveDesc({variant}, k));
    }
    AppendSupportGroups(m_SupportGroups);
    AppendSupportConfigs(m_SupportConfigs);
    return 1;
}
