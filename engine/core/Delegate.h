#pragma once
// A handler bound to its object: what an event registration calls with its user value. Built
// from a member function taking one 32-bit value (or none, for managers' per-frame operations);
// the result is ignored.
#include <cstdint>
#include <type_traits>

namespace Zelta {

struct zeDelegate {
    void* object = nullptr;
    void (*function)(void* object, std::uint32_t value) = nullptr;

    template <auto Method, class T>
    static zeDelegate Make(T* target) {
        zeDelegate d;
        d.object = target;
        d.function = [](void* o, std::uint32_t value) {
            T* self = static_cast<T*>(o);
            if constexpr (std::is_invocable_v<decltype(Method), T*, std::uint32_t>)
                (self->*Method)(value);
            else
                (self->*Method)();
        };
        return d;
    }

    // A call needs both halves; a half-empty delegate is treated as empty rather than called.
    bool IsEmpty() const { return object == nullptr || function == nullptr; }
    void operator()(std::uint32_t value) const { function(object, value); }
};

// A callback that the engine keeps for a layer above it (the game's coaster-data reader and
// writer, its name-conflict question): an object and a member function taking one argument and
// returning an int. An empty callback is not called and answers 0.
template <class Arg>
struct zeCallback {
    void* object = nullptr;
    int (*function)(void* object, Arg argument) = nullptr;

    template <auto Method, class T>
    static zeCallback Make(T* target) {
        zeCallback c;
        c.object = target;
        c.function = [](void* o, Arg argument) { return static_cast<int>((static_cast<T*>(o)->*Method)(argument)); };
        return c;
    }

    bool IsEmpty() const { return object == nullptr || function == nullptr; }
    int operator()(Arg argument) const { return IsEmpty() ? 0 : function(object, argument); }
};

}  // namespace Zelta
