#pragma once
// The process factory's per-class creators: stateless objects that build one class from a
// creation record and hand back its process part.
#include <new>
#include <type_traits>

#include "engine/core/Process.h"

namespace Zelta {

class zeIParameters;

template <class TProcess>
class zeICreator {
public:
    virtual ~zeICreator() = default;
    // The new object's process part, or null when it could not be built.
    virtual TProcess* Create(const zeIParameters* descriptor) = 0;
};

template <class T>
class zeProcessCreator final : public zeICreator<zeIProcess> {
    static_assert(std::is_base_of_v<zeProcess, T>, "creatable classes are processes");

public:
    zeIProcess* Create(const zeIParameters* descriptor) override {
        T* object = new (std::nothrow) T(descriptor);
        if (!object) return nullptr;
        if (!static_cast<zeProcess*>(object)->IsConstructed()) {
            delete object;
            return nullptr;
        }
        return static_cast<zeProcess*>(object);
    }
};

}  // namespace Zelta
