/*
 * Drives the keyboard state, the game-controller mapping, the scripted input source and the
 * scancode table without a window, checking each against the numbers its readers rely on. Key
 * presses go in through KeyDown, Inject or SystemInput::InjectKey and come out through IsDown,
 * which reports the level, and Query, which also reports and uses up a pressed-since-last-query
 * bit. Controller readings are plain structs handed to Map, so axis, trigger, hat and button rules
 * need no device. Most tests build their own objects, but SystemKeyboard() and SystemInput::Get()
 * are shared by the whole process, so a test that presses keys there clears them afterwards.
 */
#include <gtest/gtest.h>

#include <SDL_scancode.h>

#include "sys/input/KeyboardState.h"
#include "sys/input/ScriptedInput.h"
#include "sys/input/SdlGameController.h"
#include "sys/input/SdlKeys.h"
#include "sys/input/SystemInput.h"
#include "sys/input/VirtualKeys.h"

namespace sys::input {
namespace {

// As a signed 16-bit value 0x8000 is -32768, and kDown | 1 is -32767. Without the cast the
// constant would be +32768, which no signed 16-bit result can equal.
constexpr std::int16_t kDown = static_cast<std::int16_t>(0x8000);

TEST(KeyboardStateTest, AsyncStateSemantics) {
    KeyboardState k;
    EXPECT_EQ(k.Query('W'), 0);
    k.KeyDown('W');
    EXPECT_EQ(k.Query('W'), kDown | 1) << "down and pressed since the last query";
    EXPECT_EQ(k.Query('W'), kDown) << "the query cleared the low bit";
    // W is still held from the first KeyDown, so this second one must leave the low bit at 0.
    k.KeyDown('W');  // auto-repeat is no new press
    EXPECT_EQ(k.Query('W'), kDown);
    k.KeyUp('W');
    EXPECT_EQ(k.Query('W'), 0);

    // A tap between two queries still shows as pressed once.
    k.KeyDown(VK_RETURN);
    // The release drops the high bit but not the pending low bit, so the first query gives exactly
    // 1 and the second 0.
    k.KeyUp(VK_RETURN);
    EXPECT_EQ(k.Query(VK_RETURN), 1);
    EXPECT_EQ(k.Query(VK_RETURN), 0);
    // Each key keeps its own low bit.
    k.KeyDown('A');
    k.KeyDown('D');
    EXPECT_EQ(k.Query('A'), kDown | 1);
    EXPECT_EQ(k.Query('D'), kDown | 1);

    // Key codes run from 0 to 255, so 256 is the first one past the end. Codes outside that range
    // are ignored on the way in and read as up.
    for (int bad : {-1, 256, 100000}) {
        k.KeyDown(bad);
        EXPECT_EQ(k.Query(bad), 0);
        EXPECT_FALSE(k.IsDown(bad));
    }
    // A and D are both still held here, so it is Clear that releases them, not an earlier KeyUp.
    k.Clear();
    EXPECT_FALSE(k.IsDown('A'));
    EXPECT_EQ(k.Query('D'), 0);
}

TEST(KeyboardStateTest, SideAndGenericKeys) {
    struct Case {
        int generic, left, right;
    };
    for (const Case c : {Case{VK_SHIFT, VK_LSHIFT, VK_RSHIFT}, Case{VK_CONTROL, VK_LCONTROL, VK_RCONTROL},
                         Case{VK_MENU, VK_LMENU, VK_RMENU}}) {
        SCOPED_TRACE(c.generic);
        KeyboardState k;
        // The right key goes down first and up first, so the generic key has to follow either
        // side. A single flag cleared by any release would fail while the left key is still held.
        k.KeyDown(c.right);
        EXPECT_TRUE(k.IsDown(c.generic));
        k.KeyDown(c.left);
        k.KeyUp(c.right);
        EXPECT_TRUE(k.IsDown(c.generic)) << "the other side still holds it";
        k.KeyUp(c.left);
        EXPECT_FALSE(k.IsDown(c.generic));
        // A window that reports only the generic key: readers of the side keys see the left one.
        k.KeyDown(c.generic);
        EXPECT_TRUE(k.IsDown(c.left));
        k.KeyUp(c.generic);
        EXPECT_FALSE(k.IsDown(c.left));
        EXPECT_FALSE(k.IsDown(c.right));
    }
}

TEST(KeyboardStateTest, InjectedPressAndRelease) {
    KeyboardState k;
    k.Inject(VK_ESCAPE, KEYEVENTF_EXTENDEDKEY);
    EXPECT_EQ(k.Query(VK_ESCAPE), kDown | 1);
    // KEYEVENTF_KEYUP alone turns the call into a release; the extended-key flag is set both times
    // and changes neither result. The query above already used up the low bit, so 0 is left.
    k.Inject(VK_ESCAPE, KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP);
    EXPECT_EQ(k.Query(VK_ESCAPE), 0);

    // The program's source puts injected keys into the keyboard every reader shares.
    SystemInput& system = SystemInput::Get();
    system.InjectKey(VK_ESCAPE, 0x45, KEYEVENTF_EXTENDEDKEY);
    EXPECT_TRUE(SystemKeyboard().IsDown(VK_ESCAPE));
    system.InjectKey(VK_ESCAPE, 0x45, KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP);
    EXPECT_FALSE(SystemKeyboard().IsDown(VK_ESCAPE));
    SystemKeyboard().Clear();
}

TEST(SdlGameControllerTest, MappingOfAReading) {
    SdlControllerReading centred;
    ControllerState s = SdlGameController::Map(centred);
    EXPECT_EQ(s.lX, 0);
    EXPECT_EQ(s.lZ, 0);
    EXPECT_EQ(s.pov[0], kPovCentred);
    for (int i = 0; i < 128; ++i) EXPECT_EQ(s.buttons[i], 0);

    struct AxisCase {
        std::int16_t raw;
        std::int32_t scaled;
    };
    // Scaling is raw * 1000 / 32767, cut toward zero: 7864 gives 239.998 and must become 239, not
    // 240. The lowest raw value, -32768, gives -1000.03 and must stay within -1000.
    for (const AxisCase c : {AxisCase{32767, 1000}, {-32768, -1000}, {-32767, -1000}, {16384, 500}, {7864, 239}}) {
        SdlControllerReading r;
        r.leftX = r.leftY = r.rightX = r.rightY = c.raw;
        s = SdlGameController::Map(r);
        EXPECT_EQ(s.lX, c.scaled) << c.raw;
        EXPECT_EQ(s.lY, c.scaled) << "down stays positive";
        EXPECT_EQ(s.lRx, c.scaled);
        EXPECT_EQ(s.lRy, c.scaled);
    }

    SdlControllerReading triggers;
    triggers.rightTrigger = 32767;
    EXPECT_EQ(SdlGameController::Map(triggers).lZ, 1000) << "the right trigger drives lZ up";
    // Each trigger is scaled before the subtraction: 1000 - 500 = 500. Subtracting the raw values
    // first would give 16383, which scales to 499 once cut.
    triggers.leftTrigger = 16384;
    EXPECT_EQ(SdlGameController::Map(triggers).lZ, 500);
    triggers.rightTrigger = 0;
    EXPECT_EQ(SdlGameController::Map(triggers).lZ, -500);

    struct PovCase {
        bool up, down, left, right;
        std::uint32_t pov;
    };
    // Angles are hundredths of a degree, clockwise from up, so up and right together give 4500.
    // Opposite directions cancel out, and up with down reads as centred.
    for (const PovCase c : {PovCase{true, false, false, false, 0},
                            {true, false, false, true, 4500},
                            {false, false, false, true, 9000},
                            {false, true, false, true, 13500},
                            {false, true, false, false, 18000},
                            {false, true, true, false, 22500},
                            {false, false, true, false, 27000},
                            {true, false, true, false, 31500},
                            {true, true, false, false, kPovCentred}}) {
        SdlControllerReading r;
        r.up = c.up;
        r.down = c.down;
        r.left = c.left;
        r.right = c.right;
        EXPECT_EQ(SdlGameController::Map(r).pov[0], c.pov);
    }

    SdlControllerReading buttons;
    // These four land at indices 0, 4, 7 and 9. A pressed button is the byte 0x80, and the other
    // indices below 10 must stay 0.
    buttons.a = buttons.leftShoulder = buttons.start = buttons.rightStick = true;
    s = SdlGameController::Map(buttons);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(s.buttons[i], (i == 0 || i == 4 || i == 7 || i == 9) ? 0x80 : 0) << i;
}

// The game-controller subsystem starts without a display; with no controller attached there is
// nothing to open and the subsystem is left again.
TEST(SdlGameControllerTest, NoControllerAttached) {
    EXPECT_EQ(SdlGameController::OpenFirst(), nullptr);
    EXPECT_EQ(SystemInput::Get().OpenController(), nullptr);
    // Closing must be harmless when the open before it returned null.
    SystemInput::Get().CloseController();
}

TEST(ScriptedInputTest, UnpluggedControllerAndReplug) {
    ScriptedInput input;
    EXPECT_EQ(input.OpenController(), nullptr) << "none attached";
    input.controllerAttached = true;
    IGameController* controller = input.OpenController();
    ASSERT_NE(controller, nullptr);
    ControllerState state;
    // Opening does not acquire: Poll fails until Acquire has succeeded once.
    EXPECT_EQ(controller->Poll(), kNotAcquired);
    EXPECT_EQ(controller->Acquire(), S_OK);
    input.controller.lX = 500;
    EXPECT_EQ(controller->Poll(), S_OK);
    ASSERT_EQ(controller->GetState(&state), S_OK);
    EXPECT_EQ(state.lX, 500);

    // Unplugging also drops the acquisition, so GetState answers kNotAcquired rather than
    // kInputLost. The same pointer stays usable, and after the replug Acquire alone brings it back
    // without another OpenController.
    input.controllerAttached = false;
    EXPECT_EQ(controller->Poll(), kInputLost);
    EXPECT_EQ(controller->Acquire(), kInputLost);
    EXPECT_EQ(controller->GetState(&state), kNotAcquired);
    input.controllerAttached = true;
    EXPECT_EQ(controller->Acquire(), S_OK);
    EXPECT_EQ(controller->Poll(), S_OK);

    // A failed warp returns false and leaves the cursor at its old place, so a caller cannot
    // assume the position it asked for.
    input.warpWorks = false;
    input.cursor = {5, 6};
    EXPECT_FALSE(input.SetCursorPos(100, 100));
    CursorPoint p;
    ASSERT_TRUE(input.GetCursorPos(&p));
    EXPECT_EQ(p, (CursorPoint{5, 6}));
    input.cursorReadable = false;
    EXPECT_FALSE(input.GetCursorPos(&p));

    input.SetKeys({'W', VK_LSHIFT});
    EXPECT_TRUE(input.keyboard.IsDown(VK_SHIFT));
    // SetKeys replaces the whole set: Shift is released because it is absent from the new list,
    // while W stays down.
    input.SetKeys({'W'});
    EXPECT_FALSE(input.keyboard.IsDown(VK_SHIFT));
    EXPECT_TRUE(input.keyboard.IsDown('W'));
}

TEST(SdlKeysTest, ScancodesByPosition) {
    struct Case {
        int scancode, key;
    };
    // Digits need care: SDL numbers its scancodes 1 to 9 and then 0, while the key codes start at
    // '0'. Right Alt maps to its side key, not to VK_MENU, keypad 5 stays apart from the '5' of
    // the top row, and an unknown scancode gives 0.
    for (const Case c : {Case{SDL_SCANCODE_W, 'W'},
                         {SDL_SCANCODE_0, '0'},
                         {SDL_SCANCODE_3, '3'},
                         {SDL_SCANCODE_F5, VK_F1 + 4},
                         {SDL_SCANCODE_ESCAPE, VK_ESCAPE},
                         {SDL_SCANCODE_MINUS, VK_OEM_MINUS},
                         {SDL_SCANCODE_RALT, VK_RMENU},
                         {SDL_SCANCODE_UP, VK_UP},
                         {SDL_SCANCODE_KP_5, VK_NUMPAD0 + 5},
                         {SDL_SCANCODE_UNKNOWN, 0}})
        EXPECT_EQ(VirtualKeyFromSdlScancode(c.scancode), c.key) << c.scancode;
}

}  // namespace
}  // namespace sys::input
