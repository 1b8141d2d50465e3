#pragma once
// Told when a watched node's box or enabled flag may have changed, and when the node goes, so
// that copies of them kept elsewhere (a quad tree's flat per-cell arrays) can follow.
namespace Zelta {

class zeINode;

class zeINodeWatcher {
public:
    // Once until the watcher reads the node again (zeInstance::ClearChangeNote).
    virtual void OnNodeChanged(zeINode* node) = 0;
    // From the node's destructor: the watch ends with it.
    virtual void OnNodeGone(zeINode* node) = 0;

protected:
    ~zeINodeWatcher() = default;
};

}  // namespace Zelta
