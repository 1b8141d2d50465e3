// Scattering entity instances along a spline.
#include <algorithm>
#include <cmath>

#include "engine/core/EngineError.h"
#include "engine/core/Entity.h"
#include "engine/core/Instance.h"
#include "engine/spline/DistributeEntityDesc.h"
#include "engine/project/EntityGroup.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineManager.h"
#include "engine/spline/SplineNode.h"
#include "sys/os/Random.h"

namespace Zelta::Spline {

namespace sm = sys::math;

namespace {

constexpr float kHiddenY = -100000.0f;
constexpr float kSteepUp = 0.4363323152065277f;  // 25 degrees
constexpr float kShallowUp = 0.2617994f;         // 15 degrees

float Draw(float min, float max) { return RandomInRange(min, max); }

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

// A point of a helper spline (offset or exclusion) at the run's progress, scaled like the path.
Vec3 HelperPoint(zeISpline* spline, float progress, float length) {
    zeSplineStep step;
    spline->GetStepAtFraction(&step, progress);
    return step.position * length;
}

}  // namespace

int zeSpline::DistributeEntities(const zeDistributeEntityDesc* description, std::vector<zeINode*>* reuse,
                                 zeProcessList*, zeProcessList*) {
    if (!description || !reuse) return 0;
    const size_t reusable = reuse->size();
    size_t k = 0;
    for (zeINode* instance : *reuse) {
        if (!instance) continue;
        instance->SetVisible(0);
        instance->SetPosition(0.0f, kHiddenY, 0.0f);
    }

    const zeDistributeEntityDesc& d = *description;
    const float length = GetLength();
    const float a = Draw(d.StartMin.z, d.StartMax.z) * length;
    const float b = Draw(d.EndMin.z, d.EndMax.z) * length;
    if (b < a) return 1;
    const bool spaceAcross = d.SpacingMin.x > 0.0f && d.SpacingMax.x > 0.0f;
    const bool spaceAlong = d.SpacingMin.z > 0.0f && d.SpacingMax.z > 0.0f;

    for (float along = a; along <= b;) {
        zeSplineStep s;
        GetStepAtDistance(&s, along);
        m_RingCounter = 0;
        const float progress = b > a ? (along - a) / (b - a) : 0.0f;

        // The across range is a single point until cross-section profiles take part.
        float h = 0.0f;
        const float l = 0.0f;
        while (l >= h) {
            for (const zeEntityGroup* group : d.Groups) {
                if (!group) continue;
                const Vec3 base = group->OffsetSpline ? HelperPoint(group->OffsetSpline, progress, length) : Vec3{};
                Vec3 p = Draw(group->OffsetMin, group->OffsetMax) + base;
                const Vec3 u{0, 1, 0};

                if (d.Mode == 4) {
                    const int slot = m_RingCounter % 8;
                    m_PositionRing[static_cast<size_t>(slot)] = p;
                    m_UpRing[static_cast<size_t>(slot)] = u;
                    ++m_RingCounter;
                    if (m_RingCounter < 8) continue;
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
                    const float oldAngle = std::asin(std::clamp(yOld, -1.0f, 1.0f));
                    const float newAngle = std::asin(std::clamp(yNew, -1.0f, 1.0f));
                    const bool crest = oldAngle > kSteepUp && newAngle < kShallowUp && xNew > 0.0f;
                    const bool foot = oldAngle < kShallowUp && newAngle > kSteepUp && xNew < 0.0f;
                    if (!crest && !foot) continue;
                    p = m_PositionRing[static_cast<size_t>((c + 3) % 8)];
                    m_RingCounter = 0;
                }

                const Vec3 centre =
                    group->ExclusionSpline ? HelperPoint(group->ExclusionSpline, progress, length) : Vec3{};
                const Vec3 half = Draw(group->ExclusionMin, group->ExclusionMax);
                if (p.x > centre.x - half.x && p.x < centre.x + half.x && p.y > centre.y - half.y &&
                    p.y < centre.y + half.y && p.z > centre.z - half.z && p.z < centre.z + half.z)
                    continue;

                const Vec3 flatForward = Normalized({s.forward.x, 0.0f, s.forward.z});
                Vec3 world;
                if (group->Level) {
                    const Vec3 side = Normalized(Cross(s.forward, s.up));
                    const Vec3 levelUp = Cross(side, flatForward);
                    Mat4 view, frame;
                    sm::MatrixLookAtLH(&view, s.position, s.position + flatForward, levelUp);
                    sm::MatrixInverse(&frame, nullptr, view);
                    sm::Vec3TransformCoord(&world, p, frame);
                } else {
                    sm::Vec3TransformCoord(&world, p, s.matrix);
                }

                const Vec3 scale = Draw(group->ScaleMin, group->ScaleMax);
                Vec3 rotation;
                if (group->Level)
                    DirectionToAngles(flatForward, {0, 1, 0}, rotation);
                else
                    DirectionToAngles(s.forward, s.up, rotation);
                rotation += Draw(group->RotationMin, group->RotationMax);

                for (zeIEntity* entity : group->Entities) {
                    if (!entity) continue;
                    zeINode* instance = nullptr;
                    if (k < reusable) {
                        instance = (*reuse)[k];
                        if (instance) {
                            instance->SetPosition(world.x, world.y, world.z);
                            instance->SetVisible(1);
                        }
                    } else {
                        instance = entity->CreateInstance(L"Entity Instance", world, scale, rotation, 0);
                        if (!instance) continue;
                        reuse->push_back(instance);
                    }
                    if (instance) {
                        if (group->Level && group->FlatDirection) {
                            instance->SetDirection(flatForward.x, flatForward.y, flatForward.z);
                            instance->SetUp(0.0f, 1.0f, 0.0f);
                        } else if (group->Level) {
                            const Vec3 side = Normalized(Cross(s.forward, s.up));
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
            if (!spaceAcross) break;
            h += Draw(d.SpacingMin.x, d.SpacingMax.x);
        }
        if (!spaceAlong) break;
        along += Draw(d.SpacingMin.z, d.SpacingMax.z);
    }
    return 1;
}

int zeSpline::DistributeEntitiesByStep(const zeDistributeEntityDesc* description, std::vector<zeINode*>* output) {
    if (!description || !output || m_Nodes.size() < 2) return 0;
    const zeSplineStep* first = NodeAt(0)->GetStep(0);
    if (!first) return 0;
    const zeDistributeEntityDesc& d = *description;
    const float length = GetLength();
    const float a = Draw(d.StartMin.z, d.StartMax.z) * length;
    const float b = Draw(d.EndMin.z, d.EndMax.z) * length;
    const std::int32_t nodeCount = GetNodeCount();
    const std::int32_t expected = m_StepCount - nodeCount + 2;
    std::int32_t& counter = zeSplineManager::GetInstance()->StepPointCounter();

    std::int32_t visited = 0;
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
            if (b <= walked + spacing || spacing <= 0.0f) {
                toGo = b - walked;
                ended = true;
            } else {
                toGo = spacing;
            }

            if (++counter < 10) continue;
            counter = 0;
            const float progress = b > a ? (walked - a) / (b - a) : 0.0f;
            for (const zeEntityGroup* group : d.Groups) {
                if (!group) continue;
                Vec3 base{0, 0, 0};
                if (group->OffsetSpline) {
                    zeSplineStep offset;
                    group->OffsetSpline->GetStepAtFraction(&offset, progress);
                    base = {offset.position.x, offset.position.y, 0.0f};
                }
                const Vec3 offset = Draw(group->OffsetMin, group->OffsetMax);
                const Vec3 scale = Draw(group->ScaleMin, group->ScaleMax);
                const Vec3 rotation = Draw(group->RotationMin, group->RotationMax);
                Vec3 position;
                sm::Vec3TransformCoord(&position, base + offset, frame);
                for (zeIEntity* entity : group->Entities) {
                    if (!entity) continue;
                    if (zeIInstance* instance =
                            entity->CreateInstance(L"Entity Instance", position, scale, rotation, 0))
                        output->push_back(instance);
                }
            }
        }
    }
    if (visited != expected) ShowEngineError(L"Steps don't match in LoftMeshData");
    return 1;
}

}  // namespace Zelta::Spline
