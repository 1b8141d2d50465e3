// The coaster data chunk and pre-built track records: byte images checked against hand-written
// hex, round trips, and refusal of cut or inconsistent input.
#include "game/files/CoasterChunk.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "sys/os/BinaryReader.h"
#include "sys/os/BinaryWriter.h"

using namespace CoasterChunk;
using Zelta::Vec3;

namespace {

// Turns spaced hex text into bytes. Characters that are not hex digits are skipped, so spaces can
// group the digits freely. Two digits make a byte with the first as the high half: "1E" gives 1 *
// 16 + 14 = 30. A lone last digit is dropped without any error, so a mistyped literal shows up as
// a length mismatch in the test that uses it.
std::vector<std::uint8_t> Hex(const std::string& text) {
    std::vector<std::uint8_t> out;
    // Holds the first digit of a pair; -1 means the next digit starts a new byte.
    int high = -1;
    for (char ch : text) {
        // The cast to unsigned char is needed because the ctype functions are undefined for
        // negative char values other than EOF.
        if (!std::isxdigit(static_cast<unsigned char>(ch))) continue;
        const int v = std::isdigit(static_cast<unsigned char>(ch)) ? ch - '0' : std::tolower(ch) - 'a' + 10;
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<std::uint8_t>(high * 16 + v));
            high = -1;
        }
    }
    return out;
}

std::vector<std::uint8_t> Zeros(std::size_t n) { return std::vector<std::uint8_t>(n, 0); }

// Takes a by value so the result can grow in that copy; the caller's b is left alone.
std::vector<std::uint8_t> Cat(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The values are mostly exact binary fractions or small whole numbers, so their float images in
// kNodeHex can be compared byte for byte. Changing one here means changing its word there too.
Node SampleNode() {
    Node n;
    n.position = Vec3(1, 2, 3);
    n.angles = Vec3(0.5f, 0, -0.25f);
    n.stepCount = 20;
    n.handle1 = 4;
    n.handle2 = 8;
    n.shape1 = 0.5f;
    n.shape2 = 1;
    return n;
}

// Differing numbers in the fields make two swapped fields show up in the byte comparison.
Block SampleBlock() {
    Block b;
    b.enabled = 1;
    b.direction = 2;
    b.strength = 30;
    b.speedLimit = 90;
    b.firstEntry = 3;
    b.lastEntry = 7;
    return b;
}

// Both -1 and real indices appear among the neighbour fields, so the image covers the sign bytes
// (FFFFFFFF) as well as small positive values.
Cylinder SampleCylinder() {
    Cylinder c;
    c.radius = 0.5f;
    c.length = 4;
    c.sideCount = 8;
    c.centre = Vec3(1, 2, 3);
    c.direction = Vec3(0, 1, 0);
    c.reachesGround = 1;
    c.startJoint = 1;
    c.endJoint = 2;
    c.startNeighbour = -1;
    c.endNeighbour = 3;
    c.startNeighbourLinked = -1;
    c.endNeighbourLinked = 0;
    c.computedStart = Vec3(1, 0, 0);
    c.computedEnd = Vec3(0, 0, 1);
    c.squareSection = 1;
    return c;
}

// One group holding one cylinder is the smallest support that still has a cylinder record.
// Configuration 2 is the last one SampleLimits() allows, and followerSegment 1 needs at least two
// pieces wherever this support is decoded; tests with fewer pieces reset it to 0.
Support SampleSupport() {
    Support s;
    s.configuration = 2;
    s.base = Vec3(1, 2, 3);
    s.angles = Vec3(0, 0.5f, 0);
    s.up = Vec3(0, 1, 0);
    s.followerSegment = 1;
    s.followerDistance = 4;
    s.groups = {{SampleCylinder()}};
    return s;
}

// Twelve little-endian words, 48 bytes. The first word is zero and matches no field set in
// SampleNode(); the position starts at byte 4, the angles at 16 and the step count at 28 (14000000
// is 20). The damage table for track files relies on that 28.
const char* kNodeHex =
    "00000000 0000803F 00000040 00004040 0000003F 00000000 000080BE 14000000 00008040 00000041 0000003F 0000803F";
// 86 bytes: the two single 01 bytes are reachesGround and squareSection, stored without padding,
// so the words after the first one are not aligned to four bytes. The side count is the third
// word, at byte 8.
const char* kCylinderHex =
    "0000003F 00008040 08000000 0000803F 00000040 00004040 00000000 0000803F 00000000 01 01000000 02000000"
    " FFFFFFFF 03000000 FFFFFFFF 00000000 0000803F 00000000 00000000 00000000 00000000 0000803F 01";

// Runs one record writer on a fresh buffer and returns its bytes. T is deduced from both
// arguments, so the function and the value must agree on the record type.
template <typename T>
std::vector<std::uint8_t> Encode(void (*write)(sys::os::BinaryWriter&, const T&), const T& value) {
    sys::os::BinaryWriter w;
    write(w, value);
    return w.Take();
}

// Separate from Encode because the name writer takes a string view by value, which does not fit
// Encode's const T& signature.
std::vector<std::uint8_t> NameEntry(std::wstring_view name) {
    sys::os::BinaryWriter w;
    WriteNameEntry(w, name);
    return w.Take();
}

// Builds a piece with each variable-length list filled: one path object, one joined index and two
// attached entries. The byte offsets in the refusal test count on exactly these lengths. Only
// kStepsKind adds stored steps; other kinds leave the list as it was constructed.
Piece SamplePiece(std::int32_t kind) {
    Piece p;
    p.segment.start = SampleNode();
    p.segment.end = SampleNode();
    p.segment.end.position = Vec3(10, 2, 3);
    p.segment.kind = kind;
    p.segment.variant = 3;
    if (kind == kStepsKind) {
        // The step list is filled to exactly kStoredSteps, the length the decoded piece is later
        // checked for.
        p.segment.steps.resize(kStoredSteps);
        // Steps run along x at 0.1 per index, with distance following x: step 10 lies at x = 1.0
        // with distance 1.0. The axes are perpendicular unit vectors, and right equals up cross
        // forward.
        for (std::size_t i = 0; i < kStoredSteps; ++i) {
            p.segment.steps[i].position = Vec3(static_cast<float>(i) * 0.1f, 2, 3);
            p.segment.steps[i].forward = Vec3(1, 0, 0);
            p.segment.steps[i].right = Vec3(0, 0, -1);
            p.segment.steps[i].up = Vec3(0, 1, 0);
            p.segment.steps[i].distance = static_cast<float>(i) * 0.1f;
            // Called once the position, axes and distance of this step have their final values.
            p.segment.steps[i].ComputeMatrix();
        }
        // Stored only with the steps; the round-trip test checks that this 0 comes back.
        p.segment.visible = 0;
    }
    Zelta::zeTrainFileItem item;
    item.name = L"lamp";
    p.pathSettings.m_PathObjects = {item};
    p.station = 0;
    p.accelerator = SampleBlock();
    p.hidden = 1;
    p.attachmentKind = 5;
    // An index into the coaster list. It points at the second coaster of SampleChunk(); in chunks
    // cut down to one coaster it points past the list, which the decoder accepts.
    p.joined = {1};
    p.partMask = 3;
    p.keepHeight = 1;
    p.terrainBinding = 1;
    p.attachmentValues = Vec3(1, 1, 1);
    p.bolted = 1;
    // With an item count of 1, entry 0 is the one valid index and -1 stands for an empty place.
    p.attached = {0, -1};
    return p;
}

// Two coasters: a styled one with two supports (the second linked to the first) and a kind-2
// piece, and a path whose supports are not stored.
Chunk SampleChunk() {
    Chunk chunk;
    chunk.meshNames = {L"car", L"", L"lamp"};
    Coaster styled;
    // Indices into meshNames, with -1 for a car without a mesh. Index 2 is the last one that three
    // names allow.
    styled.cars = {0, -1, 2};
    styled.closed = 1;
    styled.settings.m_TrackStyle = 1;
    styled.settings.m_RailColour = {255, 0, 0, 255};
    styled.joinedFlag = 1;
    styled.pieces = {SamplePiece(0), SamplePiece(kStepsKind)};
    styled.tail.closed1 = styled.tail.closed2 = 1;
    // Valid because this coaster has two pieces. Code that trims the pieces to one must set this,
    // and the supports' own followerSegment, to 0 if the result is to decode.
    styled.tail.followerSegment = 1;
    styled.tail.followerDistance = 2.5f;
    Support second = SampleSupport();
    second.groups[0][0].startNeighbourLinked = -1;
    styled.tail.supports = {SampleSupport(), second};
    styled.tail.railColour = Vec3(1, 0, 0);
    styled.tail.stageTime = 60;
    // The copy is taken after the styled coaster is complete, so the path shares its cars, colours
    // and tail values except where changed below.
    Coaster path = styled;
    path.settings.m_TrackStyle = -1;
    path.pieces = {SamplePiece(0)};
    // The path has a single piece, so 0 is the only segment that can be followed.
    path.tail.followerSegment = 0;
    path.tail.supports.clear();
    chunk.coasters = {styled, path};
    return chunk;
}

// The bounds the decoder checks indices against, set as tightly as the samples permit: mesh 2 of
// 3, item 0 of 1, station 0 of 1 and configuration 2 of 3 are the last valid choices. The mesh
// count also tells the decoder how many name entries to read, since the chunk itself stores no
// such count.
Limits SampleLimits() {
    Limits l;
    l.meshCount = 3;
    l.itemCount = 1;
    l.stationCount = 1;
    l.styleCount = 7;
    l.configurationCount = 3;
    return l;
}

std::vector<std::uint8_t> ChunkBytes(const Chunk& chunk) {
    sys::os::BinaryWriter w;
    WriteChunk(w, chunk);
    return w.Take();
}

// Segment 1 is the one with stored steps, so a file needs at least two segments to contain one;
// the rest are plain. The support follows segment 1, which must exist among the base pieces plus
// the file's own segments when the file is decoded.
TrackFile SampleTrackFile(std::size_t segments) {
    TrackFile f;
    for (std::size_t i = 0; i < segments; ++i) f.segments.push_back(SamplePiece(i == 1 ? kStepsKind : 0).segment);
    f.tail.closed2 = 1;
    f.tail.supports = {SampleSupport()};
    f.tail.stageTime = 30;
    return f;
}

std::vector<std::uint8_t> TrackBytes(const TrackFile& f) {
    sys::os::BinaryWriter w;
    WriteTrackFile(w, f);
    return w.Take();
}

}  // namespace

// Tests writer and reader independently: the written bytes must match the literal image, and the
// image must survive being read and written again. A matching mistake in both directions would
// pass a round trip alone but fails against the literal.
TEST(CoasterChunkRecords, MatchHandWrittenImagesAndReadBack) {
    const std::vector<std::uint8_t> cylinder = Hex(kCylinderHex);
    // The lambda reads the record, then encodes what it got, so records of different types can
    // share one loop without needing comparison operators.
    struct Case {
        const char* what;
        std::vector<std::uint8_t> written;
        std::vector<std::uint8_t> expected;
        std::size_t size;
        std::function<std::vector<std::uint8_t>(sys::os::BinaryReader&)> readAndWriteBack;
    };
    const std::vector<Case> cases = {
        {"node", Encode(WriteNode, SampleNode()), Hex(kNodeHex), kNodeSize,
         [](sys::os::BinaryReader& r) {
             Node n;
             EXPECT_TRUE(ReadNode(r, n));
             return Encode(WriteNode, n);
         }},
        {"block", Encode(WriteBlock, SampleBlock()),
         Cat(Hex("01 000000 02000000 1E000000 5A000000 03000000 07000000"), Zeros(400)), kBlockSize,
         [](sys::os::BinaryReader& r) {
             Block b;
             EXPECT_TRUE(ReadBlock(r, b));
             return Encode(WriteBlock, b);
         }},
        {"cylinder", Encode(WriteCylinder, SampleCylinder()), cylinder, kCylinderSize,
         [](sys::os::BinaryReader& r) {
             Cylinder c;
             EXPECT_TRUE(ReadCylinder(r, c));
             return Encode(WriteCylinder, c);
         }},
        {"support", Encode(WriteSupport, SampleSupport()),
         Cat(Hex("02000000 0000803F 00000040 00004040 00000000 0000003F 00000000 00000000 0000803F 00000000"
                 " 01000000 00008040 01000000 01000000"),
             cylinder),
         kSupportHeadSize + 4 + kCylinderSize,
         [](sys::os::BinaryReader& r) {
             Support s;
             EXPECT_TRUE(ReadSupport(r, s));
             return Encode(WriteSupport, s);
         }},
        {"name entry", NameEntry(L"Car_A\u00c9z"),
         Cat(Hex("6300 6100 7200 5F00 6100 C900 7A00"), Zeros(512 - 14)), kNameEntrySize,
         [](sys::os::BinaryReader& r) {
             std::wstring name;
             EXPECT_TRUE(ReadNameEntry(r, name));
             // The ASCII capitals come back in lower case, while the accented capital (code C9)
             // keeps its value.
             EXPECT_EQ(name, L"car_a\u00c9z");
             return NameEntry(name);
         }},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.written.size(), c.size) << c.what;
        EXPECT_EQ(c.written, c.expected) << c.what;
        sys::os::BinaryReader r(c.expected);
        EXPECT_EQ(c.readAndWriteBack(r), c.expected) << c.what;
        // Catches a reader that takes fewer bytes than the record has, which would shift whatever
        // follows it in a real file.
        EXPECT_TRUE(r.AtEnd()) << c.what;
    }
}

TEST(CoasterChunkRecords, LongNameKeepsItsFirst255CharactersAndTheTerminator) {
    // 300 characters, more than an entry can hold. An entry has 512 bytes, or 256 two-byte units,
    // so 255 characters fit ahead of the terminator.
    const std::wstring name = std::wstring(299, L'N') + L"x";
    const std::vector<std::uint8_t> bytes = NameEntry(name);
    ASSERT_EQ(bytes.size(), kNameEntrySize);
    // Unit 254 is the last character kept, stored in lower case; unit 255, bytes 510 and 511, must
    // be zero.
    EXPECT_EQ(bytes[254 * 2], 'n');
    EXPECT_EQ(bytes[255 * 2], 0);
    EXPECT_EQ(bytes[255 * 2 + 1], 0);
    sys::os::BinaryReader r(bytes);
    std::wstring back;
    ASSERT_TRUE(ReadNameEntry(r, back));
    EXPECT_EQ(back, std::wstring(255, L'n'));
}

TEST(CoasterChunkLayout, SizesOfTheWrittenParts) {
    // No coasters: the name entries, a zero count and the reserved tail, nothing else.
    Chunk empty;
    empty.meshNames = {L"A", L"b"};
    EXPECT_EQ(ChunkBytes(empty), Cat(Cat(NameEntry(L"A"),
                                         NameEntry(L"b")),
                                     Cat(Zeros(4), Zeros(kReservedTailSize))));
    // No mesh descriptions: the chunk starts with the coaster count.
    Chunk one = SampleChunk();
    one.meshNames.clear();
    one.coasters.resize(1);
    const std::vector<std::uint8_t> bytes = ChunkBytes(one);
    // The coaster count comes first here, because with no names there are zero bytes ahead of it.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 4), Hex("01000000"));
    // Head: the three car indices, closed byte, then the settings with the car places zero.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 4, bytes.begin() + 17), Hex("00000000 FFFFFFFF 02000000 01"));
    // 17 is the 4-byte coaster count, three 4-byte car indices and the closed byte: 4 + 12 + 1.
    // The settings start there, and their bytes 12 to 23 are the car places; the real indices are
    // stored in the head instead.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 17 + 12, bytes.begin() + 17 + 24), Zeros(12));
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 17 + 96, bytes.begin() + 17 + 112), Zeros(16));

    // A kind-2 piece is its steps and visible value longer than the same piece of another kind.
    Piece plain = SamplePiece(0);
    Piece grown = SamplePiece(kStepsKind);
    // 12004 is 12000 bytes of steps plus the 4-byte visible value.
    EXPECT_EQ(Encode(WritePiece, grown).size(), Encode(WritePiece, plain).size() + 12004);
    // What the sample adds to the smallest piece: one path object of 544 bytes, one joined index
    // of 4 and two attached entries of 4 each.
    EXPECT_EQ(Encode(WritePiece, plain).size(), kMinPieceSize + 544 + 4 + 8);
}

TEST(CoasterChunkLayout, SupportsAreStoredOnlyForStylesThatKeepThem) {
    // With a style count of 7, style 6 is the highest valid index, and -1 is the path style used
    // in SampleChunk().
    for (std::int32_t style : {-1, 6, 0, 5}) {
        Chunk chunk = SampleChunk();
        chunk.coasters.resize(1);
        chunk.coasters[0].settings.m_TrackStyle = style;
        Chunk back;
        std::string error;
        // The chunk in memory holds two supports for each style tried, so a decoded count of 0
        // comes from the style rule and not from an empty list.
        const std::vector<std::uint8_t> bytes = ChunkBytes(chunk);
        sys::os::BinaryReader r(bytes);
        ASSERT_TRUE(DecodeChunk(r, SampleLimits(), back, error)) << style << error;
        EXPECT_EQ(back.coasters[0].tail.supports.size(), StylesSupportsAreStored(style) ? 2u : 0u) << style;
    }
}

TEST(CoasterChunkDecode, RoundTripsAndStopsAtTheReservedTail) {
    const std::vector<std::uint8_t> bytes = ChunkBytes(SampleChunk());
    sys::os::BinaryReader r(bytes);
    Chunk back;
    std::string error;
    ASSERT_TRUE(DecodeChunk(r, SampleLimits(), back, error)) << error;
    // The decoder leaves the reserved tail unread for the caller, so a successful read ends before
    // the end of the bytes.
    EXPECT_EQ(r.Remaining(), kReservedTailSize);
    ASSERT_EQ(back.coasters.size(), 2u);
    EXPECT_EQ(back.meshNames, (std::vector<std::wstring>{L"car", L"", L"lamp"}));
    EXPECT_EQ(back.coasters[0].pieces.size(), 2u);
    EXPECT_EQ(back.coasters[0].pieces[1].segment.steps.size(), kStoredSteps);
    EXPECT_EQ(back.coasters[0].pieces[1].segment.visible, 0);
    EXPECT_FLOAT_EQ(back.coasters[0].pieces[0].segment.end.position.x, 10.0f);
    EXPECT_EQ(back.coasters[0].settings.m_RailColour, (Zelta::zeCoasterSettings::Colour{255, 0, 0, 255}));
    // Path objects' mesh positions are never trusted.
    EXPECT_EQ(back.coasters[0].pieces[0].pathSettings.m_PathObjects.at(0).meshDescIndex, -1);
    EXPECT_EQ(back.coasters[0].pieces[0].pathSettings.m_PathObjects.at(0).name, L"lamp");
    // Comparing the rewritten bytes covers the fields that have no check of their own above.
    EXPECT_EQ(ChunkBytes(back), bytes);
}

TEST(CoasterChunkDecode, EveryCutFailsCleanly) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool chunk;
    };
    Chunk small = SampleChunk();
    small.coasters[0].pieces.resize(1);  // keeps the cut loop short; the kind-2 piece is below
    const std::vector<Case> cases = {
        {"chunk", ChunkBytes(small), true},
        {"empty chunk", ChunkBytes(Chunk{{L"a"}, {}}), true},
        {"track file", TrackBytes(SampleTrackFile(3)), false},
    };
    for (const Case& c : cases) {
        // The cut stops one short of the full size, so each length tried lacks at least the last
        // byte.
        for (std::size_t cut = 0; cut < c.bytes.size(); ++cut) {
            sys::os::BinaryReader r(c.bytes.data(), cut);
            std::string error;
            bool ok = false;
            if (c.chunk) {
                Chunk out;
                // A marker value: if it survives a refusal, the decoder has not replaced the
                // caller's chunk with half-read data.
                out.meshNames = {L"untouched"};
                ok = DecodeChunk(r, SampleLimits(), out, error);
                if (!ok) {
                    EXPECT_EQ(out.meshNames, std::vector<std::wstring>{L"untouched"}) << c.what << " " << cut;
                }
            } else {
                TrackFile out;
                Limits limits = SampleLimits();
                // One piece is taken to exist ahead of the file's segments, which widens the range
                // of segments that can be followed.
                limits.basePieces = 1;
                ok = DecodeTrackFile(r, limits, out, error);
            }
            // ASSERT rather than EXPECT, so one broken length ends the test instead of reporting
            // thousands of later cuts.
            ASSERT_FALSE(ok) << c.what << " cut at " << cut;
            ASSERT_FALSE(error.empty()) << c.what << " cut at " << cut;
        }
    }
}

// Overwrites one 32-bit value at a time in a chunk that decodes, then checks whether the decoder
// refuses it. Some bad links are tolerated and must still decode without an error text.
TEST(CoasterChunkDecode, RefusesCountsAndIndicesItCannotPlace) {
    // Offsets into a one-coaster chunk of three mesh names.
    Chunk base = SampleChunk();
    // One coaster with one plain piece keeps the offsets below simple sums. The follower segments
    // are reset to 0 to suit the single piece; otherwise the unchanged chunk would be refused as
    // well.
    base.coasters.resize(1);
    base.coasters[0].pieces.resize(1);
    base.coasters[0].tail.followerSegment = 0;
    for (Support& s : base.coasters[0].tail.supports) s.followerSegment = 0;
    // Also the offset of the coaster count, 3 * 512 = 1536, so the first coaster head starts at
    // 1540.
    const std::size_t names = 3 * kNameEntrySize;
    const std::size_t head = names + 4;
    const std::size_t piece = head + kCoasterHeadSize;
    // Offset of the path object count: 104 bytes of segment (two 48-byte nodes, kind and variant),
    // then 40 bytes of path settings.
    const std::size_t objects = piece + 104 + 40;
    // Skips the object count and the one 544-byte object; a second object in the sample would move
    // this offset and those after it.
    const std::size_t station = objects + 4 + 544;
    const std::size_t joined = station + 858;
    // The joined count with its one index (8), 29 bytes of fixed fields, then the two attached
    // entries (8). The tail has its follower segment at 8, its support count at 16 and its first
    // support at 20.
    const std::size_t tail = joined + 8 + 29 + 8;
    struct Case {
        const char* what;
        std::size_t offset;
        std::int32_t value;
        bool refused;
    };
    const std::vector<Case> cases = {
        {"negative coaster count", names, -1, true},
        {"huge coaster count", names, 0x7fffffff, true},
        {"car mesh past the list", head, 3, true},
        {"car mesh below -1", head + 4, -2, true},
        {"track style past the list", head + 13 + 24, 7, true},
        {"piece count beyond the input", head + 126, 1000, true},
        {"path object count beyond the input", objects, 100000, true},
        {"station past the list", station, 1, true},
        {"joined count beyond the input", joined, 0x40000000, true},
        {"joined coaster past the list (links nothing)", joined + 4, 99, false},
        {"attached item past the list (skipped)", joined + 8 + 29 + 4, 99, false},
        {"ride follower segment past the pieces", tail + 8, 1, true},
        {"support count beyond the input", tail + 16, 1000, true},
        {"support configuration past the list", tail + 20, 3, true},
        {"support follower segment past the pieces", tail + 20 + 40, 2, true},
        {"negative group count", tail + 20 + 48, -1, true},
    };
    // Decoded unchanged first, so that a refusal in the table comes from the altered value. The
    // list sizes asserted here are also the ones the offsets assume.
    const std::vector<std::uint8_t> good = ChunkBytes(base);
    {
        sys::os::BinaryReader r(good);
        Chunk out;
        std::string error;
        ASSERT_TRUE(DecodeChunk(r, SampleLimits(), out, error)) << error;
        ASSERT_EQ(out.coasters.size(), 1u);
        // The index survives decoding although this chunk has one coaster and no entry 1.
        ASSERT_EQ(out.coasters[0].pieces[0].joined, std::vector<std::int32_t>{1});
        ASSERT_EQ(out.coasters[0].pieces[0].attached, (std::vector<std::int32_t>{0, -1}));
        ASSERT_EQ(out.coasters[0].tail.supports.at(0).groups.size(), 1u);
    }
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = good;
        // Stores the value low byte first: 1000 becomes E8 03 00 00 and -1 becomes four FF bytes.
        // at() throws if an offset falls outside the chunk.
        for (int i = 0; i < 4; ++i) bytes.at(c.offset + i) = static_cast<std::uint8_t>(c.value >> (8 * i));
        sys::os::BinaryReader r(bytes);
        Chunk out;
        std::string error;
        EXPECT_EQ(DecodeChunk(r, SampleLimits(), out, error), !c.refused) << c.what;
        // The error text must agree with the result: filled on refusal, empty on success.
        EXPECT_EQ(error.empty(), !c.refused) << c.what;
    }
}

TEST(TrackFileDecode, ReadsTheEditorLayout) {
    // The file stores nodes, one more than its segments: 0, 1 and 4 segments give counts of 1, 2
    // and 5. The first word, E8030000, is 1000.
    for (std::size_t segments : {0u, 1u, 4u}) {
        const TrackFile file = SampleTrackFile(segments);
        const std::vector<std::uint8_t> bytes = TrackBytes(file);
        EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 8),
                  Cat(Hex("E8030000"), Hex(segments == 0 ? "01000000" : segments == 1 ? "02000000" : "05000000")));
        sys::os::BinaryReader r(bytes);
        TrackFile back;
        std::string error;
        Limits limits = SampleLimits();
        // The support follows segment 1, so with zero segments in the file two base pieces are
        // needed to make that index valid.
        limits.basePieces = 2;
        ASSERT_TRUE(DecodeTrackFile(r, limits, back, error)) << segments << error;
        EXPECT_TRUE(r.AtEnd());
        EXPECT_EQ(back.segments.size(), segments);
        EXPECT_EQ(back.tail.closed2, 1);
        EXPECT_FLOAT_EQ(back.tail.stageTime, 30.0f);
        EXPECT_EQ(TrackBytes(back), bytes);
    }
    // No node at all cannot describe a track.
    const std::vector<std::uint8_t> none = Hex("E8030000 00000000");
    sys::os::BinaryReader r(none);
    TrackFile back;
    std::string error;
    EXPECT_FALSE(DecodeTrackFile(r, SampleLimits(), back, error));
    EXPECT_FALSE(error.empty());
}

// Counts that do not match the records, and values the coaster cannot place, in a two-segment
// file (a plain segment, then one with steps) with one support: each refused with a reason.
TEST(TrackFileDecode, RefusesDamagedFiles) {
    const std::vector<std::uint8_t> good = TrackBytes(SampleTrackFile(2));
    // The 8-byte header and the plain first segment come before it. Its kind is at byte 96, after
    // the two nodes.
    const std::size_t stepsSegment = 8 + 104;
    // Past the second segment: its 104 fixed bytes, the stored steps and the 4-byte visible value.
    const std::size_t tail = stepsSegment + 104 + kStoredSteps * Zelta::Spline::kSplineStepRecordSize + 4;
    const std::size_t support = tail + 20;
    // A support's fixed part takes 52 bytes and ends with the group count at 48. The first group's
    // cylinder count follows at 52, and its first cylinder at 56.
    const std::size_t cylinder = support + 52 + 4;
    struct Case {
        const char* what;
        std::size_t offset;  // the size of the file: four bytes appended
        std::int32_t value;
        bool refused;
    };
    // One base piece and two file segments make three pieces, so follower segments 0 to 2 are
    // valid: 3 is refused and 2 accepted. The intact file has three nodes, which makes 4 and 2 the
    // counts that are off by one.
    const std::vector<Case> cases = {
        {"no node", 4, 0, true},
        {"negative node count", 4, -1, true},
        {"huge node count", 4, 0x7fffffff, true},
        {"one node more than the records", 4, 4, true},
        {"one node fewer than the records", 4, 2, true},
        {"bytes after the tail", good.size(), 0, true},
        {"node step count beyond any spline", 8 + 28, 20000, true},
        {"segment with steps marked plain", stepsSegment + 96, 0, true},
        {"negative support count", tail + 16, -1, true},
        {"support count beyond the input", tail + 16, 1000, true},
        {"ride follower segment past the pieces", tail + 8, 3, true},
        {"ride follower segment below the pieces", tail + 8, -1, true},
        {"support configuration past the list", support, 3, true},
        {"support follower segment past the pieces", support + 40, 3, true},
        {"negative group count", support + 48, -1, true},
        {"cylinder count beyond the input", support + 52, 100000, true},
        {"cylinder sides beyond any primitive", cylinder + 8, 5000, true},
        {"another version (not used)", 0, 999, false},
        {"the last piece followed", tail + 8, 2, false},
    };
    {
        sys::os::BinaryReader r(good);
        TrackFile out;
        std::string error;
        Limits limits = SampleLimits();
        limits.basePieces = 1;
        ASSERT_TRUE(DecodeTrackFile(r, limits, out, error)) << error;
        ASSERT_EQ(out.tail.supports.at(0).groups.at(0).at(0).sideCount, 8);
    }
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = good;
        // An offset equal to the size means extra data: four bytes are added first so the loop
        // below has somewhere to write.
        if (c.offset == bytes.size()) bytes.resize(bytes.size() + 4);
        for (int i = 0; i < 4; ++i) bytes.at(c.offset + i) = static_cast<std::uint8_t>(c.value >> (8 * i));
        sys::os::BinaryReader r(bytes);
        TrackFile out;
        std::string error;
        Limits limits = SampleLimits();
        limits.basePieces = 1;
        EXPECT_EQ(DecodeTrackFile(r, limits, out, error), !c.refused) << c.what;
        EXPECT_EQ(error.empty(), !c.refused) << c.what << ": " << error;
        if (c.refused) {
            // A refused file must hand no segments to the caller, even when the damage lies in the
            // tail, after the segments.
            EXPECT_TRUE(out.segments.empty()) << c.what;
        }
    }
}

namespace {

// What the writer stores, kept as small files beside the tests: any change of layout shows as a
// changed byte. With ZELTA_WRITE_GOLDEN set the files are written afresh instead.
struct Golden {
    const char* file;
    bool chunk;  // else a pre-built track file
    // Must match how the file was built, above all the mesh count, which sets how many names are
    // read.
    Limits limits;
    std::function<std::vector<std::uint8_t>()> bytes;
};

// Each entry builds its bytes on demand from the shared samples. Changing a sample therefore
// changes the expected bytes of the files that use it, which then have to be written afresh.
std::vector<Golden> GoldenCases() {
    Limits none = SampleLimits();
    none.meshCount = 0;
    return {
        {"no_coasters.bin", true, SampleLimits(), [] { return ChunkBytes(Chunk{{L"Car", L"", L"Lamp"}, {}}); }},
        {"no_mesh_descriptions.bin", true, none,
         [] {
             Chunk chunk = SampleChunk();
             chunk.meshNames.clear();
             chunk.coasters.erase(chunk.coasters.begin());
             // With no mesh names, -1 is the only car index the decoder accepts.
             chunk.coasters[0].cars = {-1, -1, -1};
             return ChunkBytes(chunk);
         }},
        {"path_holding_supports.bin", true, SampleLimits(),
         [] {
             // The path keeps supports in memory; its stored count is 0.
             Chunk chunk = SampleChunk();
             chunk.coasters.erase(chunk.coasters.begin());
             // Needs the path's style of -1, which keeps these supports from being stored.
             chunk.coasters[0].tail.supports = {SampleSupport()};
             chunk.coasters[0].tail.supports[0].followerSegment = 0;
             return ChunkBytes(chunk);
         }},
        {"styled_two_supports.bin", true, SampleLimits(),
         [] {
             Chunk chunk = SampleChunk();
             chunk.coasters.resize(1);
             chunk.coasters[0].pieces.resize(1);
             // Replaces the stepped piece with a plain one. The count stays at two, so the ride
             // and the supports can still follow segment 1.
             chunk.coasters[0].pieces.push_back(SamplePiece(0));
             chunk.coasters[0].tail.supports[1].groups.push_back({SampleCylinder(), SampleCylinder()});
             return ChunkBytes(chunk);
         }},
        {"kind2_piece.bin", true, SampleLimits(),
         [] {
             Chunk chunk = SampleChunk();
             chunk.coasters.resize(1);
             chunk.coasters[0].pieces = {SamplePiece(kStepsKind)};
             // Segment 0 is the only one left to follow after the list is cut to a single piece.
             chunk.coasters[0].tail.followerSegment = 0;
             chunk.coasters[0].tail.supports.clear();
             return ChunkBytes(chunk);
         }},
        {"empty_car2.bin", true, SampleLimits(),
         [] {
             Chunk chunk = SampleChunk();
             chunk.coasters.resize(1);
             chunk.coasters[0].cars = {0, -1, 1};
             chunk.coasters[0].pieces.resize(1);
             chunk.coasters[0].tail.followerSegment = 0;
             chunk.coasters[0].tail.supports.clear();
             return ChunkBytes(chunk);
         }},
        {"track_four_segments.qmx", false, SampleLimits(), [] { return TrackBytes(SampleTrackFile(4)); }},
    };
}

// A file that is absent or cannot be opened gives an empty vector, not an error, so callers check
// for emptiness before using the bytes.
std::vector<std::uint8_t> ReadGolden(const std::string& name) {
    std::ifstream in(std::string(ZELTA_COASTER_GOLDEN_DIR) + "/" + name, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(CoasterChunkGolden, TheWriterStoresTheKeptBytesAndTheReaderGivesThemBack) {
    // The variable's presence is what counts; even an empty value turns rewriting on.
    const bool rewrite = std::getenv("ZELTA_WRITE_GOLDEN") != nullptr;
    for (const Golden& g : GoldenCases()) {
        const std::vector<std::uint8_t> bytes = g.bytes();
        if (rewrite) {
            // The stream closes at the end of this block, which flushes the data before ReadGolden
            // opens the same file. In this mode the comparison with the kept bytes checks the file
            // against what was just written.
            std::ofstream out(std::string(ZELTA_COASTER_GOLDEN_DIR) + "/" + g.file, std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        const std::vector<std::uint8_t> kept = ReadGolden(g.file);
        ASSERT_FALSE(kept.empty()) << g.file;
        EXPECT_EQ(bytes, kept) << g.file;
        // Read and written again: the same bytes.
        sys::os::BinaryReader r(kept);
        std::string error;
        std::vector<std::uint8_t> again;
        if (g.chunk) {
            Chunk back;
            ASSERT_TRUE(DecodeChunk(r, g.limits, back, error)) << g.file << ": " << error;
            // A chunk ends with its reserved tail unread, while a track file must be consumed to
            // the last byte.
            EXPECT_EQ(r.Remaining(), kReservedTailSize) << g.file;
            again = ChunkBytes(back);
        } else {
            TrackFile back;
            ASSERT_TRUE(DecodeTrackFile(r, g.limits, back, error)) << g.file << ": " << error;
            EXPECT_TRUE(r.AtEnd()) << g.file;
            again = TrackBytes(back);
        }
        EXPECT_EQ(again, kept) << g.file;
    }
    // The files' own sizes say what the layout promises.
    EXPECT_EQ(ReadGolden("no_coasters.bin").size(), 3 * kNameEntrySize + 4 + kReservedTailSize);
    const std::vector<std::uint8_t> noNames = ReadGolden("no_mesh_descriptions.bin");
    // Guards the slice below, since begin() + 4 is undefined on a shorter vector.
    ASSERT_GE(noNames.size(), 4u);
    EXPECT_EQ(std::vector<std::uint8_t>(noNames.begin(), noNames.begin() + 4), Hex("01000000"));
}

TEST(CoasterChunkGolden, EveryCutOfAKeptFileFailsCleanly) {
    for (const Golden& g : GoldenCases()) {
        const std::vector<std::uint8_t> kept = ReadGolden(g.file);
        ASSERT_FALSE(kept.empty()) << g.file;
        // The chunk's own end is where its reserved tail starts; a cut inside the tail is a cut too.
        for (std::size_t cut = 0; cut < kept.size(); ++cut) {
            sys::os::BinaryReader r(kept.data(), cut);
            std::string error;
            bool ok = false;
            if (g.chunk) {
                Chunk out;
                ok = DecodeChunk(r, g.limits, out, error);
                if (!ok) {
                    // The output started out empty, so contents here would mean a failed decode
                    // had let partial data through.
                    EXPECT_TRUE(out.coasters.empty() && out.meshNames.empty()) << g.file << " " << cut;
                }
            } else {
                TrackFile out;
                ok = DecodeTrackFile(r, g.limits, out, error);
                if (!ok) {
                    EXPECT_TRUE(out.segments.empty()) << g.file << " " << cut;
                }
            }
            ASSERT_FALSE(ok) << g.file << " cut at " << cut;
            ASSERT_FALSE(error.empty()) << g.file << " cut at " << cut;
        }
    }
}
