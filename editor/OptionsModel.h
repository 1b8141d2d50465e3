#pragma once
// What the options pane shows and does, without a window: the controls with their identifiers,
// captions and fields of the options record, what each control shows, and what a click, a track
// bar or a list does to the record. COptionsDlg lays the controls out and forwards its events here.
#include <array>
#include <cstdint>
#include <span>

#include "engine/framework/EditorOptions.h"

enum class OptionsControlKind { Check, Track, List };

// The dialog's four groups, in their order on the page.
enum class OptionsGroup { Camera, Detail, Water, Render };
inline constexpr std::array<const wchar_t*, 4> kOptionsGroupCaptions = {L"Camera Controls", L"Detail Levels", L"Water",
                                                                        L"Render"};

struct OptionsControl {
    int id;
    const wchar_t* caption;
    OptionsControlKind kind;
    OptionsGroup group;
    // The field the control edits: a flag (check box), a detail level (list) or a speed (track bar).
    std::int32_t Zelta::EditorOptions::*value = nullptr;
    float Zelta::EditorOptions::*speed = nullptr;
};

inline constexpr int kOptionsDialogTemplate = 507;
inline constexpr const wchar_t* kOptionsDialogTitle = L"***** Options *****";
inline constexpr int kGlowEffectId = 1252;
// The items of every detail list, in the order of the levels.
inline constexpr std::array<const wchar_t*, 3> kDetailItems = {L"Low", L"Medium", L"High"};

// Every control of the pane, in page order within its group.
std::span<const OptionsControl> OptionsControls();
// The control with this identifier, or null.
const OptionsControl* FindOptionsControl(int id);

class COptionsModel {
public:
    explicit COptionsModel(Zelta::EditorOptions& options = Zelta::g_Options) : m_Options(options) {}

    // Check boxes, lists and track bars act only while a scene is open (the scene table is set),
    // as the dialog's commands do; track bars act always.
    static bool HasScene();

    // What the control shows: a check box its flag, a list the level's item, a track bar the
    // speed x 100 (rounded). "Glow Effect Enabled" is enabled only while antialias is on.
    bool IsChecked(int id) const;
    int Selection(int id) const;
    int TrackPosition(int id) const;
    bool IsEnabled(int id) const;

    // A click on a check box: with a scene, its flag becomes 1 when checked, else 0. The dialog
    // re-shows the record afterwards either way. True when the record took the click.
    bool Click(int id, bool checked);
    // A track bar moved: each speed becomes its bar's position / 100 (positions clamped to
    // 0..100). Ignored while the dialog is refreshing its controls, so that setting a bar never
    // writes back a rounded speed.
    void Track(int scroll, int rotation, int zoom);
    // A list selection changed: with a scene, the four detail levels (scenery, coaster, particle,
    // tree) take their lists' selections; a list with no selection (-1) keeps its level. True
    // when the record took the change.
    bool SelectDetails(const std::array<int, 4>& selections);

    void SetRefreshing(bool refreshing) { m_Refreshing = refreshing; }
    bool IsRefreshing() const { return m_Refreshing; }

    const Zelta::EditorOptions& Options() const { return m_Options; }

private:
    Zelta::EditorOptions& m_Options;
    bool m_Refreshing = false;
};
