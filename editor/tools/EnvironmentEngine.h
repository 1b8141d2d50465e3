#pragma once
// What the environment pane asks of the engine and of the open project, behind one interface so
// that its presenter runs on a recording fake: the sun, the render state's light and fog, the
// project's environment setters, the sky meshes' visibility, the sky textures and their pictures.
#include <cstdint>
#include <span>
#include <string>

#include "engine/core/MathHelpers.h"

class EnvironmentEngine {
public:
    virtual ~EnvironmentEngine() = default;
    // The directional light "Sun": its colour, its first instance's position and direction.
    // Nothing without such a light.
    virtual void SetSun(const Zelta::Vec4& colour, const Zelta::Vec3& position, const Zelta::Vec3& direction) = 0;
    // The render-state manager's light colour, ambient colour, fog range, fog colour and second
    // colour.
    virtual void SetRenderState(const Zelta::Vec4& light, const Zelta::Vec4& ambient, float fogStart, float fogEnd,
                                const Zelta::Vec4& fog, const Zelta::Vec4& second) = 0;
    // The open project's environment setters, called in this order by an Apply.
    virtual void SetProjectLightDirection(const Zelta::Vec3& direction) = 0;
    virtual void SetProjectDiffuse(const Zelta::Vec3& colour) = 0;
    virtual void SetProjectAmbient(const Zelta::Vec3& colour) = 0;
    virtual void SetProjectFogRange(float start, float end) = 0;
    virtual void SetProjectGroundFogColour(const Zelta::Vec3& colour) = 0;
    virtual void SetProjectHorizonFogColour(const Zelta::Vec3& colour) = 0;
    // The first instance of the static mesh `name` shown or hidden (now and initially); nothing
    // without such a mesh.
    virtual void SetMeshVisible(const std::wstring& name, bool visible) = 0;
    // The engine texture named `oldName` reloads from `path` (or from `data` when it is not
    // empty) and takes `path` as its name. False when there is no texture of that name.
    virtual bool ReloadTexture(const std::wstring& oldName, const std::wstring& path,
                               std::span<const std::uint8_t> data) = 0;
    // The slot's picture drawn again from `path` (or from `data` when it is not empty); a file
    // that cannot be read leaves the slot without one.
    virtual void LoadSkyPreview(std::int32_t slot, const std::wstring& path, std::span<const std::uint8_t> data) = 0;
};
