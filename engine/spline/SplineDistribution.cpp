// Scattering entity instances along a spline and across its cross-sections, with the lights and
// particle emitters of new instances.
#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/Element.h"
#include "engine/core/EngineError.h"
#include "engine/core/Entity.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/core/World.h"
#include "engine/light/LightManagerPlatform.h"
#include "engine/light/LightMap.h"
#include "engine/mesh/loft/CrossSectionDesc.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/MeshData.h"
#include "engine/mesh/MeshGroup.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/billboard/Billboard.h"
#include "engine/mesh/static/StaticMesh.h"
#include "engine/particle/ParticleManager.h"
#include "engine/project/EmitterAttachment.h"
#include "engine/project/EmitterDescriptionRecord.h"
#include "engine/project/EntityGroup.h"
#include "engine/project/SceneLight.h"
#include "engine/project/SceneTable.h"
#include "engine/spline/DistributeEntityDesc.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineManager.h"
#include "engine/spline/SplineNode.h"
#include "sys/os/Random.h"

namespace Zelta::Spline {

namespace sm = sys::math;

namespace {

// Height at which reused instances wait until the run needs them; those it never reaches stay
// there, invisible.
constexpr float kHiddenY = -100000.0f;
// Mode 4 compares both limits, in radians, with the arcsine of an averaged up.y. That puts them
// near y = 0.42 and y = 0.26, and an average between the two counts as neither steep nor shallow.
constexpr float kSteepUp = 0.4363323152065277f;  // 25 degrees
constexpr float kShallowUp = 0.2617994f;         // 15 degrees
constexpr std::int32_t kEmitterStartOnCollision = 1;
constexpr std::int32_t kEmitterStartNever = 2;
// The step walk places entities on the tenth candidate and skips the nine before it.
constexpr std::int32_t kUseEveryNthPoint = 10;

float Draw(float min, float max) { return RandomInRange(min, max); }

// Separate statements keep the draws in the order x, y, z, so a given random sequence gives the
// same vector each time.
Vec3 Draw(const Vec3& min, const Vec3& max) {
    const float x = Draw(min.x, max.x);
    const float y = Draw(min.y, max.y);
    const float z = Draw(min.z, max.z);
    return {x, y, z};
}

Vec3 Normalized(const Vec3& v) {
    Vec3 out;
    sm::Vec3Normalize(&out, v);
    return out;
}

Vec3 Cross(const Vec3& a, const Vec3& b) {
    Vec3 out;
    sm::Vec3Cross(&out, a, b);
    return out;
}

float Blend(float a, float b, float w) { return a + (b - a) * w; }
Vec3 Blend(const Vec3& a, const Vec3& b, float w) { return a + (b - a) * w; }

// A point of a helper spline (offset or exclusion) at the run's progress, scaled like the path.
Vec3 HelperPoint(zeISpline* spline, float progress, float length) {
    // length is the length of the path, not of the helper. On a path 200 long, a helper position
    // of 0.05 becomes an offset of 10.
    zeSplineStep step;
    spline->GetStepAtFraction(&step, progress);
    return step.position * length;
}

// The distance along a shape at a fractional node index: the whole segments before it and the
// fraction of the one it lies in.
float DistanceAtNodeIndex(zeISpline* shape, float index) {
    // With segments of 4, 6 and 5, index 1.5 gives 4 + 0.5 * 6 = 7. A negative index gives 0, and
    // an index at or past the node count gives the sum of all segments.
    const std::int32_t count = shape->GetNodeCount();
    const auto whole = static_cast<std::int32_t>(std::floor(index));
    float distance = 0.0f;
    for (std::int32_t i = 0; i < whole && i < count; ++i) distance += shape->GetNode(i)->GetSegmentLength();
    if (whole >= 0 && whole < count)
        distance += (index - static_cast<float>(whole)) * shape->GetNode(whole)->GetSegmentLength();
    return distance;
}

// The across quantities of one chosen cross-section (or of two, blended).
struct Profile {
    // All zeros stand for an entry without a shape. nodeStart and nodeEnd are filled in mode 2
    // only and stay 0 otherwise.
    float length = 0, start = 0, end = 0, nodeStart = 0, nodeEnd = 0;
};

// Random values drawn once per path point and applied to both cross-sections of a blend, so that
// the two profiles differ by shape alone. start and end are fractions of the shape's length;
// nodeStart and nodeEnd are fractional node indices.
struct ProfileDraws {
    float start, end, nodeStart, nodeEnd;
};

Profile ProfileOf(zeISpline* shape, const ProfileDraws& draws, std::int32_t mode) {
    Profile p;
    if (!shape) return p;
    p.length = shape->GetLength();
    p.start = draws.start * p.length;
    p.end = draws.end * p.length;
    if (mode == 2) {
        p.nodeStart = DistanceAtNodeIndex(shape, draws.nodeStart);
        p.nodeEnd = DistanceAtNodeIndex(shape, draws.nodeEnd);
    }
    return p;
}

// The union of the boxes of the mesh data of every entity's first mesh group: its half extents
// across (x) and along (z).
void Footprint(const zeEntityGroup& group, float& halfX, float& halfZ) {
    // The box stays empty until the first usable mesh, so the union never takes in the origin by
    // accident. With no usable mesh both half extents are 0.
    std::optional<BoundingBox> box;
    for (zeIEntity* entity : group.Entities) {
        auto* mesh = dynamic_cast<Mesh::zeIMesh*>(entity);
        if (!mesh || mesh->GetMeshGroupCount() < 1) continue;
        Mesh::zeIMeshGroup* meshGroup = mesh->GetMeshGroup(0);
        Mesh::zeIMeshData* data = meshGroup ? meshGroup->GetMeshData() : nullptr;
        const BoundingBox* b = data ? data->GetBoundingBox() : nullptr;
        // Mesh data that loaded nothing have an inverted box: no footprint.
        if (!b || b->max.x < b->min.x || b->max.z < b->min.z) continue;
        if (!box) {
            box = *b;
            continue;
        }
        box->min = {std::min(box->min.x, b->min.x), std::min(box->min.y, b->min.y), std::min(box->min.z, b->min.z)};
        box->max = {std::max(box->max.x, b->max.x), std::max(box->max.y, b->max.y), std::max(box->max.z, b->max.z)};
    }
    halfX = box ? (box->max.x - box->min.x) * 0.5f : 0.0f;
    halfZ = box ? (box->max.z - box->min.z) * 0.5f : 0.0f;
}

// Attachments hang on this element. Null means the instance has no group or no element, and then
// nothing is attached.
zeIElement* FirstElement(zeIInstance* instance) {
    if (!instance || instance->GetGroupCount() < 1) return nullptr;
    zeIGroup* group = instance->GetGroup(0);
    return group && group->GetElementCount() > 0 ? group->GetElement(0) : nullptr;
}

std::wstring NextAttachmentNumber() {
    // The counter belongs to the manager and is taken by reference, so lights and emitters share
    // one numbering that carries on from run to run.
    std::int32_t& counter = zeSplineManager::GetInstance()->AttachmentCounter();
    return std::to_wstring(counter++);
}

// The emitter of a new instance, from the scene's emitter description the record names.
void AttachEmitter(const EmitterAttachment& record, zeIElement* element, zeEmitterList* emitters) {
    // Records with this start mode get no emitter when the instance is placed.
    if (record.m_StartMode == kEmitterStartOnCollision) return;
    const SceneRecord* scene = g_SceneTable ? g_SceneTable->scenes[0] : nullptr;
    if (!scene) return;
    const std::int32_t index = record.m_EmitterDescription;
    if (index < 0 || index >= static_cast<std::int32_t>(scene->emitterDescriptions.size())) return;
    EmitterDescriptionRecord* description = scene->emitterDescriptions[static_cast<size_t>(index)];
    if (!description) return;
    // The particle mesh is looked up by name according to its kind. A bad index, another kind or
    // an unknown name ends here without an emitter.
    const std::int32_t meshIndex = description->m_ParticleMesh;
    if (meshIndex < 0 || meshIndex >= scene->GetMeshDescCount()) return;
    const MeshDesc* meshDesc = scene->meshDescs[static_cast<size_t>(meshIndex)];
    if (!meshDesc) return;
    zeIEntity* mesh = nullptr;
    if (meshDesc->m_Kind == MeshDesc::kStaticMesh)
        mesh = GetMeshManager()->FindStaticMesh(meshDesc->m_Name);
    else if (meshDesc->m_Kind == MeshDesc::kBillboard)
        mesh = GetMeshManager()->FindBillboard(meshDesc->m_Name);
    if (!mesh) return;
    Particle::zeIParticleManager* particles = Particle::EnsureParticleManager();
    // The number at the end keeps names apart when many instances carry the same record.
    // kEmitterStartNever still creates the emitter, but passes 0 where the other modes pass 1.
    Particle::zeIParticleEmitter* emitter = particles->CreateEmitter(
        element->GetName() + record.m_Name + L" " + NextAttachmentNumber(), description, mesh, element,
        record.m_OneShot, record.m_InputTrigger, record.m_StartMode == kEmitterStartNever ? 0 : 1, 0, nullptr);
    if (!emitter) return;
    // Only an emitter that is also a process joins the world's processes, and only if the world is
    // an event manager. The caller's list receives the emitter either way.
    if (auto* world = dynamic_cast<zeIEventManager*>(g_GameWorld))
        if (auto* process = dynamic_cast<zeIProcess*>(emitter)) world->AddProcess(process);
    if (emitters) emitters->push_back(emitter);
}

// The point light of a new instance; the light map reads the record's description from then on.
void AttachLight(const zeSceneLight& record, zeIElement* element, zePointLightList* lights) {
    Light::zeLightManagerPlatform* manager = Light::GetLightManager();
    if (!manager) return;
    const Light::zeLightDescription& d = record.description;
    Light::zeIPoint* point =
        manager->CreatePoint(element->GetName() + record.name + L" " + NextAttachmentNumber(), d.colour.x, d.colour.y,
                             d.colour.z, 1.0f, d.attenuation.x, d.attenuation.y, d.attenuation.z, 0, nullptr);
    if (!point) return;
    if (lights) lights->push_back(point);
    // d refers into the group's own record, so that record must outlive the light's entry in the
    // map.
    if (Light::zeILightMap* map = manager->GetLightMap())
        map->AddLight(point, &d, element, d.offset, d.direction, d.up);
}

void Attach(const zeEntityGroup& group, zeIInstance* instance, zePointLightList* lights, zeEmitterList* emitters) {
    if (!group.Emitter && !group.Light) return;
    zeIElement* element = FirstElement(instance);
    if (!element) return;
    if (group.Emitter) AttachEmitter(*group.Emitter, element, emitters);
    if (group.Light) AttachLight(*group.Light, element, lights);
}

}  // namespace

// Steps along the path from a to b, and at each path point across the chosen cross-section from h
// to l. Each group that passes the mode, fit and exclusion tests puts its entities there. The list
// works both ways: its old entries are moved first, and new instances are appended once they run
// out. The result is 0 only for a null description or list; an empty run and a run stopped at the
// point limit both return 1.
int zeSpline::DistributeEntities(const zeDistributeEntityDesc* description, std::vector<zeINode*>* reuse,
                                 zePointLightList* lights, zeEmitterList* emitters) {
    if (!description || !reuse) return 0;
    Light::GetLightManager();
    GetMeshManager();
    Particle::EnsureParticleManager();
    // Taken before anything is appended, so k can tell old entries from new ones. With 3 old
    // entries and 5 placements, entries 0 to 2 are moved and two instances are created; with 2
    // placements the third stays hidden.
    const size_t reusable = reuse->size();
    size_t k = 0;
    // Everything is hidden first, because it is not known yet how many entries this run will use.
    for (zeINode* instance : *reuse) {
        if (!instance) continue;
        instance->SetVisible(0);
        instance->SetPosition(0.0f, kHiddenY, 0.0f);
    }

    const zeDistributeEntityDesc& d = *description;
    const float length = GetLength();
    // The z components are fractions of the path: a draw of 0.1 on a length of 200 starts the run
    // at 20. If the end falls before the start, nothing is placed and the old instances remain
    // hidden.
    const float a = Draw(d.StartMin.z, d.StartMax.z) * length;
    const float b = Draw(d.EndMin.z, d.EndMax.z) * length;
    if (b < a) return 1;
    // Both bounds must be positive, since a draw of zero or less would keep the loop from
    // advancing. Otherwise that direction gets a single point.
    const bool spaceAcross = d.SpacingMin.x > 0.0f && d.SpacingMax.x > 0.0f;
    const bool spaceAlong = d.SpacingMin.z > 0.0f && d.SpacingMax.z > 0.0f;
    const std::vector<Mesh::zeCrossSectionDesc*>& sections = d.CrossSections;

    // The chosen cross-sections and their values carry over to the points where none qualifies.
    size_t searchFrom = 0;
    // current, next, w and profile live outside the loop so that a path point without a match goes
    // on with the previous choice.
    const Mesh::zeCrossSectionDesc* current = nullptr;
    const Mesh::zeCrossSectionDesc* next = nullptr;
    float w = 0.0f;
    Profile profile;
    std::int32_t points = 0;

    for (float along = a; along <= b;) {
        zeSplineStep s;
        GetStepAtDistance(&s, along);
        // Mode 4 looks for changes within one cross-section, so its window starts afresh at each
        // path point.
        m_RingCounter = 0;
        // f is the fraction of the whole path and selects the cross-section; progress is the
        // fraction of the run and drives the helper splines. With length 200, a = 50, b = 150 and
        // along = 75, f is 0.375 and progress 0.25.
        const float f = length > 0.0f ? std::clamp(along / length, 0.0f, 1.0f) : 0.0f;
        const float progress = b > a ? (along - a) / (b - a) : 0.0f;

        // The search moves only forwards: an entry once passed is not chosen again.
        std::optional<size_t> chosen;
        // Picks the entry at or before f whose successor lies beyond f, or the last entry. This
        // needs positions in ascending order. With positions 0, 0.5 and 1 and f = 0.6, the second
        // entry is chosen, the third is next, and w = 0.1 / 0.5 = 0.2.
        for (size_t i = searchFrom; i < sections.size(); ++i) {
            if (!sections[i] || sections[i]->Position > f) continue;
            if (i + 1 == sections.size()) {
                chosen = i;
                next = nullptr;
                break;
            }
            if (sections[i + 1] && sections[i + 1]->Position > f) {
                chosen = i;
                next = sections[i + 1];
                // The divisor is above zero here: this entry's position is at most f and the next
                // one's is greater than f.
                w = (f - sections[i]->Position) / (next->Position - sections[i]->Position);
                break;
            }
        }
        if (chosen) {
            searchFrom = *chosen;
            current = sections[*chosen];
            if (!next) w = 0.0f;
            ProfileDraws draws{Draw(d.StartMin.x, d.StartMax.x), Draw(d.EndMin.x, d.EndMax.x), 0.0f, 0.0f};
            if (d.Mode == 2) {
                // For node ranges, x and z of StartNode and EndNode serve as the minimum and
                // maximum of the draw.
                draws.nodeStart = Draw(d.StartNode.x, d.StartNode.z);
                draws.nodeEnd = Draw(d.EndNode.x, d.EndNode.z);
            }
            profile = ProfileOf(current->Shape, draws, d.Mode);
            if (next) {
                const Profile other = ProfileOf(next->Shape, draws, d.Mode);
                // The blend works on distances already scaled by each shape. Lengths of 10 and 14
                // with w = 0.25 give 11.
                profile = {Blend(profile.length, other.length, w), Blend(profile.start, other.start, w),
                           Blend(profile.end, other.end, w), Blend(profile.nodeStart, other.nodeStart, w),
                           Blend(profile.nodeEnd, other.nodeEnd, w)};
            }
        }
        // Without a cross-section the across range is the path itself.
        const float acrossStart = current ? profile.start : 0.0f;
        const float acrossEnd = current ? profile.end : 0.0f;

        // The placement frames and angles depend on the path point only.
        const Vec3 flatForward = Normalized({s.forward.x, 0.0f, s.forward.z});
        // For forward (0, 0, 1) and up (0, 1, 0) this is (-1, 0, 0). The order of the factors
        // matters: crossing side with flatForward below must give an up vector that points
        // upwards, here (0, 1, 0).
        const Vec3 side = Normalized(Cross(s.forward, s.up));
        // The inverse of a look-at view maps local points into the world. This frame leaves out
        // the climb of the path but keeps its bank, because its up vector comes from side and not
        // from the world's y axis.
        Mat4 levelFrame;
        {
            Mat4 view;
            sm::MatrixLookAtLH(&view, s.position, s.position + flatForward, Cross(side, flatForward));
            sm::MatrixInverse(&levelFrame, nullptr, view);
        }
        Vec3 levelAngles, pathAngles;
        // Base rotations for new instances: the level one uses the flat heading with the world's
        // up, the other follows the path's climb and bank.
        DirectionToAngles(flatForward, {0, 1, 0}, levelAngles);
        DirectionToAngles(s.forward, s.up, pathAngles);

        // h is the current distance across and l the last one allowed. Left at 0 and 0, without a
        // cross-section or in another mode, they give exactly one point.
        float h = 0.0f, l = 0.0f;
        if (current) {
            switch (d.Mode) {
                // One point in the middle: a length of 10 gives h = l = 5. The test against start
                // and end further down still applies, so a drawn start of 6 leaves the point
                // empty.
                case 0: h = l = profile.length / 2.0f; break;
                case 1:
                case 4:
                case 8:
                    h = profile.start;
                    l = profile.end;
                    break;
                case 2:
                    // Mode 2 takes the overlap of the drawn range and the node range: 2 to 8 with
                    // 3 to 9 gives 3 to 8. Without an overlap h exceeds l and the loop does not
                    // run.
                    h = std::max(profile.start, profile.nodeStart);
                    l = std::min(profile.end, profile.nodeEnd);
                    break;
                default: break;
            }
        }

        while (l >= h) {
            // The count covers the whole run, not one path point, and includes points where
            // nothing gets placed. What was placed before the limit remains.
            if (++points > kDistributionPointLimit) {
                ShowEngineError(L"Entity distribution stopped after 100000 points: the spacing is too small");
                return 1;
            }
            for (const zeEntityGroup* group : d.Groups) {
                if (!group) continue;
                const Vec3 base = group->OffsetSpline ? HelperPoint(group->OffsetSpline, progress, length) : Vec3{};
                // The offset is drawn anew for each group at each point, in the local frame: the
                // world transform comes only after the tests below.
                Vec3 p = Draw(group->OffsetMin, group->OffsetMax) + base;
                Vec3 u{0, 1, 0};

                const float across = profile.length > 0.0f ? h / profile.length : 0.0f;
                if (current) {
                    // Each continue in this loop passes to the next group at the same point; h
                    // advances only after all groups have had their turn.
                    if (h < profile.start || h > profile.end) continue;
                    zeSplineStep shapeStep;
                    if (current->Shape) current->Shape->GetStepAtFraction(&shapeStep, across);
                    if (next && next->Shape) {
                        zeSplineStep nextStep;
                        next->Shape->GetStepAtFraction(&nextStep, across);
                        // Both shapes are read at the same fraction, so the blended point lies
                        // between corresponding points of the two outlines.
                        shapeStep.position = Blend(shapeStep.position, nextStep.position, w);
                        shapeStep.up = Blend(shapeStep.up, nextStep.up, w);
                    }
                    p += shapeStep.position;
                    u = shapeStep.up;
                }

                if (d.Mode == 4) {
                    // The ring holds the last eight points with their up vectors. Nothing is
                    // placed until it has filled.
                    const int slot = m_RingCounter % 8;
                    m_PositionRing[static_cast<size_t>(slot)] = p;
                    m_UpRing[static_cast<size_t>(slot)] = u;
                    ++m_RingCounter;
                    if (m_RingCounter < 8) continue;
                    // After the increment, c % 8 is the oldest slot. With c = 10 the older half is
                    // slots 2 to 5 and the newer half 6, 7, 0 and 1; the position used is slot 5,
                    // the last of the older half and so just before the change.
                    const int c = m_RingCounter;
                    float yOld = 0, xNew = 0, yNew = 0;
                    for (int j = 0; j < 4; ++j) {
                        yOld += m_UpRing[static_cast<size_t>((c + j) % 8)].y;
                        xNew += m_UpRing[static_cast<size_t>((c + 4 + j) % 8)].x;
                        yNew += m_UpRing[static_cast<size_t>((c + 4 + j) % 8)].y;
                    }
                    yOld /= 4.0f;
                    xNew /= 4.0f;
                    yNew /= 4.0f;
                    // The clamp keeps asin defined when averaged or blended vectors go slightly
                    // beyond 1. An older average of 0.9 (about 64 degrees) and a newer one of 0.2
                    // (about 12 degrees) with xNew above 0 make a crest; a foot is the reverse
                    // change with xNew below 0.
                    const float oldAngle = std::asin(std::clamp(yOld, -1.0f, 1.0f));
                    const float newAngle = std::asin(std::clamp(yNew, -1.0f, 1.0f));
                    const bool crest = oldAngle > kSteepUp && newAngle < kShallowUp && xNew > 0.0f;
                    const bool foot = oldAngle < kShallowUp && newAngle > kSteepUp && xNew < 0.0f;
                    if (!crest && !foot) continue;
                    p = m_PositionRing[static_cast<size_t>((c + 3) % 8)];
                    // Eight new points must pass before the next placement, so one edge is not
                    // found again at the following point.
                    m_RingCounter = 0;
                }

                if (d.Mode == 8 && current && current->Shape) {
                    // Mode 8 leaves out points on nodes 2 to 6 of the shape and keeps those before
                    // and after.
                    const std::int32_t node = current->Shape->GetNodeIndexAtFraction(across);
                    if (node >= 2 && node <= 6) continue;
                }

                if (group->FitCheck & 1) {
                    float hx = 0.0f, hz = 0.0f;
                    Footprint(*group, hx, hz);
                    // The footprint must fit within the run and the across range: with a = 0 and
                    // hz = 2, a point at along = 1 is dropped. The test uses along and h, so the
                    // group's drawn offset does not count.
                    if (along - hz < a || along + hz > b || h - hx < acrossStart || h + hx > acrossEnd) continue;
                }

                const Vec3 centre =
                    group->ExclusionSpline ? HelperPoint(group->ExclusionSpline, progress, length) : Vec3{};
                // The exclusion box is in local coordinates, around the helper point or the
                // origin, and its half extents are drawn anew each time. The comparisons are
                // strict, so a half extent of 0 on one axis excludes nothing.
                const Vec3 half = Draw(group->ExclusionMin, group->ExclusionMax);
                if (p.x > centre.x - half.x && p.x < centre.x + half.x && p.y > centre.y - half.y &&
                    p.y < centre.y + half.y && p.z > centre.z - half.z && p.z < centre.z + half.z)
                    continue;

                Vec3 world;
                sm::Vec3TransformCoord(&world, p, group->Level ? levelFrame : s.matrix);

                // Drawn once per group and point, so all entities of the group share them. The
                // draws happen even when an old instance is reused, though only CreateInstance
                // receives them.
                const Vec3 scale = Draw(group->ScaleMin, group->ScaleMax);
                Vec3 rotation = group->Level ? levelAngles : pathAngles;
                rotation += Draw(group->RotationMin, group->RotationMax);

                for (zeIEntity* entity : group->Entities) {
                    if (!entity) continue;
                    zeINode* instance = nullptr;
                    // A null entry in the old part of the list still uses up its turn: k advances
                    // and nothing is placed for that entity.
                    if (k < reusable) {
                        instance = (*reuse)[k];
                        if (instance) {
                            instance->SetPosition(world.x, world.y, world.z);
                            instance->SetVisible(1);
                        }
                    } else {
                        zeIInstance* created = entity->CreateInstance(L"Entity Instance", world, scale, rotation, 0);
                        if (!created) continue;
                        reuse->push_back(created);
                        // Only new instances get a light or emitter; giving one to a moved
                        // instance would add another at every run.
                        Attach(*group, created, lights, emitters);
                        instance = created;
                    }
                    if (instance) {
                        // A level group faces along the flat heading with the world's up, or
                        // sideways with the path's up if FlatDirection is off. Other groups follow
                        // the path's own forward and up.
                        if (group->Level && group->FlatDirection) {
                            instance->SetDirection(flatForward.x, flatForward.y, flatForward.z);
                            instance->SetUp(0.0f, 1.0f, 0.0f);
                        } else if (group->Level) {
                            instance->SetDirection(side.x, side.y, side.z);
                            instance->SetUp(s.up.x, s.up.y, s.up.z);
                        } else {
                            instance->SetDirection(s.forward.x, s.forward.y, s.forward.z);
                            instance->SetUp(s.up.x, s.up.y, s.up.z);
                        }
                    }
                    ++k;
                }
            }
            // Without across spacing h would never move, so the loop has to end after one point.
            if (!spaceAcross) break;
            h += Draw(d.SpacingMin.x, d.SpacingMax.x);
        }
        if (!spaceAlong) break;
        along += Draw(d.SpacingMin.z, d.SpacingMax.z);
    }
    return 1;
}

namespace {

// One sample of a walk: where it is and how it is turned.
struct WalkPoint {
    // The walk across a shape keeps its current place in one of these, and ShapeStep returns them.
    Vec3 position, forward, up;
};

// What a candidate point of the path walk places: the groups' entities at a point, turned by the
// candidate's frame.
void PlaceGroups(const zeDistributeEntityDesc& d, const Vec3& point, const Mat4& frame, float progress,
                 std::vector<zeINode*>& output) {
    // Unlike DistributeEntities this creates an instance for each entity every time: it reuses
    // none, runs no fit or exclusion test and attaches no lights or emitters.
    for (const zeEntityGroup* group : d.Groups) {
        if (!group) continue;
        Vec3 base{0, 0, 0};
        if (group->OffsetSpline) {
            zeSplineStep offset;
            group->OffsetSpline->GetStepAtFraction(&offset, progress);
            // Only the x and y of the helper are used, unscaled. Local z runs along the path, so
            // dropping it keeps the helper from shifting entities forwards or back.
            base = {offset.position.x, offset.position.y, 0.0f};
        }
        const Vec3 offset = Draw(group->OffsetMin, group->OffsetMax);
        const Vec3 scale = Draw(group->ScaleMin, group->ScaleMax);
        const Vec3 rotation = Draw(group->RotationMin, group->RotationMax);
        Vec3 turned;
        // The normal transform turns the offset without adding the frame's translation, which
        // would count twice because point is already in world space.
        sm::Vec3TransformNormal(&turned, base + offset, frame);
        const Vec3 position = point + turned;
        for (zeIEntity* entity : group->Entities) {
            if (!entity) continue;
            if (zeIInstance* instance = entity->CreateInstance(L"Entity Instance", position, scale, rotation, 0))
                output.push_back(instance);
        }
    }
}

// Step `k` of segment `node` of a shape, blended with the same step of a second shape by w.
std::optional<WalkPoint> ShapeStep(zeISpline* shape, zeISpline* other, float w, std::int32_t node, std::int32_t k) {
    // An absent node or step in the first shape gives no value. If only the second shape lacks it,
    // the first one's step is returned unblended.
    zeISplineNode* n = shape->GetNode(node);
    const zeSplineStep* s = n ? n->GetStep(k) : nullptr;
    if (!s) return std::nullopt;
    WalkPoint p{s->position, s->forward, s->up};
    zeISplineNode* m = other && other != shape ? other->GetNode(node) : nullptr;
    if (const zeSplineStep* t = m ? m->GetStep(k) : nullptr) {
        p.position = Blend(p.position, t->position, w);
        p.forward = Blend(p.forward, t->forward, w);
        p.up = Blend(p.up, t->up, w);
    }
    return p;
}

}  // namespace

// Walks the stored steps of the nodes instead of asking for a step at a distance, and interpolates
// candidates between them. Every tenth candidate places the groups, either on the path or on a
// second walk across the cross-section. It needs at least two nodes and a first step, or it
// returns 0; otherwise it returns 1, even after reporting a step mismatch.
int zeSpline::DistributeEntitiesByStep(const zeDistributeEntityDesc* description, std::vector<zeINode*>* output) {
    if (!description || !output || m_Nodes.size() < 2) return 0;
    const zeSplineStep* first = NodeAt(0)->GetStep(0);
    if (!first) return 0;
    const zeDistributeEntityDesc& d = *description;
    const float length = GetLength();
    const float a = Draw(d.StartMin.z, d.StartMax.z) * length;
    const float b = Draw(d.EndMin.z, d.EndMax.z) * length;
    const std::int32_t nodeCount = GetNodeCount();
    // Every segment but the last leaves out its final step, so a joint counts once. With four
    // nodes and an m_StepCount of 30, three segments of ten steps give 9 + 9 + 10 = 28, which
    // equals 30 - 4 + 2.
    const std::int32_t expected = m_StepCount - nodeCount + 2;
    zeSplineManager* manager = zeSplineManager::GetInstance();
    // References into the manager, so the counts of skipped candidates carry over from one call to
    // the next.
    std::int32_t& counter = manager->StepPointCounter();
    std::int32_t& acrossCounter = manager->CrossSectionPointCounter();

    // With cross-sections the first entry starts as both the current and the next one.
    const std::vector<Mesh::zeCrossSectionDesc*>& sections = d.CrossSections;
    size_t currentIndex = 0, nextIndex = 0;
    const bool hasSections = !sections.empty() && sections[0] && sections[0]->Shape;
    // The first shape's node count bounds the across walk for every entry, so the shapes are
    // expected to have equal node counts.
    const std::int32_t shapeNodes = hasSections ? sections[0]->Shape->GetNodeCount() : 0;

    std::int32_t visited = 0;
    // The walk stands at reference; toGo is what remains until the next candidate, and walked is
    // the distance covered so far.
    Vec3 reference = first->position, referenceForward = first->forward, referenceUp = first->up;
    float walked = 0.0f;
    float toGo = a;
    // Once the end is reached the walk only counts the remaining steps.
    bool ended = false;
    for (std::int32_t i = 0; i + 1 < nodeCount; ++i) {
        zeISplineNode* node = NodeAt(static_cast<size_t>(i));
        const std::int32_t steps = i + 2 == nodeCount ? node->GetStepCount() : node->GetStepCount() - 1;
        for (std::int32_t k = 0; k < steps; ++k, ++visited) {
            if (ended) continue;
            const zeSplineStep& s = *node->GetStep(k);
            // Straight-line distance from the walk's place to this step. With toGo = 5 and a step
            // 3 away, the walk moves there and has 2 left; if the next step is 4 further, f = 2 /
            // 4 and the candidate lies halfway.
            const float t = sm::Vec3Length(s.position - reference);
            if (t < toGo) {
                walked += t;
                toGo -= t;
                reference = s.position;
                referenceForward = s.forward;
                referenceUp = s.up;
                continue;
            }
            const float f = t > 0.0f ? toGo / t : 0.0f;
            reference = reference + f * (s.position - reference);
            referenceForward = Normalized(referenceForward + f * (s.forward - referenceForward));
            referenceUp = Normalized(referenceUp + f * (s.up - referenceUp));
            Mat4 view, frame;
            sm::MatrixLookAtLH(&view, reference, reference + referenceForward, referenceUp);
            sm::MatrixInverse(&frame, nullptr, view);
            walked += toGo;
            const float spacing = Draw(d.SpacingMin.z, d.SpacingMax.z);
            // This candidate is the last when the next would reach b, or when the spacing drawn
            // could not move the walk on. With walked = 18, b = 20 and a spacing of 3, the walk
            // ends here.
            if (b <= walked + spacing || spacing <= 0.0f) {
                toGo = b - walked;
                ended = true;
            } else {
                toGo = spacing;
            }
            const float progress = b > a ? (walked - a) / (b - a) : 0.0f;

            if (!hasSections) {
                if (++counter < kUseEveryNthPoint) continue;
                counter = 0;
                PlaceGroups(d, reference, frame, progress, *output);
                continue;
            }

            // The entry in use moves on as the walk passes the next entry's position.
            const float fraction = expected > 1 ? static_cast<float>(visited) / static_cast<float>(expected - 1) : 0.0f;
            // Here the position on the path is measured in steps visited, not in distance. The
            // loop can pass several entries at once: with positions 0, 0.5 and 1, a fraction of
            // 0.6 makes the second entry current and the third next.
            while (nextIndex < sections.size() && sections[nextIndex] && fraction >= sections[nextIndex]->Position)
                currentIndex = nextIndex++;
            const Mesh::zeCrossSectionDesc* current = sections[currentIndex];
            const Mesh::zeCrossSectionDesc* next = nextIndex < sections.size() ? sections[nextIndex] : nullptr;
            float w = 0.0f;
            // Before the first entry's position both indices name the same entry, and after the
            // last there is no next; in both cases w stays 0. The position test avoids a division
            // by zero.
            if (next && next != current && next->Position != current->Position)
                w = std::clamp((fraction - current->Position) / (next->Position - current->Position), 0.0f, 1.0f);
            const float acrossStart = Draw(d.StartMin.x, d.StartMax.x) * length;
            const float acrossEnd = Draw(d.EndMin.x, d.EndMax.x) * length;
            if (!current || !current->Shape) continue;
            zeISpline* shape = current->Shape;
            zeISpline* other = next ? next->Shape : nullptr;

            // The walk across: the same rule as along the path, over the shape's steps.
            std::optional<WalkPoint> start = ShapeStep(shape, other, w, 0, 0);
            if (!start) continue;
            WalkPoint r = *start;
            float acrossWalked = 0.0f, acrossToGo = acrossStart;
            bool acrossEnded = false;
            // This walk may stop as soon as it ends, because shape steps are not counted against a
            // total as path steps are.
            for (std::int32_t n = 0; n + 1 < shapeNodes && !acrossEnded; ++n) {
                zeISplineNode* shapeNode = shape->GetNode(n);
                if (!shapeNode) break;
                const std::int32_t shapeSteps =
                    n + 2 == shapeNodes ? shapeNode->GetStepCount() : shapeNode->GetStepCount() - 1;
                for (std::int32_t j = 0; j < shapeSteps && !acrossEnded; ++j) {
                    const std::optional<WalkPoint> q = ShapeStep(shape, other, w, n, j);
                    // Leaves only this node's steps; the walk goes on with the next node from
                    // where it stands.
                    if (!q) break;
                    const float dt = sm::Vec3Length(q->position - r.position);
                    if (dt < acrossToGo) {
                        acrossWalked += dt;
                        acrossToGo -= dt;
                        r = *q;
                        continue;
                    }
                    const float g = dt > 0.0f ? acrossToGo / dt : 0.0f;
                    r.position = r.position + g * (q->position - r.position);
                    r.up = Normalized(r.up + g * (q->up - r.up));
                    acrossWalked += acrossToGo;
                    const float acrossSpacing = Draw(d.SpacingMin.x, d.SpacingMax.x);
                    if (acrossEnd <= acrossWalked + acrossSpacing || acrossSpacing <= 0.0f) {
                        acrossToGo = acrossEnd - acrossWalked;
                        acrossEnded = true;
                    } else {
                        acrossToGo = acrossSpacing;
                    }
                    // A separate count from the one for path points. It is not reset between path
                    // points, so the tenth candidate may fall at a different place on each
                    // cross-section.
                    if (++acrossCounter < kUseEveryNthPoint) continue;
                    acrossCounter = 0;
                    Vec3 point;
                    // The full transform, translation included, carries the shape point from the
                    // path point's local frame into the world.
                    sm::Vec3TransformCoord(&point, r.position, frame);
                    PlaceGroups(d, point, frame, progress, *output);
                }
            }
        }
    }
    // By now the instances exist and are in the output, so a mismatch is reported but undoes
    // nothing.
    if (visited != expected) ShowEngineError(L"Steps don't match in LoftMeshData");
    return 1;
}

}  // namespace Zelta::Spline
