#pragma once
// The material editor's preview: a sphere with the edited material turning against black under an
// orthographic camera fitted to it, drawn on the frame's device into a render target of its own
// and read back as rows of pixels, once per idle tick. While F8 is held each picture is also saved
// as "ImposterTest_0.dds". Everything the frame lends it (target, depth, viewport, camera, light
// direction, fog, preview pass) goes back on every way out.
#include <cstdint>
#include <vector>

#include "game/builder/BuilderState.h"
#include "game/builder/OffscreenTarget.h"

namespace Zelta {
class zeIMaterial;
class zeICamera;
}  // namespace Zelta

class zeMaterialPreview {
public:
    static constexpr std::int32_t kSize = 194;
    static constexpr const wchar_t* kMeshName = L"Material Preview Sphere";
    static constexpr const wchar_t* kMeshFile = L"Models\\Primitives\\Sphere.x";

    zeMaterialPreview() = default;
    ~zeMaterialPreview();
    zeMaterialPreview(const zeMaterialPreview&) = delete;
    zeMaterialPreview& operator=(const zeMaterialPreview&) = delete;

    // The sphere with `material` and its two instances (the world's joins "World 1"), the render
    // target, depth and copy surfaces and the camera "Imposter Camera". Without a material nothing
    // is made (a later call builds it). 1 when the preview exists.
    int Build(Zelta::zeIMaterial* material);
    bool IsBuilt() const { return !m_Preview.m_ObjectLists.empty(); }
    // The sphere takes the material (nothing before it exists) and joins the current "World 1" if
    // it is not in it.
    void SetMaterial(Zelta::zeIMaterial* material);
    // The sphere outlives the scene, its world and its materials: before they go its world instance
    // leaves the world and its mesh takes a material of the engine's own.
    void OnSceneClosing();
    // One picture. 1; 0 when the capture could not be written or nothing was drawn; E_FAIL when
    // fog could not be switched off. `skipMeshPass` leaves out the mesh manager's pass (shader
    // values 4 and 5).
    int UpdatePreview(bool skipMeshPass);

    // The last picture read back: kSize x kSize A8R8G8B8 pixels in the target's row order. The
    // dialog's bitmap takes its first row as its bottom row, which turns the upside-down camera's
    // picture upright; ShownRows gives the rows in that order, top row first.
    const std::vector<std::uint32_t>& GetPixels() const { return m_Pixels; }
    std::vector<std::uint32_t> ShownRows() const;
    float GetTurn() const { return m_Turn; }
    void SetTurn(float turn) { m_Turn = turn; }
    void SetSaveKeyDown(bool down) { m_SaveKeyDown = down; }
    Zelta::zeICamera* GetCamera() const { return m_Camera; }
    BuilderState& State() { return m_Preview; }

private:
    int CreateTargets();
    void ReleaseTargets();
    float Fit(float& minY, float& maxY);
    void JoinWorld();

    BuilderState m_Preview;
    Zelta::zeICamera* m_Camera = nullptr;
    zeOffscreenTarget m_Target;
    float m_FitSize = 0.0f, m_FitMinY = 0.0f, m_FitMaxY = 0.0f;
    bool m_FitValid = false;
    std::vector<std::uint32_t> m_Pixels;
    float m_Turn = 0.0f;
    bool m_SaveKeyDown = false;
    bool m_InWorld = false;
};
