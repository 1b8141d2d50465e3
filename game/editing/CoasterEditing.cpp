// The per-frame editing handler of the view: the selection lock, the camera, selecting nodes, train
// cars and scene objects under the mouse (a click or a rectangle), and the Delete and Escape keys.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/EventBits.h"
#include "engine/core/EventManager.h"
#include "engine/core/Instance.h"
#include "engine/core/PickResult.h"
#include "engine/core/Zelta.h"
#include "engine/framework/InputManager.h"
#include "engine/framework/ProgramGlobals.h"
#include "engine/project/CompoundMeshRecord.h"
#include "engine/project/InstanceObjects.h"
#include "engine/project/MeshPart.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/TerrainSettingsRecord.h"
#include "engine/terrain/TerrainManager.h"
#include "engine/core/Element.h"
#include "engine/core/Group.h"
#include "game/builder/BuilderState.h"
#include "game/track/Coaster.h"
#include "game/core/CurrentScene.h"
#include "game/bridge/EditorBridge.h"
#include "game/bridge/EditorGlobals.h"
#include "game/bridge/EditorServices.h"
#include "game/editing/SceneItemSelection.h"
#include "game/bridge/SceneryBuilderTools.h"
#include "game/track/SupportPiece.h"
#include "game/bridge/ToolWindows.h"
#include "game/ride/Train.h"
#include "game/track/TrackPiece.h"
#include "game/editing/ViewEditingMath.h"
#include "game/editing/ViewPickQuery.h"
#include "sys/input/VirtualKeys.h"
#include "sys/os/ErrorSink.h"

using Zelta::Vec3;

namespace {

// An index into both m_Buttons and m_PreviousButtons; comparing the two tells a fresh press from a
// held button.
constexpr int kLeftButton = 19;
// The starting distance of the nearest-hit search in RunClick, replaced by the first hit that is
// closer.
constexpr float kNothingHit = 1000000.0f;

// Null without an input manager, so callers test the result before reading the pad.
Zelta::zeVirtualPad* PadZero() {
    auto* input = Zelta::Input::zeInputManager::PeekInstance();
    return input ? input->GetPadState(0) : nullptr;
}

using zeView::Distance;
using zeView::MarkerHit;
using zeView::PickInstance;
using zeView::ViewRay;

// Without a builder the mode reads as 0, the idle one, and selecting in the view goes on working.
std::int32_t BuilderMode() {
    zeISceneryBuilderTools* builder = GetSceneryBuilderTools();
    return builder ? builder->GetBuilderState().m_Mode : 0;
}

// The first compound mesh that lists description `desc` among its members; -1 when none does.
std::int32_t CompoundListing(const Zelta::SceneRecord& scene, std::int32_t desc) {
    // List order decides when several compound meshes share the description. Empty slots are
    // skipped but keep their index.
    for (std::size_t c = 0; c < scene.compoundMeshes.size(); ++c)
        if (const Zelta::CompoundMeshRecord* compound = scene.compoundMeshes[c])
            if (std::any_of(compound->m_Members.begin(), compound->m_Members.end(),
                            [desc](const auto& member) { return member.meshDescIndex == desc; }))
                return static_cast<std::int32_t>(c);
    return -1;
}

}  // namespace

// Runs the frame's editing steps in a fixed order. Blocked editing stops everything, while
// disabled editing still allows the ride input and the return from a finished ride. The camera
// moves before the selection is run, so picking uses this frame's view.
int zeGame::UpdateCoasterEditing() {
    if (m_EditingBlocked) return 1;
    RunRideInput();
    // A ride can end by itself (a crash, a rebuilt train): the view goes back to the editor.
    if (m_EditorRide && !m_Riding) EndEditorRide();
    if (!m_EditingEnabled) return 1;
    RunSpaceLatch();
    RunCameraNavigation();
    UpdateBuilderPlacement();
    RunSelection();
    // Delete is read once, so both key handlers see the same state. In a frame with pending
    // objects RunDeleteKey leaves the selection alone and RunCancelKey then removes them; in the
    // other order the pending list would already be empty when the deletion looks at it.
    const bool deleteDown = IsKeyDown(sys::input::VK_DELETE);
    RunDeleteKey(deleteDown);
    SyncPropertiesPane();
    RunCancelKey(deleteDown);
    return 1;
}

bool zeGame::HasTrackSelection() const {
    // A clear with nothing selected would only walk every marker of every coaster again.
    return std::any_of(m_CoasterList.begin(), m_CoasterList.end(), [](const zeCoaster* coaster) {
        // The start node keeps its state on the coaster and is not in the list of selected pieces,
        // so both have to be checked.
        return coaster && (coaster->m_MarkerState != 0 || !coaster->m_SelectTrackPieceList.empty());
    });
}

// Flips the selection lock once per press of Space. The latch is armed while the key is up and
// used up by the flip, so holding the key does not toggle the lock every frame.
void zeGame::RunSpaceLatch() {
    if (!IsKeyDown(sys::input::VK_SPACE)) {
        m_SpaceLatch = 1;
        return;
    }
    if (!m_SpaceLatch) return;
    zeIEditorServices* editor = GetEditorServices();
    // With an editor present its answer is taken over, which keeps the view and the editor on the
    // same lock state. Without one the flag is flipped locally.
    m_SelectionLock = editor ? editor->FlipSelectionLock() : static_cast<std::uint8_t>(!m_SelectionLock);
    m_SpaceLatch = 0;
}

// Records what to focus on without moving the camera. The pivot is put on the view axis at the
// capped distance, not on the point itself, so a click does not make the view jump. The next zoom
// notices that pivot and target differ and centres the target then.
void zeGame::SetFocusFromSelection(const Vec3& point, float distance) {
    m_HasFocusTarget = 1;
    m_FocusTarget = point;
    m_CameraDistance = std::min(distance, zeView::kFocusDistanceCap);
    Zelta::zeICamera* camera = ActiveCamera();
    if (!camera) return;
    Vec3 forward(0, 0, 1), up(0, 1, 0);
    if (const Vec3* angles = camera->GetRotation()) Zelta::AnglesToDirection(*angles, forward, up);
    m_OrbitPivot = camera->GetPosition() + forward * m_CameraDistance;
}

// Decides each frame what the left button means. A fresh press becomes a click, a held button
// stretches an active rectangle, and anything else finishes the rectangle.
void zeGame::RunSelection() {
    const Zelta::zeVirtualPad* pad = PadZero();
    zeIToolWindows* tools = GetToolWindows();
    const bool ctrl = IsKeyDown(sys::input::VK_CONTROL), alt = IsKeyDown(sys::input::VK_MENU);
    const std::int32_t builderMode = BuilderMode();
    const std::int32_t lightMode = tools ? tools->GetLightToolMode() : 0;
    const std::int32_t brush = tools ? tools->TerrainBrush().m_Placement : 0;
    // Ctrl alone switches selecting off, while Ctrl with Alt selects additively. Selecting also
    // pauses while a coaster or object is being placed, a terrain brush is set, or the light tool
    // or builder is in a mode that uses the mouse itself.
    const bool applies = pad && !(ctrl && !alt) && m_PendingCoaster == -1 && m_PendingObjects.empty() &&
                         (lightMode == 0 || lightMode == 2) && (builderMode == 0 || builderMode == 3) && brush == 0;
    const bool additive = ctrl && alt;
    if (applies && pad->m_Buttons[kLeftButton] && !m_SelectionLock && !g_MouseOutsideView) {
        if (m_RectActive) {
            Zelta::IZelta* root = Zelta::GetZelta();
            const float w = root ? static_cast<float>(root->GetWidth()) : 0.0f;
            const float h = root ? static_cast<float>(root->GetHeight()) : 0.0f;
            // The cursor is kept as a fraction of the view and the overlay wants pixels: 0.25 at a
            // width of 1920 is 480. The fifth point repeats the first to close the outline.
            const float x0 = m_RectStart.x * w, y0 = m_RectStart.y * h;
            const float cx = pad->m_MouseX * w, cy = pad->m_MouseY * h;
            m_Overlay.selectionRect = {sys::math::Vec2(x0, y0), sys::math::Vec2(x0, cy), sys::math::Vec2(cx, cy),
                                       sys::math::Vec2(cx, y0), sys::math::Vec2(x0, y0)};
        } else if (!pad->m_PreviousButtons[kLeftButton]) {
            // Reached only on the frame the button goes down; a button held from before starts
            // neither a click nor a rectangle.
            RunClick(additive);
        }
    } else if (m_RectActive) {
        // This is the normal release, but locking the selection, leaving the view or starting a
        // placement during the drag ends the rectangle here as well.
        FinishRectangle(additive);
    }
}

// Nodes are tested first, then train cars, then scene objects, and the distance in best is handed
// from one step to the next so that a later kind has to be nearer. When nothing at all is hit a
// rectangle begins at the cursor.
void zeGame::RunClick(bool additive) {
    zeView::zeCursorRay ray;
    const Zelta::zeVirtualPad* pad = PadZero();
    if (!pad || !ViewRay(ActiveCamera(), *pad, ray)) return;
    zeIEditorServices* editor = GetEditorServices();
    Zelta::SceneRecord* scene = CurrentScene();
    float best = kNothingHit;
    // Remembers a node hit past the object test, where it keeps a rectangle from starting.
    bool nodeHit = false;
    // The node selection is not cleared before the scan: clicking a node of the selected group
    // must keep the group, so that it can be dragged. A node hit selects exclusively, a miss clears.
    if (!additive && scene) ClearSceneSelection(1);
    // These lists describe the train car picked last, so they are emptied even when the click adds
    // to the selection.
    m_TrainPartSelected.clear();
    m_TrainPartOthers.clear();
    auto showPathTools = [editor] {
        if (editor && !editor->ArePathPanesVisible()) editor->ShowPathTools();
    };

    // In builder mode 3 the track nodes are left out, and the click can reach only cars and scene
    // objects.
    if (BuilderMode() != 3 && !m_CoasterList.empty()) {
        if (m_SupportEditing) {
            zeSupportPiece* hit = nullptr;
            for (zeCoaster* coaster : m_CoasterList)
                if (coaster)
                    for (zeSupportPiece* support : coaster->m_SupportPieceList) {
                        float d = 0.0f;
                        if (support && MarkerHit(support->m_Markers[kMarkerNormal], ray, d) && d < best) {
                            best = d;
                            hit = support;
                        }
                    }
            if (hit) {
                nodeHit = true;
                // Passing 0 keeps the rest of the selection. A support that is already selected is
                // treated like an additive click, so its group survives to be dragged.
                SelectSupportPiece(hit, additive || hit->m_MarkerState == 1 ? 0 : 1);
                SetFocusFromSelection(hit->m_Markers[kMarkerNormal]->GetPosition(), best);
            } else if (!additive) {
                SelectSupportPiece(nullptr, 1);
            }
        } else {
            zeTrackPiece* candidate = nullptr;
            bool candidatePath = false;
            bool startHit = false;
            for (std::size_t c = 0; c < m_CoasterList.size() && !startHit; ++c) {
                zeCoaster* coaster = m_CoasterList[c];
                if (!coaster) continue;
                // A track style of -1 marks a path, which gets its own tool panes and can also be
                // clicked on its mesh.
                const bool path = coaster->m_Settings.m_TrackStyle == -1;
                float d = 0.0f;
                // A start node is taken as soon as it is hit: of overlapping start nodes the
                // earlier coaster wins.
                if (MarkerHit(coaster->m_StartMarkers[kMarkerNormal], ray, d)) {
                    best = d;
                    startHit = nodeHit = true;
                    // The clearing call comes before the start node's state is set, so that it
                    // cannot undo it. A candidate piece found in an earlier coaster is dropped,
                    // even one that was nearer.
                    SelectTrackPiece(nullptr, 1, 0);
                    coaster->m_MarkerState = 1;
                    if (path) showPathTools();
                    SetFocusFromSelection(coaster->m_StartMarkers[kMarkerNormal]->GetPosition(), d);
                    // The ride cameras are attached again only when the current coaster really
                    // changes.
                    if (m_CurrentCoaster != static_cast<std::int32_t>(c)) {
                        m_CurrentCoaster = static_cast<std::int32_t>(c);
                        AttachRideCameras();
                    }
                    break;
                }
                const std::vector<zeTrackPiece*>& track = coaster->m_TrackPieceList;
                // Pieces lie scattered over the heap; their markers are read from one array.
                const std::vector<Zelta::zeIInstance*>& markers = coaster->m_NodeMarkerIndex.Markers(track);
                // Entry k of the marker list belongs to piece k of the track, so the two must have
                // the same length and order.
                for (std::size_t k = 0; k < track.size(); ++k) {
                    if (MarkerHit(markers[k], ray, d) && d < best) {
                        best = d;
                        candidate = track[k];
                        candidatePath = path;
                    }
                    // Pieces of a ride track are picked by their markers alone; the mesh test that
                    // follows is for paths.
                    if (!path) continue;
                    zeTrackPiece* piece = track[k];
                    if (!piece) continue;
                    Zelta::zePickResult hit;
                    if (PickInstance(piece->m_MeshInstance, ray, hit)) {
                        // The mesh hit is measured from the ray's origin, so that it can be
                        // compared with the marker distances in best.
                        d = Distance(hit.position, ray.origin);
                        if (d < best) {
                            best = d;
                            candidate = piece;
                            candidatePath = path;
                        }
                    }
                }
            }
            if (!startHit) {
                if (candidate) {
                    nodeHit = true;
                    SelectTrackPiece(candidate, additive || candidate->m_MarkerState == 1 ? 0 : 1, 1);
                    if (candidatePath) showPathTools();
                    // A path piece may have been hit on its mesh and have no normal marker, so the
                    // focus is set only when there is one.
                    if (candidate->m_Markers[kMarkerNormal])
                        SetFocusFromSelection(candidate->m_Markers[kMarkerNormal]->GetPosition(), best);
                } else if (!additive && HasTrackSelection()) {
                    SelectTrackPiece(nullptr, 1, 0);
                }
            }
        }
    }

    // Train cars and scene objects, against the distance a node hit left; a scene object wins over
    // a car only when strictly nearer.
    zeView::zeCarHit car;
    if (scene && zeView::PickTrainCar(m_CoasterList, *scene, ray, best, car)) best = car.distance;
    zeView::zeItemHit object;
    if (scene && zeView::PickSceneItem(*scene, ray, best, true, object)) best = object.distance;
    const bool carHit = car.train && object.item < 0;
    if (object.item >= 0 || carHit) {
        // From here cars and objects share one route; a car carries a description and a part but
        // has the item index -1.
        const std::int32_t desc = carHit ? car.desc : object.desc;
        const std::int32_t itemIndex = carHit ? -1 : object.item;
        const std::int32_t part = carHit ? car.part : object.part;
        // How many items the selection will hold: those whose description is selected, and the
        // hit one when its description is not yet; a car is no item.
        std::int32_t count = 0;
        // Items are counted through their descriptions, so two items that share a selected
        // description count as two. The count is taken before the selection changes below.
        for (const Zelta::SceneItem* other : scene->items)
            if (other && other->m_MeshDescIndex >= 0 && other->m_MeshDescIndex < scene->GetMeshDescCount() &&
                scene->meshDescs[static_cast<std::size_t>(other->m_MeshDescIndex)] &&
                scene->meshDescs[static_cast<std::size_t>(other->m_MeshDescIndex)]->m_Selected)
                ++count;
        if (!carHit && !scene->meshDescs[static_cast<std::size_t>(desc)]->m_Selected) ++count;
        // The object or car is nearer than any node hit, so a node selected further up is dropped
        // again, also on an additive click.
        if (m_SupportEditing)
            SelectSupportPiece(nullptr, 1);
        else
            SelectTrackPiece(nullptr, 1, 1);
        Zelta::SceneItem* item = carHit ? nullptr : scene->items[static_cast<std::size_t>(itemIndex)];
        const std::int32_t builderMode = BuilderMode();
        // In mode 3 the whole link group of the part is selected. When the part has no such group,
        // SelectLinkedParts returns false and the single part is selected instead.
        if (builderMode == 3) {
            if (!SelectLinkedParts(itemIndex, desc, part, true)) SelectSceneItem(itemIndex, desc, part);
        } else {
            SelectSceneItem(itemIndex, desc, part);
            // An item fastened to the track brings its pieces with it. This has to follow the
            // clearing above, and the 0 adds each piece to those already selected.
            if (item && item->m_Kind == Zelta::SceneItem::kAttachedToNode)
                for (zeCoaster* coaster : m_CoasterList)
                    if (coaster)
                        for (zeTrackPiece* piece : coaster->m_TrackPieceList)
                            if (piece && std::find(piece->m_AttachedItems.begin(), piece->m_AttachedItems.end(),
                                                   item) != piece->m_AttachedItems.end())
                                SelectTrackPiece(piece, 0, 1);
        }
        // The compound mesh the object belongs to becomes the builder's.
        zeISceneryBuilderTools* builder = GetSceneryBuilderTools();
        // Read after the selection calls: in mode 3 SelectLinkedParts may already have changed the
        // current compound mesh, and the comparison below is against that value.
        const std::int32_t previous = scene->currentCompoundMesh;
        // Only a single item names a compound mesh, and found is -1 when none lists it. Several
        // items set -1 outright, and a count of 0, which a car can leave, changes nothing.
        if (count == 1) {
            const std::int32_t found = CompoundListing(*scene, desc);
            scene->currentCompoundMesh = found;
            if (found >= 0) {
                if (editor) editor->ShowSceneryBuilderTools();
                if (found != previous && builder) builder->PressBuilderButton(1038);
                if (builderMode != 0 && IsCompoundMeshFullySelected() && builder) builder->PressBuilderButton(1038);
            } else {
                if (builder) builder->PressBuilderButton(1038);
                if (editor && editor->IsBuilderPaneVisible())
                    editor->HideLibraryPanes();
                else if (builder)
                    builder->RefreshBuilderDialog();
            }
        } else if (count > 1) {
            scene->currentCompoundMesh = -1;
            if (builder && editor && editor->IsBuilderPaneVisible()) builder->RefreshBuilderDialog();
        }
        // By now best holds the distance of whichever hit won, car or object, so it fits both
        // points.
        SetFocusFromSelection(carHit ? car.point : object.point, best);
        if (carHit) NoteTrainParts(*car.train, car.element);
        return;
    }
    if (scene) ClearSceneSelection(1);
    // A node alone was hit and has been selected above, so the click is complete.
    if (nodeHit) return;
    // Nothing under the cursor: a selection rectangle starts here.
    m_RectActive = 1;
    m_Overlay.selectionRectShown = 1;
    // The pad was tested at the top of the method. The start is kept as fractions of the view, the
    // form in which FinishRectangle compares it with the cursor.
    m_RectStart = {PadZero()->m_MouseX, PadZero()->m_MouseY};
    Zelta::IZelta* root = Zelta::GetZelta();
    const float w = root ? static_cast<float>(root->GetWidth()) : 0.0f;
    const float h = root ? static_cast<float>(root->GetHeight()) : 0.0f;
    // All five corners start at the cursor, so the first frame shows an empty outline and not the
    // corners of the previous rectangle.
    m_Overlay.selectionRect.fill(sys::math::Vec2(w * m_RectStart.x, h * m_RectStart.y));
}

// Sorts the elements of the whole train into the picked one and all others. Only the first group
// of each car is read; a missing car or one without groups adds nothing.
void zeGame::NoteTrainParts(const zeTrain& train, Zelta::zeIElement* picked) {
    m_TrainPartSelected.clear();
    m_TrainPartOthers.clear();
    for (Zelta::zeIInstance* car : train.m_CarInstances) {
        Zelta::zeIGroup* group = car && car->GetGroupCount() > 0 ? car->GetGroup(0) : nullptr;
        for (int e = 0; group && e < group->GetElementCount(); ++e)
            if (Zelta::zeIElement* element = group->GetElement(e))
                (element == picked ? m_TrainPartSelected : m_TrainPartOthers).push_back(element);
    }
}

// Selects what lies inside the dragged rectangle. Track or support nodes come first, one train car
// is tried only when no node was inside, and scene items are added in either case. Each hit sets
// the focus, so the last one found keeps it.
void zeGame::FinishRectangle(bool additive) {
    // The rectangle is ended before any early return, so a missing camera or scene cannot leave it
    // active.
    m_RectActive = 0;
    m_Overlay.selectionRectShown = 0;
    m_TrainPartSelected.clear();
    m_TrainPartOthers.clear();
    Zelta::SceneRecord* scene = CurrentScene();
    zeIEditorServices* editor = GetEditorServices();
    if (!additive) {
        if (m_SupportEditing)
            SelectSupportPiece(nullptr, 1);
        else
            SelectTrackPiece(nullptr, 1, 0);
        if (scene) ClearSceneSelection(1);
    }
    Zelta::zeICamera* camera = ActiveCamera();
    const Zelta::zeVirtualPad* pad = PadZero();
    // The earlier selection is already cleared at this point; without a camera, its matrices or a
    // pad the result is an empty selection.
    if (!camera || !pad || !camera->GetViewMatrix() || !camera->GetProjectionMatrix()) return;
    // Into 0..1 of the view, y downwards; no depth test, so points behind the camera may count.
    const Zelta::Mat4 toView{0.5f, 0, 0, 0, 0, -0.5f, 0, 0, 0, 0, 1, 0, 0.5f, 0.5f, 0, 1};
    Zelta::Mat4 viewProjection, full;
    // Vectors are rows here, so the matrix applied last stands on the right. After the division by
    // w, (-1, 1) becomes (0, 0) and (1, -1) becomes (1, 1), the same range as the cursor
    // coordinates.
    sys::math::MatrixMultiply(&viewProjection, *camera->GetViewMatrix(), *camera->GetProjectionMatrix());
    sys::math::MatrixMultiply(&full, viewProjection, toView);
    // A rectangle dragged up or left selects as one dragged down and right.
    const float x0 = std::min(m_RectStart.x, pad->m_MouseX), x1 = std::max(m_RectStart.x, pad->m_MouseX);
    const float y0 = std::min(m_RectStart.y, pad->m_MouseY), y1 = std::max(m_RectStart.y, pad->m_MouseY);
    auto inside = [&](const Vec3& p) {
        Zelta::Vec4 v;
        sys::math::Vec4Transform(&v, Zelta::Vec4(p.x, p.y, p.z, 1.0f), full);
        // A point with w = 0 cannot be divided and counts as outside.
        if (v.w == 0.0f) return false;
        const float x = v.x / v.w, y = v.y / v.w;
        return x >= x0 && x <= x1 && y >= y0 && y <= y1;
    };
    // There is no ray to give a hit distance, so the focus distance is measured from the camera to
    // the object's position.
    auto cameraDistance = [camera](const Vec3& p) { return Distance(p, camera->GetPosition()); };
    bool nodeAdded = false;
    if (!m_CoasterList.empty()) {
        if (m_SupportEditing) {
            for (zeCoaster* coaster : m_CoasterList)
                if (coaster)
                    for (zeSupportPiece* support : coaster->m_SupportPieceList)
                        if (support && support->m_Markers[kMarkerNormal] &&
                            inside(support->m_Markers[kMarkerNormal]->GetPosition())) {
                            // The 0 adds to the selection; an ordinary rectangle has already been
                            // cleared at the start of the method.
                            SelectSupportPiece(support, 0);
                            const Vec3 at = support->m_Markers[kMarkerNormal]->GetPosition();
                            SetFocusFromSelection(at, cameraDistance(at));
                            nodeAdded = true;
                        }
        } else {
            for (std::size_t c = 0; c < m_CoasterList.size(); ++c) {
                zeCoaster* coaster = m_CoasterList[c];
                if (!coaster) continue;
                const bool path = coaster->m_Settings.m_TrackStyle == -1;
                Zelta::zeIInstance* start = coaster->m_StartMarkers[kMarkerNormal];
                if (start && inside(start->GetPosition())) {
                    // The start node's state is set directly on the coaster, which is also where
                    // HasTrackSelection looks for it.
                    coaster->m_MarkerState = 1;
                    nodeAdded = true;
                    if (path && editor && !editor->ArePathPanesVisible()) editor->ShowPathTools();
                    if (m_CurrentCoaster != static_cast<std::int32_t>(c)) {
                        m_CurrentCoaster = static_cast<std::int32_t>(c);
                        AttachRideCameras();
                    }
                    SetFocusFromSelection(start->GetPosition(), cameraDistance(start->GetPosition()));
                    // A ride track moves whole by its start node: its pieces are not examined.
                    if (!path) continue;
                }
                // Reached for paths and for ride tracks whose start node lies outside the
                // rectangle.
                for (zeTrackPiece* piece : coaster->m_TrackPieceList)
                    if (piece && piece->m_Markers[kMarkerNormal] &&
                        inside(piece->m_Markers[kMarkerNormal]->GetPosition())) {
                        SelectTrackPiece(piece, 0, 1);
                        nodeAdded = true;
                        if (path && editor && !editor->ArePathPanesVisible()) editor->ShowPathTools();
                        const Vec3 at = piece->m_Markers[kMarkerNormal]->GetPosition();
                        SetFocusFromSelection(at, cameraDistance(at));
                    }
            }
        }
    }
    if (!scene) return;
    // Without a node the train cars come first: the first element of a visible car inside selects
    // the part at its index of the car's description.
    auto takeCarInside = [&] {
        for (zeCoaster* coaster : m_CoasterList)
            for (zeTrain* train : coaster ? coaster->m_TrainList : std::vector<zeTrain*>{}) {
                if (!train) continue;
                for (Zelta::zeIInstance* car : train->m_CarInstances) {
                    if (!car || !car->GetVisible()) continue;
                    // The car's instance is traced back to its scene description; cars without a
                    // valid one, or with a hidden one, are passed over.
                    const std::int32_t desc = zeView::DescOfInstance(*scene, car);
                    if (desc < 0 || desc >= scene->GetMeshDescCount() ||
                        !scene->meshDescs[static_cast<std::size_t>(desc)] ||
                        scene->meshDescs[static_cast<std::size_t>(desc)]->m_Hidden)
                        continue;
                    Zelta::zeIGroup* group = car->GetGroupCount() > 0 ? car->GetGroup(0) : nullptr;
                    for (int e = 0; group && e < group->GetElementCount(); ++e) {
                        Zelta::zeIElement* element = group->GetElement(e);
                        if (!element || !element->GetWorldPosition() || !inside(*element->GetWorldPosition())) continue;
                        // Taking a car clears the node selection, even when the rectangle is
                        // additive and nodes had been kept until now.
                        if (m_SupportEditing)
                            SelectSupportPiece(nullptr, 1);
                        else
                            SelectTrackPiece(nullptr, 1, 1);
                        // Elements are matched to parts by index and wrap round: with 3 parts,
                        // element 4 selects part 1. A description without parts gives -1, which
                        // also avoids a remainder by zero.
                        const auto parts = static_cast<std::int32_t>(
                            scene->meshDescs[static_cast<std::size_t>(desc)]->m_PartList.size());
                        SelectSceneItem(-1, desc, parts > 0 ? e % parts : -1);
                        // Unlike a click, a car that no compound mesh lists leaves the current one
                        // as it is.
                        if (const std::int32_t found = CompoundListing(*scene, desc); found >= 0) {
                            scene->currentCompoundMesh = found;
                            if (editor) editor->ShowSceneryBuilderTools();
                            zeISceneryBuilderTools* builder = GetSceneryBuilderTools();
                            if (builder && editor && editor->IsBuilderPaneVisible()) builder->RefreshBuilderDialog();
                        }
                        const Vec3 at = *element->GetWorldPosition();
                        SetFocusFromSelection(at, cameraDistance(at));
                        NoteTrainParts(*train, element);
                        // Ends the whole search, so a rectangle selects at most one car however
                        // many lie inside.
                        return;
                    }
                }
            }
    };
    // Nodes inside replace any earlier scene selection, but the loop below may still add the items
    // that are inside too.
    if (nodeAdded)
        ClearSceneSelection(1);
    else
        takeCarInside();
    // Scene items whose instance lies inside; the first clears the node selection unless it is
    // attached to the track, whose pieces then join the selection.
    std::int32_t count = 0;
    for (std::size_t i = 0; i < scene->items.size(); ++i) {
        Zelta::SceneItem* item = scene->items[i];
        // Items without a live instance have no position to test and are skipped.
        if (!item || !item->m_Objects || !item->m_Objects->m_Instance) continue;
        const std::int32_t desc = item->m_MeshDescIndex;
        if (desc < 0 || desc >= scene->GetMeshDescCount() || !scene->meshDescs[static_cast<std::size_t>(desc)] ||
            scene->meshDescs[static_cast<std::size_t>(desc)]->m_Hidden)
            continue;
        const Vec3 at = item->m_Objects->m_Instance->GetPosition();
        if (!inside(at)) continue;
        Zelta::MeshDesc& meshDesc = *scene->meshDescs[static_cast<std::size_t>(desc)];
        // Only the first item goes through SelectSceneItem. The later ones get their flags set
        // directly on the description, its first part and the item, which leaves the items before
        // them selected.
        if (count == 0) {
            SelectSceneItem(static_cast<std::int32_t>(i), desc, 0);
        } else {
            meshDesc.m_Selected = 1;
            if (!meshDesc.m_PartList.empty() && meshDesc.m_PartList[0]) meshDesc.m_PartList[0]->m_Selected = 1;
            scene->SetItemSelected(*item, 1);
        }
        // The pieces that hold this item in their attachment list join the node selection. Because
        // this kind skips the branch below, nodes found earlier stay selected.
        if (item->m_Kind == 4) {
            for (zeCoaster* coaster : m_CoasterList)
                if (coaster)
                    for (zeTrackPiece* piece : coaster->m_TrackPieceList)
                        if (piece && std::find(piece->m_AttachedItems.begin(), piece->m_AttachedItems.end(), item) !=
                                         piece->m_AttachedItems.end())
                            SelectTrackPiece(piece, 0, 1);
        } else if (count == 0) {
            if (m_SupportEditing)
                SelectSupportPiece(nullptr, 1);
            else
                SelectTrackPiece(nullptr, 1, 1);
        }
        SetFocusFromSelection(at, cameraDistance(at));
        // Counted only for items really inside, so the first such item gets the special treatment
        // above whatever its index is.
        ++count;
    }
}

// Delete goes to the first taker: the builder's selected parts, then the chosen path-object entry,
// then the scene and the track. The latch is armed while the key is up and used up by a deletion,
// which keeps one long press from running through the later stages.
void zeGame::RunDeleteKey(bool deleteDown) {
    zeIEditorServices* editor = GetEditorServices();
    zeIToolWindows* tools = GetToolWindows();
    // The scenery builder's part editing first: once per press, since holding the key would strip
    // a description part by part and then delete it whole.
    zeISceneryBuilderTools* builder = GetSceneryBuilderTools();
    if (deleteDown && m_PendingObjects.empty() && editor && builder &&
        editor->IsBuilderPaneVisible() && builder->GetBuilderState().m_Mode == BuilderState::kEditParts) {
        // Returning even with the latch used up matters: a key held after the parts are gone must
        // not reach the scene items.
        if (m_DeleteLatch) builder->DeleteSelectedParts();
        m_DeleteLatch = 0;
        return;
    }
    // An entry chosen in the path-object pane goes next, on every frame Delete is held.
    if (deleteDown && m_PendingObjects.empty() && editor && tools &&
        editor->IsPathObjectPaneVisible() && tools->PathObjectSelection() >= 0) {
        editor->DeleteSelectedPathObjectEntry();
        // The latch is used up here too. When a held key has emptied the choice in the pane, the
        // following frames stop at the latch test and do not go on to the scene or the track.
        m_DeleteLatch = 0;
        return;
    }
    // With objects pending the key belongs to RunCancelKey, which removes them later in the frame.
    if (!deleteDown || !m_PendingObjects.empty()) {
        m_DeleteLatch = 1;
        return;
    }
    if (!m_DeleteLatch) return;
    // The press carries on to the track afterwards, so selected items and selected nodes can both
    // go with one key.
    if (Zelta::SceneRecord* scene = CurrentScene())
        if (std::any_of(scene->items.begin(), scene->items.end(),
                        [](const Zelta::SceneItem* item) { return item && item->Selected() == 1; }))
            DeleteSelectedSceneItems();
    if (m_CurrentCoaster < 0 || m_CurrentCoaster >= static_cast<std::int32_t>(m_CoasterList.size())) return;
    zeCoaster* coaster = m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)];
    if (!coaster || coaster->m_TrackPieceList.empty()) return;
    m_DeleteLatch = 0;
    if (m_SupportEditing) {
        DeleteSelectedSupports();
        return;
    }
    // In these two modes the node selection is not consulted: a closed circuit is opened first,
    // and then one removal is requested without naming a piece.
    if (m_ApplicationMode == kModeCampaign || m_ApplicationMode == kModeRacing) {
        if (coaster->m_ClosedCircuit) SetTrackClosed(0);
        RemoveTrackPiece(nullptr, 0);
        return;
    }
    // Outside those modes the track is left alone during a ride.
    if (m_Riding) return;

    auto& track = coaster->m_TrackPieceList;
    const auto selected = std::count_if(track.begin(), track.end(),
                                        [](const zeTrackPiece* piece) { return piece && piece->m_MarkerState == 1; });
    // True when piece 0 is the only selected one. It cannot be removed by itself, so it leads to
    // the questions about the whole track.
    const bool onlyFirst = selected == 1 && track[0] && track[0]->m_MarkerState == 1;
    const bool path = coaster->m_Settings.m_TrackStyle == -1;
    auto ask = [](const wchar_t* text, const wchar_t* caption) {
        return sys::os::ShowMessage({text, caption, sys::os::MessageIcon::None, sys::os::MessageButtons::YesNo}) ==
               sys::os::MessageResult::Yes;
    };
    // With the start node selected and no piece beyond the first, Delete means the entire coaster
    // or path. Answering No leaves everything as it was.
    if (coaster->m_MarkerState == 1 && (selected == 0 || onlyFirst)) {
        if (path ? ask(L"Delete Path?", L"Delete Path") : ask(L"Delete Coaster?", L"Delete Coaster"))
            DeleteCoaster(m_CurrentCoaster, 1);
        return;
    }
    if (coaster->m_MarkerState != 1 && onlyFirst) {
        const bool yes =
            path ? ask(L"The first node cannot be deleted.  Would you like to delete the entire path?", L"Delete Path")
                 : ask(L"The first node cannot be deleted.  Would you like to delete the entire coaster?",
                       L"Delete Coaster");
        // Answering No goes on below. No piece after the first is selected then, so nothing is
        // removed and the last node becomes the selection.
        if (yes) {
            DeleteCoaster(m_CurrentCoaster, 1);
            return;
        }
    }
    // The circuit is opened before the loop when the last piece but one is selected, for example
    // piece 4 of the pieces 0 to 5.
    if (coaster->m_ClosedCircuit && track.size() > 2 && track[track.size() - 2] &&
        track[track.size() - 2]->m_MarkerState == 1)
        SetTrackClosed(0);
    // The first node is never removed. The node after a removed one is marked for the support
    // rebuild; afterwards it gets its own state back, so that the last node ends selected alone.
    std::vector<zeTrackPiece*> marked;
    // There is no step in the loop header because a removal moves the next piece into slot k. With
    // pieces 1 and 2 selected, removing piece 1 puts piece 2 at index 1, where the next pass finds
    // it.
    for (std::size_t k = 1; k < track.size();) {
        zeTrackPiece* piece = track[k];
        if (!piece || piece->m_MarkerState != 1) {
            ++k;
            continue;
        }
        // Only a following node in state 0 is marked. One that is selected keeps its 1, or the
        // loop would not remove it in its turn.
        if (zeTrackPiece* next = k + 1 < track.size() ? track[k + 1] : nullptr; next && next->m_MarkerState == 0) {
            next->m_MarkerState = 2;
            marked.push_back(next);
        }
        // The size tells whether the piece was really removed; without that check a refused
        // removal would repeat for ever.
        const std::size_t before = track.size();
        RemoveTrackPiece(piece, 0);
        if (track.size() == before) ++k;  // not removed: go on rather than ask again
    }
    // The rebuild comes after all removals and while the marks are still set, because the marks
    // tell it what changed.
    RebuildChangedSupports(false, false);
    // A marked piece is looked up in the track before its state is read, so a pointer to one that
    // has since been removed is not followed.
    for (zeTrackPiece* piece : marked)
        if (std::find(track.begin(), track.end(), piece) != track.end() && piece->m_MarkerState == 2)
            piece->m_MarkerState = 0;
    if (!track.empty()) SelectTrackPiece(track.back(), 1, 1);
}

// Delete and Escape both cancel whatever is under way: placing, painting, terrain brushing and
// light setting. It runs on every frame the key is held, and once the states are reset a repeat
// finds little left to do.
void zeGame::RunCancelKey(bool deleteDown) {
    if (!deleteDown && !IsKeyDown(sys::input::VK_ESCAPE)) return;
    // What the last placement snapped to may go with this very key: nothing may bolt it later.
    m_PickedObject = nullptr;
    m_PickedPiece = nullptr;
    zeIEditorServices* editor = GetEditorServices();
    // A new builder object being placed turns to editing its parts.
    if (const std::int32_t mode = BuilderMode(); mode == 1 || mode == 2)
        if (zeISceneryBuilderTools* builder = GetSceneryBuilderTools()) builder->PressBuilderButton(1037);
    if (m_PaintActive && editor) editor->UseArrowCursor();
    m_PaintActive = m_PaintColour = 0;
    // The comparison needs the old m_PickedInstance, so it stands before the line that clears it.
    if (m_Overlay.hoveredInstance == m_PickedInstance) {
        // The painting's hover label goes with it.
        m_Overlay.hoverNameShown = 0;
        m_Overlay.hoveredInstance = nullptr;
    }
    m_PickedInstance = nullptr;
    m_PickedElement = nullptr;
    // At -2 the first selected piece is taken off again and the new last piece selected. At least
    // two pieces are required, so the track is not emptied this way. The test has to precede the
    // reset to -1 below.
    if (m_PendingCoaster == -2 && m_CurrentCoaster >= 0 &&
        m_CurrentCoaster < static_cast<std::int32_t>(m_CoasterList.size()))
        if (zeCoaster* coaster = m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)];
            coaster && coaster->m_TrackPieceList.size() >= 2 && !coaster->m_SelectTrackPieceList.empty()) {
            RemoveTrackPiece(coaster->m_SelectTrackPieceList.front(), 0);
            if (!coaster->m_TrackPieceList.empty()) SelectTrackPiece(coaster->m_TrackPieceList.back(), 1, 1);
        }
    m_PendingCoaster = -1;
    if (!m_PendingObjects.empty()) {
        // The lock is released together with the pending objects, so RunSelection can accept
        // clicks again.
        m_SelectionLock = 0;
        // The pending objects were never placed: exactly they go.
        const std::vector<Zelta::SceneItem*> pending = m_PendingItems;
        // The loop walks a copy, so it holds even if deleting an item changes m_PendingItems.
        for (Zelta::SceneItem* item : pending) DeleteSceneItem(item);
        m_PendingObjects.clear();
        m_PendingItems.clear();
        m_PendingLibraryData = nullptr;
        SelectTrackPiece(nullptr, 1, 1);
        SelectSupportPiece(nullptr, 1);
    }
    if (zeIToolWindows* tools = GetToolWindows()) {
        Zelta::TerrainSettingsRecord& brush = tools->TerrainBrush();
        // The brush is a reference to the tool window's own settings: the 0 changes them in place,
        // lets RunSelection work again and is then passed on to the terrain manager.
        brush.m_Placement = 0;
        if (auto* terrains = Zelta::Terrain::zeTerrainManager::PeekInstance()) terrains->SetBrush(brush);
        // Light mode 1 is one that RunSelection does not accept; modes 0 and 2 need no reset.
        if (tools->GetLightToolMode() == 1) tools->ResetLightMarkers();
    }
}

// Selects a part together with all parts that share its link id within one compound mesh. False
// means that no group was selected, either because an index was invalid or because the part has no
// link or no compound mesh. The caller then has to select the part itself.
bool SelectLinkedParts(std::int32_t item, std::int32_t desc, std::int32_t part, bool selectItem) {
    Zelta::SceneRecord* scene = CurrentScene();
    if (!scene || part < 0 || desc < 0 || desc >= scene->GetMeshDescCount() ||
        !scene->meshDescs[static_cast<std::size_t>(desc)])
        return false;
    Zelta::MeshDesc& meshDesc = *scene->meshDescs[static_cast<std::size_t>(desc)];
    if (part >= meshDesc.GetPartCount() || !meshDesc.m_PartList[static_cast<std::size_t>(part)]) return false;
    Zelta::MeshPart& picked = *meshDesc.m_PartList[static_cast<std::size_t>(part)];
    // Every compound mesh that lists the description becomes current in turn; the first while the
    // part has a link group is the one the group is selected in.
    bool found = false;
    for (std::size_t c = 0; c < scene->compoundMeshes.size() && !found; ++c) {
        const Zelta::CompoundMeshRecord* compound = scene->compoundMeshes[c];
        if (!compound || std::none_of(compound->m_Members.begin(), compound->m_Members.end(),
                                      [desc](const auto& m) { return m.meshDescIndex == desc; }))
            continue;
        // This change remains even when false is returned: for a part without a link, the last
        // compound mesh that lists the description stays current.
        scene->currentCompoundMesh = static_cast<std::int32_t>(c);
        found = picked.m_LinkId != -1;
    }
    if (!found) return false;
    if (selectItem) {
        SelectSceneItem(item, desc, part);
    } else {
        // Without an item to select, the flags are set directly and SelectSceneItem is not
        // involved.
        meshDesc.m_Selected = 1;
        picked.m_Selected = 1;
        // A mark of 0 means the part was picked itself, while the others get kLinkGroupMark
        // because the group pulled them in. IsCompoundMeshFullySelected relies on the difference.
        picked.m_LinkMark = 0;
    }
    const Zelta::CompoundMeshRecord& current =
        *scene->compoundMeshes[static_cast<std::size_t>(scene->currentCompoundMesh)];
    // Only members of the current compound mesh are searched, so an equal link id in another one
    // is not touched.
    for (const auto& member : current.m_Members) {
        if (member.meshDescIndex < 0 || member.meshDescIndex >= scene->GetMeshDescCount()) continue;
        Zelta::MeshDesc* other = scene->meshDescs[static_cast<std::size_t>(member.meshDescIndex)];
        if (!other) continue;
        for (auto& p : other->m_PartList)
            if (p && p.get() != &picked && p->m_LinkId == picked.m_LinkId && !p->m_Selected) {
                // Parts that were already selected are left out, so one picked directly keeps its
                // mark of 0.
                p->m_Selected = 1;
                p->m_LinkMark = Zelta::MeshPart::kLinkGroupMark;
                other->m_Selected = 1;
            }
    }
    return true;
}

// True only when every member description and every part in it is selected by direct picking. A
// compound mesh with no members passes, since nothing in it fails the test.
bool IsCompoundMeshFullySelected() {
    const Zelta::SceneRecord* scene = CurrentScene();
    if (!scene || scene->currentCompoundMesh < 0 ||
        scene->currentCompoundMesh >= static_cast<std::int32_t>(scene->compoundMeshes.size()) ||
        !scene->compoundMeshes[static_cast<std::size_t>(scene->currentCompoundMesh)])
        return false;
    for (const auto& member : scene->compoundMeshes[static_cast<std::size_t>(scene->currentCompoundMesh)]->m_Members) {
        // A member that points to no description makes the whole answer false and is not skipped.
        if (member.meshDescIndex < 0 || member.meshDescIndex >= scene->GetMeshDescCount()) return false;
        const Zelta::MeshDesc* desc = scene->meshDescs[static_cast<std::size_t>(member.meshDescIndex)];
        if (!desc || !desc->m_Selected) return false;
        for (const auto& part : desc->m_PartList)
            if (!part || !part->m_Selected || part->m_LinkMark != 0) return false;
    }
    return true;
}
