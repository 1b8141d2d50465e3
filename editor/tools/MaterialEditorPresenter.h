#pragma once
// The material editor without a window: the current scene's material descriptions in a list
// ending in "<Add Material Description>", the description's shader preset, four textures,
// transparency and colours. Each change goes into the record, its engine material and the first
// render pass of every mesh description whose material name is the description's. Also the
// descriptions a default scene receives, "Put To Selected" and "Get From Selected".
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/tools/ToolKit.h"

class MaterialToolEngine;
namespace Zelta {
class zeIMaterial;
struct MaterialDescriptionRecord;
struct SceneRecord;
}  // namespace Zelta

class MaterialEditorPresenter {
public:
    static constexpr const wchar_t* kAddItem = L"<Add Material Description>";
    static constexpr const wchar_t* kNoTexture = L"No Texture";
    static constexpr std::int32_t kMaxThreshold = 100;
    // Where the texture thumbnails are drawn: 115 x 115 pixels, x 5 for textures 1 and 3 and 120
    // for 2 and 4, 15 pixels below the top of the texture's group box.
    static constexpr int kThumbnailSize = 115;
    static constexpr std::array<int, 4> kThumbnailX{5, 120, 5, 120};
    static constexpr int kThumbnailBelowGroup = 15;

    struct View {
        std::vector<std::wstring> materials;  // names, then the add item
        std::int32_t materialSelection = -1;
        bool hasDescription = false;
        bool shaderEnabled = false;
        std::vector<std::wstring> shaders;
        std::int32_t shaderSelection = -1;
        std::array<bool, 4> textureEnabled{};
        std::array<std::vector<std::wstring>, 4> textures;  // file names, then "No Texture"
        std::array<std::int32_t, 4> textureSelection{-1, -1, -1, -1};
        bool switchesEnabled = false;
        bool alphaBlendChecked = false, alphaTestChecked = false;
        bool blendEnabled = false;  // both blend lists and their labels
        std::vector<std::wstring> sourceBlends, destBlends;
        std::int32_t sourceSelection = -1, destSelection = -1;
        bool thresholdEnabled = false;
        std::wstring threshold;
        std::array<SwatchColour, 3> swatches{};
    };
    // One thumbnail to draw: the slot (0 to 3) and the scene texture's preview handle.
    struct Thumbnail {
        std::int32_t slot = 0;
        void* preview = nullptr;
    };

    explicit MaterialEditorPresenter(MaterialToolEngine& engine) : m_Engine(engine) {}

    // Fills the view from the current scene and gives the preview the description's material.
    // Returns 1.
    int InitDialog();
    const View& GetView() const { return m_View; }

    void OnMaterialChoice(std::int32_t item);
    // The list's edit text typed over the current description's name.
    void OnMaterialRename(const std::wstring& typed);
    // A description named "Default Material" (empty list) or "Material Description # n", preset
    // "Bump 2", textures 0 and 1 (-1 where the scene has fewer), made current. Returns 0.
    std::int32_t AddMaterialDescription(std::int32_t sceneIndex);
    std::int32_t AddNamedMaterialDescription(std::int32_t sceneIndex, const std::wstring& name, std::int32_t texture1,
                                             std::int32_t texture2);
    // The four texture lists' selections (position = texture count is "No Texture").
    void OnTextureChoice(const std::array<std::int32_t, 4>& selections);
    void OnShaderChoice(std::int32_t row);
    void OnAlphaSwitches(bool blend, bool test);
    // The blend lists' selections (-1 none: the value stays).
    void OnBlendChoice(std::int32_t source, std::int32_t destination);
    void OnThresholdText(const std::wstring& text);
    // An up-down click: the text the edit is to show, whose change then stores it; empty without
    // a description.
    std::wstring StepThreshold(int delta);
    // Swatch 0, 1 or 2 clicked: the colour dialog's answer, if any.
    void OnColourSwatch(std::int32_t which);
    void GetFromSelected();
    void PutToSelected();
    // The eight descriptions of a default scene, each on the default textures it names.
    void AddDefaultMaterials();
    void ResetPreviewMaterials();
    // The thumbnails of the description's used textures.
    std::vector<Thumbnail> Thumbnails() const;
    // The material the preview shows: the description's, else the scene's first; null for none.
    static Zelta::zeIMaterial* PreviewMaterial();

    std::int32_t DescriptionCounter() const { return m_nDescriptionCounter; }

private:
    static Zelta::MaterialDescriptionRecord* Current();
    // Each matching mesh description's first render pass, given to `copy`.
    template <class Copy>
    static void Propagate(const Zelta::MaterialDescriptionRecord& description, Copy copy);
    void ApplyColours(const Zelta::MaterialDescriptionRecord& description);

    MaterialToolEngine& m_Engine;
    std::int32_t m_nDescriptionCounter = 0;
    View m_View;
};
