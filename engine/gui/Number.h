#pragma once
// A number shown on screen, read in place from an integer or a float its owner keeps: on every
// update of each instance the variable is read again and, when what it shows changed, laid out
// right to left, one element per character, each a cell of a 4 x 4 atlas of digits (cells 0 to 9, the minus sign 12, the decimal
// point 15). It draws through a picture, or through a static mesh in the scene.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/EventManager.h"
#include "engine/core/Parameters.h"
#include "engine/core/Process.h"
#include "engine/mesh/Mesh.h"

namespace Zelta::GUI {

class zeINumber : public Mesh::zeIMesh {
public:
    // The distance between character centres, in units of the instance's x scale (0.8).
    virtual int SetSpacing(float spacing) = 0;
    // The variable as a float.
    virtual float GetSourceValue() = 0;
    // Writes the variable (an integer source gets the value truncated toward zero).
    virtual int SetSourceValue(float value) = 0;
};

struct zeDescNumber final : zeIParameters {
    std::wstring m_Name;
    std::wstring m_MaterialName;
    std::int32_t* m_IntSource = nullptr;  // not owned
    float* m_FloatSource = nullptr;       // not owned
    std::int32_t m_Picture = 0;

    zeDescNumber(std::wstring name, std::wstring material, std::int32_t* intSource, float* floatSource,
                 std::int32_t picture)
        : m_Name(std::move(name)),
          m_MaterialName(std::move(material)),
          m_IntSource(intSource),
          m_FloatSource(floatSource),
          m_Picture(picture) {}
    const std::wstring& GetName() const override { return m_Name; }
};

class zeNumber final : public zeINumber, public zeProcess, public zeEventManager {
public:
    static constexpr float kCell = 0.25f;
    static constexpr int kMinusCell = 12, kPointCell = 15;

    explicit zeNumber(const zeIParameters* descriptor);
    ~zeNumber() override;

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
    int IntersectRay(zeIInstance*) override { return 1; }
    int RegisterEvents(zeIEventManager*) override { return 1; }

    int SetSpacing(float spacing) override {
        m_Spacing = spacing;
        return 1;
    }
    float GetSourceValue() override;
    int SetSourceValue(float value) override;

    // Lays the instance out from the variable's current value.
    int Layout(zeIInstance* instance);
    // The atlas cells of a value, in element order (rightmost character first).
    std::vector<int> Cells() const;
    // The widget draws through this: the picture or the static mesh; null when neither was made.
    Mesh::zeIMesh* GetInner() const { return m_Inner; }

    // What a layout depends on: an update that finds it all as the last layout left it lays
    // nothing out.
    struct zeLayoutKey {
        std::int64_t magnitude = 0;
        bool minus = false;
        int decimal = -1;
        float spacing = 0.0f, scaleX = 0.0f;
        Vec3 position{};
        std::int32_t elements = -1;
        bool operator==(const zeLayoutKey&) const = default;
    };
    struct zeBinding {
        zeNumber* owner;
        zeIInstance* instance;
        std::optional<zeLayoutKey> laidOut;
        int OnUpdate(std::uint32_t);
    };
    // The key of the instance as it stands now; nullopt when it cannot be laid out.
    std::optional<zeLayoutKey> KeyOf(zeIInstance* instance) const;

private:
    std::wstring m_MaterialName;
    std::int32_t* m_IntSource = nullptr;
    float* m_FloatSource = nullptr;
    std::int32_t m_Picture = 0;
    Mesh::zeIMesh* m_Inner = nullptr;  // the GUI manager's picture or the mesh manager's static mesh
    float m_Spacing = 0.8f;
    std::vector<std::unique_ptr<zeBinding>> m_Bindings;
};

}  // namespace Zelta::GUI
