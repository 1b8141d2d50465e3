/*
 * Writes values through BinaryWriter into a byte buffer and reads them back through BinaryReader,
 * checking the exact bytes as well as the values. The stored form is little-endian, with text as
 * UTF-16 code units or single bytes, either plain or in fixed fields padded with NULs. The reader
 * carries a failure state: a read that does not fit sets it, leaves the output as it was, and
 * makes later reads fail too. Callers may therefore chain reads and check once at the end, and
 * counts taken from the input are held against the remaining bytes before memory is set aside.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "sys/os/BinaryReader.h"
#include "sys/os/BinaryWriter.h"

using sys::os::BinaryReader;
using sys::os::BinaryWriter;

TEST(BinaryIO, FieldsRoundTripLittleEndianWithStoredSizes) {
    BinaryWriter w;
    w.WriteU8(0xAB);
    w.WriteU16(0x1234);
    w.WriteI32(-2);
    w.WriteF32(1.5f);
    w.WriteF64(-0.25);
    // The size counts code units, not bytes: 8 units take 16 bytes, seven for the letters and one
    // for the terminator.
    w.WriteUtf16Field(L"Coaster", 8);
    w.WriteCharField("abc", 4);
    w.WriteU64(0x0102030405060708ull);
    const auto& b = w.Bytes();
    // Stops the test on a wrong size, since the fixed offsets below would then point at other
    // fields or past the end.
    ASSERT_EQ(b.size(), 1u + 2 + 4 + 4 + 8 + 16 + 4 + 8);
    // Little-endian on disk, whatever the host.
    EXPECT_EQ(b[1], 0x34);
    EXPECT_EQ(b[2], 0x12);
    // The -2 occupies bytes 3 to 6 as FE FF FF FF, lowest byte first.
    EXPECT_EQ(b[3], 0xFE);
    EXPECT_EQ(b[6], 0xFF);
    // UTF-16LE code units, NUL padded.
    EXPECT_EQ(b[19], 'C');
    EXPECT_EQ(b[20], 0);
    EXPECT_EQ(b[33], 0);
    EXPECT_EQ(b[34], 0);

    BinaryReader r(b.data(), b.size());
    std::uint8_t u8;
    std::uint16_t u16;
    std::int32_t i32;
    float f;
    double d;
    std::wstring name;
    std::string chars;
    std::uint64_t u64;
    // Nothing in the data marks the types, so the reads must follow the order and the sizes of the
    // writes. The chain stops at the first failure.
    EXPECT_TRUE(r.ReadU8(u8) && r.ReadU16(u16) && r.ReadI32(i32) && r.ReadF32(f) && r.ReadF64(d) &&
                r.ReadUtf16Field(8, name) && r.ReadCharField(4, chars) && r.ReadU64(u64));
    EXPECT_EQ(u8, 0xAB);
    EXPECT_EQ(u16, 0x1234);
    EXPECT_EQ(i32, -2);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(d, -0.25);
    EXPECT_EQ(name, L"Coaster");
    EXPECT_EQ(chars, "abc");
    EXPECT_EQ(u64, 0x0102030405060708ull);
    EXPECT_TRUE(r.AtEnd());
    EXPECT_TRUE(r.Ok());
}

TEST(BinaryIO, Utf16KeepsCharactersOutsideTheBasicPlane) {
    BinaryWriter w;
    const std::wstring text = L"Gr\u00fcn \U0001F3A2";
    w.WriteUtf16(text);
    EXPECT_EQ(w.Size(), (5 + 2) * 2u);  // the coaster needs a surrogate pair
    BinaryReader r(w.Bytes());
    std::wstring back;
    // The length is in code units: five for the letters and the space, two for the pair.
    ASSERT_TRUE(r.ReadUtf16(7, back));
    EXPECT_EQ(back, text);
}

TEST(BinaryIO, FixedFieldsAreCutToFitAndKeepTheirTerminator) {
    BinaryWriter w;
    // Four units hold three characters and the terminator, so the text is cut to "abc".
    w.WriteUtf16Field(L"abcdef", 4);
    w.WriteUtf16Field(L"ab\U0001F3A2", 4);  // the pair would be split: dropped whole
    w.WriteCharField("abcdef", 3);
    BinaryReader r(w.Bytes());
    std::wstring a, b;
    std::string c;
    ASSERT_TRUE(r.ReadUtf16Field(4, a) && r.ReadUtf16Field(4, b) && r.ReadCharField(3, c));
    EXPECT_EQ(a, L"abc");
    EXPECT_EQ(b, L"ab");
    EXPECT_EQ(c, "ab");
}

TEST(BinaryIO, ReadsPastTheEndFailAndLeaveOutputsUntouched) {
    const std::uint8_t bytes[] = {1, 2, 3};
    struct Case {
        const char* what;
        // Returns true when the read succeeded or changed its output, so each case is expected to
        // give false.
        bool (*read)(BinaryReader&);
    };
    const Case cases[] = {
        {"u32",
         [](BinaryReader& r) {
             // Preset to 7 so that a partly done read would show.
             std::uint32_t v = 7;
             bool ok = r.ReadU32(v);
             return ok || v != 7;
         }},
        {"f64",
         [](BinaryReader& r) {
             double v = 7;
             bool ok = r.ReadF64(v);
             return ok || v != 7;
         }},
        {"utf16",
         [](BinaryReader& r) {
             std::wstring s = L"x";
             bool ok = r.ReadUtf16(2, s);
             return ok || s != L"x";
         }},
        {"bytes",
         [](BinaryReader& r) {
             // Only the return value matters here; the buffer's contents are not looked at.
             std::uint8_t b[4];
             return r.ReadBytes(b, 4);
         }},
        {"span", [](BinaryReader& r) { return !r.ReadSpan(4).empty(); }},
        {"skip", [](BinaryReader& r) { return r.Skip(4); }},
        {"seek", [](BinaryReader& r) { return r.Seek(4); }},
        {"huge utf16",
         [](BinaryReader& r) {
             std::wstring s;
             // The length in bytes would be SIZE_MAX - 1, so adding it to a position could wrap
             // round. It must be refused before a string of that size is allocated.
             return r.ReadUtf16(SIZE_MAX / 2, s);
         }},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh reader, because the failure state would otherwise carry over from
        // the case before.
        BinaryReader r(bytes, sizeof bytes);
        EXPECT_FALSE(c.read(r)) << c.what;
        EXPECT_FALSE(r.Ok()) << c.what;
        // Once failed, the reader stays failed, even for reads that would fit.
        std::uint8_t v;
        EXPECT_FALSE(r.ReadU8(v)) << c.what;
    }
}

TEST(BinaryIO, AFailedReaderFailsEveryLaterReadAndKeepsItsOutputs) {
    // Eight bytes: every read below would fit, were the reader not failed already.
    const std::uint8_t bytes[] = {'a', 0, 'b', 0, 'c', 0, 'd', 0};
    struct Case {
        const char* what;
        bool (*read)(BinaryReader&);  // true when the read failed and left its output alone
    };
    const Case cases[] = {
        {"u8",
         [](BinaryReader& r) {
             std::uint8_t v = 7;
             return !r.ReadU8(v) && v == 7;
         }},
        {"u16",
         [](BinaryReader& r) {
             std::uint16_t v = 7;
             return !r.ReadU16(v) && v == 7;
         }},
        {"f32",
         [](BinaryReader& r) {
             float v = 7;
             return !r.ReadF32(v) && v == 7;
         }},
        {"utf16",
         [](BinaryReader& r) {
             std::wstring s = L"x";
             return !r.ReadUtf16(2, s) && s == L"x";
         }},
        {"empty utf16",
         [](BinaryReader& r) {
             // Nothing would have to be read for a length of zero, yet a failed reader must refuse
             // this too and not empty the string.
             std::wstring s = L"x";
             return !r.ReadUtf16(0, s) && s == L"x";
         }},
        {"utf16 field",
         [](BinaryReader& r) {
             std::wstring s = L"x";
             return !r.ReadUtf16Field(4, s) && s == L"x";
         }},
        {"char field",
         [](BinaryReader& r) {
             std::string s = "x";
             return !r.ReadCharField(4, s) && s == "x";
         }},
        {"bytes",
         [](BinaryReader& r) {
             std::uint8_t b[2] = {7, 7};
             return !r.ReadBytes(b, 2) && b[0] == 7;
         }},
        {"span", [](BinaryReader& r) { return r.ReadSpan(2).empty(); }},
        {"count", [](BinaryReader& r) { return !r.CheckCount(1, 1); }},
    };
    // Three ways into the failed state: an explicit call, nine raw bytes asked of eight, and five
    // code units, which are ten bytes, asked of eight.
    const struct {
        const char* how;
        void (*fail)(BinaryReader&);
    } failures[] = {
        {"marked bad", [](BinaryReader& r) { r.Fail(); }},
        {"read past the end",
         [](BinaryReader& r) {
             std::uint8_t b[9];
             r.ReadBytes(b, 9);
         }},
        {"utf16 past the end",
         [](BinaryReader& r) {
             std::wstring s;
             r.ReadUtf16(5, s);
         }},
    };
    // Pairs each way of failing with each kind of read, so the result cannot depend on which call
    // failed first.
    for (const auto& f : failures)
        for (const Case& c : cases) {
            BinaryReader r(bytes, sizeof bytes);
            f.fail(r);
            // Without this check a reader that had not failed would make the next line test
            // something else.
            ASSERT_FALSE(r.Ok()) << f.how;
            EXPECT_TRUE(c.read(r)) << c.what << " after " << f.how;
            EXPECT_FALSE(r.Ok()) << c.what << " after " << f.how;
        }
}

TEST(BinaryIO, CountsFromTheInputAreCheckedBeforeAllocating) {
    // A count of four billion elements in a 12-byte input: refused without allocating.
    BinaryWriter w;
    w.WriteU32(0xFFFFFFFFu);
    w.WriteU32(1);
    w.WriteU32(2);
    BinaryReader r(w.Bytes());
    std::uint32_t count = 0;
    ASSERT_TRUE(r.ReadU32(count));
    std::vector<std::uint32_t> items;
    // Reads one element and reports whether it worked, so the array read can tell a failure part
    // of the way through.
    auto readU32 = [](BinaryReader& in, std::uint32_t& v) { return in.ReadU32(v); };
    // The 4 is the size of an element in bytes. Eight bytes are left after the count, room for two
    // elements and not for 4294967295.
    EXPECT_FALSE(r.ReadArray(count, 4, items, readU32));
    EXPECT_TRUE(items.empty());

    BinaryReader ok(w.Bytes());
    // Steps over the count, leaving exactly the eight bytes that two elements need.
    ok.Skip(4);
    EXPECT_TRUE(ok.ReadArray(2, 4, items, readU32));
    EXPECT_EQ(items, (std::vector<std::uint32_t>{1, 2}));

    BinaryReader overflow(w.Bytes());
    // The count times 16 does not fit into 64 bits, and the check must still refuse it.
    EXPECT_FALSE(overflow.CheckCount(UINT64_MAX, 16));
}

TEST(BinaryIO, PatchFillsInSizesWrittenLater) {
    BinaryWriter w;
    // Holds the place of a size that is not known yet.
    w.WriteU32(0);
    w.WriteZeros(6);
    // Overwrites the four bytes at offset 0 and adds none, so the size stays 4 + 6 = 10.
    w.PatchU32(0, static_cast<std::uint32_t>(w.Size()));
    BinaryReader r(w.Bytes());
    std::uint32_t size;
    ASSERT_TRUE(r.ReadU32(size));
    EXPECT_EQ(size, 10u);
}
