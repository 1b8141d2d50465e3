/*
 * Converts coasters and single tracks to and from a packed byte layout. Each write function has a
 * reading counterpart that takes the same fields in the same order and width, so a change on one
 * side needs the same change on the other and in the size constants. The chunk and track-file
 * functions drive those for segments, pieces, supports and tails, which fill or read fixed-size
 * records through spans. Readers check a count against the bytes left before sizing a list, and
 * the decoders also check indices against limits supplied by the caller. Decoded results are
 * handed over only when everything has passed.
 */
#include "game/files/CoasterChunk.h"

#include <utility>

#include "sys/os/BinaryReader.h"
#include "sys/os/BinaryWriter.h"

namespace CoasterChunk {

using sys::os::BinaryReader;
using sys::os::BinaryWriter;

namespace {

// A count read from the input, refused when negative or when `elemSize` bytes per element do not
// fit in what is left.
bool ReadCount(BinaryReader& r, std::size_t elemSize, std::int32_t& count) {
    if (!r.ReadI32(count)) return false;
    // A negative count has to be refused before the cast below, where -1 would turn into the
    // largest 64-bit value. Once this function succeeds, the caller can size a list by the count.
    if (count < 0) {
        r.Fail();
        return false;
    }
    return r.CheckCount(static_cast<std::uint64_t>(count), elemSize);
}

bool ReadIndexList(BinaryReader& r, std::vector<std::int32_t>& out) {
    std::int32_t n = 0;
    if (!ReadCount(r, 4, n)) return false;
    sys::os::SpanReader values;
    // One record covers all the values, so the loop needs no check of its own: a count of 3 takes
    // 12 bytes. The output list is untouched if either read fails.
    if (!r.ReadRecord(static_cast<std::size_t>(n) * 4, values)) return false;
    out.resize(static_cast<std::size_t>(n));
    for (std::int32_t& v : out) v = values.I32();
    return true;
}

void WriteIndexList(BinaryWriter& w, const std::vector<std::int32_t>& list) {
    // Count and values share one record, so three entries take 4 + 12 = 16 bytes. An empty list
    // still writes its zero count, which ReadIndexList expects.
    sys::os::SpanWriter values = w.WriteRecord(4 + list.size() * 4);
    values.I32(static_cast<std::int32_t>(list.size()));
    for (std::int32_t v : list) values.I32(v);
}

// Fails the reader and keeps the first message, so a later, more general one does not replace it.
// The caller must pass in an empty error string for the message to be recorded.
bool Refuse(BinaryReader& r, std::string& error, std::string message) {
    r.Fail();
    if (error.empty()) error = std::move(message);
    return false;
}

bool InIndexRange(std::int32_t index, std::size_t count) {
    // The sign test comes first, so a negative index never reaches the cast to an unsigned value.
    return index >= 0 && static_cast<std::size_t>(index) < count;
}

// Follower segments name a piece of the coaster; a coaster without pieces stores 0.
bool FollowerSegmentFits(std::int32_t segment, std::size_t pieces) {
    // With 3 pieces, 0 to 2 pass; with none, only 0 passes although it names no piece.
    return pieces == 0 ? segment == 0 : InIndexRange(segment, pieces);
}

// Checks what ReadTail cannot, because the valid ranges depend on the piece count and the caller's
// limits. It therefore runs after the whole tail has been read.
bool CheckTail(BinaryReader& r, const Tail& t, std::size_t pieces, const Limits& limits, std::string& error) {
    if (!FollowerSegmentFits(t.followerSegment, pieces))
        return Refuse(r, error, "ride follower segment out of range");
    for (const Support& s : t.supports) {
        if (!InIndexRange(s.configuration, limits.configurationCount))
            return Refuse(r, error, "support configuration out of range");
        if (!FollowerSegmentFits(s.followerSegment, pieces))
            return Refuse(r, error, "support follower segment out of range");
    }
    return true;
}

}  // namespace

std::wstring StoredMeshName(std::wstring_view name) {
    // Only A to Z are lowered, so the result does not depend on the locale and other letters keep
    // their case.
    std::wstring out(name);
    for (wchar_t& c : out)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    return out;
}

void WriteNameEntry(BinaryWriter& w, std::wstring_view name) {
    w.WriteUtf16Field(StoredMeshName(name), kNameEntryUnits, true);
}

bool ReadNameEntry(BinaryReader& r, std::wstring& name) { return r.ReadUtf16Field(kNameEntryUnits, name); }

std::wstring StoredMeshEntry(std::wstring_view name) {
    // Sends the name through the real writer and reader, so the result is what a loaded entry
    // would hold, including the effect of the fixed field width. Names compared with loaded
    // entries should go through here.
    BinaryWriter w;
    WriteNameEntry(w, name);
    BinaryReader r(w.Bytes());
    std::wstring stored;
    ReadNameEntry(r, stored);
    return stored;
}

namespace {

void PutVec3(sys::os::SpanWriter& w, const Zelta::Vec3& v) {
    w.F32(v.x);
    w.F32(v.y);
    w.F32(v.z);
}

Zelta::Vec3 GetVec3(sys::os::SpanReader& r) {
    // Each value is read in its own statement because C++ does not fix the order in which
    // arguments are evaluated; three reads inside the constructor call could swap the coordinates.
    const float x = r.F32();
    const float y = r.F32();
    return Zelta::Vec3(x, y, r.F32());
}

void PutNode(sys::os::SpanWriter& w, const Node& n) {
    // These 4 bytes carry no field, and GetNode skips them as well. With the ten floats and the
    // step count after them, a node takes 4 + 40 + 4 = 48 bytes.
    w.Skip(4);
    PutVec3(w, n.position);
    PutVec3(w, n.angles);
    w.I32(n.stepCount);
    w.F32(n.handle1);
    w.F32(n.handle2);
    w.F32(n.shape1);
    w.F32(n.shape2);
}

Node GetNode(sys::os::SpanReader& r) {
    Node n;
    r.Skip(4);
    n.position = GetVec3(r);
    n.angles = GetVec3(r);
    n.stepCount = r.I32();
    n.handle1 = r.F32();
    n.handle2 = r.F32();
    n.shape1 = r.F32();
    n.shape2 = r.F32();
    return n;
}

void PutBlock(sys::os::SpanWriter& w, const Block& b) {
    // The flag byte is followed by 3 skipped bytes, so the five integers start at offset 4. With
    // the 400 skipped bytes at the end, a block takes 4 + 20 + 400 = 424 bytes.
    w.U8(b.enabled);
    w.Skip(3);
    w.I32(b.direction);
    w.I32(b.strength);
    w.I32(b.speedLimit);
    w.I32(b.firstEntry);
    w.I32(b.lastEntry);
    w.Skip(400);
}

Block GetBlock(sys::os::SpanReader& r) {
    Block b;
    b.enabled = r.U8();
    r.Skip(3);
    b.direction = r.I32();
    b.strength = r.I32();
    b.speedLimit = r.I32();
    b.firstEntry = r.I32();
    b.lastEntry = r.I32();
    r.Skip(400);
    return b;
}

void PutCylinder(sys::os::SpanWriter& w, const Cylinder& c) {
    w.F32(c.radius);
    w.F32(c.length);
    w.I32(c.sideCount);
    PutVec3(w, c.centre);
    PutVec3(w, c.direction);
    // The flag takes a single byte with no padding after it, so startJoint begins at offset 37.
    // With the closing flag byte a cylinder takes 86 bytes, so the struct cannot be copied to the
    // file as it lies in memory.
    w.U8(c.reachesGround);
    w.I32(c.startJoint);
    w.I32(c.endJoint);
    w.I32(c.startNeighbour);
    w.I32(c.endNeighbour);
    w.I32(c.startNeighbourLinked);
    w.I32(c.endNeighbourLinked);
    PutVec3(w, c.computedStart);
    PutVec3(w, c.computedEnd);
    w.U8(c.squareSection);
}

Cylinder GetCylinder(sys::os::SpanReader& r) {
    Cylinder c;
    c.radius = r.F32();
    c.length = r.F32();
    c.sideCount = r.I32();
    c.centre = GetVec3(r);
    c.direction = GetVec3(r);
    c.reachesGround = r.U8();
    c.startJoint = r.I32();
    c.endJoint = r.I32();
    c.startNeighbour = r.I32();
    c.endNeighbour = r.I32();
    c.startNeighbourLinked = r.I32();
    c.endNeighbourLinked = r.I32();
    c.computedStart = GetVec3(r);
    c.computedEnd = GetVec3(r);
    c.squareSection = r.U8();
    return c;
}

}  // namespace

void WriteNode(BinaryWriter& w, const Node& n) {
    sys::os::SpanWriter record = w.WriteRecord(kNodeSize);
    PutNode(record, n);
}

bool ReadNode(BinaryReader& r, Node& node) {
    sys::os::SpanReader record;
    // The record is taken whole, so a short input fails before the caller's node is changed and
    // GetNode needs no checks between fields.
    if (!r.ReadRecord(kNodeSize, record)) return false;
    node = GetNode(record);
    return true;
}

void WriteBlock(BinaryWriter& w, const Block& b) {
    sys::os::SpanWriter record = w.WriteRecord(kBlockSize);
    PutBlock(record, b);
}

bool ReadBlock(BinaryReader& r, Block& block) {
    sys::os::SpanReader record;
    if (!r.ReadRecord(kBlockSize, record)) return false;
    block = GetBlock(record);
    return true;
}

void WriteCylinder(BinaryWriter& w, const Cylinder& c) {
    sys::os::SpanWriter record = w.WriteRecord(kCylinderSize);
    PutCylinder(record, c);
}

bool ReadCylinder(BinaryReader& r, Cylinder& cylinder) {
    sys::os::SpanReader record;
    if (!r.ReadRecord(kCylinderSize, record)) return false;
    cylinder = GetCylinder(record);
    return true;
}

void WriteSupport(BinaryWriter& w, const Support& s) {
    // The head is 48 bytes of fields followed by the group count. ReadSupport takes the fields and
    // the count separately, so that the count goes through ReadCount.
    sys::os::SpanWriter head = w.WriteRecord(kSupportHeadSize);
    head.I32(s.configuration);
    PutVec3(head, s.base);
    PutVec3(head, s.angles);
    PutVec3(head, s.up);
    head.I32(s.followerSegment);
    head.F32(s.followerDistance);
    head.I32(static_cast<std::int32_t>(s.groups.size()));
    for (const std::vector<Cylinder>& group : s.groups) {
        // Each group is a record of its own with the count in front; an empty group is just its
        // zero count.
        sys::os::SpanWriter cylinders = w.WriteRecord(4 + group.size() * kCylinderSize);
        cylinders.I32(static_cast<std::int32_t>(group.size()));
        for (const Cylinder& c : group) PutCylinder(cylinders, c);
    }
}

namespace {
// Far above anything the editor builds; a larger value can only be damage, and would size the
// node's steps or the cylinder's rings from the file.
constexpr std::int32_t kMaxNodeSteps = 10000;
constexpr std::int32_t kMaxCylinderSides = 1024;
}  // namespace

bool ReadSupport(BinaryReader& r, Support& support) {
    Support s;
    sys::os::SpanReader head;
    if (!r.ReadRecord(kSupportHeadSize - 4, head)) return false;
    s.configuration = head.I32();
    s.base = GetVec3(head);
    s.angles = GetVec3(head);
    s.up = GetVec3(head);
    s.followerSegment = head.I32();
    s.followerDistance = head.F32();
    std::int32_t groups = 0;
    // A group holds at least its own 4-byte count, so that is the smallest size to test the number
    // of groups against.
    if (!ReadCount(r, 4, groups)) return false;
    s.groups.resize(static_cast<std::size_t>(groups));
    for (std::vector<Cylinder>& group : s.groups) {
        std::int32_t n = 0;
        sys::os::SpanReader cylinders;
        if (!ReadCount(r, kCylinderSize, n) || !r.ReadRecord(static_cast<std::size_t>(n) * kCylinderSize, cylinders))
            return false;
        group.resize(static_cast<std::size_t>(n));
        for (Cylinder& c : group) {
            c = GetCylinder(cylinders);
            // A count of 1024 passes and 1025 is refused. The support being filled is a local, so
            // the caller's one stays unchanged.
            if (c.sideCount > kMaxCylinderSides) return false;
        }
    }
    support = std::move(s);
    return true;
}

void WriteSegment(BinaryWriter& w, const Segment& s) {
    sys::os::SpanWriter nodes = w.WriteRecord(2 * kNodeSize + 8);
    PutNode(nodes, s.start);
    PutNode(nodes, s.end);
    nodes.I32(s.kind);
    nodes.I32(s.variant);
    // Other kinds end after the two nodes and two words. The kind is stored ahead of the optional
    // part because ReadSegment decides by it whether steps follow.
    if (s.kind != kStepsKind) return;
    // The file holds exactly kStoredSteps steps whatever the list's length: missing ones are
    // written as default steps, and steps beyond that number are left out.
    for (std::size_t i = 0; i < kStoredSteps; ++i)
        Zelta::Spline::WriteSplineStep(w, i < s.steps.size() ? s.steps[i] : Zelta::Spline::zeSplineStep{});
    w.WriteI32(s.visible);
}

bool ReadSegment(BinaryReader& r, Segment& segment) {
    Segment s;
    sys::os::SpanReader nodes;
    if (!r.ReadRecord(2 * kNodeSize + 8, nodes)) return false;
    s.start = GetNode(nodes);
    s.end = GetNode(nodes);
    s.kind = nodes.I32();
    s.variant = nodes.I32();
    // The bound applies to both nodes and to every kind of segment: 10000 passes, 10001 does not.
    for (const Node* n : {&s.start, &s.end})
        if (n->stepCount > kMaxNodeSteps) return false;
    if (s.kind == kStepsKind) {
        // The number of steps is fixed, but the input may still end early, so their presence is
        // tested before the list is sized.
        if (!r.CheckCount(kStoredSteps, Zelta::Spline::kSplineStepRecordSize)) return false;
        s.steps.resize(kStoredSteps);
        for (Zelta::Spline::zeSplineStep& step : s.steps)
            if (!Zelta::Spline::ReadSplineStep(r, step)) return false;
        if (!r.ReadI32(s.visible)) return false;
    }
    segment = std::move(s);
    return true;
}

namespace {

// The path settings' ten words, the station, both blocks and the two flags, the attachment kind:
// the fixed run between the path objects and the joined list.
constexpr std::size_t kPathSettingsSize = 40;
constexpr std::size_t kPieceMiddleSize = 4 + 2 * kBlockSize + 2 + 4;
// Part mask to the bolted flag: between the joined and attached lists.
constexpr std::size_t kPieceEndSize = 3 * 4 + 12 + 1;
// The tail's head before the support count, and its colours and stage time after the supports.
constexpr std::size_t kTailHeadSize = 16;
// Three colours of three floats and the stage time make 40 bytes.
constexpr std::size_t kTailEndSize = 3 * 12 + 4;

}  // namespace

void WritePiece(BinaryWriter& w, const Piece& p) {
    WriteSegment(w, p.segment);
    const Zelta::zePathSettings& ps = p.pathSettings;
    // The extra 4 bytes hold the number of path objects, written as the last word of this record.
    // ReadPiece takes the 40 bytes alone and reads the number through ReadCount.
    sys::os::SpanWriter settings = w.WriteRecord(kPathSettingsSize + 4);
    settings.I32(ps.m_PartFlags);
    settings.F32(ps.m_Width);
    settings.F32(ps.m_WallHeight);
    settings.F32(ps.m_VergeWidth);
    settings.I32(ps.m_SurfaceMaterial);
    settings.I32(ps.m_WallMaterial);
    settings.I32(ps.m_WallTopMaterial);
    settings.I32(ps.m_VergeMaterial);
    settings.I32(ps.m_Value9);
    settings.I32(ps.m_WallStyle);
    settings.I32(static_cast<std::int32_t>(ps.m_PathObjects.size()));
    for (const Zelta::zeTrainFileItem& item : ps.m_PathObjects) item.Write(w);
    sys::os::SpanWriter middle = w.WriteRecord(kPieceMiddleSize);
    middle.I32(p.station);
    PutBlock(middle, p.accelerator);
    PutBlock(middle, p.brake);
    middle.U8(p.hidden);
    middle.U8(p.alternate);
    middle.I32(p.attachmentKind);
    WriteIndexList(w, p.joined);
    sys::os::SpanWriter end = w.WriteRecord(kPieceEndSize);
    end.I32(p.partMask);
    end.I32(p.keepHeight);
    end.I32(p.terrainBinding);
    PutVec3(end, p.attachmentValues);
    end.U8(p.bolted);
    WriteIndexList(w, p.attached);
}

bool ReadPiece(BinaryReader& r, Piece& piece) {
    Piece p;
    Zelta::zePathSettings& ps = p.pathSettings;
    std::int32_t objects = 0;
    sys::os::SpanReader settings;
    // A segment's length depends on its kind, so it has to be read first to bring the reader to
    // the settings.
    if (!(ReadSegment(r, p.segment) && r.ReadRecord(kPathSettingsSize, settings))) return false;
    ps.m_PartFlags = settings.I32();
    ps.m_Width = settings.F32();
    ps.m_WallHeight = settings.F32();
    ps.m_VergeWidth = settings.F32();
    ps.m_SurfaceMaterial = settings.I32();
    ps.m_WallMaterial = settings.I32();
    ps.m_WallTopMaterial = settings.I32();
    ps.m_VergeMaterial = settings.I32();
    ps.m_Value9 = settings.I32();
    ps.m_WallStyle = settings.I32();
    if (!ReadCount(r, Zelta::zeTrainFileItem::kStoredSize, objects)) return false;
    ps.m_PathObjects.resize(static_cast<std::size_t>(objects));
    for (Zelta::zeTrainFileItem& item : ps.m_PathObjects) {
        if (!item.Read(r)) return false;
        // Positions in the writer's scene mean nothing here; the builder resolves the object again.
        item.meshDescIndex = -1;
    }
    sys::os::SpanReader middle;
    if (!r.ReadRecord(kPieceMiddleSize, middle)) return false;
    p.station = middle.I32();
    p.accelerator = GetBlock(middle);
    p.brake = GetBlock(middle);
    p.hidden = middle.U8();
    p.alternate = middle.U8();
    p.attachmentKind = middle.I32();
    sys::os::SpanReader end;
    // The joined list has no fixed length, so the record behind it can only be found once the list
    // is read; the && keeps that order.
    if (!(ReadIndexList(r, p.joined) && r.ReadRecord(kPieceEndSize, end))) return false;
    p.partMask = end.I32();
    p.keepHeight = end.I32();
    p.terrainBinding = end.I32();
    p.attachmentValues = GetVec3(end);
    p.bolted = end.U8();
    if (!ReadIndexList(r, p.attached)) return false;
    // The caller's piece is replaced only here, so a failure part way through leaves it as it was.
    piece = std::move(p);
    return true;
}

void WriteTail(BinaryWriter& w, const Tail& t, bool withSupports) {
    // Room for the support count is kept even when no supports are written, because ReadTail reads
    // a count in every tail.
    sys::os::SpanWriter head = w.WriteRecord(kTailHeadSize + 4);
    head.I32(t.closed1);
    head.I32(t.closed2);
    head.I32(t.followerSegment);
    head.F32(t.followerDistance);
    if (withSupports) {
        head.I32(static_cast<std::int32_t>(t.supports.size()));
        for (const Support& s : t.supports) WriteSupport(w, s);
    }
    sys::os::SpanWriter end = w.WriteRecord(kTailEndSize);
    // The stored order is rail, support, tie. All three have the same type, so changing the order
    // here but not in ReadTail would pass every size check and swap the colours.
    PutVec3(end, t.railColour);
    PutVec3(end, t.supportColour);
    PutVec3(end, t.tieColour);
    end.F32(t.stageTime);
}

bool ReadTail(BinaryReader& r, Tail& tail) {
    Tail t;
    std::int32_t supports = 0;
    sys::os::SpanReader head;
    if (!r.ReadRecord(kTailHeadSize, head)) return false;
    t.closed1 = head.I32();
    t.closed2 = head.I32();
    t.followerSegment = head.I32();
    t.followerDistance = head.F32();
    // The head size includes a support's own group count, so it is the least a support can take,
    // even one without groups.
    if (!ReadCount(r, kSupportHeadSize, supports)) return false;
    t.supports.resize(static_cast<std::size_t>(supports));
    for (Support& s : t.supports)
        if (!ReadSupport(r, s)) return false;
    sys::os::SpanReader end;
    if (!r.ReadRecord(kTailEndSize, end)) return false;
    t.railColour = GetVec3(end);
    t.supportColour = GetVec3(end);
    t.tieColour = GetVec3(end);
    t.stageTime = end.F32();
    tail = std::move(t);
    return true;
}

namespace {

// The chunk's stored size, so the writer grows its buffer once.
std::size_t ChunkSize(const Chunk& chunk) {
    // Has to follow the write functions term by term. Here the 4 is the coaster count; in the
    // coaster line the 4 is the support count that every tail has.
    std::size_t size = chunk.meshNames.size() * kNameEntrySize + 4 + kReservedTailSize;
    for (const Coaster& c : chunk.coasters) {
        size += kCoasterHeadSize + kTailHeadSize + 4 + kTailEndSize;
        for (const Piece& p : c.pieces) {
            // The 4 after the settings is the path object count, and the closing 8 is the two
            // counts of the joined and attached lists.
            size += 2 * kNodeSize + 8 + kPathSettingsSize + 4 + kPieceMiddleSize + kPieceEndSize + 8;
            if (p.segment.kind == kStepsKind) size += kStoredSteps * Zelta::Spline::kSplineStepRecordSize + 4;
            size += p.pathSettings.m_PathObjects.size() * Zelta::zeTrainFileItem::kStoredSize;
            size += 4 * (p.joined.size() + p.attached.size());
        }
        // The same test decides in WriteChunk whether supports are written, so the two must stay
        // alike.
        if (StylesSupportsAreStored(c.settings.m_TrackStyle))
            for (const Support& s : c.tail.supports) {
                size += kSupportHeadSize;
                for (const std::vector<Cylinder>& group : s.groups) size += 4 + group.size() * kCylinderSize;
            }
    }
    return size;
}

}  // namespace

void WriteChunk(BinaryWriter& w, const Chunk& chunk) {
    // The chunk's size is added to what the writer already holds, so a chunk can be appended to
    // earlier output.
    w.Reserve(w.Size() + ChunkSize(chunk));
    // The number of names is not stored. DecodeChunk takes it from limits.meshCount, so the caller
    // there must supply the count used here.
    for (const std::wstring& name : chunk.meshNames) WriteNameEntry(w, name);
    w.WriteI32(static_cast<std::int32_t>(chunk.coasters.size()));
    for (const Coaster& c : chunk.coasters) {
        for (std::int32_t car : c.cars) w.WriteI32(car);
        w.WriteU8(c.closed);
        // Marks where the settings block starts in the buffer; the patches below are offsets from
        // it. Clearing the mesh pointers is done on a copy, so the caller's settings keep theirs.
        const std::size_t settingsAt = w.Size();
        Zelta::zeCoasterSettings settings = c.settings;
        settings.m_Car1Mesh = settings.m_Car2Mesh = settings.m_Car3Mesh = nullptr;
        settings.Write(w);
        // The car meshes travel in the head; their places in the block stay zero.
        for (std::size_t off : {12u, 16u, 20u}) w.PatchU32(settingsAt + off, 0);
        w.WriteU8(c.joinedFlag);
        w.WriteI32(static_cast<std::int32_t>(c.pieces.size()));
        for (const Piece& p : c.pieces) WritePiece(w, p);
        WriteTail(w, c.tail, StylesSupportsAreStored(c.settings.m_TrackStyle));
    }
    w.WriteZeros(kReservedTailSize);
}

bool DecodeChunk(BinaryReader& r, const Limits& limits, Chunk& out, std::string& error) {
    Chunk chunk;
    // The whole table is tested before the list is sized, because its length comes from the caller
    // and not from the input.
    if (!r.CheckCount(limits.meshCount, kNameEntrySize)) return Refuse(r, error, "mesh name table cut short");
    chunk.meshNames.resize(limits.meshCount);
    for (std::wstring& name : chunk.meshNames)
        if (!ReadNameEntry(r, name)) return Refuse(r, error, "mesh name table cut short");
    std::int32_t count = 0;
    // A coaster without pieces or supports still has a head and a tail, so their sizes together
    // bound how many coasters can fit.
    if (!ReadCount(r, kCoasterHeadSize + kMinTailSize, count)) return Refuse(r, error, "bad coaster count");
    chunk.coasters.resize(static_cast<std::size_t>(count));
    for (Coaster& c : chunk.coasters) {
        for (std::int32_t& car : c.cars)
            if (!r.ReadI32(car)) return Refuse(r, error, "coaster head cut short");
        std::int32_t pieces = 0;
        if (!(r.ReadU8(c.closed) && c.settings.Read(r) && r.ReadU8(c.joinedFlag)))
            return Refuse(r, error, "coaster head cut short");
        if (!ReadCount(r, kMinPieceSize, pieces)) return Refuse(r, error, "bad piece count");
        // A car is either -1 or a position in the name table read above.
        for (std::int32_t car : c.cars)
            if (car != -1 && !InIndexRange(car, limits.meshCount)) return Refuse(r, error, "car mesh index out of range");
        const std::int32_t style = c.settings.m_TrackStyle;
        // Style -1 is accepted beside the real ones: with a styleCount of 5, the values -1 to 4
        // pass.
        if (style != -1 && (style < 0 || style >= limits.styleCount)) return Refuse(r, error, "track style out of range");
        c.pieces.resize(static_cast<std::size_t>(pieces));
        for (Piece& p : c.pieces) {
            if (!ReadPiece(r, p)) return Refuse(r, error, "track piece cut short");
            // A piece may have no station, stored as -1; any other value has to be below the
            // caller's station count.
            if (p.station != -1 && !InIndexRange(p.station, limits.stationCount))
                return Refuse(r, error, "station index out of range");
        }
        if (!ReadTail(r, c.tail)) return Refuse(r, error, "coaster tail cut short");
        // CheckTail has already failed the reader and set the message, so there is nothing to add
        // here.
        if (!CheckTail(r, c.tail, c.pieces.size(), limits, error)) return false;
    }
    // The reserved bytes have to be present but are not consumed, so the reader is left standing
    // in front of them.
    if (r.Remaining() < kReservedTailSize) return Refuse(r, error, "reserved tail cut short");
    out = std::move(chunk);
    return true;
}

void WriteTrackFile(BinaryWriter& w, const TrackFile& file) {
    w.WriteI32(file.version);
    // The stored number counts nodes, one more than the segments: 5 segments write 6, and an empty
    // track writes 1.
    w.WriteI32(static_cast<std::int32_t>(file.segments.size() + 1));
    for (const Segment& s : file.segments) WriteSegment(w, s);
    WriteTail(w, file.tail, true);
}

bool DecodeTrackFile(BinaryReader& r, const Limits& limits, TrackFile& out, std::string& error) {
    TrackFile file;
    std::int32_t nodes = 0;
    if (!(r.ReadI32(file.version) && r.ReadI32(nodes))) return Refuse(r, error, "track file header cut short");
    // At least one node is required, so the subtraction below cannot go negative and wrap in the
    // unsigned cast.
    if (nodes < 1) return Refuse(r, error, "bad node count");
    if (!r.CheckCount(static_cast<std::uint64_t>(nodes - 1), kMinSegmentSize))
        return Refuse(r, error, "segment records cut short");
    file.segments.resize(static_cast<std::size_t>(nodes - 1));
    for (Segment& s : file.segments)
        if (!ReadSegment(r, s)) return Refuse(r, error, "segment record cut short");
    // The follower segments read here are tested below against the combined total: with 4 base
    // pieces and 3 segments in the file, 0 to 6 pass.
    if (!ReadTail(r, file.tail)) return Refuse(r, error, "track tail cut short");
    // The file is the track and nothing else: bytes left over mean a node count that does not
    // match its records.
    if (!r.AtEnd()) return Refuse(r, error, "bytes after the track's end");
    // The track's segments follow the pieces the coaster already has.
    if (!CheckTail(r, file.tail, limits.basePieces + file.segments.size(), limits, error)) return false;
    out = std::move(file);
    return true;
}

}  // namespace CoasterChunk
