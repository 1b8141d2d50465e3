#pragma once
// The motion pane without a window: what it edits (the builder's description or part, or its
// dummy animation), which controls are enabled, keys created channel by channel, the transport
// moving every instance together, playback, and the key grid's values both ways.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "editor/tools/GridItems.h"
#include "editor/tools/MotionEngine.h"
#include "engine/core/AnimationKeyRecord.h"

struct BuilderState;

namespace motion_grid {
// The items' data: 0-20 numbers, 21-34 the ease flags (first, second of each channel).
enum : std::int32_t {
    kPositionX = 0,
    kPositionY = 1,
    kPositionZ = 2,
    kHeading = 3,
    kPitch = 4,
    kRoll = 5,
    kScaleX = 6,
    kScaleY = 7,
    kScaleZ = 8,
    kTorqueDampingX = 9,
    kForceDampingX = 12,
    kTorqueX = 15,
    kForceX = 18,
    kNumberCount = 21,
    kTorqueDampingEase = 21,
    kPositionEase = 23,
    kRotationEase = 25,
    kScaleEase = 27,
    kTorqueEase = 29,
    kForceEase = 31,
    kForceDampingEase = 33,
    kLastItem = 34,
};
}  // namespace motion_grid

// The dialog's controls as the last refresh or update left them.
struct MotionControls {
    bool timeEnabled = false;                                                 // frame box, slider, transport, key steps
    bool keyEnabled = false;                                                  // key number box and grid
    bool position = false, rotation = false, scale = false, physics = false;  // "Create Keys"
    std::uint32_t checks = 0;  // channel buttons checked, as ZE_KEY_* flags
    bool playChecked = false;
    std::wstring frameBox, keyBox;
    std::int32_t slider = 0;  // 0 to 100
};

class MotionPresenter {
public:
    // engine and builder: not owned; the builder state is read on every call.
    MotionPresenter(MotionEngine* engine, const BuilderState* builder) : m_Engine(engine), m_Builder(builder) {}
    // The builder whose state is read from now on (the frame's may change with its dialog).
    void SetBuilder(const BuilderState* builder) { m_Builder = builder; }

    enum : std::int32_t {
        kToStart = 1040,
        kBack = 1060,
        kPlay = 1099,
        kForward = 1065,
        kToEnd = 1071,
        kInert = 1072,
        kFirstKey = 1073,
        kPreviousKey = 1074,
        kNextKey = 1075,
        kLastKey = 1076,
        kTorqueDamping = 1100,
        kPosition = 1101,
        kForceDamping = 1102,
        kScale = 1103,
        kTorque = 1104,
        kRotation = 1105,
        kForce = 1106,
        kSetPivot = 1109,
        kSubObject = 1110,
        kFrameBox = 1086,
        kKeyBox = 1097,
    };
    static constexpr const wchar_t* kDummyName = L"Motion Dummy Animation";

    static const std::vector<GridItemSpec>& Items();
    // The channel flag of a "Create Keys" button, 0 for other ids.
    static std::uint32_t ChannelOf(std::int32_t id);

    // The dialog's refresh: the dummy found or made, the target resolved, the controls enabled and
    // filled. Returns 1.
    int InitDialog();
    // Stops playback and forgets the edited animation and every instance.
    int ResetMotionState();
    // The reset sequence: ResetMotionState, the project's instances taken, a refresh. The idle
    // loop's motion-reset hook; its motion tool step runs UpdateKeyControls while m_bPlaying.
    void MotionReset();

    int CreateKey(std::uint32_t channel);
    // A click on `id`; `checked` is a check button's new state.
    void OnMotionButton(std::int32_t id, bool checked = false);
    // Box 1086 or 1097 left with `text`.
    void OnEditKillFocus(std::int32_t id, const std::wstring& text);
    void OnHScroll(std::int32_t position);
    int TogglePlay();
    int UpdateKeyControls();

    // A user's edit of grid item `data` (numbers are held to 16 bits).
    void ChangeNumber(std::int32_t data, std::int32_t value);
    void ChangeEase(std::int32_t data, const std::wstring& text);
    // Shows a key in the grid, whole-object keys on the selected item's placement.
    void RefreshPropertyValues(const Zelta::AnimationKeyRecord& key);

    const MotionControls& Controls() const { return m_Controls; }
    std::int32_t ShownNumber(std::int32_t data) const { return m_Numbers[static_cast<std::size_t>(data)]; }
    const std::wstring& ShownEase(std::int32_t data) const { return m_Eases[static_cast<std::size_t>(data - 21)]; }

    Zelta::zeIAnimation* m_pDummyAnimation = nullptr;
    Zelta::zeIAnimationInstance* m_pDummyInstance = nullptr;
    Zelta::zeIAnimation* m_pAnimation = nullptr;
    Zelta::zeIAnimationInstance* m_pInstance = nullptr;
    std::vector<Zelta::zeIAnimationInstance*> m_Instances;
    bool m_bDummyCreated = false;
    bool m_bOnKey = false;
    bool m_bPlaying = false;
    bool m_bResumedPhysics = false;

    // The view's side: the grid built once; one item written (only when its value changes); the
    // controls rewritten.
    std::function<void()> onBuildGrid;
    std::function<void(std::int32_t data, std::int32_t value)> onGridNumber;
    std::function<void(std::int32_t data, const std::wstring& text)> onGridEase;
    std::function<void(const MotionControls&)> onControls;

private:
    bool HasScene() const;
    bool Editing() const;  // builder mode 0 or 3
    // Handlers act only with a scene, an edited animation and no pending motion reset.
    bool Ready() const;
    bool Physical() const;
    bool Selected() const;
    // A selected item in whole-object mode whose placement keys are relative to.
    bool WholeObjectPlacement(MotionPlacement& placement) const;
    Zelta::AnimationKeyRecord* CurrentKey() const;
    void EnableChannels(const Zelta::AnimationKeyRecord* key, bool enabled, bool physical);
    void ZeroGrid();
    void SetNumber(std::int32_t data, std::int32_t value);
    void SetEase(std::int32_t data, std::int32_t flag);
    void MoveAll(float time, bool stopPhysics);
    void StepAll(float delta);
    void JumpToKey(std::int32_t key);
    bool InsertOrExtend(Zelta::zeIAnimation* animation, std::uint32_t channel);
    void AdoptNew(Zelta::zeIAnimation* animation, const std::vector<Zelta::zeINode*>& targets);
    void Publish();

    MotionEngine* m_Engine;
    const BuilderState* m_Builder;
    MotionControls m_Controls;
    std::array<std::int32_t, motion_grid::kNumberCount> m_Numbers{};
    std::array<std::wstring, 14> m_Eases;
};
