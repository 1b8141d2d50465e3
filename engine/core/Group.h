#pragma once
// A group of elements inside an instance, typically one part of a model with one element per
// placed copy or sub-part. The group owns its elements.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EventManager.h"
#include "engine/core/MathHelpers.h"
#include "engine/core/Process.h"

namespace Zelta {

class zeIElement;
class zeIInstance;

class zeIGroup {
public:
    virtual ~zeIGroup() = default;
    virtual const std::wstring& GetName() const = 0;
    virtual int GetElementCount() = 0;
    virtual int GetFlag() = 0;
    virtual int SetFlag(int flag) = 0;
    virtual zeIInstance* GetOwnerInstance() = 0;
    // Pivot rotation in degrees.
    virtual zeIElement* CreateElement(const std::wstring& name, const Vec3& localPosition, const Vec3& localRotation,
                                      const BoundingBox& localBox, const Vec3& pivotRotationDegrees,
                                      const Vec3& pivotScale, const Vec3& pivotOffset) = 0;
    // Null when the index is out of range.
    virtual zeIElement* GetElement(int index) = 0;
    virtual int DeleteAllElements() = 0;
};

class zeGroup : public zeIGroup, public zeProcess, public zeEventManager {
public:
    zeGroup(const std::wstring& name, zeIInstance* owner);
    ~zeGroup() override;

    const std::wstring& GetName() const override { return m_Name; }
    int GetElementCount() override { return static_cast<int>(m_Elements.size()); }
    int GetFlag() override { return m_Flag; }
    int SetFlag(int flag) override;
    zeIInstance* GetOwnerInstance() override { return m_OwnerInstance; }
    zeIElement* CreateElement(const std::wstring& name, const Vec3& localPosition, const Vec3& localRotation,
                              const BoundingBox& localBox, const Vec3& pivotRotationDegrees, const Vec3& pivotScale,
                              const Vec3& pivotOffset) override;
    zeIElement* GetElement(int index) override;
    int DeleteAllElements() override;

    int Update();
    int Render();

protected:
    // Takes an element of a derived kind into the list; returns it.
    zeIElement* AdoptElement(std::unique_ptr<zeIElement> element);

private:
    std::vector<std::unique_ptr<zeIElement>> m_Elements;
    int m_Flag = 1;
    zeIInstance* m_OwnerInstance;
};

}  // namespace Zelta
