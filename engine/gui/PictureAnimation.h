/*
 * Declares the widget as a mesh, a process and an event hub at once. The mesh calls go to the
 * shared picture, while the hub part belongs to each widget and carries the relayed updates. The
 * descriptor supplies the name and a list of strings, which the widget stores and hands out
 * through GetStrings without using them itself.
 */
#pragma once
// A display widget drawing through the one picture all picture animations share,
// "PictureAnimations": each update of one of its instances is passed on to its own hub, where
// whatever animates the instances subscribes.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EventManager.h"
#include "engine/core/Parameters.h"
#include "engine/core/Process.h"
#include "engine/mesh/Mesh.h"

namespace Zelta::GUI {

class zeIPicture;

class zeIPictureAnimation : public Mesh::zeIMesh {};

// Both arguments are taken by value and moved in, so a caller can give up its strings without a
// copy. The widget's constructor copies the list, so the descriptor need not outlive it.
struct zeDescPictureAnimation final : zeIParameters {
    std::wstring m_Name;
    std::vector<std::wstring> m_Strings;

    zeDescPictureAnimation(std::wstring name, std::vector<std::wstring> strings)
        : m_Name(std::move(name)), m_Strings(std::move(strings)) {}
    const std::wstring& GetName() const override { return m_Name; }
};

class zePictureAnimation final : public zeIPictureAnimation, public zeProcess, public zeEventManager {
public:
    explicit zePictureAnimation(const zeIParameters* descriptor);
    ~zePictureAnimation() override;

    const std::wstring& GetName() const override { return m_Name; }
    std::int32_t GetInstanceCount() override;
    zeIInstance* FindInstance(const std::wstring& name) override;
    zeIInstance* GetInstance(std::int32_t index) override;
    zeIInstance* CreateInstance(const std::wstring& name, const Vec3& position, const Vec3& size, const Vec3& rotation,
                                std::int32_t minimumElements) override;
    int DeleteInstance(zeIInstance* instance) override;
    float GetDrawDistance() override;
    int SetDrawDistance(float distance) override;
    std::int32_t GetMeshGroupCount() override;
    Mesh::zeIMeshGroup* GetMeshGroup(std::int32_t index) override;
    // Answers 1 without passing the ray on to the picture.
    int IntersectRay(zeIInstance*) override { return 1; }
    int RegisterEvents(zeIEventManager*) override { return 1; }

    int OnInstanceUpdate(std::uint32_t unused);
    // Null when the widget was built from a descriptor of another type.
    zeIPicture* GetPicture() const { return m_Picture; }
    const std::vector<std::wstring>& GetStrings() const { return m_Strings; }

private:
    std::vector<std::wstring> m_Strings;
    zeIPicture* m_Picture = nullptr;  // the GUI manager's, shared
};

}  // namespace Zelta::GUI
