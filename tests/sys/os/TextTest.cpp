/*
 * Checks text conversion, number parsing, formatting, case folding and cutting on small literal
 * inputs. The recurring concerns are malformed bytes, independence from the active C locale, and
 * characters outside the 16-bit range, which take one wchar_t here but two UTF-16 units.
 */
#include <gtest/gtest.h>

#include <clocale>

#include "sys/os/Text.h"

using namespace sys::os;

TEST(Text, Utf8AndUtf16RoundTripAndBadBytesBecomeReplacement) {
    const std::wstring wide = L"Caf\u00e9 \u65e5\u672c \U0001F3A2";
    EXPECT_EQ(Utf8ToWide(WideToUtf8(wide)), wide);
    EXPECT_EQ(Utf16ToWide(WideToUtf16(wide)), wide);
    // A character above U+FFFF becomes a surrogate pair, hence two units.
    EXPECT_EQ(WideToUtf16(L"\U0001F3A2").size(), 2u);
    // A truncated sequence, an overlong form and a stray continuation byte.
    EXPECT_EQ(Utf8ToWide("a\xE6\x97"), L"a\uFFFD\uFFFD");
    // Each byte of the overlong form gets its own replacement character, so two bytes give two.
    EXPECT_EQ(Utf8ToWide("\xC0\xAF"), L"\uFFFD\uFFFD");
    EXPECT_EQ(Utf8ToWide("\x80z"), L"\uFFFDz");
}

TEST(Text, NumbersAreParsedAndPrintedInTheCLocale) {
    // Even with a decimal-comma locale active, parsing and printing use the dot.
    const char* old = std::setlocale(LC_ALL, nullptr);
    // Copied at once, because a later setlocale call may overwrite the string it returned.
    std::string saved = old ? old : "C";
    // If the system lacks this locale the call fails and changes nothing, and the checks run under
    // the current one.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    EXPECT_EQ(ParseDouble(" 0.5 ").value(), 0.5);
    EXPECT_EQ(ParseDouble(L"-1e3").value(), -1000.0);
    EXPECT_EQ(FormatDouble(0.1), "0.1");
    EXPECT_EQ(FormatFloat(0.3f), "0.3");
    EXPECT_EQ(Format("%.2f", 1.5), "1.50");
    std::setlocale(LC_ALL, saved.c_str());

    struct Case {
        const char* text;
        std::optional<long long> value;
    };
    const Case ints[] = {{"42", 42},
                         {"+7", 7},
                         {"-3", -3},
                         {" 12\n", 12},
                         {"", std::nullopt},
                         {"12x", std::nullopt},
                         {"0x10", std::nullopt},
                         {"99999999999999999999", std::nullopt}};
    // Surrounding blanks and a leading plus are accepted, but trailing letters, a hex prefix and
    // an empty text are not. The 20-digit value exceeds long long and gives no result instead of a
    // clamped one.
    for (const Case& c : ints) EXPECT_EQ(ParseInt(std::string_view(c.text)), c.value) << c.text;
    EXPECT_FALSE(ParseDouble("1,5").has_value());
    EXPECT_FALSE(ParseInt(L"\u0661").has_value());  // digits of other scripts are not numbers here
}

TEST(Text, WideFormatTakesWideStringsForPercentS) {
    EXPECT_EQ(FormatW(L"Error In File %s At Line # %d", std::wstring(L"Source\\Project\\Project"), 256),
              L"Error In File Source\\Project\\Project At Line # 256");
    EXPECT_EQ(FormatW(L"Mesh # %d", 3), L"Mesh # 3");
    EXPECT_EQ(FormatW(L"%s #%d", std::wstring(L"Light"), 12), L"Light #12");
    // Arbitrary lengths: no fixed buffer behind the formatting.
    std::wstring longName(5000, L'x');
    // 5000 characters plus the two brackets.
    EXPECT_EQ(FormatW(L"[%s]", longName).size(), 5002u);
}

TEST(Text, CaseFoldingIsAsciiOnly) {
    EXPECT_TRUE(EqualsNoCase(L"Textures\\ROCK.tga", L"textures\\rock.TGA"));
    EXPECT_FALSE(EqualsNoCase(L"rock", L"rocks"));
    // The accented capital stays as it is while the ASCII letters around it are lowered.
    EXPECT_EQ(AsciiLower(L"Caf\u00c9.DDS"), L"caf\u00c9.dds");
}

TEST(Text, Utf8OrElseLatin1) {
    struct Case {
        const char* bytes;
        std::wstring wide;
    } cases[] = {
        {"Caf\xC3\xA9 \xF0\x9F\x8E\xA2", L"Caf\u00e9 \U0001F3A2"},
        {"\xEF\xBF\xBD", L"\uFFFD"},  // the replacement character written out is UTF-8
        {"Caf\xE9", L"Caf\u00e9"},
        {"\xC3\xA9 \xE9", L"\u00c3\u00a9 \u00e9"},  // one bad byte makes the whole text Latin-1
        {"\xC0\xAF", L"\u00c0\u00af"},
        {"", L""},
    };
    // The fallback covers the whole text: in the fourth case the valid pair C3 A9 also turns into
    // two Latin-1 characters, because the lone E9 later on is not UTF-8.
    for (const Case& c : cases) EXPECT_EQ(Utf8OrLatin1ToWide(c.bytes), c.wide) << c.bytes;
}

TEST(Text, CutsCountUtf16UnitsAndKeepPairsWhole) {
    const std::wstring pair = L"\U0001F3A2";
    EXPECT_EQ(Utf16Length(L"ab" + pair), 4u);
    struct Case {
        std::wstring text;
        std::size_t units;
        std::wstring cut;
    } cases[] = {
        {L"abcdef", 4, L"abcd"},   {L"abc", 49, L"abc"},        {L"ab" + pair, 3, L"ab"},
        {L"ab" + pair, 4, L"ab" + pair}, {pair + L"x", 1, L""}, {L"", 0, L""},
    };
    // A limit that falls inside a pair drops the whole pair. "ab" plus the pair is 4 units, so a
    // limit of 3 gives "ab" and 4 keeps everything; a limit beyond the end returns the text
    // unchanged.
    for (const Case& c : cases) EXPECT_EQ(CutToUtf16Units(c.text, c.units), c.cut) << c.units;
}
