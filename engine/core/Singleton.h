#pragma once
// Lazily created program-wide managers. The instance pointer lives in the base; destroying the
// instance clears it, so the next access builds a fresh, uninitialised manager.
#include <new>

namespace Zelta {

// A manager T whose concrete class is its platform part TPlatform (derived from T).
template <class T, class TPlatform>
class zeSingleton {
public:
    virtual ~zeSingleton() {
        if (s_Instance && static_cast<zeSingleton*>(s_Instance) == this) s_Instance = nullptr;
    }

    // Creates the platform class on first use; null when it cannot be allocated.
    static T* GetInstance() {
        if (!s_Instance) s_Instance = new (std::nothrow) TPlatform();
        return s_Instance;
    }
    // The instance if it exists, without creating it.
    static T* PeekInstance() { return s_Instance; }

protected:
    zeSingleton() = default;

private:
    static inline T* s_Instance = nullptr;
};

// A manager without a platform class.
template <class T>
class zeSingleton2 {
public:
    virtual ~zeSingleton2() {
        if (s_Instance && static_cast<zeSingleton2*>(s_Instance) == this) s_Instance = nullptr;
    }

    static T* GetInstance() {
        if (!s_Instance) s_Instance = new (std::nothrow) T();
        return s_Instance;
    }
    static T* PeekInstance() { return s_Instance; }

protected:
    zeSingleton2() = default;

private:
    static inline T* s_Instance = nullptr;
};

}  // namespace Zelta
