/*
 * MaterialSpy stores the blend, alpha-test and colour values set on it and hands them back through
 * its getters, while EngineSpy makes such materials and appends what its calls were given to
 * public vectors. Nothing is drawn or loaded, so a test drives the code under test and then
 * compares these fields and vectors with what it expects. The engine owns the materials it
 * creates, and the raw pointers it returns stay valid only as long as it does. Answers about mesh
 * groups come from a map the test fills beforehand.
 */
#pragma once
// Recording stand-ins for the texture pane's and the material editor's engine: materials that
// keep what they were given, and an engine that logs textures, materials and mesh materials.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor/tools/MaterialToolEngine.h"
#include "engine/material/Material.h"

namespace material_test {

class MaterialSpy final : public Zelta::zeIMaterial {
public:
    explicit MaterialSpy(std::wstring name) : m_Name(std::move(name)) {}
    const std::wstring& GetName() const override { return m_Name; }
    int SetAlphaBlendEnable(std::uint32_t v) override { return Set(alphaBlend, v); }
    std::uint32_t GetAlphaBlendEnable() override { return alphaBlend; }
    int SetSrcBlend(std::uint32_t v) override { return Set(srcBlend, v); }
    std::uint32_t GetSrcBlend() override { return srcBlend; }
    int SetDestBlend(std::uint32_t v) override { return Set(destBlend, v); }
    std::uint32_t GetDestBlend() override { return destBlend; }
    int SetAlphaTestEnable(std::uint32_t v) override { return Set(alphaTest, v); }
    std::uint32_t GetAlphaTestEnable() override { return alphaTest; }
    int SetAlphaRef(std::uint32_t v) override { return Set(alphaRef, v); }
    std::uint32_t GetAlphaRef() override { return alphaRef; }
    // From here to SetTexture the arguments are dropped and the getters return constants, so a
    // value set here can't be read back.
    int SetAlphaFunc(std::uint32_t) override { return 1; }
    std::uint32_t GetAlphaFunc() override { return 0; }
    int SetShaderSwitchA(std::uint32_t) override { return 1; }
    std::uint32_t GetShaderSwitchA() override { return 0; }
    int SetShaderSwitchB(std::uint32_t) override { return 1; }
    std::uint32_t GetShaderSwitchB() override { return 0; }
    int SetZWriteEnable(std::uint32_t) override { return 1; }
    std::uint32_t GetZWriteEnable() override { return 1; }
    int SetZEnable(std::uint32_t) override { return 1; }
    std::uint32_t GetZEnable() override { return 1; }
    int SetVertexShader(const std::wstring&) override { return 1; }
    int SetPixelShader(const std::wstring&) override { return 1; }
    int SetTexture(Zelta::zeITexture*, std::int32_t) override { return 1; }
    // The colour numbers in the interface start at 1 and the array at 0: SetColour3 writes
    // colours[2].
    int SetColour1(float r, float g, float b, float a) override { return SetColour(0, r, g, b, a); }
    Zelta::Vec4* GetColour1(Zelta::Vec4* out) override { return Get(0, out); }
    int SetColour2(float r, float g, float b, float a) override { return SetColour(1, r, g, b, a); }
    Zelta::Vec4* GetColour2(Zelta::Vec4* out) override { return Get(1, out); }
    int SetColour3(float r, float g, float b, float a) override { return SetColour(2, r, g, b, a); }
    Zelta::Vec4* GetColour3(Zelta::Vec4* out) override { return Get(2, out); }

    std::uint32_t alphaBlend = 0, srcBlend = 0, destBlend = 0, alphaTest = 0, alphaRef = 0;
    Zelta::Vec4 colours[3]{};
    int sets = 0;  // state changes of any kind

private:
    // Counts each call, even one that writes the value already held: setting alphaRef to 64 twice
    // adds 2 to sets.
    int Set(std::uint32_t& field, std::uint32_t v) {
        field = v;
        ++sets;
        return 1;
    }
    // Leaves sets alone, so a colour change shows only in colours.
    int SetColour(int i, float r, float g, float b, float a) {
        colours[i] = {r, g, b, a};
        return 1;
    }
    // Writes through out unchecked, so the caller must pass a real Vec4; the same pointer comes
    // back.
    Zelta::Vec4* Get(int i, Zelta::Vec4* out) {
        *out = colours[i];
        return out;
    }
    std::wstring m_Name;
};

class EngineSpy final : public MaterialToolEngine {
public:
    void CreateTexture(const std::wstring& path) override { textures.push_back(path); }
    Zelta::zeIMaterial* CreateMaterial(const std::wstring& name, const std::wstring& texture1,
                                       const std::wstring& texture2) override {
        // One entry goes into created and one into materials per call, so the same index in both
        // refers to the same material.
        created.push_back({name, texture1, texture2});
        return materials.emplace_back(std::make_unique<MaterialSpy>(name)).get();
    }
    void SetStageTexture(Zelta::zeIMaterial* material, std::int32_t stage, const std::wstring& path) override {
        stages.push_back({material, stage, path});
    }
    // The mesh pointer serves only as a map key and is never dereferenced. A pair not in the map
    // gives null.
    Zelta::zeIMaterial* GetMeshMaterial(Zelta::zeIEntity* mesh, std::int32_t group) override {
        const auto found = meshGroups.find({mesh, group});
        return found == meshGroups.end() ? nullptr : found->second;
    }
    // Only logged: meshGroups is not updated, so GetMeshMaterial still gives its earlier answer
    // afterwards.
    void SetMeshMaterial(Zelta::zeIEntity* mesh, Zelta::zeIMaterial* material) override {
        meshMaterials.push_back({mesh, material});
    }
    void SetPreviewMaterial(Zelta::zeIMaterial* material) override { previewMaterial = material; }

    struct Created {
        std::wstring name, texture1, texture2;
        bool operator==(const Created&) const = default;
    };
    // Equality compares the material by address and the path by its text.
    struct Stage {
        Zelta::zeIMaterial* material;
        std::int32_t stage;
        std::wstring path;
        bool operator==(const Stage&) const = default;
    };
    std::vector<std::wstring> textures;
    std::vector<Created> created;
    // Held by unique_ptr so that growing the vector moves the owners and not the materials,
    // keeping earlier returned pointers good.
    std::vector<std::unique_ptr<MaterialSpy>> materials;
    std::vector<Stage> stages;
    std::map<std::pair<Zelta::zeIEntity*, std::int32_t>, Zelta::zeIMaterial*> meshGroups;
    std::vector<std::pair<Zelta::zeIEntity*, Zelta::zeIMaterial*>> meshMaterials;
    // Holds just the last material set, without a log of earlier ones.
    Zelta::zeIMaterial* previewMaterial = nullptr;
};

}  // namespace material_test
