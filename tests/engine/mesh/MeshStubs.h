#pragma once
// Stand-ins for an engine entity or mesh that hold no instances and draw nothing: a test double
// derives from one and overrides only what its test watches.
#include <cstdint>
#include <string>
#include <utility>

#include "engine/core/Entity.h"
#include "engine/core/MathHelpers.h"

namespace Zelta::Mesh {
class zeIMeshGroup;
}  // namespace Zelta::Mesh

namespace meshtest {

template <class Interface>
class EntityStub : public Interface {
public:
    explicit EntityStub(std::wstring name = L"Stub") : m_Name(std::move(name)) {}
    const std::wstring& GetName() const override { return m_Name; }
    std::int32_t GetInstanceCount() override { return 0; }
    Zelta::zeIInstance* FindInstance(const std::wstring&) override { return nullptr; }
    Zelta::zeIInstance* GetInstance(std::int32_t) override { return nullptr; }
    Zelta::zeIInstance* CreateInstance(const std::wstring&, const Zelta::Vec3&, const Zelta::Vec3&, const Zelta::Vec3&,
                                       std::int32_t) override {
        return nullptr;
    }
    int DeleteInstance(Zelta::zeIInstance*) override { return 1; }

protected:
    std::wstring m_Name;
};

// A mesh of no groups that no ray meets.
template <class Interface>
class MeshStub : public EntityStub<Interface> {
public:
    using EntityStub<Interface>::EntityStub;
    float GetDrawDistance() override { return 0.0f; }
    int SetDrawDistance(float) override { return 1; }
    std::int32_t GetMeshGroupCount() override { return 0; }
    Zelta::Mesh::zeIMeshGroup* GetMeshGroup(std::int32_t) override { return nullptr; }
    int IntersectRay(Zelta::zeIInstance*) override { return 0; }
};

}  // namespace meshtest
