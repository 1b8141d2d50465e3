// The play modes' per-frame objectives: the help arrow on the next open goal, the tokens and gems
// reacting to the train, and the stunt-gem prompt of the gem-training stage.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Instance.h"
#include "engine/core/Zelta.h"
#include "engine/framework/InputManager.h"
#include "engine/gui/Font.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/Menu.h"
#include "engine/gui/MenuProcess.h"
#include "engine/gui/Page.h"
#include "engine/gui/Picture.h"
#include "engine/gui/Radar.h"
#include "engine/quadtree/QuadTree.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineNode.h"
#include "game/core/Game.h"
#include "game/core/Placement.h"
#include "game/play/Arrow.h"
#include "game/play/Objective.h"
#include "game/play/ObjectiveGroup.h"
#include "game/play/PlayMode.h"
#include "game/play/Token.h"
#include "game/play/Track.h"
#include "game/ride/Ride.h"
#include "game/ride/Train.h"
#include "game/ride/TrainPart.h"
#include "game/track/Coaster.h"
#include "game/track/TrackPiece.h"

namespace {

using Zelta::Vec3;

// Moves the help arrow to the next open goal and lets the tokens react to the train, once per
// frame. UpdatePlayObjectives sets the order: guidance may advance m_CurrentObjective, the link
// step then works with the new value, and the tokens come last. Guidance judges an objective by
// its first instance alone, while the token step walks all instances of the stage. Collecting a
// token feeds the shared score and the build permit, and may open the stunt-gem prompt.
zeGame::zeObjectiveInstance* FirstInstance(const zeGame::zeObjective* objective) {
    return objective && !objective->m_Instances.empty() ? objective->m_Instances.front() : nullptr;
}

// A goal the help arrow points at: an open track goal, token group or arrow.
bool Guided(const zeGame::zeObjectiveInstance* instance) {
    return instance && !instance->m_Done &&
           (dynamic_cast<const zeGame::zeTrack*>(instance) || dynamic_cast<const zeGame::zeToken*>(instance) ||
            dynamic_cast<const zeGame::zeArrow*>(instance));
}

bool IsPlayMode(std::int32_t mode) {
    return mode == zeGame::kModeCampaign || mode == zeGame::kModeRacing || mode == zeGame::kModeFreeRide;
}

// The move comes first so that the tree checks the node at its new position. A null instance is
// accepted because a token may have no glow.
void Place(Zelta::zeIInstance* instance, const Vec3& at, Zelta::SPT::zeIQuadTree* world) {
    if (!instance) return;
    instance->SetPosition(at.x, at.y, at.z);
    if (world) world->VerifyNodePlacement(instance);
}

// The picture's rectangle is given for a screen of 1280 by 1024 and is scaled to the real size
// when the prompt is shown.
struct PromptRow {
    float pictureX, pictureY, pictureWidth, pictureHeight;
    std::int32_t perLine;
    const wchar_t* text;
};

// By device (pad, keyboard), then first or later prompt.
constexpr PromptRow kPromptRows[2][2] = {
    {{120, 292, 440, 180, 35,
      L"Did you notice the LARGE Gem?  This is a Stunt Gem; perform the stunt displayed at the top of your screen!  "
      L"Follow the cue below!  Press #  to Continue"},
     {165, 292, 340, 130, 28, L"You just collected another Stunt Gem!  Perform Stunt NOW!  Press #  to Continue"}},
    {{120, 292, 440, 180, 35,
      L"Did you notice the LARGE Gem?  This is a Stunt Gem; perform the stunt displayed at the top of your screen!  "
      L"Follow the cue below!  Press SPACE to continue."},
     {165, 292, 340, 130, 28, L"You just collected another Stunt Gem!  Perform Stunt!  Press SPACE to Continue"}},
};

}  // namespace

// A stage number outside the list is clamped: with 5 groups, stage 21 gives the group at index 4.
// The result is null for an empty list or an empty slot, so callers must check it.
zeGame::zeObjectiveGroup* zeGame::CurrentStageGroup() const {
    if (m_ObjectiveGroups.empty()) return nullptr;
    const auto last = static_cast<std::int32_t>(m_ObjectiveGroups.size()) - 1;
    return m_ObjectiveGroups[static_cast<std::size_t>(std::clamp(g_CurrentStage, 0, last))];
}

int zeGame::UpdatePlayObjectives() {
    const bool playing = IsPlayMode(m_ApplicationMode);
    // Stays null outside the three play modes, and then only the link step runs.
    zeObjectiveGroup* stage = playing ? CurrentStageGroup() : nullptr;
    if (stage) UpdateGuidance(*stage);
    // The link step follows the advanced objective; it also hides the bridge, in every mode.
    UpdateLinkTargets();
    if (stage) UpdateTokens(*stage);
    return 1;
}

void zeGame::UpdateGuidance(zeObjectiveGroup& stage) {
    const auto count = static_cast<std::int32_t>(stage.m_Objectives.size());
    // There is work only at the start (-1) or once the current goal's first instance is done.
    // After the last goal m_CurrentObjective equals count and fails the range test, so later
    // frames return here instead of hiding the arrow again.
    const bool due = m_CurrentObjective == -1 ||
                     (m_CurrentObjective >= 0 && m_CurrentObjective < count &&
                      FirstInstance(stage.m_Objectives[static_cast<std::size_t>(m_CurrentObjective)]) &&
                      FirstInstance(stage.m_Objectives[static_cast<std::size_t>(m_CurrentObjective)])->m_Done);
    if (!due) return;
    // Stepping first leaves the finished goal behind and turns -1 into a valid index before the
    // cast below. If objective 0 is done, 1 has no instance and 2 is an open token group, the loop
    // stops at 2.
    ++m_CurrentObjective;
    while (m_CurrentObjective < count &&
           !Guided(FirstInstance(stage.m_Objectives[static_cast<std::size_t>(m_CurrentObjective)])))
        ++m_CurrentObjective;

    // The cast gives null when there is no help arrow; m_CurrentObjective advances all the same.
    zeArrow* help = dynamic_cast<zeArrow*>(FirstInstance(m_HelpArrow));
    if (m_CurrentObjective >= count) {
        // Past the last goal: the arrow goes for good.
        Zelta::zeIInstance* arrow = help && !help->m_Arrows.empty() ? help->m_Arrows.front() : nullptr;
        if (arrow) {
            arrow->SetVisible(0);
            if (g_HUDRadar) g_HUDRadar->RemoveBlip(arrow);
        }
        return;
    }
    zeObjectiveInstance* goal = FirstInstance(stage.m_Objectives[static_cast<std::size_t>(m_CurrentObjective)]);
    zePlacement target;
    target.m_Triple = {1.0f, 1.0f, 1.0f};
    // The goal passed Guided, so it is not null and is one of the three kinds tested here. A new
    // kind of guided goal needs a branch in both places, or the arrow would be sent to the default
    // position.
    if (auto* track = dynamic_cast<zeTrack*>(goal)) {
        const zeTrackPiece* first = track->m_TrackPieces.empty() ? nullptr : track->m_TrackPieces.front();
        Zelta::Spline::zeISplineNode* node =
            first && first->m_SegmentSpline ? first->m_SegmentSpline->GetNode(0) : nullptr;
        // Without a first spline node there is nowhere to point, so the arrow keeps its old place
        // although the index has moved on.
        if (!node) return;
        target.m_Position = node->GetPosition() + Vec3(0.0f, 30.0f, 0.0f);
        if (g_HUDRadar && first->m_MeshInstance) g_HUDRadar->RemoveBlip(first->m_MeshInstance);
    } else if (auto* token = dynamic_cast<zeToken*>(goal)) {
        target.m_Position = token->m_Placement.m_Position;
        if (g_HUDRadar && !token->m_Tokens.empty() && token->m_Tokens.front())
            g_HUDRadar->RemoveBlip(token->m_Tokens.front());
    } else if (auto* arrow = dynamic_cast<zeArrow*>(goal)) {
        target.m_Position = arrow->m_Placement.m_Position;
    }
    if (help) help->Reset(m_SceneRoot, &target);
}

// Distances are measured from the first part of the first train. Without that part, tokens neither
// move nor get collected in this frame.
void zeGame::UpdateTokens(zeObjectiveGroup& stage) {
    const zeTrain* train = CurrentFirstTrain();
    Zelta::zeINode* car =
        train && !train->m_Parts.empty() && train->m_Parts.front() ? train->m_Parts.front()->target : nullptr;
    Zelta::IZelta* root = Zelta::GetZelta();
    if (!car || !root) return;
    // Serves as the greatest distance a token travels in this frame, both towards the train and
    // back home.
    const float step = root->GetFrameFactor();
    const float radius = m_TokenRadius;
    const Vec3 p = car->GetPosition();
    for (zeObjective* objective : stage.m_Objectives) {
        if (!objective) continue;
        for (zeObjectiveInstance* instance : objective->m_Instances) {
            auto* token = dynamic_cast<zeToken*>(instance);
            if (!token || token->m_Done) continue;
            for (std::size_t s = 0; s < token->m_Tokens.size(); ++s) {
                Zelta::zeIInstance* main = token->m_Tokens[s];
                Zelta::zeIInstance* glow = s < token->m_Glows.size() ? token->m_Glows[s] : nullptr;
                // Collecting hides both instances, so a token with neither visible is already
                // taken. Testing the main one alone would also skip a token whose glow is shown in
                // its place.
                if (!main || !(main->GetVisible() || (glow && glow->GetVisible()))) continue;
                const Vec3 t = main->GetPosition();
                const Vec3 d = p - t;
                const float distance = sys::math::Vec3Length(d);
                if (glow) {
                    // Only the height difference counts here. With a radius of 10, a car 4 higher
                    // than the token shows the glow instead of the main instance, however far away
                    // it is.
                    const bool level = std::fabs(d.y) < radius;
                    main->SetVisible(level ? 0 : 1);
                    glow->SetVisible(level ? 1 : 0);
                }
                // With a radius of 10, a token at distance 8 is collected, one at 20 is drawn
                // towards the train, and one at 30 or more goes home.
                if (distance < radius * 3.0f) {
                    if (distance >= radius) {
                        // Dividing by the distance makes d a unit vector, so the token moves by
                        // step: with a step of 2 and the car 20 away along x, it moves 2 along x.
                        const Vec3 to = t + d * (step / distance);
                        Place(main, to, m_SceneRoot);
                        Place(glow, to, m_SceneRoot);
                        // Skips the way home below, which would pull the token back in the same
                        // frame.
                        continue;
                    }
                    main->SetVisible(0);
                    if (glow) glow->SetVisible(0);
                    // The cast drops the multiplier's fraction before the product: 2.5 counts as 2
                    // and gives 300 points, or 200 while gliding.
                    const std::int32_t points = static_cast<std::int32_t>(g_PointsMultiplier) * (m_Gliding ? 100 : 150);
                    g_RidePoints += points;
                    token->m_Points = static_cast<float>(points);
                    // The permit never rises above 1 here: 0.98 becomes 1, not 1.03.
                    m_BuildPermit = std::min(m_BuildPermit + 0.05f, 1.0f);
                    m_BuildBoost = 0.0f;
                    if (token->m_Type >= 4 && token->m_Type <= 6 && g_TrackRide == 0) ShowStuntGemPrompt();
                    continue;
                }
                // Out of reach: back home by at most a frame's step.
                const Vec3 home = *main->GetInitialPosition();
                const Vec3 back = home - t;
                const float away = sys::math::Vec3Length(back);
                // A token already at home is left alone, which also keeps the division below from
                // dividing by zero.
                if (away > 0.0f) {
                    // The last step lands exactly on the home position instead of passing it: with
                    // a step of 2, a token 1.5 away arrives, and one 10 away moves 2 closer.
                    const Vec3 to = away < step ? home : t + back * (step / away);
                    Place(main, to, m_SceneRoot);
                    Place(glow, to, m_SceneRoot);
                }
            }
        }
    }
}

// Everything the prompt needs is looked up before anything is changed. The first-prompt flag is
// cleared only after the page change, so an early return keeps the long text for the next stunt
// gem.
void zeGame::ShowStuntGemPrompt() {
    // Stage index 2 trains the gems.
    if (m_ObjectiveGroups.size() < 3 || CurrentStageGroup() != m_ObjectiveGroups[2]) return;
    auto* gui = Zelta::GUI::zeGUIManager::PeekInstance();
    Zelta::IZelta* root = Zelta::GetZelta();
    if (!gui || !m_GameMenu || !root) return;
    Zelta::GUI::zeIPage* page = m_GameMenu->FindPage(m_GuiRoot + L"RacingGoal/RacingGoal6.xml");
    Zelta::GUI::zeIPicture* picture = gui->FindPicture(L"RacingGoal6BG Picture");
    Zelta::GUI::zeIFont* font = gui->FindFont(L"RacingGoal6 Text");
    Zelta::zeIInstance* pictureInstance =
        picture && picture->GetInstanceCount() > 0 ? picture->GetInstance(0) : nullptr;
    Zelta::zeIInstance* textInstance = font && font->GetInstanceCount() > 0 ? font->GetInstance(0) : nullptr;
    // The page files may lack any of them: no half-made prompt then.
    if (!page || !pictureInstance || !textInstance) return;

    Zelta::Input::zeInputManager* input = Zelta::Input::zeInputManager::PeekInstance();
    const bool pad = input && input->GetDeviceKind() == 1;
    if (auto* container = dynamic_cast<Zelta::GUI::zeMenuProcess*>(page)) container->m_FocusIndex = pad ? 0 : 2;
    const bool first = m_FirstStuntGemPrompt != 0;
    const PromptRow& row = kPromptRows[pad ? 0 : 1][first ? 0 : 1];
    // On a 1920 by 1080 screen sx is 1.5 and sy about 1.055, so a picture at 120, 292 goes to 180,
    // 308.
    const float sx = static_cast<float>(root->GetWidth()) / 1280.0f;
    const float sy = static_cast<float>(root->GetHeight()) / 1024.0f;
    pictureInstance->SetPosition(row.pictureX * sx, row.pictureY * sy, 0.0f);
    pictureInstance->SetScale(row.pictureWidth * sx, row.pictureHeight * sy, 1.0f);
    textInstance->SetPosition(340.0f * sx, 308.0f * sy, 0.0f);
    font->SetMaxPerLine(row.perLine);
    font->SetText(row.text);
    m_GameMenu->ChangePage(page, 0.0f);
    if (first) m_FirstStuntGemPrompt = 0;
}
