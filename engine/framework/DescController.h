#pragma once
// The creation record of every controller: what the input manager's create operations hand to
// the process factory.
#include <string>

#include "engine/core/Parameters.h"

namespace Zelta {

class zeIPhysics;
class zeITerrain;
class zeINode;
class zeIAimMarker;

class zeDescController : public zeIParameters {
public:
    zeDescController(std::wstring name, int padIndex, zeIPhysics* linkedObject, zeITerrain* heightSource,
                     zeINode* cursorEntity, zeIAimMarker* aimMarker)
        : m_Name(std::move(name)),
          m_PadIndex(padIndex),
          m_LinkedObject(linkedObject),
          m_HeightSource(heightSource),
          m_CursorEntity(cursorEntity),
          m_AimMarker(aimMarker) {}
    const std::wstring& GetName() const override { return m_Name; }

    std::wstring m_Name;
    int m_PadIndex;
    zeIPhysics* m_LinkedObject;  // the body the controller drives, or null
    zeITerrain* m_HeightSource;  // answers ground heights, or null
    zeINode* m_CursorEntity;     // moved to the screen point, or null
    zeIAimMarker* m_AimMarker;   // coloured by the aim picking, or null
};

}  // namespace Zelta
