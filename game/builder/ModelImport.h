#pragma once
// Turning an imported model into records of a scene: one mesh description per mesh (or one part
// per mesh of a description when meshes of one diffuse map are merged), levels of detail from
// meshes named "lod2" and "lod3", the materials' textures, child links, and scene items that
// place the new top-level objects. Train parts are not placed; their parts get the kinds and car
// numbers their node names carry. Everything outside the scene's records (the conflict question,
// files, engine objects, the placement selection, the log) goes through IModelImportHost.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sys/gfx/SkinnedModel.h"

struct ShaderPresetTable;
namespace Zelta {
struct MeshDesc;
struct SceneItem;
struct SceneRecord;
}  // namespace Zelta

// The seven option bytes of an import: [0] pre-transform, [1] swap Y and Z, [2] and [3] spare,
// [4] merge similar materials, [5] inches to feet, [6] 2x2 m to 10x10 ft.
struct ModelImportOptions {
    std::array<std::uint8_t, 7> bytes{};
    bool PreTransform() const { return bytes[0] != 0; }
    bool SwapYZ() const { return bytes[1] != 0; }
    bool Merge() const { return bytes[4] != 0; }
    bool InchesToFeet() const { return bytes[5] != 0; }
    bool TwoMetreToTenFeet() const { return bytes[6] != 0; }
};

// The "Conflict" answer: 0 Auto Rename, 1 Delete Existing, 2 Skip New Object, 3 Manual Rename.
struct ModelImportConflict {
    static constexpr std::int32_t kAutoRename = 0, kDeleteExisting = 1, kSkipNew = 2, kManualRename = 3;
    std::int32_t choice = kAutoRename;
    bool repeat = true;
    std::wstring newName;
};

class IModelImportHost {
public:
    virtual ~IModelImportHost() = default;
    // Asks how to settle `name`, which a description of the scene already has.
    virtual ModelImportConflict AskConflict(const std::wstring& name) = 0;
    // Whether the texture file exists (resolved as every data path is).
    virtual bool FileExists(const std::wstring& path) = 0;
    // A texture entry was added to the scene: its thumbnail.
    virtual void TextureAdded(Zelta::SceneRecord& /*scene*/, std::int32_t /*index*/) {}
    // The engine objects of a description that a new one is about to replace in its slot; the
    // items showing it are rebuilt by DescriptionReplaced.
    virtual void ReleaseDescription(Zelta::SceneRecord& /*scene*/, Zelta::MeshDesc& /*desc*/) {}
    virtual void DescriptionReplaced(Zelta::SceneRecord& /*scene*/, std::int32_t /*index*/) {}
    // The description is complete: the project builds its engine objects.
    virtual void BuildDescription(Zelta::SceneRecord& /*scene*/, std::int32_t /*index*/) {}
    // A new item of the scene: its instance.
    virtual void CreateItemObjects(Zelta::SceneRecord& /*scene*/, std::int32_t /*index*/) {}
    virtual void ClearPlacementSelection() {}
    virtual void AddToPlacementSelection(std::int32_t /*itemIndex*/) {}
    virtual void Log(const std::string& /*line*/) {}
};

struct ModelImportResult {
    std::vector<Zelta::MeshDesc*> trainDescriptions;  // a train part's descriptions, in order
    std::vector<std::int32_t> placedItems;             // indices of the new items
    std::uint32_t nonTriangleFaces = 0;
};

class ModelImport {
public:
    static constexpr const wchar_t* kPartFile = L"Models\\default.x";
    static constexpr const wchar_t* kWhite = L"Textures/White.dds";
    static constexpr const wchar_t* kBlankNormal = L"Textures/BlankNormal.tga";
    static constexpr std::int32_t kMaskPreset = 12;

    ModelImport(const ShaderPresetTable& presets, IModelImportHost& host, std::wstring dataRoot)
        : m_Presets(presets), m_Host(host), m_DataRoot(std::move(dataRoot)) {}

    // Converts `model` (read from a file in `folder`) into scene `sceneIndex` and places it.
    // False, with nothing changed, when the scene does not exist.
    bool Import(const sys::gfx::SkinnedModel& model, const std::wstring& folder, std::int32_t sceneIndex,
                const ModelImportOptions& options, bool trainPart, ModelImportResult& result);

    // The train-part kind and car number a description name carries: kind 1 and car 1 when no
    // tag matches.
    static void TrainPartTags(const std::wstring& name, std::int32_t& kind, std::int32_t& car);
    // Sets the train usage and the first part's kind and car number of each description.
    static void ApplyTrainPartTags(const std::vector<Zelta::MeshDesc*>& descriptions);

    // The four texture paths of a material, resolved against the model's folder: diffuse, normal,
    // none, mask (empty for none).
    std::array<std::wstring, 4> TexturePaths(const std::wstring& diffuse, const std::wstring& normal,
                                             const std::wstring& folder) const;

private:
    const ShaderPresetTable& m_Presets;
    IModelImportHost& m_Host;
    std::wstring m_DataRoot;
};
