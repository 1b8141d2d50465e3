#include "engine/proceduralgardens/TreeDefinition.h"

#include <memory>

#include "engine/core/EngineError.h"
#include "engine/core/FileManager.h"
#include "sys/os/BinaryReader.h"
#include "sys/os/Text.h"

namespace Zelta {

namespace {

// One read still to do. The file's pre-order is kept by doing a node's side-branch child, then
// its continuation child, then its leaf record, each child's own steps before its parent's next.
struct Step {
    enum class Kind { SideChild, Continuation, Leaf };
    Kind kind;
    zeBranchDescNode* node;  // the parent of the child, or the owner of the leaf
    int depth;               // of the child to read, or of the leaf's owner
    int failedLine;          // what a failure of this step reports
};

void PushSteps(std::vector<Step>& steps, zeBranchDescNode* node, const zeBranchDescNode::Presence& present, int depth,
               int failedLine) {
    if (present.leaf) steps.push_back({Step::Kind::Leaf, node, depth, failedLine});
    if (present.continuation) steps.push_back({Step::Kind::Continuation, node, depth + 1, kContinuationFailedLine});
    if (present.sideChild) steps.push_back({Step::Kind::SideChild, node, depth + 1, kSideChildFailedLine});
}

// A node is allocated only once the input holds its whole image, so what the reader allocates is
// bounded by the input as well as by the limits.
bool DoStep(sys::os::BinaryReader& reader, const Step& step, int& nodes, std::vector<Step>& steps) {
    if (step.kind == Step::Kind::Leaf) {
        if (reader.Remaining() < zeLeafDesc::kStoredSize) return false;
        auto* leaf = new zeLeafDesc();
        step.node->m_Leaf = leaf;
        if (!leaf->Read(reader)) return false;
        leaf->m_Self = leaf;
        return true;
    }
    if (step.depth > kMaxTreeDepth || nodes >= kMaxTreeNodes || reader.Remaining() < zeBranchDescNode::kStoredSize)
        return false;
    ++nodes;
    auto* child = new zeBranchDescNode();
    (step.kind == Step::Kind::SideChild ? step.node->m_SideChild : step.node->m_Continuation) = child;
    zeBranchDescNode::Presence present;
    if (!child->Read(reader, present)) return false;
    child->m_Self = child;
    PushSteps(steps, child, present, step.depth, step.failedLine);
    return true;
}

}  // namespace

bool ReadBranchSubtree(sys::os::BinaryReader& reader, zeBranchDescNode& node, const zeBranchDescNode::Presence& present,
                       int& failedLine) {
    failedLine = 0;
    // An explicit stack: the flags in the file, not the program's stack, decide how deep it goes.
    std::vector<Step> steps;
    PushSteps(steps, &node, present, 1, 0);
    int nodes = 1;
    while (!steps.empty()) {
        const Step step = steps.back();
        steps.pop_back();
        if (!DoStep(reader, step, nodes, steps)) {
            failedLine = step.failedLine;
            ReleaseBranchSubtree(node);
            return false;
        }
    }
    return true;
}

zeTreeDesc* ReadTreeDefinition(std::span<const std::uint8_t> bytes, const std::wstring& fileName) {
    sys::os::BinaryReader reader(bytes);
    auto tree = std::make_unique<zeTreeDesc>();
    auto root = std::make_unique<zeBranchDescNode>();
    zeBranchDescNode::Presence present;
    int failedLine = 0;
    if (reader.Skip(4) && tree->Read(reader) && root->Read(reader, present) &&
        ReadBranchSubtree(reader, *root, present, failedLine)) {
        tree->m_Root = root.release();
        return tree.release();
    }
    if (failedLine != 0) {
        ShowEngineErrorAt(kTreeDefinitionSource, failedLine);
    } else {
        ShowEngineError(sys::os::FormatW(L"Tree definition did not load: %s", fileName));
    }
    return nullptr;
}

zeTreeDesc* LoadTreeDefinitionFile(const std::wstring& fileName, std::vector<zeTreeDesc*>& treeDefinitions) {
    std::vector<std::uint8_t> bytes;
    const std::wstring failed = sys::os::FormatW(L"Tree definition did not load: %s", fileName);
    if (File::zeFileManager::GetInstance()->ReadWholeFile(fileName, kMaxTreeDefinitionBytes, bytes,
                                                          {.failed = failed}) != zeReadResult::Read)
        return nullptr;
    zeTreeDesc* tree = ReadTreeDefinition(bytes, fileName);
    if (tree) treeDefinitions.push_back(tree);
    return tree;
}

void ReleaseBranchSubtree(zeBranchDescNode& node) {
    std::vector<zeBranchDescNode*> pending;
    auto empty = [&pending](zeBranchDescNode& n) {
        if (n.m_SideChild) pending.push_back(n.m_SideChild);
        if (n.m_Continuation) pending.push_back(n.m_Continuation);
        delete n.m_Leaf;
        n.m_SideChild = nullptr;
        n.m_Continuation = nullptr;
        n.m_Leaf = nullptr;
    };
    empty(node);
    while (!pending.empty()) {
        zeBranchDescNode* next = pending.back();
        pending.pop_back();
        empty(*next);
        delete next;
    }
}

void ReleaseTreeDefinition(zeTreeDesc* tree) {
    if (!tree) return;
    if (tree->m_Root) {
        ReleaseBranchSubtree(*tree->m_Root);
        delete tree->m_Root;
    }
    delete tree;
}

}  // namespace Zelta
