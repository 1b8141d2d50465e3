// Tree-definition records and files: the stored images at their offsets, the pre-order of a
// file, damaged and oversized files, and the release.
#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/proceduralgardens/TreeDefinition.h"
#include "sys/os/BinaryReader.h"
#include "sys/os/BinaryWriter.h"
#include "sys/os/FileIO.h"
#include "sys/os/StartFolder.h"
#include "tests/engine/core/EngineFixture.h"

namespace Zelta {
namespace {

namespace fs = std::filesystem;

// Non-zero on purpose: a reader that copied the stored slot into m_Self would fail the tests that
// expect null there.
constexpr std::uint32_t kStalePointer = 0xCDCDCDCDu;  // what a writer's memory left in a slot

// A stored image built byte by byte at the tables' offsets.
struct Image {
    std::vector<std::uint8_t> bytes;

    // The size is fixed from the start and the setters write through at(), so an offset outside
    // the record throws instead of growing the image.
    explicit Image(std::size_t size) : bytes(size, 0) {}
    // Every byte distinct from its neighbours, so a field read from the wrong offset shows.
    static Image Pattern(std::size_t size) {
        Image image(size);
        // The byte value wraps at 256: index 36 gives 255 and index 37 gives 6. As 7 is odd, a
        // value comes back only after 256 bytes.
        for (std::size_t i = 0; i < size; ++i) image.bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
        return image;
    }
    // Stores the value low byte first, so 0x01020304 becomes 04 03 02 01. It returns the image so
    // that calls can be chained.
    Image& U32(std::size_t offset, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.at(offset + i) = static_cast<std::uint8_t>(v >> (8 * i));
        return *this;
    }
    Image& I32(std::size_t offset, std::int32_t v) { return U32(offset, static_cast<std::uint32_t>(v)); }
    // The bits of the float are stored, not its numeric value: 1.0f is written as 0x3F800000.
    Image& F32(std::size_t offset, float v) { return U32(offset, std::bit_cast<std::uint32_t>(v)); }
    // The 50-unit name field at 0, NUL-padded.
    Image& Name(std::u16string_view name) {
        // All 100 bytes are written even for a short name, which also wipes a pattern laid down
        // before. A name of 50 units or more fills the field without a terminator.
        for (std::size_t i = 0; i < 50; ++i) {
            const char16_t c = i < name.size() ? name[i] : u'\0';
            bytes.at(2 * i) = static_cast<std::uint8_t>(c);
            bytes.at(2 * i + 1) = static_cast<std::uint8_t>(c >> 8);
        }
        return *this;
    }
};

// The three child slots are raw numbers so that a caller can store any non-zero value as present,
// not only 1.
Image NodeImage(std::u16string_view name, std::uint32_t side, std::uint32_t continuation, std::uint32_t leaf) {
    // The chained setters return a reference to the temporary image. Moving from it takes over its
    // buffer, where a plain return would copy the bytes.
    return std::move(
        Image(432).Name(name).U32(104, kStalePointer).U32(152, side).U32(156, continuation).U32(160, leaf));
}

Image LeafImage(std::u16string_view name) { return std::move(Image(244).Name(name).U32(104, kStalePointer)); }

// A tree-definition file: the leading value, the tree record, then the nodes as appended.
struct TreeFile {
    std::vector<std::uint8_t> bytes;

    explicit TreeFile(std::u16string_view name = u"Oak") {
        // These 4 bytes and the 208 of the tree record make a head of 212 bytes, so the root node
        // starts at offset 212 in files built with this type.
        Append(Image(4).U32(0, 0x01020304u));
        Append(Image(208).Name(name).I32(100, 7).U32(104, kStalePointer));
    }
    void Append(const Image& image) { bytes.insert(bytes.end(), image.bytes.begin(), image.bytes.end()); }
    // The flags become slot values of 0 or 1. They only announce children: the caller must append
    // the matching records in the order the reader expects, or the file no longer fits its own
    // slots.
    void Node(std::u16string_view name, bool side, bool continuation, bool leaf) {
        Append(NodeImage(name, side, continuation, leaf));
    }
    void Leaf(std::u16string_view name) { Append(LeafImage(name)); }
    // A subtree of n nodes without leaves, split evenly, so that thousands of nodes stay shallow.
    void Balanced(int n) {
        if (n <= 0) return;
        // One node is taken for the parent and the rest is halved, with an odd one going to the
        // continuation: n = 4 gives 1 on the side and 2 on the continuation. By this split 9,998
        // nodes are only 14 levels deep.
        const int side = (n - 1) / 2, continuation = n - 1 - side;
        Node(u"n", side > 0, continuation > 0, false);
        // The whole side subtree goes before the continuation, which is the order in which the
        // reader asks for them.
        Balanced(side);
        Balanced(continuation);
    }
    // `levels` nodes, each the side-branch (or continuation) child of the one before.
    void Chain(int levels, bool side) {
        // The last node announces no child, so the chain closes itself: three levels on the side
        // give side, side, none.
        for (int i = 0; i < levels; ++i) Node(u"c", side && i + 1 < levels, !side && i + 1 < levels, false);
    }
};

// Root, its side branch A with A's side branch A1, its continuation B with B's continuation B1;
// A1, A and the root carry leaves.
TreeFile Sample() {
    TreeFile file;
    // Any non-zero slot value means present.
    file.Append(NodeImage(u"Root", 0x12345678u, 1, 0xFFFFFFFFu));
    file.Node(u"A", true, false, true);
    file.Node(u"A1", false, false, true);
    file.Leaf(u"A1 leaf");
    file.Leaf(u"A leaf");
    file.Node(u"B", false, true, false);
    file.Node(u"B1", false, false, false);
    file.Leaf(u"Root leaf");
    return file;
}

class TreeDefinitionTest : public testing::EngineTest {
protected:
    // The tree is read from memory. The path serves as the name in the message for a file that did
    // not load, so no such file has to exist.
    zeTreeDesc* Read(const std::vector<std::uint8_t>& bytes) { return ReadTreeDefinition(bytes, L"Trees\\Oak"); }
};

TEST(TreeDefinitionRecords, NodeFieldsAtTheirOffsets) {
    // The pattern goes in first and the known values over it, so the fields left alone keep
    // non-zero bytes that would show up in a misplaced read.
    Image image = Image::Pattern(432).Name(u"Trunk").I32(100, -5).U32(104, kStalePointer).F32(108, 12.5f);
    image.I32(112, 9).F32(116, 1.0f).F32(124, 3.0f).F32(128, -1.0f).F32(136, -3.0f).F32(140, 0.04f);
    // Only the continuation slot is non-zero, and it is 7 rather than 1, so the three presence
    // flags can be told apart and any non-zero value is seen to count.
    image.I32(144, 2).I32(148, 4).U32(152, 0).U32(156, 7).U32(160, 0).F32(164, 0.9f).F32(168, 0.1f);
    image.F32(172, 0.2f).F32(176, 0.8f).F32(180, 0.05f).F32(184, 0.15f).I32(188, 1).F32(192, 0.3f).F32(196, 0.6f);
    image.F32(200, 4.0f).F32(220, 5.0f).I32(224, 1).F32(228, 0.25f).F32(232, 90.0f).F32(276, -90.0f);
    image.I32(280, 3).I32(292, 8).I32(304, 1).F32(308, 0.125f).F32(324, 0.75f).I32(328, 1).I32(332, 6);
    image.F32(336, 2.5f).I32(340, 1).F32(344, 0.5f).F32(372, 0.35f);

    sys::os::BinaryReader reader(image.bytes);
    zeBranchDescNode node;
    zeBranchDescNode::Presence present;
    ASSERT_TRUE(node.Read(reader, present));
    // The read must use up exactly the 432 bytes of the record, since in a file the next record
    // starts right there.
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(node.m_Name, L"Trunk");
    EXPECT_EQ(node.m_Value100, -5);
    EXPECT_EQ(node.m_Self, nullptr);  // a stored slot never becomes a pointer
    EXPECT_EQ(node.m_TrunkLength, 12.5f);
    EXPECT_EQ(node.m_Value112, 9);
    // The vectors are checked at their first and last component: x at 116 and z at 124 place three
    // floats in a row, with the next vector starting at 128.
    EXPECT_EQ(node.m_StartMax.x, 1.0f);
    EXPECT_EQ(node.m_StartMax.z, 3.0f);
    EXPECT_EQ(node.m_StartMin.x, -1.0f);
    EXPECT_EQ(node.m_StartMin.z, -3.0f);
    EXPECT_EQ(node.m_RadiusRatio, 0.04f);
    EXPECT_EQ(node.m_BranchesMin, 2);
    EXPECT_EQ(node.m_BranchesMax, 4);
    EXPECT_FALSE(present.sideChild);
    EXPECT_TRUE(present.continuation);
    EXPECT_FALSE(present.leaf);
    // The slot was marked present, yet the pointer stays null. Reading a node only reports which
    // children follow; linking them is the work of ReadBranchSubtree.
    EXPECT_EQ(node.m_Continuation, nullptr);
    EXPECT_EQ(node.m_TaperMax, 0.9f);
    EXPECT_EQ(node.m_TaperMin, 0.1f);
    EXPECT_EQ(node.m_FirstSpawnMin, 0.2f);
    EXPECT_EQ(node.m_FirstSpawnMax, 0.8f);
    EXPECT_EQ(node.m_SpacingMin, 0.05f);
    EXPECT_EQ(node.m_SpacingMax, 0.15f);
    EXPECT_EQ(node.m_ShortenTowardsTip, 1);
    EXPECT_EQ(node.m_LengthMin, 0.3f);
    EXPECT_EQ(node.m_LengthMax, 0.6f);
    EXPECT_EQ(node.m_Vector200.x, 4.0f);
    EXPECT_EQ(node.m_Vector212.z, 5.0f);
    EXPECT_EQ(node.m_AdvancePhase, 1);
    EXPECT_EQ(node.m_PhaseStep, 0.25f);
    // First and last entry pin down the whole run: offsets 232 to 276 in steps of 4 hold twelve
    // floats.
    EXPECT_EQ(node.m_AngleRanges.front(), 90.0f);
    EXPECT_EQ(node.m_AngleRanges.back(), -90.0f);
    EXPECT_EQ(node.m_FrameMode, 3);
    EXPECT_EQ(node.m_SegmentCount, 8);
    EXPECT_EQ(node.m_Taper, 1);
    EXPECT_EQ(node.m_TexU0, 0.125f);
    EXPECT_EQ(node.m_TexSpiral, 0.75f);
    EXPECT_EQ(node.m_TextureRange, 1);
    EXPECT_EQ(node.m_RandomTextureOffset, 6);
    EXPECT_EQ(node.m_TextureRepeatLength, 2.5f);
    EXPECT_EQ(node.m_PartialRing, 1);
    EXPECT_EQ(node.m_RingStartAngle, 0.5f);
    EXPECT_EQ(node.m_BendSensitivity, 0.35f);
    // The last 56 bytes are kept as raw bytes, and 376 + 56 closes the record at 432.
    EXPECT_EQ(0, std::memcmp(node.m_Bytes376.data(), image.bytes.data() + 376, 56));
}

TEST(TreeDefinitionRecords, LeafAndTreeFieldsAtTheirOffsets) {
    Image leafImage = Image::Pattern(244).Name(u"Maple Leaf").I32(100, 3).U32(104, kStalePointer);
    leafImage.F32(108, 0.1f).F32(112, 0.2f).F32(116, 0.3f).F32(120, 0.4f).I32(124, 5).I32(128, 9);
    leafImage.F32(132, 1.5f).F32(152, 2.5f).I32(156, -1).I32(160, 11).F32(164, 6.0f).F32(168, 0.75f);
    sys::os::BinaryReader leafReader(leafImage.bytes);
    zeLeafDesc leaf;
    ASSERT_TRUE(leaf.Read(leafReader));
    EXPECT_TRUE(leafReader.AtEnd());
    EXPECT_EQ(leaf.m_Name, L"Maple Leaf");
    EXPECT_EQ(leaf.m_Value100, 3);
    EXPECT_EQ(leaf.m_Self, nullptr);
    EXPECT_EQ(leaf.m_FirstLeafMin, 0.1f);
    EXPECT_EQ(leaf.m_FirstLeafMax, 0.2f);
    EXPECT_EQ(leaf.m_SpacingMin, 0.3f);
    EXPECT_EQ(leaf.m_SpacingMax, 0.4f);
    EXPECT_EQ(leaf.m_LeavesMin, 5);
    EXPECT_EQ(leaf.m_LeavesMax, 9);
    EXPECT_EQ(leaf.m_Vector132.x, 1.5f);
    EXPECT_EQ(leaf.m_Vector144.z, 2.5f);
    EXPECT_EQ(leaf.m_Values156[0], -1);
    EXPECT_EQ(leaf.m_Values156[1], 11);
    EXPECT_EQ(leaf.m_Value164, 6.0f);
    EXPECT_EQ(leaf.m_LeafSize, 0.75f);
    // The raw tail of a leaf runs from 172 for 72 bytes, which ends the record at 244.
    EXPECT_EQ(0, std::memcmp(leaf.m_Bytes172.data(), leafImage.bytes.data() + 172, 72));

    Image treeImage = Image::Pattern(208).Name(u"Palm").I32(100, 2).U32(104, kStalePointer).I32(108, 10).I32(124, 14);
    sys::os::BinaryReader treeReader(treeImage.bytes);
    zeTreeDesc tree;
    ASSERT_TRUE(tree.Read(treeReader));
    EXPECT_TRUE(treeReader.AtEnd());
    EXPECT_EQ(tree.m_Name, L"Palm");
    EXPECT_EQ(tree.m_Value100, 2);
    // The root slot at 104 holds the stale value, and like the self slots it must not turn into a
    // pointer.
    EXPECT_EQ(tree.m_Root, nullptr);
    EXPECT_EQ(tree.m_Values108.front(), 10);
    // Offsets 108 to 124 hold five integers, so the front and back checks cover both ends of the
    // run.
    EXPECT_EQ(tree.m_Values108.back(), 14);
    EXPECT_EQ(0, std::memcmp(tree.m_Bytes128.data(), treeImage.bytes.data() + 128, 80));
}

// Every byte read comes back out, but the slots: self and root slots as zero, child slots as 0
// or 1 from the pointers. A record one byte short is refused whole.
TEST(TreeDefinitionRecords, ImagesRoundTripAndShortImagesLeaveTheRecord) {
    // Wraps one record type behind the same calls, so that a single loop can test all three. The
    // functions hold references to the records declared below, so what one call reads the next one
    // writes.
    struct Case {
        const char* record;
        std::size_t size;
        std::function<bool(sys::os::BinaryReader&)> read;
        std::function<void(sys::os::BinaryWriter&)> write;
        std::function<std::wstring()> name;
    };
    zeBranchDescNode node;
    zeLeafDesc leaf;
    zeTreeDesc tree;
    zeBranchDescNode::Presence present;
    const Case cases[] = {
        {"node", 432, [&](auto& r) { return node.Read(r, present); }, [&](auto& w) { node.Write(w); },
         [&] { return node.m_Name; }},
        {"leaf", 244, [&](auto& r) { return leaf.Read(r); }, [&](auto& w) { leaf.Write(w); },
         [&] { return leaf.m_Name; }},
        {"tree", 208, [&](auto& r) { return tree.Read(r); }, [&](auto& w) { tree.Write(w); },
         [&] { return tree.m_Name; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        // The slot at 104 is written back as zero whatever was read, so it must be zero in the
        // image too or the byte comparison below would fail.
        Image image = Image::Pattern(c.size).Name(u"Willow").U32(104, 0);
        // Only the node record has child slots. They are written from the pointers, which are null
        // after a plain read, so the image needs zeros here as well.
        if (c.size == 432) image.U32(152, 0).U32(156, 0).U32(160, 0);
        sys::os::BinaryReader reader(image.bytes);
        ASSERT_TRUE(c.read(reader));
        sys::os::BinaryWriter writer;
        c.write(writer);
        EXPECT_EQ(writer.Bytes(), image.bytes);

        const std::vector<std::uint8_t> shortImage(image.bytes.begin(), image.bytes.end() - 1);
        sys::os::BinaryReader shortReader(shortImage);
        EXPECT_FALSE(c.read(shortReader));
        // A refused read leaves the reader where it was, so no part of the short record has been
        // consumed.
        EXPECT_EQ(shortReader.Position(), 0u);
        EXPECT_EQ(c.name(), L"Willow");
    }

    zeBranchDescNode child;
    zeLeafDesc childLeaf;
    // The self pointer is set so that the zero found in its slot comes from Write and not from an
    // empty field.
    node.m_Self = &node;
    node.m_Continuation = &child;
    node.m_Leaf = &childLeaf;
    sys::os::BinaryWriter writer;
    node.Write(writer);
    sys::os::BinaryReader slots(writer.Bytes());
    // Each variable starts with the opposite of the value expected in it, so a slot that was not
    // read cannot pass.
    std::uint32_t self = 1, side = 1, continuation = 0, leafSlot = 0;
    // The three child slots lie side by side at 152, 156 and 160, so one seek serves them all and
    // the order of the reads decides which is which.
    ASSERT_TRUE(slots.Seek(104) && slots.ReadU32(self) && slots.Seek(152) && slots.ReadU32(side) &&
                slots.ReadU32(continuation) && slots.ReadU32(leafSlot));
    EXPECT_EQ(self, 0u);
    EXPECT_EQ(side, 0u);
    EXPECT_EQ(continuation, 1u);
    EXPECT_EQ(leafSlot, 1u);
}

TEST_F(TreeDefinitionTest, ChildrenAndLeavesLoadInPreOrderWithSelfSlots) {
    zeTreeDesc* tree = Read(Sample().bytes);
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(tree->m_Name, L"Oak");
    EXPECT_EQ(tree->m_Value100, 7);
    zeBranchDescNode* root = tree->m_Root;
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->m_Name, L"Root");
    EXPECT_EQ(root->m_Self, nullptr);  // the stale value read is not made a pointer

    zeBranchDescNode* a = root->m_SideChild;
    zeBranchDescNode* b = root->m_Continuation;
    // Stops the test before a missing link is followed in the lines below.
    ASSERT_TRUE(a && b && root->m_Leaf);
    ASSERT_TRUE(a->m_SideChild && a->m_Leaf && b->m_Continuation);
    zeBranchDescNode* a1 = a->m_SideChild;
    zeBranchDescNode* b1 = b->m_Continuation;
    ASSERT_NE(a1->m_Leaf, nullptr);
    EXPECT_EQ(a->m_Name, L"A");
    EXPECT_EQ(a1->m_Name, L"A1");
    EXPECT_EQ(b->m_Name, L"B");
    EXPECT_EQ(b1->m_Name, L"B1");
    EXPECT_EQ(a1->m_Leaf->m_Name, L"A1 leaf");
    EXPECT_EQ(a->m_Leaf->m_Name, L"A leaf");
    EXPECT_EQ(root->m_Leaf->m_Name, L"Root leaf");
    EXPECT_EQ(a->m_Continuation, nullptr);
    EXPECT_EQ(b->m_SideChild, nullptr);
    EXPECT_EQ(b->m_Leaf, nullptr);
    // Nodes and leaves made while reading point to themselves. The root is the exception, as
    // checked above.
    for (zeBranchDescNode* node : {a, a1, b, b1}) EXPECT_EQ(node->m_Self, node);
    for (zeLeafDesc* leaf : {root->m_Leaf, a->m_Leaf, a1->m_Leaf}) EXPECT_EQ(leaf->m_Self, leaf);
    EXPECT_EQ(a1->m_SideChild, nullptr);
    EXPECT_EQ(b1->m_Continuation, nullptr);
    // The tree returned by the read belongs to the caller, who has to release it.
    ReleaseTreeDefinition(tree);
}

TEST_F(TreeDefinitionTest, ABareRootEndsAfterItsImage) {
    TreeFile file;
    file.Node(u"Root", false, false, false);
    // 4 + 208 + 432 bytes: the head and one root node.
    ASSERT_EQ(file.bytes.size(), 644u);
    file.Leaf(u"not part of the tree");  // what follows is not read

    sys::os::BinaryReader reader(file.bytes);
    zeTreeDesc tree;
    zeBranchDescNode root;
    zeBranchDescNode::Presence present;
    // Starts at a value the read should not leave behind, so the 0 expected after success must
    // have been written by it.
    int failedLine = -1;
    // Goes through the steps by hand in the order the file demands. ReadBranchSubtree reads only
    // what lies below the root, so the root and its presence flags have to be read before it.
    ASSERT_TRUE(reader.Skip(4) && tree.Read(reader) && root.Read(reader, present));
    EXPECT_TRUE(ReadBranchSubtree(reader, root, present, failedLine));
    // The position stops at the end of the root's image although another record follows, because
    // no slot announced one.
    EXPECT_EQ(reader.Position(), 644u);
    EXPECT_EQ(failedLine, 0);
    EXPECT_TRUE(!root.m_SideChild && !root.m_Continuation && !root.m_Leaf);

    zeTreeDesc* loaded = Read(file.bytes);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_Root->m_Name, L"Root");
    EXPECT_EQ(loaded->m_Root->m_Leaf, nullptr);
    ReleaseTreeDefinition(loaded);
    EXPECT_TRUE(Errors().empty());
}

// A cut anywhere is refused with one message: the line of the child whose subtree it falls in,
// or the file's own message for the head, the root and the root's leaf.
TEST_F(TreeDefinitionTest, TruncatedFilesAreRefusedWithOneMessage) {
    const std::vector<std::uint8_t> whole = Sample().bytes;
    const std::wstring notLoaded = L"Tree definition did not load: Trees\\Oak";
    const std::wstring side = L"Error In File ..\\..\\Source\\ProceduralGardensManager At Line # 842";
    // The numbers are part of the expected text: 842 stands for a failed side branch and 860 for a
    // failed continuation.
    const std::wstring continuation = L"Error In File ..\\..\\Source\\ProceduralGardensManager At Line # 860";
    // Root 212, A 644, A1 1076, A1 leaf 1508, A leaf 1752, B 1996, B1 2428, root leaf 2860.
    const struct {
        std::size_t size;
        // The table refers to the strings above instead of copying them, so they must stay alive
        // as long as it does.
        const std::wstring& message;
    } cases[] = {
        {0, notLoaded},       {3, notLoaded},       {100, notLoaded},
        {211, notLoaded},     {643, notLoaded},     {644, side},
        {900, side},          {1076, side},         {1507, side},
        {1751, side},         {1996, continuation}, {2427, continuation},
        {2859, continuation}, {2860, notLoaded},    {whole.size() - 1, notLoaded},
    };
    // 212 for the head, five nodes of 432 and three leaves of 244 make 3104. If Sample changes,
    // this fails before the offsets in the table mislead.
    ASSERT_EQ(whole.size(), 3104u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        sink.Clear();
        const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(c.size));
        EXPECT_EQ(Read(cut), nullptr);
        // A cut inside A1 fails A1 and with it A, yet one message is expected, so the levels above
        // must not report the failure again.
        EXPECT_EQ(Errors(), std::vector<std::wstring>{c.message});
    }
}

// Deeper or larger trees stop at the first node past the limit, before anything is read below
// it; the limits themselves load.
TEST_F(TreeDefinitionTest, TreesPastTheDepthOrNodeLimitAreRefused) {
    const struct {
        const char* shape;
        std::function<void(TreeFile&)> build;
        int line;  // 0: loads
    } cases[] = {
        {"64 levels of side branches", [](TreeFile& f) { f.Chain(64, true); }, 0},
        {"64 levels of continuations", [](TreeFile& f) { f.Chain(64, false); }, 0},
        {"65 levels of side branches", [](TreeFile& f) { f.Chain(65, true); }, 842},
        {"65 levels of continuations", [](TreeFile& f) { f.Chain(65, false); }, 860},
        {"a continuation at level 65 below side branches",
         [](TreeFile& f) {
             f.Chain(64, true);
             // Cuts off the last, childless node of the chain and puts one with a continuation in
             // its place, still at level 64. The node after it is at level 65, and the message
             // must name its own link although the levels above are side branches.
             f.bytes.resize(f.bytes.size() - 432);
             f.Node(u"c", false, true, false);
             f.Node(u"deep", false, false, false);
         },
         860},
        {"10,000 nodes",
         [](TreeFile& f) {
             f.Node(u"Root", true, true, false);
             // The root, 9,998 nodes on its side and one continuation make exactly 10,000. The
             // even split keeps the depth far below 64, so only the node limit is tested.
             f.Balanced(9998);
             f.Node(u"last", false, false, false);
         },
         0},
        {"10,001 nodes",
         [](TreeFile& f) {
             f.Node(u"Root", true, true, false);
             // One node more on the side puts the root's continuation at number 10,001, so the
             // refusal carries the continuation's line.
             f.Balanced(9999);
             f.Node(u"one too many", false, false, false);
         },
         860},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        sink.Clear();
        TreeFile file;
        c.build(file);
        zeTreeDesc* tree = Read(file.bytes);
        if (c.line == 0) {
            ASSERT_NE(tree, nullptr);
            EXPECT_TRUE(Errors().empty());
            ReleaseTreeDefinition(tree);
        } else {
            // A refused tree comes back as null, so there is nothing to release on this path.
            EXPECT_EQ(tree, nullptr);
            EXPECT_EQ(Errors(), std::vector<std::wstring>{L"Error In File ..\\..\\Source\\ProceduralGardensManager At "
                                                          L"Line # " +
                                                          std::to_wstring(c.line)});
        }
    }
}

// Gives each test an empty Trees folder under a start folder of its own, and a list whose trees
// are released at the end.
class TreeDefinitionFileTest : public TreeDefinitionTest {
protected:
    void SetUp() override {
        TreeDefinitionTest::SetUp();
        folder = fs::temp_directory_path() / ("zelta_trees_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "Trees");
        // The start folder is shared by the whole process, so the old one is saved before the
        // switch and TearDown puts it back.
        previousStart = sys::os::StartFolder();
        sys::os::SetStartFolder(folder);
    }
    void TearDown() override {
        // LoadTreeDefinitionFile appends to this list but does not keep the trees itself, so they
        // are released here, before the base fixture is taken down.
        for (zeTreeDesc* tree : list) ReleaseTreeDefinition(tree);
        sys::os::SetStartFolder(previousStart);
        fs::remove_all(folder);
        TreeDefinitionTest::TearDown();
    }
    void Put(const char* name, const std::vector<std::uint8_t>& bytes) {
        // A failed save ends this helper only, not the test that called it.
        ASSERT_TRUE(sys::os::SaveFileAtomic(folder / "Trees" / name, bytes, nullptr));
    }

    fs::path folder, previousStart;
    std::vector<zeTreeDesc*> list;
};

TEST_F(TreeDefinitionFileTest, LoadsAppendAndFailuresLeaveTheListAsItWas) {
    const std::vector<std::uint8_t> whole = Sample().bytes;
    Put("SmallTree", whole);                                                     // the stored path carries no extension
    // B starts at offset 1996, so 2,000 bytes leave just 4 of its 432. B is the root's
    // continuation, hence the 860 expected below.
    Put("Cut", std::vector<std::uint8_t>(whole.begin(), whole.begin() + 2000));  // inside B
    Put("Empty", {});

    zeTreeDesc* first = LoadTreeDefinitionFile(L"Trees\\SmallTree", list);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_Root->m_SideChild->m_Name, L"A");
    // The manager looks for no duplicates: a second load is a second record.
    zeTreeDesc* second = LoadTreeDefinitionFile(L"Trees\\SmallTree", list);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(list, (std::vector<zeTreeDesc*>{first, second}));
    EXPECT_TRUE(Errors().empty());

    const struct {
        const wchar_t* path;
        std::wstring message;
    } cases[] = {
        {L"Trees\\Cut", L"Error In File ..\\..\\Source\\ProceduralGardensManager At Line # 860"},
        {L"Trees\\Empty", L"Tree definition did not load: Trees\\Empty"},
        {L"Trees\\Missing", L"Tree definition did not load: Trees\\Missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::wstring(c.path));
        sink.Clear();
        EXPECT_EQ(LoadTreeDefinitionFile(c.path, list), nullptr);
        // A failure must not append a null or a half-read tree, because TearDown releases whatever
        // the list holds.
        EXPECT_EQ(list, (std::vector<zeTreeDesc*>{first, second}));
        EXPECT_EQ(Errors(), std::vector<std::wstring>{c.message});
    }
}

TEST(TreeDefinitionRelease, EmptiesTheSlotsAndFreesEveryRecordBelow) {
    zeBranchDescNode root;
    // The root is not read from the file here, so its flags are set by hand to announce the side
    // branch, continuation and leaf that follow.
    zeBranchDescNode::Presence present{true, true, true};
    TreeFile file;
    file.Node(u"A", true, true, true);
    file.Node(u"A1", false, false, true);
    file.Leaf(u"A1 leaf");
    file.Node(u"A2", false, false, false);
    file.Leaf(u"A leaf");
    // The root's continuation is a run of 40 nodes, within the limit of 64 levels, so the release
    // also has to work its way down a long chain.
    file.Chain(40, false);
    file.Leaf(u"Root leaf");
    // Skips the 212 bytes of head that TreeFile puts in front, so the reader starts at the root's
    // side branch.
    sys::os::BinaryReader reader(std::span(file.bytes).subspan(212));
    int failedLine = 0;
    ASSERT_TRUE(ReadBranchSubtree(reader, root, present, failedLine));
    ASSERT_TRUE(root.m_SideChild && root.m_Continuation && root.m_Leaf);
    // The root is a local variable, so only the records below it may be freed. Its slots are
    // emptied as well, which is what lets the second call find nothing to free again.
    ReleaseBranchSubtree(root);
    EXPECT_TRUE(!root.m_SideChild && !root.m_Continuation && !root.m_Leaf);
    ReleaseBranchSubtree(root);  // an empty node is left as it is
    // Null is accepted, so a caller can pass on the result of a refused load without testing it.
    ReleaseTreeDefinition(nullptr);
}

}  // namespace
}  // namespace Zelta
