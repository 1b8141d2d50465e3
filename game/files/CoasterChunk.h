#pragma once
// The coaster data chunk of a park file and the pre-built track files, as plain records. Decoding
// is all-or-nothing: every count is checked against what is left of the input before anything is
// allocated, and every index against the scene it will be built into, so a builder working from a
// decoded chunk never meets a value it cannot place.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/MathHelpers.h"
#include "engine/project/CoasterSettings.h"
#include "engine/project/PathSettings.h"
#include "engine/spline/SplineStep.h"

namespace sys::os {
class BinaryReader;
class BinaryWriter;
}  // namespace sys::os

namespace CoasterChunk {

inline constexpr std::size_t kNameEntrySize = 512;
inline constexpr std::size_t kNameEntryUnits = kNameEntrySize / 2;
inline constexpr std::size_t kNodeSize = 48;
inline constexpr std::size_t kBlockSize = 424;
inline constexpr std::size_t kCylinderSize = 86;
inline constexpr std::size_t kSupportHeadSize = 52;
inline constexpr std::size_t kCoasterHeadSize = 130;
inline constexpr std::size_t kReservedTailSize = 2000;
inline constexpr std::int32_t kStepsKind = 2;  // the piece kind whose spline steps are stored
inline constexpr std::size_t kStoredSteps = 100;
inline constexpr std::int32_t kTrackFileVersion = 1000;
// The smallest stored piece and coaster tail, for checking counts before allocating.
inline constexpr std::size_t kMinPieceSize = 104 + 44 + 862 + 29;
inline constexpr std::size_t kMinTailSize = 20 + 40;
inline constexpr std::size_t kMinSegmentSize = 104;

// One spline node's values.
struct Node {
    Zelta::Vec3 position{};
    Zelta::Vec3 angles{};  // yaw, pitch, roll, radians
    std::int32_t stepCount = 0;
    float handle1 = 0.0f;
    float handle2 = 0.0f;
    float shape1 = 0.0f;
    float shape2 = 0.0f;
};

// An accelerator or brake block.
struct Block {
    std::uint8_t enabled = 0;
    std::int32_t direction = 0;
    std::int32_t strength = 25;
    std::int32_t speedLimit = 150;
    std::int32_t firstEntry = 1;
    std::int32_t lastEntry = 1000;
};

// The stored values of one support cylinder, named as Zelta::Mesh::zeCylinderDesc names them.
struct Cylinder {
    float radius = 0.0f;
    float length = 0.0f;
    std::int32_t sideCount = 0;
    Zelta::Vec3 centre{};
    Zelta::Vec3 direction{};
    std::uint8_t reachesGround = 0;
    std::int32_t startJoint = 0;
    std::int32_t endJoint = 0;
    std::int32_t startNeighbour = 0;
    std::int32_t endNeighbour = 0;
    // Links to an earlier support of the coaster: -1 the one written just before, 0 none.
    std::int32_t startNeighbourLinked = 0;
    std::int32_t endNeighbourLinked = 0;
    Zelta::Vec3 computedStart{};
    Zelta::Vec3 computedEnd{};
    std::uint8_t squareSection = 0;
};

struct Support {
    std::int32_t configuration = 0;
    Zelta::Vec3 base{};
    Zelta::Vec3 angles{};
    Zelta::Vec3 up{};
    std::int32_t followerSegment = 0;
    float followerDistance = 0.0f;
    std::vector<std::vector<Cylinder>> groups;
};

// A piece's spline: its two nodes, kind and variant, and for the steps kind its steps.
struct Segment {
    Node start;
    Node end;
    std::int32_t kind = 0;
    std::int32_t variant = 0;
    std::vector<Zelta::Spline::zeSplineStep> steps;  // kStoredSteps for the steps kind, else empty
    std::int32_t visible = 1;                        // stored for the steps kind only
};

struct Piece {
    Segment segment;
    Zelta::zePathSettings pathSettings;
    std::int32_t station = -1;
    Block accelerator;
    Block brake;
    std::uint8_t hidden = 0;
    std::uint8_t alternate = 0;
    std::int32_t attachmentKind = 0;
    std::vector<std::int32_t> joined;
    std::int32_t partMask = 0;
    std::int32_t keepHeight = 0;
    std::int32_t terrainBinding = 2;
    Zelta::Vec3 attachmentValues{};
    std::uint8_t bolted = 0;
    std::vector<std::int32_t> attached;  // scene item positions, -1 for an item not in the scene
};

// What follows a coaster's pieces, and a pre-built track's segments.
struct Tail {
    std::int32_t closed1 = 0;
    std::int32_t closed2 = 0;
    std::int32_t followerSegment = 0;
    float followerDistance = 0.0f;
    std::vector<Support> supports;
    Zelta::Vec3 railColour{};
    Zelta::Vec3 supportColour{};
    Zelta::Vec3 tieColour{};
    float stageTime = 60.0f;
};

struct Coaster {
    std::array<std::int32_t, 3> cars{-1, -1, -1};
    std::uint8_t closed = 0;
    Zelta::zeCoasterSettings settings;  // car meshes travel in `cars`; the stored places are zero
    std::uint8_t joinedFlag = 0;  // the first piece is joined to another coaster
    std::vector<Piece> pieces;
    Tail tail;
};

struct Chunk {
    std::vector<std::wstring> meshNames;  // as stored: lower-cased, at most 255 characters
    std::vector<Coaster> coasters;
};

struct TrackFile {
    std::int32_t version = kTrackFileVersion;
    // The file's node count: one more than its segment records.
    std::vector<Segment> segments;
    Tail tail;
};

// What a decoded chunk may refer to: the scene and game it is built into.
struct Limits {
    std::size_t meshCount = 0;
    std::size_t itemCount = 0;
    std::size_t stationCount = 0;
    std::int32_t styleCount = 0;  // track styles 0 to styleCount - 1, and -1 for a path
    std::size_t configurationCount = 0;
    std::size_t basePieces = 0;  // a pre-built track's pieces follow the current coaster's
};

// True for track styles whose supports are regenerated, not stored.
inline bool StylesSupportsAreStored(std::int32_t style) { return style != 6 && style != -1; }

// A mesh name as stored: A-Z lower-cased, other characters unchanged.
std::wstring StoredMeshName(std::wstring_view name);

void WriteNameEntry(sys::os::BinaryWriter& w, std::wstring_view name);
bool ReadNameEntry(sys::os::BinaryReader& r, std::wstring& name);
// What a name table entry made from `name` reads back as: lower-cased and cut to the entry.
std::wstring StoredMeshEntry(std::wstring_view name);
void WriteNode(sys::os::BinaryWriter& w, const Node& node);
bool ReadNode(sys::os::BinaryReader& r, Node& node);
void WriteBlock(sys::os::BinaryWriter& w, const Block& block);
bool ReadBlock(sys::os::BinaryReader& r, Block& block);
void WriteCylinder(sys::os::BinaryWriter& w, const Cylinder& c);
bool ReadCylinder(sys::os::BinaryReader& r, Cylinder& c);
// The support head (52 bytes), its groups and their cylinders.
void WriteSupport(sys::os::BinaryWriter& w, const Support& s);
bool ReadSupport(sys::os::BinaryReader& r, Support& s);
void WriteSegment(sys::os::BinaryWriter& w, const Segment& s);
bool ReadSegment(sys::os::BinaryReader& r, Segment& s);
void WritePiece(sys::os::BinaryWriter& w, const Piece& p);
bool ReadPiece(sys::os::BinaryReader& r, Piece& p);
// The tail; supports are written and read only when `withSupports` (a chunk coaster's style).
void WriteTail(sys::os::BinaryWriter& w, const Tail& t, bool withSupports);
bool ReadTail(sys::os::BinaryReader& r, Tail& t);

// The whole chunk, with the reserved tail.
void WriteChunk(sys::os::BinaryWriter& w, const Chunk& chunk);
// Reads `meshCount` name entries, the coasters and checks that the reserved tail follows; on
// success the reader stands at the tail's start. False with `error` set, `out` untouched.
bool DecodeChunk(sys::os::BinaryReader& r, const Limits& limits, Chunk& out, std::string& error);

void WriteTrackFile(sys::os::BinaryWriter& w, const TrackFile& file);
// Every mode reads the N - 1 segment records of the editor layout; the tail ends the input.
bool DecodeTrackFile(sys::os::BinaryReader& r, const Limits& limits, TrackFile& out, std::string& error);

}  // namespace CoasterChunk
