#pragma once
// The scenery builder's whole editing state: its mode, its current object list, the selection it
// works on, the transform its property grid shows and its object lists. The builder dialog owns
// one and the view reads and writes it in place every frame; the material editor owns another
// for its preview objects.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/MathHelpers.h"
#include "game/bridge/EditorInstanceRecord.h"

namespace Zelta::Spline {
class zeIFollowSpline;
}

struct BuilderState {
    // Modes: whole objects; placing the current list at the cursor (1 and 2); editing the parts
    // of the current compound mesh.
    static constexpr std::int32_t kWorld = 0, kPlace = 1, kPlaceThenEdit = 2, kEditParts = 3;
    // Object lists by index.
    static constexpr std::int32_t kSquare = 0, kCylinder = 1, kCone = 2, kSphere = 3, kTriangle = 4, kTorus = 5,
                                  kLoadedObjects = 6, kFile = 7, kCylinderArray = 8, kClipboard = 9;
    static constexpr std::int32_t kListCount = 10;

    BuilderState() = default;
    // A copy takes the values and the object lists, element by element, but not the follow
    // spline: that stays with the state that imported the train.
    BuilderState(const BuilderState& other) : BuilderState() { *this = other; }
    BuilderState& operator=(const BuilderState& other);

    std::int32_t m_Unused = -1;
    std::int32_t m_Mode = kWorld;
    std::int32_t m_CurrentList = kSquare;
    std::int32_t m_MaterialIndex = 0;  // into the scene's materials
    std::int32_t m_SelectedMesh = -1;  // description, part and item; -1 none
    std::int32_t m_SelectedPart = -1;
    std::int32_t m_SelectedItem = -1;
    // Every value set from the dialog or a record sets its reference copy too; the view keeps
    // the unsnapped value there while it drags.
    Zelta::Vec3 m_Position{0, 0, 0};
    Zelta::Vec3 m_PositionRef{0, 0, 0};
    Zelta::Vec3 m_Rotation{0, 0, 0};  // yaw, pitch, roll in radians
    Zelta::Vec3 m_RotationRef{0, 0, 0};
    Zelta::Vec3 m_Scale{10, 10, 10};
    Zelta::Vec3 m_ScaleRef{10, 10, 10};
    float m_TextureScale[2] = {1.0f, 1.0f};
    std::int32_t m_ObjectType = 0;
    std::int32_t m_PartType = EditorInstanceRecord::kFrame;
    std::vector<std::vector<EditorInstanceRecord>> m_ObjectLists;
    // The follow spline of an imported train, null when none; not owned.
    Zelta::Spline::zeIFollowSpline* m_TrainFollower = nullptr;
};
