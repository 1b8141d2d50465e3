/*
 * Converts text between UTF-8, UTF-16, raw file name bytes and wide strings, and parses and
 * formats numbers. A wide string holds one whole code point per wchar_t, which needs the 32-bit
 * wchar_t of Linux. Decoding runs through DecodeUtf8 and encoding through AppendUtf8; the file
 * name pair adds an escape for undecodable bytes, so names survive the round trip where plain
 * UTF-8 conversion would put replacement characters. Case folding touches ASCII letters only and
 * number conversion uses from_chars and to_chars, so neither depends on the locale.
 */
#include "sys/os/Text.h"

#include <charconv>
#include <cstdlib>

namespace sys::os {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
// A byte of a file name that is no UTF-8 stands for itself as a lone low surrogate, which no
// decoded text holds, so that the name goes back to the same bytes.
constexpr char32_t kByteEscape = 0xDC00;

// Decodes one UTF-8 sequence; invalid or overlong input yields U+FFFD and consumes one byte.
char32_t DecodeUtf8(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    if (c < 0x80) {
        ++i;
        return c;
    }
    // The lead byte gives the number of continuation bytes, its own payload bits and the smallest
    // code point that needs this length; a smaller result is an overlong form.
    int extra;
    char32_t cp;
    char32_t min;
    if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
        min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
        min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
        min = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    for (int k = 1; k <= extra; ++k) {
        // A cut-off or broken sequence gives up only its lead byte, so a good character inside it
        // is not lost: E2 82 41 yields two replacement characters and then "A".
        if (i + k >= s.size() || (byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong forms such as C0 80 fail the minimum. Refusing encoded surrogates also keeps the
    // kByteEscape values free to mean raw bytes.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += extra + 1;
    return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
    // Surrogates and values beyond Unicode have no UTF-8 form. This also catches byte escapes, so
    // WideToFileName must pick those out before calling here.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        // For example, U+20AC splits into 2, 02 and 2C (hex), giving the bytes E2 82 AC.
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// The returned view points into `storage`, which must outlive it and stay unchanged. An empty
// result means either blank input or a character outside ASCII, and the parsers refuse both alike.
template <typename Char>
std::string_view Trimmed(std::basic_string_view<Char> s, std::string& storage) {
    size_t b = 0, e = s.size();
    auto space = [](Char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (b < e && space(s[b])) ++b;
    while (e > b && space(s[e - 1])) --e;
    storage.clear();
    for (size_t k = b; k < e; ++k) {
        // A negative char becomes a huge value in this cast, so bytes above 0x7F are caught
        // whether char is signed or not.
        if (static_cast<unsigned long>(s[k]) > 0x7F) return {};  // no number holds such a character
        storage.push_back(static_cast<char>(s[k]));
    }
    return storage;
}

// UTF-8 decoded, each byte of an invalid sequence kept as kByteEscape plus the byte; `valid`
// turns false when there was any.
std::wstring DecodeKeepingBytes(std::string_view bytes, bool& valid) {
    std::wstring out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        // A genuine U+FFFD in the input takes three bytes (EF BF BD), so the number of bytes
        // consumed tells it from an invalid one.
        const size_t at = i;
        const char32_t c = DecodeUtf8(bytes, i);
        // An invalid sequence decodes to the replacement character from a single byte.
        const bool invalidByte = c == kReplacement && i == at + 1;
        if (invalidByte) valid = false;
        out.push_back(static_cast<wchar_t>(invalidByte ? kByteEscape + static_cast<unsigned char>(bytes[at]) : c));
    }
    return out;
}

}  // namespace

std::wstring Utf8ToWide(std::string_view utf8) {
    std::wstring out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) out.push_back(static_cast<wchar_t>(DecodeUtf8(utf8, i)));
    return out;
}

// The choice is made for the whole text: one invalid byte makes every byte Latin-1. A lone E9
// gives U+00E9, but C3 A9 E9 gives three characters, although its first two bytes are valid UTF-8.
std::wstring Utf8OrLatin1ToWide(std::string_view bytes) {
    bool valid = true;
    std::wstring out = DecodeKeepingBytes(bytes, valid);
    if (valid) return out;
    out.clear();
    for (const char b : bytes) out.push_back(static_cast<wchar_t>(static_cast<unsigned char>(b)));
    return out;
}

std::size_t Utf16Length(std::wstring_view text) {
    std::size_t units = 0;
    for (const wchar_t c : text) {
        const char32_t cp = static_cast<char32_t>(c);
        // Values beyond Unicode count as one unit, matching the single replacement character that
        // WideToUtf16 writes for them.
        units += cp >= 0x10000 && cp <= 0x10FFFF ? 2 : 1;
    }
    return units;
}

std::wstring CutToUtf16Units(std::wstring_view text, std::size_t units) {
    std::size_t used = 0, end = 0;
    for (; end < text.size(); ++end) {
        const char32_t c = static_cast<char32_t>(text[end]);
        const std::size_t width = c >= 0x10000 && c <= 0x10FFFF ? 2 : 1;
        // A character that needs two units is kept whole or left out, never split: "a" followed by
        // U+1F600, cut to 2 units, gives just "a".
        if (used + width > units) break;
        used += width;
    }
    return std::wstring(text.substr(0, end));
}

std::wstring FileNameToWide(std::string_view bytes) {
    bool valid = true;
    return DecodeKeepingBytes(bytes, valid);
}

std::string WideToFileName(std::wstring_view wide) {
    std::string out;
    out.reserve(wide.size());
    for (const wchar_t c : wide) {
        const char32_t cp = static_cast<char32_t>(c);
        // Only bytes from 0x80 up can be invalid, so the escapes span DC80 to DCFF; DCE9 goes back
        // to the byte E9.
        if (cp >= kByteEscape + 0x80 && cp <= kByteEscape + 0xFF)
            out.push_back(static_cast<char>(cp - kByteEscape));
        else
            AppendUtf8(out, cp);
    }
    return out;
}

std::string WideToUtf8(std::wstring_view wide) {
    std::string out;
    out.reserve(wide.size());
    for (wchar_t c : wide) AppendUtf8(out, static_cast<char32_t>(c));
    return out;
}

std::u16string WideToUtf16(std::wstring_view wide) {
    std::u16string out;
    out.reserve(wide.size());
    for (wchar_t wc : wide) {
        char32_t c = static_cast<char32_t>(wc);
        if (c >= 0x10000 && c <= 0x10FFFF) {
            // The 20 bits left after the subtraction are shared between the two units: U+1F600
            // leaves F600, giving D83D and DE00.
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else if (c > 0x10FFFF) {
            out.push_back(static_cast<char16_t>(kReplacement));
        } else {
            // Lone surrogates pass through here unchanged, the counterpart of what Utf16ToWide
            // keeps.
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

std::wstring Utf16ToWide(std::u16string_view utf16) {
    std::wstring out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        char16_t c = utf16[i];
        // Both halves must be present and in order to form a pair; a high surrogate at the very
        // end counts as a lone one. D83D DE00 joins to U+1F600.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
            char32_t cp = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            out.push_back(static_cast<wchar_t>(cp));
            ++i;
        } else {
            // A lone surrogate is kept as it stands so that stored names round-trip unchanged.
            out.push_back(static_cast<wchar_t>(c));
        }
    }
    return out;
}

std::wstring AsciiLower(std::wstring_view s) {
    std::wstring out(s);
    for (wchar_t& c : out)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    return out;
}

// Bytes of multi-byte UTF-8 characters are all 0x80 or above, so they are never altered and raw
// file names can be folded without decoding.
std::string AsciiLower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool EqualsNoCase(std::wstring_view a, std::wstring_view b) {
    // Folding never changes the length, so strings of different sizes cannot match.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        wchar_t x = a[i], y = b[i];
        if (x >= L'A' && x <= L'Z') x = static_cast<wchar_t>(x - L'A' + L'a');
        if (y >= L'A' && y <= L'Z') y = static_cast<wchar_t>(y - L'A' + L'a');
        if (x != y) return false;
    }
    return true;
}

std::optional<long long> ParseInt(std::string_view s) {
    std::string storage;
    std::string_view t = Trimmed<char>(s, storage);
    if (t.empty()) return std::nullopt;
    // from_chars accepts a minus sign but no plus.
    if (t.front() == '+') t.remove_prefix(1);
    long long v = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // The number must fill the whole trimmed text and fit the type: "12x" stops early and is
    // refused, as is a value that overflows.
    if (ec != std::errc() || p != t.data() + t.size()) return std::nullopt;
    return v;
}

std::optional<double> ParseDouble(std::string_view s) {
    std::string storage;
    std::string_view t = Trimmed<char>(s, storage);
    if (t.empty()) return std::nullopt;
    if (t.front() == '+') t.remove_prefix(1);
    double v = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || p != t.data() + t.size()) return std::nullopt;
    return v;
}

// Reads the number at the front and ignores what follows, so "12.5mm" gives 12.5. Unlike
// ParseDouble it cannot report failure: text without a number gives 0.0.
double ParseLeadingDouble(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || (s.front() >= '\t' && s.front() <= '\r'))) s.remove_prefix(1);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        // The sign is taken off by hand because from_chars knows no plus, and is put back on the
        // result.
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // A second sign is no number.
    if (s.empty() || s.front() == '+' || s.front() == '-') return 0.0;
    double v = 0;
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // A number too large or too small for a double also gives 0.0, not infinity.
    if (ec == std::errc::result_out_of_range) return 0.0;
    if (p == s.data()) return 0.0;
    return negative ? -v : v;
}

// Trimming also narrows the text to ASCII, so the narrow overload can do the parsing.
std::optional<long long> ParseInt(std::wstring_view s) {
    std::string storage;
    std::string_view t = Trimmed<wchar_t>(s, storage);
    if (t.empty()) return std::nullopt;
    return ParseInt(std::string(t));
}

std::optional<double> ParseDouble(std::wstring_view s) {
    std::string storage;
    std::string_view t = Trimmed<wchar_t>(s, storage);
    if (t.empty()) return std::nullopt;
    return ParseDouble(std::string(t));
}

// Writes the shortest text that reads back as exactly the same double, with a point as the decimal
// sign.
std::string FormatDouble(double value) {
    char buf[64];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, ec == std::errc() ? p : buf);
}

// Kept apart from FormatDouble because the shortest text depends on the type: 0.1f gives "0.1"
// here, but widened to double it would give "0.10000000149011612".
std::string FormatFloat(float value) {
    char buf[64];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, ec == std::errc() ? p : buf);
}

}  // namespace sys::os
