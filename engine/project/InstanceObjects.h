#pragma once
// The instance-object list of a placed object: owns every object in both of its lists (the
// project code keeps child records in the second).
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/MathHelpers.h"

namespace Zelta {

// Anything the lists may hold: deleted through its virtual destructor.
class zeIOwnedObject {
public:
    virtual ~zeIOwnedObject() = default;
};

class zeInstanceObjects : public zeIOwnedObject {
public:
    zeInstanceObjects() = default;
    zeInstanceObjects(const zeInstanceObjects&) = delete;
    zeInstanceObjects& operator=(const zeInstanceObjects&) = delete;
    // Deletes the first list's objects, then the second's.
    ~zeInstanceObjects() override {
        for (zeIOwnedObject* object : m_First) delete object;
        m_First.clear();
        for (zeIOwnedObject* object : m_Second) delete object;
        m_Second.clear();
    }

    std::int32_t m_Value = 0;
    std::vector<zeIOwnedObject*> m_First;   // owned
    std::vector<zeIOwnedObject*> m_Second;  // owned
    Vec3 m_Triple1{0, 0, 0};
    Vec3 m_Triple2{1, 1, 1};
    Vec3 m_Triple3{0, 0, 0};
    // The project code keeps a mesh-description pointer in the last word.
    std::array<std::uintptr_t, 3> m_Words{0, 0, 0};
};

}  // namespace Zelta
