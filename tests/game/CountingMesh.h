/*
 * Stands in for an entity so a test can see which instances were created through it and which it
 * was asked to delete, with the two lists kept independent.
 */
#pragma once
// A mesh whose instances are real and owned here, counting what is made and deleted.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Instance.h"

namespace gametest {

class CountingMesh : public Zelta::zeIEntity {
public:
    explicit CountingMesh(std::wstring name = L"Counting Mesh") : m_Name(std::move(name)) {}
    const std::wstring& GetName() const override { return m_Name; }
    // Deletion does not lower this: two creations and one deletion still give 2.
    std::int32_t GetInstanceCount() override { return static_cast<std::int32_t>(made.size()); }
    Zelta::zeIInstance* FindInstance(const std::wstring&) override { return nullptr; }
    Zelta::zeIInstance* GetInstance(std::int32_t) override { return nullptr; }
    Zelta::zeIInstance* CreateInstance(const std::wstring& name, const Zelta::Vec3& position,
                                       const Zelta::Vec3& scale, const Zelta::Vec3& rotation, std::int32_t) override {
        made.push_back(std::make_unique<Zelta::zeInstance>(name, scale, rotation, 1, position));
        return made.back().get();
    }
    // Records the pointer without destroying anything, so the instance stays readable through made
    // until the mesh itself goes. Deleting the same one twice lists it twice.
    int DeleteInstance(Zelta::zeIInstance* instance) override {
        deleted.push_back(instance);
        return 1;
    }
    std::vector<std::unique_ptr<Zelta::zeInstance>> made;
    std::vector<Zelta::zeIInstance*> deleted;

private:
    std::wstring m_Name;
};

}  // namespace gametest
