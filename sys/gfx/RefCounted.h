#pragma once
// Reference counting for the device's own objects: starts at 1, deletes itself at 0.
#include <cstdint>

namespace sys::gfx {

template <class Interface>
class RefCounted : public Interface {
public:
    std::uint32_t AddRef() override { return ++refs_; }
    std::uint32_t Release() override {
        const std::uint32_t left = --refs_;
        if (left == 0) delete this;
        return left;
    }
    std::uint32_t RefCount() const { return refs_; }

protected:
    RefCounted() = default;
    ~RefCounted() override = default;

private:
    std::uint32_t refs_ = 1;
};

}  // namespace sys::gfx
