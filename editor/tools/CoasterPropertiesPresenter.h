#pragma once
// The Properties pane's coaster grid without a window: its fourteen items, what a refresh shows
// from the pane's settings block, and what an edit writes into the block (converted to the
// block's units and limited) before the block is handed to the game. The car mesh lists are the
// current scene's root descriptions of the vehicle type "Train".
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/tools/GridItems.h"
#include "engine/project/CoasterSettings.h"

namespace Zelta {
struct MeshDesc;
struct SceneRecord;
}  // namespace Zelta

namespace coaster_grid {
// The items' data.
enum : std::int32_t {
    kRailColour = 0, kTieColour = 1, kSupportColour = 2, kCar1Mesh = 3, kCar2Mesh = 4, kCar2Copies = 5,
    kCar3Mesh = 6, kLoftType = 7, kHorizOffset = 8, kVertOffset = 9, kSafetyRotation = 10,
    kCar1Separation = 11, kCar2Separation = 12, kCar3Separation = 13,
};
inline constexpr const wchar_t* kUnassigned = L"Unassigned";
}  // namespace coaster_grid

// What the grid shows after a refresh. A text left empty (car 1 without a mesh, an unknown loft
// type) keeps what the item shows.
struct CoasterGridValues {
    std::array<Zelta::zeCoasterSettings::Colour, 3> colours{};  // rail, tie, support
    std::optional<std::wstring> car1, car2, car3, loftType;
    std::int32_t car1Separation = 0, car2Separation = 0, car3Separation = 0, car2Copies = 0;
    std::int32_t horizOffset = 0, vertOffset = 0, safetyRotation = 0;
};

class CoasterPropertiesPresenter {
public:
    // send: hands the change record (code 1, the block) to the game.
    using Send = std::function<void(std::intptr_t record)>;
    explicit CoasterPropertiesPresenter(Send send = {}) : m_Send(std::move(send)) {}
    void SetSend(Send send) { m_Send = std::move(send); }

    // The items in display order, without categories.
    static const std::vector<GridItemSpec>& Items();
    // "Loft Type"'s options and their values; -1 for a text that is none of them.
    static std::int32_t LoftTypeOf(const std::wstring& text);
    static const wchar_t* LoftTypeText(std::int32_t loftType);

    // The current scene (null: none); what the car lists offer and the pointers still valid.
    void SetScene(const Zelta::SceneRecord* scene) { m_Scene = scene; }
    // Fills the car mesh options from the scene; drops car meshes no longer in it.
    void RefreshCarMeshLists();
    // What the grid shows for the block. Refills m_TrainMeshList; car meshes no longer in the
    // scene are dropped (compared, never followed) and show "Unassigned".
    CoasterGridValues Refresh();

    // Edits, by the item's data. A number is the item's whole value as typed, a text an option's
    // or typed text, a colour the item's. Items of other kinds or data are ignored.
    void ChangeNumber(std::int32_t data, std::int32_t value);
    void ChangeText(std::int32_t data, const std::wstring& text);
    void ChangeColour(std::int32_t data, const Zelta::zeCoasterSettings::Colour& colour);

    Zelta::zeCoasterSettings m_Settings;
    std::vector<Zelta::MeshDesc*> m_TrainMeshList;
    std::vector<Zelta::MeshDesc*> m_CarMeshOptions;
    std::vector<std::wstring> m_CarMeshNames;  // the options' names, in the same order

private:
    bool InScene(const Zelta::MeshDesc* mesh) const;
    void DropVanishedMeshes();
    void RefillTrainMeshList();
    void SendChange();

    Send m_Send;
    const Zelta::SceneRecord* m_Scene = nullptr;
};
