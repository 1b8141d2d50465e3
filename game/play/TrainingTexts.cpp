// The build limits of the mode and, in the theme "Kids", the training texts on the heads-up page.
#include <cstdint>
#include <string>

#include "engine/gui/Font.h"
#include "engine/gui/GUIManager.h"
#include "game/core/Game.h"
#include "game/play/PlayMode.h"

namespace {

// Picks one title and body by mode and stage and writes them to two named fonts of the interface.
// InitTrainingTexts searches the table in Campaign and takes the fixed power-up text in free ride
// and the editor. It reads the theme, mode and stage at the time of the call, so it has to run
// again after any of them changes. In all cases without a text the fonts keep what they had.
struct TrainingText {
    // Compared with g_CurrentStage for the table's entries; the power-up text is chosen by mode,
    // so its 0 is not looked at.
    std::int32_t stage;
    const wchar_t* title;
    const wchar_t* body;
};

// The Campaign's training stages.
constexpr TrainingText kTrainingTexts[] = {
    {1, L"Link Training",
     L"Link all isolated tracks.  When a track segment is within range, a glowing track bridge will appear.  "
     L"Press 'A' to make the bridge permanent.  Timing is imporant or newly created track pieces may contain "
     L"sharp curves that pull too many G's and derail your coaster"},
    {2, L"Gem Training",
     L"Collect all the gems by first linking to the alignment tracks. Then, BEFORE returning to free flight "
     L"mode, push the left thumbstick in the appropriate direction and hold it.  Hold it to the right to turn, "
     L"hold it down to loop.  When done correctly all gems can easily be collected."},
    {3, L"Smash Training",
     L"Align the coaster train with the boulders and crash through too shatter them.  Be carefull not to let "
     L"the train get too low or it will crash."},
    {4, L"Accelerator/Brake Training",
     L"Connect to accelerator segments to increase your speed.  Connect to brake segments to reduce your speed. "
     L" Some tracks require the coaster to slow down or too many G's may be pulled, causing the train to derail"},
    {5, L"Jump Training",
     L"Link to the jump start segment.  After train has launched, while in mid-air, link again to landing ramp "
     L"segment to complete the jump."},
    {6, L"Complex Maneuvers",
     L"Link to the alignment tracks. Then, BEFORE returning to free flight mode, pull down the left thumbstick "
     L"while pressing the right shoulder to build a corkscrew.  To build an incline loop, pull the left "
     L"thumbstick down and to the left."},
    {7, L"Final Training",
     L"Link to all the track segments, collect all the gems, soar off the jump, and crash through the boulders."},
    {10, L"Accelerator Powerups", L"Collect the green acclerator tickets then press 'B' for speed boost."},
    {11, L"Brake Powerups",
     L"Collect the red brake token then press 'Y' to reduce speed.  Some track segments require coaster to slow "
     L"down or too many G's may be pulled"},
};

// Kept apart from the table so that a Campaign stage 0 cannot match it.
constexpr TrainingText kPowerUps = {
    0, L"Power Ups",
    L"3 accelerator powerups and 3 brake powerups are available.  Press 'B' for speed boost, press 'Y' to brake.  "
    L"Press 'X' to turn off auto level and hold the current climb or dive."};

void SetFontText(Zelta::GUI::zeGUIManager& gui, const wchar_t* name, const wchar_t* text) {
    // A page without the named font is passed over, so one of the two texts can be set even if the
    // other has no place.
    if (Zelta::GUI::zeIFont* font = gui.FindFont(name)) font->SetText(text);
}

}  // namespace

// The limits themselves follow the mode (GetTrackPieceLimit, GetSupportLimit).
int zeGame::InitTrainingTexts() {
    // Other themes leave before anything is looked up, and this still counts as success.
    if (m_Theme != L"Kids") return 1;
    const TrainingText* text = nullptr;
    if (m_ApplicationMode == kModeCampaign) {
        // Stages without an entry, such as 8 and 9, leave the pointer null. The search runs to the
        // end, so if a stage were listed twice the later entry would win.
        for (const TrainingText& candidate : kTrainingTexts)
            if (candidate.stage == g_CurrentStage) text = &candidate;
    } else if (m_ApplicationMode == kModeFreeRide || m_ApplicationMode == kModeEditor) {
        text = &kPowerUps;
    }
    auto* gui = Zelta::GUI::zeGUIManager::PeekInstance();
    // Covers both a mode or stage without a text and a call made while no interface manager
    // exists.
    if (!text || !gui) return 1;
    SetFontText(*gui, L"RacingGoal Text", text->title);
    SetFontText(*gui, L"RacingGoal Text2", text->body);
    return 1;
}
