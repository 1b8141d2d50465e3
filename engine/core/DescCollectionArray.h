#pragma once
#include <string>

#include "engine/core/MathHelpers.h"
#include "engine/core/Parameters.h"

namespace Zelta {

// Creates a collection array ("zeCollectionArray"); the same values as a collection.
class zeDescCollectionArray : public zeIParameters {
public:
    zeDescCollectionArray(std::wstring name, const Vec3& position, const Vec3& scale, const Vec3& rotation)
        : m_Name(std::move(name)), m_Position(position), m_Scale(scale), m_Rotation(rotation) {}
    const std::wstring& GetName() const override { return m_Name; }

    std::wstring m_Name;
    Vec3 m_Position;
    Vec3 m_Scale;
    Vec3 m_Rotation;
};

}  // namespace Zelta
