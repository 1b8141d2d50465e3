#pragma once
// Text conversions. Strings are wide in memory; wchar_t is 4 bytes here, so text stored as
// UTF-16 goes through std::u16string. Numbers are always parsed and printed in the C locale.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/printf.h>
#include <fmt/xchar.h>

namespace sys::os {

std::wstring Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::wstring_view wide);
// File names are bytes, not necessarily UTF-8: each byte that is not part of a valid sequence
// becomes U+DC80..U+DCFF and WideToFileName turns it back, so any name survives the round trip.
std::wstring FileNameToWide(std::string_view bytes);
std::string WideToFileName(std::wstring_view wide);
std::u16string WideToUtf16(std::wstring_view wide);
std::wstring Utf16ToWide(std::u16string_view utf16);
// Bytes that are valid UTF-8 decoded as such; anything else read byte by byte as Latin-1.
std::wstring Utf8OrLatin1ToWide(std::string_view bytes);
// The text's length in UTF-16 units, and the longest start of it within `units` of them: a
// character outside the basic plane takes two units and is never split.
std::size_t Utf16Length(std::wstring_view text);
std::wstring CutToUtf16Units(std::wstring_view text, std::size_t units);

// Lower/upper case of ASCII letters only: file names and keys, independent of the locale.
std::wstring AsciiLower(std::wstring_view s);
std::string AsciiLower(std::string_view s);
bool EqualsNoCase(std::wstring_view a, std::wstring_view b);

// Whole-string parses (leading and trailing white space allowed); nullopt on anything else.
std::optional<long long> ParseInt(std::string_view s);
std::optional<double> ParseDouble(std::string_view s);
std::optional<long long> ParseInt(std::wstring_view s);
std::optional<double> ParseDouble(std::wstring_view s);
// The C runtime's text-to-double reading in the C locale: the longest number at the start (after
// white space), 0 when there is none.
double ParseLeadingDouble(std::string_view s);

// Shortest text that reads back to the same value, in the C locale ("0.5", "1e+20").
std::string FormatDouble(double value);
std::string FormatFloat(float value);

// printf-style formatting with the program's format texts. Type-checked: in a wide format "%s"
// takes a wide string, "%d" an integer; no fixed buffers.
template <typename... Args>
std::wstring FormatW(std::wstring_view format, const Args&... args) {
    return fmt::sprintf(format, args...);
}
template <typename... Args>
std::string Format(std::string_view format, const Args&... args) {
    return fmt::sprintf(format, args...);
}

}  // namespace sys::os
