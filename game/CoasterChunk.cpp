/*
 * Turns coaster chunks and track files into bytes and back, through a Write and a Read function
 * for each nested record. Fields carry no tags, so a pair agrees only by visiting the same fields
 * in the same order and widths. The record readers fill a local value and hand it over once it is
 * whole, so a refused record leaves the caller's object as it was. Counts are checked against the
 * bytes left before a vector is sized by them. The two Decode functions add what a record can't
 * check alone: indices against the caller's limits, and a message for each refusal.
 */
#include "game/CoasterChunk.h"

#include <utility>

#include "sys/os/BinaryReader.h"
#include "sys/os/BinaryWriter.h"

namespace CoasterChunk {

using sys::os::BinaryReader;
using sys::os::BinaryWriter;

namespace {

void WriteVec3(BinaryWriter& w, const Zelta::Vec3& v) {
    w.WriteF32(v.x);
    w.WriteF32(v.y);
    w.WriteF32(v.z);
}

// Reads into locals first, so a vector cut short leaves v untouched.
bool ReadVec3(BinaryReader& r, Zelta::Vec3& v) {
    float x = 0, y = 0, z = 0;
    if (!(r.ReadF32(x) && r.ReadF32(y) && r.ReadF32(z))) return false;
    v = Zelta::Vec3(x, y, z);
    return true;
}

// A count read from the input, refused when negative or when `elemSize` bytes per element do not
// fit in what is left.
bool ReadCount(BinaryReader& r, std::size_t elemSize, std::int32_t& count) {
    if (!r.ReadI32(count)) return false;
    // The sign has to be tested before the cast below, which would turn -1 into a huge unsigned
    // count.
    if (count < 0) {
        r.Fail();
        return false;
    }
    // Callers size a vector by this count straight away, so its limit is settled here. A list of 5
    // four-byte entries, for example, needs 20 bytes left.
    return r.CheckCount(static_cast<std::uint64_t>(count), elemSize);
}

bool ReadIndexList(BinaryReader& r, std::vector<std::int32_t>& out) {
    std::int32_t n = 0;
    if (!ReadCount(r, 4, n)) return false;
    std::vector<std::int32_t> list(static_cast<std::size_t>(n));
    for (std::int32_t& v : list)
        if (!r.ReadI32(v)) return false;
    out = std::move(list);
    return true;
}

void WriteIndexList(BinaryWriter& w, const std::vector<std::int32_t>& list) {
    w.WriteI32(static_cast<std::int32_t>(list.size()));
    for (std::int32_t v : list) w.WriteI32(v);
}

// Returns false so that a caller can refuse in a single return statement. The first message is
// kept: one already in error is not replaced, so a caller passing in a non-empty string gets its
// old text back.
bool Refuse(BinaryReader& r, std::string& error, std::string message) {
    r.Fail();
    if (error.empty()) error = std::move(message);
    return false;
}

bool InIndexRange(std::int32_t index, std::size_t count) {
    return index >= 0 && static_cast<std::size_t>(index) < count;
}

// Follower segments name a piece of the coaster; a coaster without pieces stores 0.
bool FollowerSegmentFits(std::int32_t segment, std::size_t pieces) {
    // With 3 pieces the segments 0 to 2 fit. With none, InIndexRange would refuse even 0, hence
    // the separate case.
    return pieces == 0 ? segment == 0 : InIndexRange(segment, pieces);
}

// Kept apart from ReadTail because a tail doesn't know how many pieces it belongs to. It sets the
// error itself, so callers just return false.
bool CheckTail(BinaryReader& r, const Tail& t, std::size_t pieces, const Limits& limits, std::string& error) {
    if (!FollowerSegmentFits(t.followerSegment, pieces))
        return Refuse(r, error, "ride follower segment out of range");
    for (const Support& s : t.supports) {
        // There is no "none" value here: -1 is refused, unlike for stations, car meshes and track
        // styles.
        if (!InIndexRange(s.configuration, limits.configurationCount))
            return Refuse(r, error, "support configuration out of range");
        if (!FollowerSegmentFits(s.followerSegment, pieces))
            return Refuse(r, error, "support follower segment out of range");
    }
    return true;
}

}  // namespace

// Lowers only the letters A to Z and leaves other characters alone, whatever the locale: "Car_É.X"
// becomes "car_É.x".
std::wstring StoredMeshName(std::wstring_view name) {
    std::wstring out(name);
    for (wchar_t& c : out)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    return out;
}

// The stored name is the lowered one, so a name with capitals does not read back as it was given.
void WriteNameEntry(BinaryWriter& w, std::wstring_view name) {
    w.WriteUtf16Field(StoredMeshName(name), kNameEntryUnits, true);
}

bool ReadNameEntry(BinaryReader& r, std::wstring& name) { return r.ReadUtf16Field(kNameEntryUnits, name); }

// A node takes 48 bytes: 4 of zeros, two vectors of 12, the step count and four floats. ReadNode
// skips the first 4 without looking at them, so other values there are lost when the node is
// written again.
void WriteNode(BinaryWriter& w, const Node& n) {
    w.WriteI32(0);
    WriteVec3(w, n.position);
    WriteVec3(w, n.angles);
    w.WriteI32(n.stepCount);
    w.WriteF32(n.handle1);
    w.WriteF32(n.handle2);
    w.WriteF32(n.shape1);
    w.WriteF32(n.shape2);
}

bool ReadNode(BinaryReader& r, Node& node) {
    Node n;
    if (!(r.Skip(4) && ReadVec3(r, n.position) && ReadVec3(r, n.angles) && r.ReadI32(n.stepCount) &&
          r.ReadF32(n.handle1) && r.ReadF32(n.handle2) && r.ReadF32(n.shape1) && r.ReadF32(n.shape2)))
        return false;
    node = n;
    return true;
}

// A block takes 424 bytes: the flag with 3 bytes of padding, five integers, then 400 reserved
// bytes. The reader skips padding and reserved bytes whatever they hold, and they go out as zeros.
void WriteBlock(BinaryWriter& w, const Block& b) {
    w.WriteU8(b.enabled);
    w.WriteZeros(3);
    w.WriteI32(b.direction);
    w.WriteI32(b.strength);
    w.WriteI32(b.speedLimit);
    w.WriteI32(b.firstEntry);
    w.WriteI32(b.lastEntry);
    w.WriteZeros(400);
}

bool ReadBlock(BinaryReader& r, Block& block) {
    Block b;
    if (!(r.ReadU8(b.enabled) && r.Skip(3) && r.ReadI32(b.direction) && r.ReadI32(b.strength) &&
          r.ReadI32(b.speedLimit) && r.ReadI32(b.firstEntry) && r.ReadI32(b.lastEntry) && r.Skip(400)))
        return false;
    block = b;
    return true;
}

// Fields are packed: no padding follows the single-byte flags, so the integers after reachesGround
// start at offset 37. One cylinder comes to 86 bytes.
void WriteCylinder(BinaryWriter& w, const Cylinder& c) {
    w.WriteF32(c.radius);
    w.WriteF32(c.length);
    w.WriteI32(c.sideCount);
    WriteVec3(w, c.centre);
    WriteVec3(w, c.direction);
    w.WriteU8(c.reachesGround);
    w.WriteI32(c.startJoint);
    w.WriteI32(c.endJoint);
    w.WriteI32(c.startNeighbour);
    w.WriteI32(c.endNeighbour);
    w.WriteI32(c.startNeighbourLinked);
    w.WriteI32(c.endNeighbourLinked);
    WriteVec3(w, c.computedStart);
    WriteVec3(w, c.computedEnd);
    w.WriteU8(c.squareSection);
}

bool ReadCylinder(BinaryReader& r, Cylinder& cylinder) {
    Cylinder c;
    if (!(r.ReadF32(c.radius) && r.ReadF32(c.length) && r.ReadI32(c.sideCount) && ReadVec3(r, c.centre) &&
          ReadVec3(r, c.direction) && r.ReadU8(c.reachesGround) && r.ReadI32(c.startJoint) && r.ReadI32(c.endJoint) &&
          r.ReadI32(c.startNeighbour) && r.ReadI32(c.endNeighbour) && r.ReadI32(c.startNeighbourLinked) &&
          r.ReadI32(c.endNeighbourLinked) && ReadVec3(r, c.computedStart) && ReadVec3(r, c.computedEnd) &&
          r.ReadU8(c.squareSection)))
        return false;
    cylinder = c;
    return true;
}

// The groups nest: a group count, then for each group its own cylinder count and cylinders. Empty
// groups are stored too, so a group keeps its position in the list.
void WriteSupport(BinaryWriter& w, const Support& s) {
    w.WriteI32(s.configuration);
    WriteVec3(w, s.base);
    WriteVec3(w, s.angles);
    WriteVec3(w, s.up);
    w.WriteI32(s.followerSegment);
    w.WriteF32(s.followerDistance);
    w.WriteI32(static_cast<std::int32_t>(s.groups.size()));
    for (const std::vector<Cylinder>& group : s.groups) {
        w.WriteI32(static_cast<std::int32_t>(group.size()));
        for (const Cylinder& c : group) WriteCylinder(w, c);
    }
}

bool ReadSupport(BinaryReader& r, Support& support) {
    Support s;
    std::int32_t groups = 0;
    // A group takes at least the 4 bytes of its own count, which is why 4 is the element size
    // checked for the group count.
    if (!(r.ReadI32(s.configuration) && ReadVec3(r, s.base) && ReadVec3(r, s.angles) && ReadVec3(r, s.up) &&
          r.ReadI32(s.followerSegment) && r.ReadF32(s.followerDistance) && ReadCount(r, 4, groups)))
        return false;
    s.groups.resize(static_cast<std::size_t>(groups));
    for (std::vector<Cylinder>& group : s.groups) {
        std::int32_t n = 0;
        if (!ReadCount(r, kCylinderSize, n)) return false;
        group.resize(static_cast<std::size_t>(n));
        for (Cylinder& c : group)
            if (!ReadCylinder(r, c)) return false;
    }
    support = std::move(s);
    return true;
}

// Two nodes and two integers make 104 bytes, which is the whole record for a kind without steps.
// For those kinds steps and visible are not stored and read back as defaults.
void WriteSegment(BinaryWriter& w, const Segment& s) {
    WriteNode(w, s.start);
    WriteNode(w, s.end);
    w.WriteI32(s.kind);
    w.WriteI32(s.variant);
    if (s.kind != kStepsKind) return;
    // The number of steps is fixed and not stored. A shorter list is filled up with default steps,
    // and steps past kStoredSteps are dropped.
    for (std::size_t i = 0; i < kStoredSteps; ++i)
        Zelta::Spline::WriteSplineStep(w, i < s.steps.size() ? s.steps[i] : Zelta::Spline::zeSplineStep{});
    w.WriteI32(s.visible);
}

bool ReadSegment(BinaryReader& r, Segment& segment) {
    Segment s;
    if (!(ReadNode(r, s.start) && ReadNode(r, s.end) && r.ReadI32(s.kind) && r.ReadI32(s.variant))) return false;
    if (s.kind == kStepsKind) {
        // The whole step table must fit before room is made for it, so a short input can't cause
        // the allocation.
        if (!r.CheckCount(kStoredSteps, Zelta::Spline::kSplineStepRecordSize)) return false;
        s.steps.resize(kStoredSteps);
        for (Zelta::Spline::zeSplineStep& step : s.steps)
            if (!Zelta::Spline::ReadSplineStep(r, step)) return false;
        if (!r.ReadI32(s.visible)) return false;
    }
    segment = std::move(s);
    return true;
}

// The smallest piece, with no steps, path objects or list entries, is 1039 bytes, 848 of them the
// two blocks. A field added here changes that minimum, which DecodeChunk relies on through
// kMinPieceSize.
void WritePiece(BinaryWriter& w, const Piece& p) {
    WriteSegment(w, p.segment);
    const Zelta::zePathSettings& ps = p.pathSettings;
    w.WriteI32(ps.m_PartFlags);
    w.WriteF32(ps.m_Width);
    w.WriteF32(ps.m_WallHeight);
    w.WriteF32(ps.m_VergeWidth);
    w.WriteI32(ps.m_SurfaceMaterial);
    w.WriteI32(ps.m_WallMaterial);
    w.WriteI32(ps.m_WallTopMaterial);
    w.WriteI32(ps.m_VergeMaterial);
    w.WriteI32(ps.m_Value9);
    w.WriteI32(ps.m_WallStyle);
    w.WriteI32(static_cast<std::int32_t>(ps.m_PathObjects.size()));
    for (const Zelta::zeTrainFileItem& item : ps.m_PathObjects) item.Write(w);
    w.WriteI32(p.station);
    WriteBlock(w, p.accelerator);
    WriteBlock(w, p.brake);
    w.WriteU8(p.hidden);
    w.WriteU8(p.alternate);
    w.WriteI32(p.attachmentKind);
    WriteIndexList(w, p.joined);
    w.WriteI32(p.partMask);
    w.WriteI32(p.keepHeight);
    w.WriteI32(p.terrainBinding);
    WriteVec3(w, p.attachmentValues);
    w.WriteU8(p.bolted);
    WriteIndexList(w, p.attached);
}

bool ReadPiece(BinaryReader& r, Piece& piece) {
    Piece p;
    Zelta::zePathSettings& ps = p.pathSettings;
    std::int32_t objects = 0;
    if (!(ReadSegment(r, p.segment) && r.ReadI32(ps.m_PartFlags) && r.ReadF32(ps.m_Width) &&
          r.ReadF32(ps.m_WallHeight) && r.ReadF32(ps.m_VergeWidth) && r.ReadI32(ps.m_SurfaceMaterial) &&
          r.ReadI32(ps.m_WallMaterial) && r.ReadI32(ps.m_WallTopMaterial) && r.ReadI32(ps.m_VergeMaterial) &&
          r.ReadI32(ps.m_Value9) && r.ReadI32(ps.m_WallStyle) &&
          ReadCount(r, Zelta::zeTrainFileItem::kStoredSize, objects)))
        return false;
    ps.m_PathObjects.resize(static_cast<std::size_t>(objects));
    for (Zelta::zeTrainFileItem& item : ps.m_PathObjects) {
        if (!item.Read(r)) return false;
        // Positions in the writer's scene mean nothing here; the builder resolves the object again.
        item.value1 = -1;
    }
    if (!(r.ReadI32(p.station) && ReadBlock(r, p.accelerator) && ReadBlock(r, p.brake) && r.ReadU8(p.hidden) &&
          r.ReadU8(p.alternate) && r.ReadI32(p.attachmentKind) && ReadIndexList(r, p.joined) && r.ReadI32(p.partMask) &&
          r.ReadI32(p.keepHeight) && r.ReadI32(p.terrainBinding) && ReadVec3(r, p.attachmentValues) && r.ReadU8(p.bolted) &&
          ReadIndexList(r, p.attached)))
        return false;
    piece = std::move(p);
    return true;
}

void WriteTail(BinaryWriter& w, const Tail& t, bool withSupports) {
    w.WriteI32(t.closed1);
    w.WriteI32(t.closed2);
    w.WriteI32(t.followerSegment);
    w.WriteF32(t.followerDistance);
    // Left-out supports are stored as a count of 0, so the layout stays the same and ReadTail
    // needs no knowledge of the track style.
    if (withSupports) {
        w.WriteI32(static_cast<std::int32_t>(t.supports.size()));
        for (const Support& s : t.supports) WriteSupport(w, s);
    } else {
        w.WriteI32(0);
    }
    WriteVec3(w, t.railColour);
    WriteVec3(w, t.supportColour);
    WriteVec3(w, t.tieColour);
    w.WriteF32(t.stageTime);
}

bool ReadTail(BinaryReader& r, Tail& tail) {
    Tail t;
    std::int32_t supports = 0;
    // The count is checked against a support's fixed head, the least one can take; ReadSupport
    // then checks the groups inside.
    if (!(r.ReadI32(t.closed1) && r.ReadI32(t.closed2) && r.ReadI32(t.followerSegment) &&
          r.ReadF32(t.followerDistance) && ReadCount(r, kSupportHeadSize, supports)))
        return false;
    t.supports.resize(static_cast<std::size_t>(supports));
    for (Support& s : t.supports)
        if (!ReadSupport(r, s)) return false;
    if (!(ReadVec3(r, t.railColour) && ReadVec3(r, t.supportColour) && ReadVec3(r, t.tieColour) &&
          r.ReadF32(t.stageTime)))
        return false;
    tail = std::move(t);
    return true;
}

void WriteChunk(BinaryWriter& w, const Chunk& chunk) {
    // No name count is written. The reader takes it from limits.meshCount, which must equal the
    // number of names here or everything after them is read from the wrong place.
    for (const std::wstring& name : chunk.meshNames) WriteNameEntry(w, name);
    w.WriteI32(static_cast<std::int32_t>(chunk.coasters.size()));
    for (const Coaster& c : chunk.coasters) {
        for (std::int32_t car : c.cars) w.WriteI32(car);
        w.WriteU8(c.closed);
        // Marks where the settings block starts, since the patch offsets below count from there.
        const std::size_t settingsAt = w.Size();
        // The chunk is const, so the mesh pointers are cleared on a copy before it is written.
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

// On failure out keeps its old value, but the reader has already moved on, so the same reader
// can't simply be tried again.
bool DecodeChunk(BinaryReader& r, const Limits& limits, Chunk& out, std::string& error) {
    Chunk chunk;
    if (!r.CheckCount(limits.meshCount, kNameEntrySize)) return Refuse(r, error, "mesh name table cut short");
    chunk.meshNames.resize(limits.meshCount);
    for (std::wstring& name : chunk.meshNames)
        if (!ReadNameEntry(r, name)) return Refuse(r, error, "mesh name table cut short");
    std::int32_t count = 0;
    // A coaster without pieces is still a head and a tail, so their sizes together bound the
    // count.
    if (!ReadCount(r, kCoasterHeadSize + kMinTailSize, count)) return Refuse(r, error, "bad coaster count");
    chunk.coasters.resize(static_cast<std::size_t>(count));
    for (Coaster& c : chunk.coasters) {
        for (std::int32_t& car : c.cars)
            if (!r.ReadI32(car)) return Refuse(r, error, "coaster head cut short");
        std::int32_t pieces = 0;
        if (!(r.ReadU8(c.closed) && c.settings.Read(r) && r.ReadU8(c.joinedFlag)))
            return Refuse(r, error, "coaster head cut short");
        if (!ReadCount(r, kMinPieceSize, pieces)) return Refuse(r, error, "bad piece count");
        // Car indices point into the mesh name table, and -1 means no car. With 3 names, -1 to 2
        // are accepted.
        for (std::int32_t car : c.cars)
            if (car != -1 && !InIndexRange(car, limits.meshCount)) return Refuse(r, error, "car mesh index out of range");
        const std::int32_t style = c.settings.m_TrackStyle;
        if (style != -1 && (style < 0 || style >= limits.styleCount)) return Refuse(r, error, "track style out of range");
        c.pieces.resize(static_cast<std::size_t>(pieces));
        for (Piece& p : c.pieces) {
            if (!ReadPiece(r, p)) return Refuse(r, error, "track piece cut short");
            if (p.station != -1 && !InIndexRange(p.station, limits.stationCount))
                return Refuse(r, error, "station index out of range");
        }
        if (!ReadTail(r, c.tail)) return Refuse(r, error, "coaster tail cut short");
        if (!CheckTail(r, c.tail, c.pieces.size(), limits, error)) return false;
    }
    // The reserved bytes must be present but are not consumed: after a success the reader stands
    // in front of them.
    if (r.Remaining() < kReservedTailSize) return Refuse(r, error, "reserved tail cut short");
    out = std::move(chunk);
    return true;
}

void WriteTrackFile(BinaryWriter& w, const TrackFile& file) {
    w.WriteI32(file.version);
    // The file counts nodes, one more than segments: 3 segments store 4, and an empty track stores
    // 1.
    w.WriteI32(static_cast<std::int32_t>(file.segments.size() + 1));
    for (const Segment& s : file.segments) WriteSegment(w, s);
    WriteTail(w, file.tail, true);
}

bool DecodeTrackFile(BinaryReader& r, const Limits& limits, TrackFile& out, std::string& error) {
    TrackFile file;
    std::int32_t nodes = 0;
    if (!(r.ReadI32(file.version) && r.ReadI32(nodes))) return Refuse(r, error, "track file header cut short");
    // Testing for less than 1 first keeps the subtraction from going negative and becoming a huge
    // unsigned count. The size checked is that of a segment without steps.
    if (nodes < 1 || !r.CheckCount(static_cast<std::uint64_t>(nodes - 1), kMinSegmentSize))
        return Refuse(r, error, "bad node count");
    file.segments.resize(static_cast<std::size_t>(nodes - 1));
    for (Segment& s : file.segments)
        if (!ReadSegment(r, s)) return Refuse(r, error, "segment record cut short");
    if (!ReadTail(r, file.tail)) return Refuse(r, error, "track tail cut short");
    // The track's segments follow the pieces the coaster already has.
    if (!CheckTail(r, file.tail, limits.basePieces + file.segments.size(), limits, error)) return false;
    out = std::move(file);
    return true;
}

}  // namespace CoasterChunk
