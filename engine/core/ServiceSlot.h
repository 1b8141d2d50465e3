#pragma once
// Where a manager that is not built yet is found: a slot that stays null until its implementation
// registers itself, so callers already take the null path they must take when a manager is absent.
namespace Zelta {

template <class T>
class zeServiceSlot {
public:
    static T* Get() { return s_Instance; }
    // Null empties the slot; the slot never owns what it holds.
    static void Register(T* instance) { s_Instance = instance; }

private:
    static inline T* s_Instance = nullptr;
};

}  // namespace Zelta
