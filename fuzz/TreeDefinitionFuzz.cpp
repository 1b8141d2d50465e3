// The tree-definition reader: any input is read or refused without reading outside it, without
// recursion and without allocating beyond it. A refusal shows exactly one message and keeps
// nothing; an accepted tree keeps to the depth and node limits, has its self slots set, and is
// released whole.
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "engine/proceduralgardens/TreeDefinition.h"
#include "sys/os/ErrorSink.h"

namespace {

class CountingSink final : public sys::os::IErrorSink {
public:
    sys::os::MessageResult Show(const sys::os::Message&) override {
        ++shown;
        return sys::os::MessageResult::Ok;
    }
    int shown = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    CountingSink sink;
    sys::os::ScopedErrorSink scope(sink);
    Zelta::zeTreeDesc* tree = Zelta::ReadTreeDefinition(std::span(data, size), L"Fuzz");
    if (!tree) {
        if (sink.shown != 1) __builtin_trap();
        return 0;
    }
    if (sink.shown != 0 || !tree->m_Root) __builtin_trap();
    int nodes = 0;
    std::vector<std::pair<const Zelta::zeBranchDescNode*, int>> pending{{tree->m_Root, 1}};
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        if (++nodes > Zelta::kMaxTreeNodes || depth > Zelta::kMaxTreeDepth) __builtin_trap();
        if (node != tree->m_Root && node->m_Self != node) __builtin_trap();
        if (node->m_Leaf && node->m_Leaf->m_Self != node->m_Leaf) __builtin_trap();
        for (const Zelta::zeBranchDescNode* child : {node->m_SideChild, node->m_Continuation})
            if (child) pending.push_back({child, depth + 1});
    }
    Zelta::ReleaseTreeDefinition(tree);
    return 0;
}
