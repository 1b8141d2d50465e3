/*
 * Reads the current part, its description and its selected joint into one PartsPageState. The
 * state is filled whole or left at its defaults, with the bones and joint sections depending on
 * further checks. Stored values outside a list's range are mapped to a position the view can show.
 */
#include "editor/scenery/MeshPartsPresenter.h"

#include <algorithm>
#include <cwchar>

#include "editor/tools/ToolKit.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/MeshPart.h"
#include "engine/project/PhysicsJoint.h"
#include "engine/project/SceneRecord.h"
#include "game/builder/MeshPartsPage.h"
#include "game/core/CurrentScene.h"

std::wstring JointComponentText(float value) { return FormatField("%5.1f", value); }

// "-12.7" gives -12 and "abc" gives 0. Leading spaces are skipped, and a number too large for 64
// bits ends at the nearest limit.
std::int64_t ReadWholeNumber(const std::wstring& text) {
    wchar_t* end = nullptr;
    const long long value = std::wcstoll(text.c_str(), &end, 10);
    return end == text.c_str() ? 0 : value;
}

PartsPageState ReadPartsPage() {
    PartsPageState state;
    const Zelta::SceneRecord* scene = CurrentScene();
    const Zelta::MeshDesc* desc = PartsPageDescription();
    const Zelta::MeshPart* part = PartsPageCurrentPart();
    if (!scene || !desc || !part) return state;
    state.filled = true;

    state.parts = PartListEntries(*desc);
    state.currentPart = desc->m_SelectedPart;
    state.weight = MassText(part->m_Weight);
    state.terminalVelocity = MassText(part->m_TerminalVelocity);

    // The order is that of the check boxes, not of the bits: flags 0x22 check the first two boxes.
    static constexpr std::array<std::int32_t, 4> kBits{0x20, 0x02, 0x04, 0x08};
    for (std::size_t i = 0; i < kBits.size(); ++i) state.collision[i] = (part->m_CollisionFlags & kBits[i]) != 0;
    state.receivesCollisions = part->m_ReceivesCollisions == 1;

    if (desc->m_Kind == Zelta::MeshDesc::kBones) {
        state.bonesEnabled = true;
        state.animationSets = AnimationSetNames(*scene);
        // Counted before "Unassigned" is added, so the count is also that entry's position: with 3
        // sets, a rig of -1 or 7 selects position 3.
        const auto sets = static_cast<std::int32_t>(state.animationSets.size());
        state.animationSets.emplace_back(L"Unassigned");
        state.animationSet = part->m_BonesRig >= 0 && part->m_BonesRig < sets ? part->m_BonesRig : sets;
        state.bonesId = desc->m_BonesId.empty() ? std::wstring(L"Unassigned") : desc->m_BonesId;
    }

    // Values other than 0 and 1 show as the third shape.
    state.shape = part->m_CollisionShape == 0 ? 0 : part->m_CollisionShape == 1 ? 1 : 2;
    state.mass = std::to_wstring(part->m_Mass);
    state.gravity = part->m_Gravity != 0;
    // An empty slot still gets a blank name, which keeps list positions equal to m_JointList
    // indices.
    for (const auto& joint : part->m_JointList) state.joints.push_back(joint ? joint->m_Name : std::wstring());
    const auto jointCount = static_cast<std::int32_t>(part->m_JointList.size());
    if (part->m_SelectedJoint >= 0 && part->m_SelectedJoint < jointCount) {
        const Zelta::PhysicsJoint* joint = part->m_JointList[static_cast<std::size_t>(part->m_SelectedJoint)].get();
        if (joint) {
            state.currentJoint = part->m_SelectedJoint;
            state.jointControls = true;
            // Types outside 0 to 2 show as position 3, the view's "Fixed".
            state.jointType = joint->m_Type >= 0 && joint->m_Type <= 2 ? joint->m_Type : 3;
            state.target = JointTargetText(*scene, *joint);
            for (std::int32_t c = 0; c < 6; ++c)
                state.components[static_cast<std::size_t>(c)] = JointComponentText(JointComponent(*joint, c));
        }
    }

    const auto types = static_cast<std::int32_t>(PartTypeNames().size());
    state.partType = part->m_PartType >= 0 && part->m_PartType < types ? part->m_PartType : -1;
    return state;
}
