// Where wheel turns and key presses go before any window sees them.
#include "editor/InputRouting.h"

#include <gtest/gtest.h>

namespace {

// Feeds RouteInput a table of input kinds and window states and compares each answer with the
// expected route. Wheel rows vary focus and pointer position. Key rows vary focus, text entry,
// activity, modal dialogs and menu accelerators. The rows share nothing, so their order is free.
TEST(InputRouting, WheelAndKeyRoutes) {
    using K = InputKind;
    using R = InputRoute;
    const struct {
        const char* name;
        K kind;
        // The flags are given by position, so a change in InputState's member order would change
        // what the rows mean while they may still compile. Rows with six values leave the trailing
        // ones at their defaults; accelerator rows add a seventh, and the floating ones an eighth.
        InputState state;
        R route;
    } cases[] = {
        {"wheel over a focused pane", K::Wheel, {true, false, true, true, false, false}, R::FocusViewAndSwallow},
        {"wheel, view focused, mouse outside", K::Wheel, {true, true, false, true, false, false}, R::Swallow},
        {"wheel, view focused, mouse over it", K::Wheel, {true, true, true, true, false, false}, R::Default},
        {"wheel under a modal dialog", K::Wheel, {false, false, false, true, false, false}, R::Default},
        {"key, active, view focused", K::KeyDown, {true, true, true, true, false, false}, R::Swallow},
        {"a menu accelerator, view focused", K::KeyDown, {true, true, true, true, false, false, true}, R::Default},
        {"key, active, a pane's button focused", K::KeyDown, {true, false, false, true, false, false}, R::Swallow},
        {"key into a text box", K::KeyDown, {true, false, false, true, false, true}, R::Default},
        {"key while text input is active", K::KeyDown, {true, true, true, true, true, false}, R::Default},
        {"key while inactive", K::KeyDown, {true, true, true, false, false, false}, R::Default},
        {"key under a modal dialog", K::KeyDown, {false, false, false, true, false, false}, R::Default},
        {"a menu accelerator in a floating palette", K::KeyDown,
         {true, false, false, true, false, false, true, true}, R::RunOnFrame},
        {"a menu accelerator into a floating pane's text box", K::KeyDown,
         {true, false, false, true, false, true, true, true}, R::Default},
        {"a menu accelerator in a floating palette under a modal dialog", K::KeyDown,
         {false, false, false, true, false, false, true, true}, R::Default},
        {"other events", K::Other, {true, false, false, true, false, false}, R::Default},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a failure, and the printed name
    // tells which row it was.
    for (const auto& c : cases) EXPECT_EQ(RouteInput(c.kind, c.state), c.route) << c.name;
}

}  // namespace
