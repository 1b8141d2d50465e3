/*
 * Window-free helpers behind the tool dialogs' fields, swatches, lists and file paths. Numbers go
 * out to a control through FormatField and come back through ParseField, and both hold the calling
 * thread in the C locale meanwhile, so the decimal sign is a point in either direction. The
 * refresh flag defined here is the one state the dialogs' change handlers share.
 */
#include "editor/tools/ToolKit.h"

#include <locale.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwchar>

#include "sys/os/Path.h"
#include "sys/os/StartFolder.h"
#include "sys/os/Text.h"

std::uint8_t g_bRefreshingDialogs = 0;

namespace {

// Switches this thread to the C locale for its lifetime.
class CLocaleScope {
public:
    CLocaleScope() : m_C(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0))) {
        // When newlocale fails, m_C is null, the thread keeps its current locale and the
        // destructor has nothing to undo.
        if (m_C) m_Old = uselocale(m_C);
    }
    ~CLocaleScope() {
        if (m_C) {
            uselocale(m_Old);
            freelocale(m_C);
        }
    }

private:
    locale_t m_C;
    locale_t m_Old = static_cast<locale_t>(0);
};

}  // namespace

double UpDownStep(double value, int delta, double step, double minimum, double maximum) {
    return std::clamp(value - delta * step, minimum, maximum);
}

std::wstring FormatField(const char* format, double value) {
    CLocaleScope c;
    char text[64];
    const int n = std::snprintf(text, sizeof text, format, value);
    if (n < 0) return {};
    // snprintf returns the length the full text would need, so a result of 80 is cut to the 63
    // characters the buffer holds.
    return std::wstring(text, text + std::min<std::size_t>(static_cast<std::size_t>(n), sizeof text - 1));
}

bool ParseField(const std::wstring& text, double& value) {
    CLocaleScope c;
    const wchar_t* begin = text.c_str();
    wchar_t* end = nullptr;
    const double parsed = std::wcstod(begin, &end);
    if (end == begin) return false;
    while (*end == L' ' || *end == L'\t') ++end;
    // Trailing blanks pass, but "1.5x" stops at the x and fails, as do "inf" and "nan"; value then
    // keeps what it had.
    if (*end != L'\0' || !std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

SwatchColour SwatchOf(float red, float green, float blue) {
    const auto channel = [](float v) {
        const float scaled = v * 255.0f;
        // The negated test also sends NaN to 0, which a plain "scaled <= 0" would let through to
        // the cast.
        if (!(scaled > 0.0f)) return std::uint8_t{0};
        return scaled >= 255.0f ? std::uint8_t{255} : static_cast<std::uint8_t>(scaled);
    };
    return {channel(red), channel(green), channel(blue)};
}

std::vector<std::wstring> AddEntryList::Texts(const std::vector<std::wstring>& names) const {
    std::vector<std::wstring> texts = names;
    texts.push_back(m_AddText);
    return texts;
}

std::wstring AddEntryList::RenameText(const std::wstring& typed) { return typed.substr(0, kMaxEntryName); }

// 17 rows give 136 mod 128 = 8, and -17 rows give -8.
int BackgroundPhase(int scrollRows) { return (scrollRows * 8) % 128; }

std::wstring StartFolderRelative(const std::wstring& chosen) {
    std::wstring path = chosen;
    std::wstring root = sys::os::PathToWide(sys::os::StartFolder());
    while (!root.empty() && (root.back() == L'/' || root.back() == L'\\')) root.pop_back();
    if (!root.empty() && path.size() > root.size() &&
        sys::os::AsciiLower(path.substr(0, root.size())) == sys::os::AsciiLower(root))
        path.erase(0, root.size() + 1);
    return path;
}
