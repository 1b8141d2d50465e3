/*
 * Reads mode and theme from the arguments by splitting off each value and matching it against the
 * allowed names; other arguments are passed over and a repeated key takes its last value.
 */
#include "game/core/PlayChoice.h"

#include <string_view>

#include "sys/os/Text.h"

namespace {

// The value of "-key:value" (or "/key:value"); nothing when the argument is another one.
std::optional<std::wstring_view> ValueOf(std::wstring_view arg, std::wstring_view key) {
    // The two extra characters are the prefix and the colon, which keeps the index below in range:
    // "-mode:" has 4 + 2 and yields an empty value.
    if (arg.size() < key.size() + 2 || (arg[0] != L'-' && arg[0] != L'/')) return std::nullopt;
    arg.remove_prefix(1);
    if (!sys::os::EqualsNoCase(arg.substr(0, key.size()), key) || arg[key.size()] != L':') return std::nullopt;
    return arg.substr(key.size() + 1);
}

bool Pick(std::wstring_view value, std::initializer_list<const wchar_t*> names, std::wstring& out) {
    for (const wchar_t* name : names)
        if (sys::os::EqualsNoCase(value, name)) {
            out = name;
            return true;
        }
    return false;
}

}  // namespace

std::optional<PlayChoice> ParsePlayChoice(const std::vector<std::wstring>& args) {
    PlayChoice choice;
    // Starts at 1 to pass the program name.
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (const auto mode = ValueOf(args[i], L"mode")) {
            if (!Pick(*mode, {L"Campaign", L"Racing", L"FreeRide"}, choice.mode)) return std::nullopt;
        } else if (const auto theme = ValueOf(args[i], L"theme")) {
            if (!Pick(*theme, {L"Tropical", L"Kids"}, choice.theme)) return std::nullopt;
        }
    }
    return choice;
}
