#pragma once
// The scenery builder and mesh panes as the game sees them: the builder's state, which the game
// reads and writes in place, the refresh of the builder dialog, and the operations that release
// and rebuild the engine objects of mesh descriptions and scene items. The editor implements it;
// the game reaches it through zeIEditorServices::GetSceneryBuilderTools.
#include <cstdint>

#include "game/builder/BuilderState.h"

namespace Zelta {
class zeInstanceObjects;
struct MeshDesc;
}

class zeISceneryBuilderTools {
public:
    virtual ~zeISceneryBuilderTools() = default;

    virtual BuilderState& GetBuilderState() = 0;
    virtual void RefreshBuilderDialog() = 0;

    // Engine objects of the description at `index` (of the current scene) and of every item made
    // from it.
    virtual int ReleaseMeshDescriptionObjects(std::int32_t index) = 0;
    // The description's engine mesh and animations; negative on failure.
    virtual int ReleaseMeshDescriptionMesh(std::int32_t index) = 0;
    virtual int RecreateMeshDescriptionObjects(std::int32_t index) = 0;
    // An item's engine objects, children first; negative on failure.
    virtual int ReleaseSceneItemObject(Zelta::zeInstanceObjects* objects) = 0;

    // The builder dialog's commands that the editor's "custom object" commands run: a new
    // scenery object in scene `scene`, a press of one of its buttons, the current shape, the
    // current compound mesh removed when it has no parts, re-initialising the dialog, and showing
    // and focusing its pane. The defaults do nothing, for editors without a builder.
    virtual void AddSceneryObject(std::int32_t /*scene*/) {}
    virtual void PressBuilderButton(std::int32_t /*button*/) {}
    virtual void SetBuilderButtonChecked(std::int32_t /*button*/, bool /*checked*/) {}
    virtual void SelectShape(std::int32_t /*shape*/) {}
    virtual void DeleteSelectedCompoundIfEmpty() {}
    virtual void ReinitBuilderDialog() {}
    virtual void ShowBuilderPane() {}
    // Releases the builder's own objects before the scene they were made in goes.
    virtual void ClearBuilderObjects() {}
    // Puts the builder state's material on the objects being built.
    virtual void ApplySelectedMaterial() {}
    // Puts the state's transform on the current list's objects.
    virtual void ApplyObjectTransforms() {}
    // Puts the change from `previous` to the state (position, turn, size, tiling) on the selected
    // parts of the compound meshes. Returns 1.
    virtual int ApplyTransform(const BuilderState& /*previous*/) { return 1; }
    // Commits the current list's objects into the current compound mesh. Returns 1.
    virtual int CommitObjects() { return 1; }
    // Removes the selected parts of the current compound mesh (part editing). Returns 1.
    virtual int DeleteSelectedParts() { return 1; }
    // A new scene's start: the builder's objects reset.
    virtual void ResetBuilderObjects() {}
    // A description about to be freed: the builder's objects stop referring to it and its parts.
    virtual void ForgetMeshDescription(const Zelta::MeshDesc* /*desc*/) {}
};
