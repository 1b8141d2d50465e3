#pragma once
// Tree-definition files: a 32-bit value nothing reads, the tree record, the root node, then the
// root's subtree in pre-order (a node, its whole side-branch subtree, its whole continuation
// subtree, then its leaf record). The same subtree layout is embedded in park files.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/proceduralgardens/BranchDescNode.h"
#include "engine/proceduralgardens/LeafDesc.h"
#include "engine/proceduralgardens/TreeDesc.h"

namespace sys::os {
class BinaryReader;
}  // namespace sys::os

namespace Zelta {

// Trees deeper or larger than this are refused as they are read: levels of nodes and nodes,
// the root's included.
inline constexpr int kMaxTreeDepth = 64;
inline constexpr int kMaxTreeNodes = 10000;
// The longest file a tree within those limits fills.
inline constexpr std::uint64_t kMaxTreeDefinitionBytes =
    4 + zeTreeDesc::kStoredSize +
    std::uint64_t(kMaxTreeNodes) * (zeBranchDescNode::kStoredSize + zeLeafDesc::kStoredSize);

// Where a failed subtree read is reported: "Error In File %s At Line # %d" with this source
// name and the line of the child whose subtree failed.
inline constexpr const char* kTreeDefinitionSource = "..\\..\\Source\\ProceduralGardensManager";
inline constexpr int kSideChildFailedLine = 842;
inline constexpr int kContinuationFailedLine = 860;

// Reads the subtree of `node`, whose own image was just read with the slots `present` and which
// holds no children yet. Children get their self slots set. On failure the node's slots are empty again, nothing read
// is kept, nothing is reported, and `failedLine` is kSideChildFailedLine or kContinuationFailedLine when a child's
// subtree failed (cut short, deeper than kMaxTreeDepth counting `node` as the first level, or past kMaxTreeNodes
// counting `node`), 0 when the node's own leaf record is cut short.
bool ReadBranchSubtree(sys::os::BinaryReader& reader, zeBranchDescNode& node, const zeBranchDescNode::Presence& present,
                       int& failedLine);

// Reads a whole tree-definition file's bytes. Bytes after the tree are not read. Null on any
// failure, with nothing kept and one message shown: the failed subtree's line, or
// "Tree definition did not load: <fileName>".
zeTreeDesc* ReadTreeDefinition(std::span<const std::uint8_t> bytes, const std::wstring& fileName);

// Reads the file through the file manager's one whole-file read and appends the new record to
// `treeDefinitions`, which then owns it (release it with ReleaseTreeDefinition). Null, with
// `treeDefinitions` as it was, when the file cannot be read or is not a tree definition.
zeTreeDesc* LoadTreeDefinitionFile(const std::wstring& fileName, std::vector<zeTreeDesc*>& treeDefinitions);

// Frees every node and leaf record below `node`, and its own leaf record, then empties its
// slots. However deep the tree, the release walks it without recursion.
void ReleaseBranchSubtree(zeBranchDescNode& node);
// Frees the record with its root node and everything below it; null is allowed.
void ReleaseTreeDefinition(zeTreeDesc* tree);

}  // namespace Zelta
