#pragma once

namespace Zelta {

// The interface of the render-state manager's state record.
class zeIRenderState {
public:
    virtual ~zeIRenderState() = default;
};

}  // namespace Zelta
