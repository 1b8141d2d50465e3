// The play program's "-mode:" and "-theme:" beside the framework's own arguments: the game's
// spelling whatever the case, the defaults, and unknown values refused.
#include <gtest/gtest.h>

#include "game/core/PlayChoice.h"

namespace {

TEST(PlayChoice, ModeAndThemeAreReadBesideTheFrameworksArguments) {
    struct Case {
        std::vector<std::wstring> args;
        bool valid;
        const wchar_t* mode;
        const wchar_t* theme;
    };
    const Case cases[] = {
        {{L"zeltagame"}, true, L"Campaign", L"Tropical"},
        {{L"zeltagame", L"-windowed", L"-mode:racing", L"-width:1280"}, true, L"Racing", L"Tropical"},
        {{L"zeltagame", L"/MODE:FreeRide", L"-theme:KIDS"}, true, L"FreeRide", L"Kids"},
        {{L"zeltagame", L"-modest", L"-themes:x"}, true, L"Campaign", L"Tropical"},  // other keys
        {{L"zeltagame", L"-mode:Editor"}, false, L"", L""},  // the editor's mode is not a game's
        {{L"zeltagame", L"-theme:Arctic"}, false, L"", L""},
        {{L"zeltagame", L"-mode:"}, false, L"", L""},
    };
    for (const Case& c : cases) {
        const auto choice = ParsePlayChoice(c.args);
        ASSERT_EQ(choice.has_value(), c.valid) << c.args.back().c_str();
        if (!choice) continue;
        EXPECT_EQ(choice->mode, c.mode);
        EXPECT_EQ(choice->theme, c.theme);
    }
}

}  // namespace
