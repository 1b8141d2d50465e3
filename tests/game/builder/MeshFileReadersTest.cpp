// The mesh-list and instance-file readers on byte spans: tables of files taken and refused, and
// the base folder a mesh list builds its paths from.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/builder/MeshFileReaders.h"

namespace {

using sys::math::Vec3;

// Each test turns a literal string into bytes, hands them to a reader and checks three results
// together: the return value, the record list and the message. The record list often starts with a
// stale entry, so a reader that merely appends, or leaves the list alone on refusal, fails the
// size check. Accepted files are compared on their last record, since a reader that lost its place
// earlier would show it there. Refused files are matched on the start of the message, which
// carries the file name and the line. The last test needs no bytes, as it checks only how a base
// folder is worked out from two path strings.
std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Builds one valid ten-field record: a name, three file fields and six numbers. It has no line
// break at its end, so callers add their own and can test a file that stops right after the last
// digit.
std::string Record(const std::string& name, const std::string& numbers = "1 2 3 10 20 30") {
    return name + " m.x d.tga UNDEFINED " + numbers;
}

TEST(MeshListReader, FilesTakenWhole) {
    // Blanks and line breaks separate fields alike, so a record may span lines. The name limit
    // counts wide units: 48 letters plus a character needing a surrogate pair would end at unit
    // 50, so the pair is dropped whole and 48 remain. The longest path allowed is 255: a base of
    // 241 plus the 14 of "Textures\d.tga" just fits. An "UNDEFINED" normal map gives the blank
    // texture's path without the base in front.
    struct Case {
        const char* what;
        std::string file;
        std::wstring base;
        std::size_t count;
        // Checked on the last record.
        std::wstring name, modelPath, diffusePath, normalPath, normalFile;
        Vec3 position, angles;
        // The line the record starts on, counted from one. The record spread over three CRLF lines
        // expects 1, not 3.
        std::int32_t line;
    } cases[] = {
        {"a final record without a line break",
         Record("A") + "\n" + Record("B") + "\n" + Record("C"),
         L"",
         3,
         L"C",
         L"Models\\m.x",
         L"Textures\\d.tga",
         L"Textures\\blank_normal.tga",
         L"blank_normal.tga",
         {1, 2, 3},
         {10, 20, 30},
         3},
        {"tabs, CRLF and runs of blanks",
         "A\tm.x  d.tga\r\nUNDEFINED\t\t1 2\r\n3 10 20 30\r\n",
         L"",
         1,
         L"A",
         L"Models\\m.x",
         L"Textures\\d.tga",
         L"Textures\\blank_normal.tga",
         L"blank_normal.tga",
         {1, 2, 3},
         {10, 20, 30},
         1},
        {"long tokens are read whole",
         Record("A", std::string(80, '0') + "12.5 -0.25" + std::string(80, '0') + " 1e2 350.25 0 -90"),
         L"",
         1,
         L"A",
         L"Models\\m.x",
         L"Textures\\d.tga",
         L"Textures\\blank_normal.tga",
         L"blank_normal.tga",
         {12.5f, -0.25f, 100},
         {350.25f, 0, -90},
         1},
        {"only the file names of the paths, under the base",
         "Palm C:\\Art\\Models\\palm.x ..\\Textures\\Palm.DDS Exports\\Textures\\palm_n.tga 0 0 0 0 0 0\n",
         L"Sets\\Beach\\",
         1,
         L"Palm",
         L"Sets\\Beach\\Models\\palm.x",
         L"Sets\\Beach\\Textures\\Palm.DDS",
         L"Sets\\Beach\\Textures\\palm_n.tga",
         L"palm_n.tga",
         {0, 0, 0},
         {0, 0, 0},
         1},
        {"\"UNDEFINED\" is exact",
         "A m.x d.tga undefined 0 0 0 0 0 0",
         L"B\\",
         1,
         L"A",
         L"B\\Models\\m.x",
         L"B\\Textures\\d.tga",
         L"B\\Textures\\undefined",
         L"undefined",
         {0, 0, 0},
         {0, 0, 0},
         1},
        {"names are cut at 49 units",
         Record(std::string(60, 'n')),
         L"",
         1,
         std::wstring(49, L'n'),
         L"Models\\m.x",
         L"Textures\\d.tga",
         L"Textures\\blank_normal.tga",
         L"blank_normal.tga",
         {1, 2, 3},
         {10, 20, 30},
         1},
        {"a pair at the cut goes whole",
         Record(std::string(48, 'n') + "\xF0\x9F\x8C\xB4"),
         L"",
         1,
         std::wstring(48, L'n'),
         L"Models\\m.x",
         L"Textures\\d.tga",
         L"Textures\\blank_normal.tga",
         L"blank_normal.tga",
         {1, 2, 3},
         {10, 20, 30},
         1},
        {"UTF-8",
         Record("Caf\xC3\xA9"),
         L"",
         1,
         L"Caf\u00E9",
         L"Models\\m.x",
         L"Textures\\d.tga",
         L"Textures\\blank_normal.tga",
         L"blank_normal.tga",
         {1, 2, 3},
         {10, 20, 30},
         1},
        {"not UTF-8: Latin-1",
         Record("X\xC3\xA9") + "\n" + Record("Caf\xE9"),
         L"",
         2,
         L"Caf\u00E9",
         L"Models\\m.x",
         L"Textures\\d.tga",
         L"Textures\\blank_normal.tga",
         L"blank_normal.tga",
         {1, 2, 3},
         {10, 20, 30},
         2},
        {"a path of exactly 255",
         "A m.x d.tga UNDEFINED 0 0 0 0 0 0",
         std::wstring(241, L'b'),
         1,
         L"A",
         std::wstring(241, L'b') + L"Models\\m.x",
         std::wstring(241, L'b') + L"Textures\\d.tga",
         L"Textures\\blank_normal.tga",
         L"blank_normal.tga",
         {0, 0, 0},
         {0, 0, 0},
         1},
    };
    for (const Case& c : cases) {
        const std::string& file = c.file;
        // One stale record and an old message go in, so the checks below also prove that a
        // successful read replaces the list and clears the message.
        std::vector<MeshListRecord> records{MeshListRecord{}};
        std::wstring message = L"old";
        // The message is narrowed unit by unit only to print it when the read fails.
        ASSERT_TRUE(ReadMeshList(Bytes(file), L"set.ml", c.base, records, message))
            << c.what << " " << std::string(message.begin(), message.end());
        EXPECT_TRUE(message.empty()) << c.what;
        // This must stop the test on a mismatch, because back() on an empty list is undefined.
        ASSERT_EQ(records.size(), c.count) << c.what;
        const MeshListRecord& r = records.back();
        EXPECT_EQ(r.name, c.name) << c.what;
        EXPECT_EQ(r.modelPath, c.modelPath) << c.what;
        EXPECT_EQ(r.diffusePath, c.diffusePath) << c.what;
        EXPECT_EQ(r.normalPath, c.normalPath) << c.what;
        EXPECT_EQ(r.normalFile, c.normalFile) << c.what;
        EXPECT_EQ(r.position, c.position) << c.what;
        EXPECT_EQ(r.angles, c.angles) << c.what;
        EXPECT_EQ(r.line, c.line) << c.what;
    }
    // A file with nothing but blanks is a valid list of no records: the read succeeds, the stale
    // record goes and no message is left.
    for (const char* empty : {"", " \n\t\r\n"}) {
        std::vector<MeshListRecord> records{MeshListRecord{}};
        std::wstring message;
        EXPECT_TRUE(ReadMeshList(Bytes(empty), L"set.ml", L"", records, message));
        EXPECT_TRUE(records.empty() && message.empty());
    }
}

// Both slash kinds end a folder name, even mixed within one file, and the letter case of the file
// name is kept.
TEST(MeshListReader, ModelAndTextureFileNames) {
    std::vector<MeshListRecord> records;
    std::wstring message;
    ASSERT_TRUE(
        ReadMeshList(Bytes("Hut a\\b\\hut.x c/Rock.TGA d\\n.tga 0 0 0 0 0 0"), L"set.ml", L"", records, message));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].modelFile, L"hut.x");
    EXPECT_EQ(records[0].diffuseFile, L"Rock.TGA");
    EXPECT_EQ(records[0].normalFile, L"n.tga");
}

TEST(MeshListReader, FilesRefusedWholeNamingTheLine) {
    // Valid records placed before the bad one show that a late error also discards what was
    // already read, and that the line count moves on.
    const std::string good = Record("A") + "\n";
    struct Case {
        const char* what;
        std::string file;
        std::wstring base;
        std::wstring line;  // the part of the message that names the line
    } cases[] = {
        {"a word for a number", good + "B m.x d.tga UNDEFINED 1 two 3 0 0 0\n", L"", L"set.ml, line 2:"},
        {"not a number", good + good + Record("C", "1 2 3 10 nan 30"), L"", L"set.ml, line 3:"},
        {"infinite", Record("A", "inf 2 3 10 20 30"), L"", L"set.ml, line 1:"},
        {"beyond a float", Record("A", "1 2 3 1e39 20 30"), L"", L"set.ml, line 1:"},
        {"a decimal comma", Record("A", "1,5 2 3 10 20 30"), L"", L"set.ml, line 1:"},
        {"hexadecimal", Record("A", "0x10 2 3 10 20 30"), L"", L"set.ml, line 1:"},
        {"a last record cut short", good + good + "\n\nC m.x d.tga UNDEFINED 1 2 3 10 20", L"",
         L"set.ml, line 5: the last record ends after 9 of its 10 fields"},
        {"a model path past 255", good, std::wstring(246, L'b'), L"set.ml, line 1: the path built from field 2"},
        {"a texture path past 255", "A m.x " + std::string(250, 't') + ".tga UNDEFINED 0 0 0 0 0 0", L"",
         L"set.ml, line 1: the path built from field 3"},
    };
    for (const Case& c : cases) {
        std::vector<MeshListRecord> records{MeshListRecord{}};
        std::wstring message;
        EXPECT_FALSE(ReadMeshList(Bytes(c.file), L"set.ml", c.base, records, message)) << c.what;
        // The list must come back empty, without the stale record and without the good ones read
        // before the error.
        EXPECT_TRUE(records.empty()) << c.what;
        // Calling rfind with position 0 tries a match only at the very start, so this is a prefix
        // test and the rest of the wording stays free.
        EXPECT_EQ(message.rfind(c.line, 0), 0u) << c.what << ": " << std::string(message.begin(), message.end());
    }
}

TEST(MeshFileReaders, FilesOverSixteenMebibytesAreRefusedUnread) {
    // The content is all blanks, which a reader would otherwise accept as an empty file, so only
    // the size can cause the refusal.
    std::vector<std::uint8_t> big(kMaxMeshFileBytes + 1, ' ');
    std::vector<MeshListRecord> lists;
    std::vector<InstanceRecord> instances;
    std::wstring message;
    EXPECT_FALSE(ReadMeshList(big, L"big.ml", L"", lists, message));
    EXPECT_NE(message.find(L"big.ml"), std::wstring::npos);
    EXPECT_FALSE(ReadInstanceFile(big, L"big.mi", instances, message));
    EXPECT_NE(message.find(L"big.mi"), std::wstring::npos);
    // One byte less is exactly the limit, which is still accepted.
    big.pop_back();
    EXPECT_TRUE(ReadInstanceFile(big, L"big.mi", instances, message));
    EXPECT_TRUE(instances.empty());
}

TEST(InstanceFileReader, FilesTakenAndRefused) {
    struct Case {
        const char* what;
        std::string file;
        // The count also stands for the expected return value: above zero means the read succeeds.
        // A file that is valid but empty therefore can't be a case in this table.
        std::size_t count;  // records; with none expected the message must start with `line`
        std::wstring line;
        InstanceRecord last;
    } cases[] = {
        {"no final line break",
         "0 0 0 360 360 0 1 1 1\n1 2 3 4 5 6 7 8 9",
         2,
         L"",
         {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, 2}},
        {"records across lines, long tokens",
         "\r\n-10.5 0\n20 00000000000350.5 270 15\t2 2.5 +3\r\n",
         1,
         L"",
         {{-10.5f, 0, 20}, {350.5f, 270, 15}, {2, 2.5f, 3}, 2}},
        {"a record cut short",
         "0 0 0 360 360 0 1 1 1\n0 0 0 360 360 0 1 1\n",
         0,
         L"tree.mi, line 2: the last record ends after 8 of its 9 fields",
         {}},
        {"a word", "0 0 0 360 360 0 1 1 x\n", 0, L"tree.mi, line 1: field 9", {}},
        {"not finite", "0 0 0 360 360 0 1 1 1\n\n0 -inf 0 360 360 0 1 1 1\n", 0, L"tree.mi, line 3: field 2", {}},
    };
    for (const Case& c : cases) {
        std::vector<InstanceRecord> records{InstanceRecord{}};
        std::wstring message;
        const bool read = ReadInstanceFile(Bytes(c.file), L"tree.mi", records, message);
        // Both checks stop the test, since the code after them relies on a success having records.
        // On a refusal the expected size is 0, so the stale record must be gone.
        ASSERT_EQ(read, c.count > 0) << c.what;
        ASSERT_EQ(records.size(), c.count) << c.what;
        if (!read) {
            EXPECT_EQ(message.rfind(c.line, 0), 0u) << c.what << ": " << std::string(message.begin(), message.end());
            // A refused file has no last record to compare, so the rest of the loop body is
            // skipped.
            continue;
        }
        EXPECT_TRUE(message.empty()) << c.what;
        EXPECT_EQ(records.back().position, c.last.position) << c.what;
        EXPECT_EQ(records.back().angles, c.last.angles) << c.what;
        EXPECT_EQ(records.back().scale, c.last.scale) << c.what;
        EXPECT_EQ(records.back().line, c.last.line) << c.what;
    }
}

TEST(MeshListReader, BaseFolderBelowTheStartFolderOrElsewhere) {
    struct Case {
        // A list below the start folder gets a relative base with backslashes, whether or not the
        // start folder ends in a slash. A list directly in it, or a bare file name, gets an empty
        // base. "/parks" only shares its first letters with "/park", so it counts as elsewhere and
        // keeps its own folder as written.
        const wchar_t *path, *start, *base;
    } cases[] = {
        {L"/park/Mesh Lists/set.ml", L"/park", L"Mesh Lists\\"},
        {L"/park/Mesh Lists/Beach/set.ml", L"/park/", L"Mesh Lists\\Beach\\"},
        {L"/park/set.ml", L"/park", L""},
        {L"/parks/set.ml", L"/park", L"/parks/"},
        {L"/elsewhere/lists/set.ml", L"/park", L"/elsewhere/lists/"},
        {L"set.ml", L"/park", L""},
    };
    for (const Case& c : cases) EXPECT_EQ(MeshListBaseFolder(c.path, c.start), c.base) << c.path;
}

}  // namespace
