#pragma once
// How an editor object reaches the game without naming it: a pair of the receiving game and one
// of its handlers, filled by the game when it starts and called by the editor with one argument.
// The argument is pointer-sized because callers pass paths and records as well as numbers.
#include <cstdint>

#include "game/core/Game.h"

struct EditorCallback {
    using Handler = std::int32_t (zeGame::*)(std::intptr_t argument);

    zeGame* object = nullptr;
    Handler function = nullptr;

    // A call needs both halves; a half-filled pair counts as empty.
    bool IsEmpty() const { return object == nullptr || function == nullptr; }
    // Calling an empty pair does nothing and returns 1, as a handler that did its work would: a
    // pane that calls before the game has filled it must not veto its own command.
    std::int32_t operator()(std::intptr_t argument) const { return IsEmpty() ? 1 : (object->*function)(argument); }
};
