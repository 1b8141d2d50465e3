// The emitter: its slots, its simulation and emission, its lifecycle and the manager's limits.
#include <cmath>
#include <functional>

#include "ParticleFixture.h"
#include "engine/core/EventManager.h"
#include "engine/core/MathHelpers.h"

namespace Zelta::testing {
namespace {

using Particle::zeParticleEmitter;
using Particle::zeParticleGroup;
// Factor that turns the record's speeds into units a frame in the expected values below. The
// default speed of 200 gives 200 × 0.035748888 = 7.1498, and with the largest random gain of one
// half 300 × 0.035748888 = 10.7247, so the bounds 7.15 and 10.73 used later depend on it.
constexpr float kG = 0.035748888f;
constexpr float kTwoPi = 6.2831853f;

// All slots are built with the emitter, so a spawn only has to wake an element that already
// exists. An idle slot has state 0, no body and no children, and its element is parked far below
// the ground in both its local and its world position.
TEST_F(ParticleTest, ConstructionMakesOneHiddenElementPerSlotOnTheMeshInstance) {
    record.m_MaxParticles = 5;
    zeParticleEmitter* e = Make();
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(mesh.instances.size(), 1u);
    EXPECT_EQ(mesh.instances[0]->GetName(), L"spark Instance");
    EXPECT_EQ(e->GetInstance(), mesh.instances[0].get());
    ASSERT_EQ(e->GetSlotCount(), 5);
    for (int i = 0; i < 5; ++i) {
        const zeParticleGroup* slot = e->GetParticleGroup(i);
        EXPECT_EQ(slot->element, mesh.instances[0]->GetGroup(0)->GetElement(i));
        EXPECT_EQ(slot->state, 0);
        EXPECT_EQ(slot->body, nullptr);
        EXPECT_TRUE(slot->attached.empty() && slot->impact.empty());
        EXPECT_FLOAT_EQ(slot->element->GetElementPosition().y, -100000.0f);
        EXPECT_FLOAT_EQ(slot->element->GetWorldPosition()->y, -100000.0f);
    }
    // An index just outside either end must give null and not a neighbouring slot.
    EXPECT_EQ(e->GetParticleGroup(-1), nullptr);
    EXPECT_EQ(e->GetParticleGroup(5), nullptr);
    // -1 means the default record sets no limit on bursts.
    EXPECT_EQ(e->GetBurstLimit(), -1);
    EXPECT_FLOAT_EQ(e->GetInterval(), 0.25f);
    EXPECT_EQ(e->IsEmissionEnabled(), 1);
    EXPECT_TRUE(sink.messages.empty());
}

// The accepted range is 1 to 4096 with both ends included. 0 and 4097 are the nearest refused
// values, and a refusal returns null and also leaves a message.
TEST_F(ParticleTest, CreationIsRefusedWithAMessageForBadCountsAndNoRecord) {
    struct Case {
        std::int32_t maxParticles;
        bool made;
    };
    for (const Case c : {Case{0, false}, Case{-3, false}, Case{4097, false}, Case{1, true}, Case{4096, true}}) {
        SCOPED_TRACE(c.maxParticles);
        // Cleared in each pass, since the message check below must see only what this count
        // caused. Without it the refusal of 0 would still be in the sink when the accepted count
        // of 1 is checked.
        sink.Clear();
        record.m_MaxParticles = c.maxParticles;
        zeParticleEmitter* e = Make(L"count " + std::to_wstring(c.maxParticles));
        EXPECT_EQ(e != nullptr, c.made);
        EXPECT_EQ(sink.messages.empty(), c.made);
        if (e) {
            EXPECT_EQ(e->GetSlotCount(), c.maxParticles);
        }
    }
    sink.Clear();
    // The manager is called directly here so that the record itself can be null. This refusal has
    // to leave exactly one message.
    auto* manager = Particle::zeParticleManager::GetInstance();
    EXPECT_EQ(manager->CreateEmitter(L"none", nullptr, &mesh, linked, 0, -1, 1, 0, nullptr), nullptr);
    ASSERT_EQ(sink.Texts().size(), 1u);
    EXPECT_EQ(sink.Texts()[0], L"ParticleEmitter constructor error");
}

// The default record: one particle every 0.25 s from the origin (-1, 6, 0) in the carrier's
// frame, aimed along the forward vector at 200 × (1 + 0.5 r) × g units a frame, level.
TEST_F(ParticleTest, DefaultRecordSpawnsAtTheOriginAlongForwardAtTheDrawnSpeed) {
    // The draws of one spawn in order: scale, three colour components, then the speed's r.
    sys::os::SRand(7);
    // Skips the four draws that come before the speed's: one for the scale and three for the
    // colour. If the spawn code draws in another order or number, this count has to change with
    // it.
    for (int k = 0; k < 4; ++k) sys::os::Rand();
    // Maps the fifth draw to 0..1, so the speed factor 1 + 0.5 r lies between 1 and 1.5.
    const float r = static_cast<float>(sys::os::Rand()) / 32767.0f;
    const float expected = 200.0f * (1.0f + 0.5f * r) * kG;
    // Seeds again so that the emitter gets the sequence just previewed. As this happens before
    // Make, the prediction holds only while construction draws no random numbers of its own.
    sys::os::SRand(7);

    zeParticleEmitter* e = Make();
    ASSERT_NE(e, nullptr);
    // The first burst does not wait for the interval: one frame of 1/30 s is enough, although the
    // interval is 0.25 s. The new particle is not moved in that frame, so it still stands exactly
    // at the origin.
    e->Update(1.0f / 30.0f);
    ASSERT_EQ(Alive(*e), 1);
    zeIElement& p = Element(*e, 0);
    EXPECT_EQ(p.GetVisible(), 1);
    EXPECT_FLOAT_EQ(p.GetElementPosition().x, -1.0f);
    EXPECT_FLOAT_EQ(p.GetElementPosition().y, 6.0f);
    EXPECT_FLOAT_EQ(p.GetElementPosition().z, 0.0f);
    EXPECT_FLOAT_EQ(p.GetLocalScale()->x, 3.0f);
    const Particle::zeParticleMotion& m = *e->GetMotion(0);
    EXPECT_NEAR(m.horizontalSpeed, expected, 1e-5f);
    EXPECT_GE(m.horizontalSpeed, 7.15f);
    EXPECT_LE(m.horizontalSpeed, 10.73f);
    // The forward vector is level and gravity is off in the default record, so the whole speed is
    // horizontal.
    EXPECT_NEAR(m.fallSpeed, 0.0f, 1e-6f);

    // The second frame moves the particle by the whole horizontal speed, without multiplying by
    // the frame time, as speeds are per frame. The age does follow time, and reads one frame and
    // not two because the spawning frame is not counted.
    e->Update(1.0f / 30.0f);
    EXPECT_NEAR(p.GetElementPosition().z, expected, 1e-4f);
    EXPECT_FLOAT_EQ(p.GetElementPosition().y, 6.0f);
    EXPECT_FLOAT_EQ(p.GetElementPosition().x, -1.0f);
    EXPECT_NEAR(p.GetParameterD(), 1.0f / 30.0f, 1e-6f);  // age
    EXPECT_FLOAT_EQ(p.GetParameterC(), 1.0f);             // alpha

    // Seven more frames make 0.3 s: the second particle came after 0.25 s.
    Run(*e, 6);
    // The interval runs from the first burst. Eight frames have passed by now, seven of them since
    // that burst, which makes 7/30 = 0.233 s. The ninth frame brings it to 8/30 = 0.267 s and
    // passes 0.25.
    EXPECT_EQ(Alive(*e), 1);
    Run(*e, 1);
    EXPECT_EQ(Alive(*e), 2);
    EXPECT_TRUE(sink.messages.empty());
}

// 0.6 s holds two whole intervals of 0.25 s, so one frame makes two bursts, spread evenly along
// the source's way from its previous to its current place. Burst 1 takes half the way, (5, 0, 10),
// and burst 2 the end, (10, 0, 20); the origin's x of -1 then gives 4 and 9.
TEST_F(ParticleTest, AFrameOfTwoIntervalsSpawnsAtMidPathAndAtTheCurrentPlace) {
    zeParticleEmitter* e = Make();
    e->Update(1.0f / 30.0f);  // the first burst, at (-1, 6, 0)
    PlaceLinked({0, 0, 0}, {10, 0, 20});
    e->Update(0.6f);
    ASSERT_EQ(Alive(*e), 3);
    EXPECT_EQ(e->GetBurstCount(), 3);
    // The remainder of the frame is dropped, not carried into the next one.
    EXPECT_FLOAT_EQ(e->GetTimer(), 0.0f);
    EXPECT_FLOAT_EQ(Element(*e, 1).GetElementPosition().x, 4.0f);
    EXPECT_FLOAT_EQ(Element(*e, 1).GetElementPosition().z, 10.0f);
    EXPECT_FLOAT_EQ(Element(*e, 2).GetElementPosition().x, 9.0f);
    EXPECT_FLOAT_EQ(Element(*e, 2).GetElementPosition().z, 20.0f);
}

// One second would be worth four intervals. Holding the timer at a single interval keeps a blocked
// emitter from saving up bursts and releasing them all when the block ends.
TEST_F(ParticleTest, BlockedEmissionHoldsTheTimerAtTheInterval) {
    struct Case {
        const char* what;
        std::int32_t maxParticles;
        float previousY, currentY;
        std::uint8_t enabled;
        bool emits;
    };
    // The first two rows differ only in height: a record with 99 particles is blocked at 0 and
    // emits at 200. In the last row the source is above ground now, yet its previous height of -1
    // is enough to block the frame.
    const Case cases[] = {
        {"99 below height 200", 99, 0, 0, 1, false},
        {"99 at height 200", 99, 200, 200, 1, true},
        {"emission disabled", 30, 0, 0, 0, false},
        {"source was below ground", 30, -1, 5, 1, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        record.m_MaxParticles = c.maxParticles;
        PlaceLinked({0, c.previousY, 0}, {0, c.currentY, 0});
        zeParticleEmitter* e = Make(L"blocked " + std::to_wstring(n++));
        e->SetEmissionEnabled(c.enabled);
        e->Update(1.0f);
        EXPECT_EQ(Alive(*e) > 0, c.emits);
        if (!c.emits) {
            EXPECT_FLOAT_EQ(e->GetTimer(), 0.25f);
            EXPECT_EQ(e->GetBurstCount(), 0);
        }
    }
}

// The emitter is linked to the carrying instance instead of an element. Creation still succeeds,
// so the check has to run for a second's worth of frames to show that nothing is ever emitted.
TEST_F(ParticleTest, ALinkedNodeThatIsNoElementEmitsNothing) {
    auto* manager = Particle::zeParticleManager::GetInstance();
    auto* e = dynamic_cast<zeParticleEmitter*>(
        manager->CreateEmitter(L"on instance", &record, &mesh, carrier.get(), 0, -1, 1, 0, nullptr));
    ASSERT_NE(e, nullptr);
    Run(*e, 30);
    EXPECT_EQ(Alive(*e), 0);
}

// One particle's course under one changed setting, frame by frame at 30 frames a second.
TEST_F(ParticleTest, PerParticleCourses) {
    // `set` changes a fresh record before the emitter is made; `check` then drives the emitter
    // itself, because each course needs its own frame times and stopping points.
    struct Case {
        const char* what;
        std::function<void(EmitterDescriptionRecord&)> set;
        std::function<void(ParticleTest&, zeParticleEmitter&)> check;
    };
    const Case cases[] = {
        {"frames mode steps u by 0.2 and ends when u and v reach 0.8",
         [](EmitterDescriptionRecord& d) {
             // At 30 animation frames a second, each update of 1/30 s is exactly one step, so the
             // updates below can be counted as steps. With steps of 0.2 the texture is a grid of 5
             // by 5 cells.
             d.m_AnimationMode = 3;
             d.m_AnimationFps = 30;
             d.m_Termination = 1;
         },
         [](ParticleTest&, zeParticleEmitter& e) {
             e.Update(1.0f / 30.0f);
             zeIElement& p = Element(e, 0);
             e.Update(1.0f / 30.0f);
             EXPECT_NEAR(p.GetParameterA(), 0.2f, 1e-6f);
             Run(e, 4);  // u wraps to 0 on the fifth step, v takes 0.2
             EXPECT_NEAR(p.GetParameterA(), 0.0f, 1e-5f);
             EXPECT_NEAR(p.GetParameterB(), 0.2f, 1e-6f);
             // 23 steps are four full rows of five and three more, hence v = 4 × 0.2 and u = 3 ×
             // 0.2. That is the last cell but one, so the particle must still be alive.
             Run(e, 18);  // frame 23 of the particle: u 0.6, v 0.8
             EXPECT_TRUE(e.GetParticleGroup(0)->state & zeParticleGroup::kAlive);
             // Step 24 reaches u = v = 0.8, the last cell, and the particle ends in that same
             // frame.
             e.Update(1.0f / 30.0f);
             EXPECT_EQ(e.GetParticleGroup(0)->state, 0);
             EXPECT_EQ(p.GetVisible(), 0);
         }},
        {"fade in by time over 0.5 .. 1.0 s",
         [](EmitterDescriptionRecord& d) {
             d.m_FadeInMode = 1;
             d.m_FadeInStartMin = d.m_FadeInStartMax = 0.5f;
             d.m_FadeInEndMin = d.m_FadeInEndMax = 1.0f;
         },
         [](ParticleTest&, zeParticleEmitter& e) {
             // A tiny first frame only spawns the particle. The following frame times can then be
             // read as its age: 0.4, 0.75 and 1.2 s.
             e.Update(0.0001f);
             zeIElement& p = Element(e, 0);
             EXPECT_FLOAT_EQ(p.GetParameterC(), 0.0f);
             e.Update(0.4f);
             EXPECT_NEAR(p.GetParameterC(), 0.0f, 1e-6f);
             e.Update(0.35f);
             // Age 0.75 lies halfway between the thresholds: (0.75 - 0.5) / (1.0 - 0.5) = 0.5.
             // Before the first threshold alpha stays at 0, and past the second it is held at 1.
             EXPECT_NEAR(p.GetParameterC(), 0.5f, 1e-3f);
             e.Update(0.45f);
             EXPECT_FLOAT_EQ(p.GetParameterC(), 1.0f);
             EXPECT_FLOAT_EQ(p.GetColour()->w, 1.0f);
         }},
        {"scale 3.0 to 5.0 by 0.1 ends exactly at 5.0",
         [](EmitterDescriptionRecord& d) {
             d.m_ScaleIncrement = 0.1f;
             d.m_ScaleTarget = 5.0f;
         },
         [](ParticleTest&, zeParticleEmitter& e) {
             Run(e, 1);
             zeIElement& p = Element(e, 0);
             Run(e, 10);
             EXPECT_NEAR(p.GetLocalScale()->x, 4.0f, 1e-4f);
             Run(e, 15);
             // Exact equality is meant. The target is reached after 20 steps and 25 have run, so
             // the scale must have been set to the target and held there; a sum of 0.1f steps
             // alone could miss it by rounding.
             EXPECT_EQ(p.GetLocalScale()->x, 5.0f);
             EXPECT_EQ(p.GetLocalScale()->y, 5.0f);
         }},
        {"spin angles stay within two pi", [](EmitterDescriptionRecord&) {},
         [](ParticleTest&, zeParticleEmitter& e) {
             Run(e, 1);
             const Particle::zeParticleMotion& m = *e.GetMotion(0);
             Run(e, 120);
             for (int k = 0; k < 3; ++k) {
                 EXPECT_LT(std::fabs(m.angle[k]), kTwoPi);
                 EXPECT_GT(std::fabs(m.rate[k]), 0.0f);
             }
             // A rate of more than 2π over 120 frames made at least one angle wrap.
             const bool wrapped = std::fabs(m.rate[0]) * 120 > kTwoPi || std::fabs(m.rate[1]) * 120 > kTwoPi ||
                                  std::fabs(m.rate[2]) * 120 > kTwoPi;
             // Guards the test itself. If every rate under this seed were below 2π / 120 = 0.052 a
             // frame, no angle would ever need wrapping and the range check above would prove
             // nothing.
             EXPECT_TRUE(wrapped);
         }},
        {"gravity pulls it below ground, where it ends",
         [](EmitterDescriptionRecord& d) {
             d.m_Gravity = 1;
             d.m_BurstCount = 1;
         },
         [](ParticleTest&, zeParticleEmitter& e) {
             Run(e, 1);
             zeIElement& p = Element(e, 0);
             Run(e, 10);
             EXPECT_LT(p.GetElementPosition().y, 6.0f);
             // Ten frames in, the particle has started to fall but must not have ended yet, so the
             // end found later can be put down to the ground and not to gravity as such.
             EXPECT_TRUE(e.GetParticleGroup(0)->state & zeParticleGroup::kAlive);
             Run(e, 40);
             EXPECT_EQ(e.GetParticleGroup(0)->state, 0);
             EXPECT_EQ(p.GetVisible(), 0);
         }},
        {"colour changes by time from start to end, times alpha",
         [](EmitterDescriptionRecord& d) {
             d.m_LightMode = 1;
             d.m_LightStartMin = d.m_LightStartMax = 0.0f;
             d.m_LightEndMin = d.m_LightEndMax = 1.0f;
             d.m_LightColourStartMin = d.m_LightColourStartMax = {0, 0, 1};
             d.m_LightColourEndMin = d.m_LightColourEndMax = {1, 0, 0};
         },
         [](ParticleTest&, zeParticleEmitter& e) {
             e.Update(0.0001f);
             zeIElement& p = Element(e, 0);
             e.Update(0.5f);
             // At age 0.5 the colour is halfway from (0, 0, 1) to (1, 0, 0). At 1.1 s it is past
             // the end threshold and must stay at the end colour instead of running on beyond it.
             EXPECT_NEAR(p.GetColour()->x, 0.5f, 1e-3f);
             EXPECT_NEAR(p.GetColour()->z, 0.5f, 1e-3f);
             e.Update(0.6f);
             EXPECT_FLOAT_EQ(p.GetColour()->x, 1.0f);
             EXPECT_FLOAT_EQ(p.GetColour()->z, 0.0f);
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Seeded anew for each course, so that its draws do not depend on which courses ran before
        // it.
        sys::os::SRand(3);
        record = EmitterDescriptionRecord{};
        // A single burst keeps slot 0 the only one in use, however long a course runs. It is set
        // before the case's own changes, so a case can override it.
        record.m_BurstCount = 1;
        c.set(record);
        zeParticleEmitter* e = Make(L"course " + std::to_wstring(n++));
        ASSERT_NE(e, nullptr);
        c.check(*this, *e);
    }
}

// Thresholds and intervals that would divide by nothing.
TEST_F(ParticleTest, DegenerateSettingsGiveNoNaN) {
    struct Case {
        const char* what;
        std::function<void(EmitterDescriptionRecord&)> set;
        float time;
        int bursts;  // after one frame
    };
    // Equal thresholds make a blend such as (t - start) / (end - start) divide by zero, so they
    // must act as a step. An interval of zero or less would fit into a frame without end, so it
    // counts as one burst a frame.
    const Case cases[] = {
        {"equal fade-in thresholds step",
         [](EmitterDescriptionRecord& d) {
             d.m_FadeInMode = 1;
             d.m_FadeInStartMin = d.m_FadeInStartMax = d.m_FadeInEndMin = d.m_FadeInEndMax = 0.5f;
         },
         1.0f / 30, 1},
        {"equal fade-out thresholds step",
         [](EmitterDescriptionRecord& d) {
             d.m_FadeOutMode = 3;
             d.m_FadeOutStartMin = d.m_FadeOutStartMax = d.m_FadeOutEndMin = d.m_FadeOutEndMax = 0.5f;
         },
         1.0f / 30, 1},
        {"equal colour thresholds step",
         [](EmitterDescriptionRecord& d) {
             d.m_LightMode = 1;
             d.m_LightStartMin = d.m_LightStartMax = d.m_LightEndMin = d.m_LightEndMax = 0.5f;
         },
         1.0f / 30, 1},
        {"zero interval: one burst a frame", [](EmitterDescriptionRecord& d) { d.m_BurstInterval = 0.0f; }, 1.0f / 30,
         1},
        {"negative interval: one burst a frame", [](EmitterDescriptionRecord& d) { d.m_BurstInterval = -1.0f; },
         1.0f / 30, 1},
        {"zero frame time", [](EmitterDescriptionRecord&) {}, 0.0f, 1},
        {"frame time of no number", [](EmitterDescriptionRecord&) {}, NAN, 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        record = EmitterDescriptionRecord{};
        c.set(record);
        zeParticleEmitter* e = Make(L"degenerate " + std::to_wstring(n++));
        e->Update(c.time);
        EXPECT_EQ(e->GetBurstCount(), c.bursts);
        // Every third frame uses the case's own time and the others 1/30 s: 15 odd frames and 30
        // ordinary ones. Bad frame times thus also meet particles that are already moving, where a
        // NaN once added to an age, a position or the timer would never go away.
        for (int k = 0; k < 45; ++k) e->Update(k % 3 ? 1.0f / 30 : c.time);
        // Every slot is read, including those that never spawned, since a parked element must hold
        // finite values too.
        for (std::int32_t i = 0; i < e->GetSlotCount(); ++i) {
            zeIElement& p = Element(*e, i);
            const Vec4 colour = *p.GetColour();
            const Vec3 at = p.GetElementPosition();
            for (float v : {colour.x, colour.y, colour.z, colour.w, at.x, at.y, at.z, p.GetParameterC()})
                EXPECT_TRUE(std::isfinite(v)) << "slot " << i;
        }
        EXPECT_TRUE(std::isfinite(e->GetTimer()));
    }
}

// Covers three ways to place the four particles of a burst: an even sphere, a ring and a box. With
// a zero origin and particles that have not moved yet, each element's position must equal its
// stored local offset.
TEST_F(ParticleTest, SpawnOffsetsFollowThePlacement) {
    record.m_ParticlesPerBurst = 4;
    record.m_Position = {0, 0, 0};
    record.m_BurstCount = 1;
    struct Case {
        std::int32_t placement, core;
    };
    int n = 0;
    for (const Case c : {Case{0, 0}, Case{6, 1}, Case{0, 1}}) {
        // Packs both settings into one number for the trace: 0, 61 and 1.
        SCOPED_TRACE(c.placement * 10 + c.core);
        record.m_Placement = c.placement;
        record.m_CoreShape = c.core;
        record.m_Width = 2;
        zeParticleEmitter* e = Make(L"placement " + std::to_wstring(n++));
        e->Update(1.0f / 30);
        ASSERT_EQ(Alive(*e), 4);
        // Half the diagonal of the 2 × 1 × 1 emitter box, from half sizes 1, 0.5 and 0.5: √1.5 =
        // 1.2247. The ring's radius is half of it, about 0.612.
        const float bigR = std::sqrt(1.0f + 0.25f + 0.25f);
        for (int m = 0; m < 4; ++m) {
            const Vec3 o = e->GetMotion(m)->localOffset;
            const Vec3 at = Element(*e, m).GetElementPosition();
            EXPECT_NEAR(at.x, o.x, 1e-5f);
            EXPECT_NEAR(at.y, o.y, 1e-5f);
            EXPECT_NEAR(at.z, o.z, 1e-5f);
            if (c.placement == 0 && c.core == 0) {
                // An even spiral on a sphere of radius 0.7 w.
                const float y = m * 0.5f - 1.0f + 0.25f;
                // Each particle turns by the golden angle, about 2.4 radians, from the one before.
                // The four heights are -0.75, -0.25, 0.25 and 0.75, the middles of four equal
                // bands, and all is scaled by 0.7 × width 2 = 1.4.
                const float phi = m * 3.14159265f * (3.0f - std::sqrt(5.0f));
                const float rxz = std::sqrt(1 - y * y);
                EXPECT_NEAR(o.x, std::cos(phi) * rxz * 1.4f, 1e-4f);
                EXPECT_NEAR(o.y, y * 1.4f, 1e-5f);
                EXPECT_NEAR(o.z, std::sin(phi) * rxz * 1.4f, 1e-4f);
            } else if (c.placement == 6) {
                // A ring of radius R / 2 round the forward axis, the first on the up vector.
                EXPECT_NEAR(std::sqrt(Vec3Dot(o, o)), bigR / 2, 1e-5f);
                EXPECT_NEAR(o.z, 0.0f, 1e-5f);
                if (m == 0) {
                    EXPECT_NEAR(o.y, bigR / 2, 1e-5f);
                }
                // Four particles stand a quarter turn apart on the ring, so the third is opposite
                // the first.
                if (m == 2) {
                    EXPECT_NEAR(o.y, -bigR / 2, 1e-5f);
                }
            } else {
                // Only the bounds are checked here, against the half sizes of the box.
                EXPECT_LE(std::fabs(o.x), 1.0f);
                EXPECT_LE(std::fabs(o.y), 0.5f);
                EXPECT_LE(std::fabs(o.z), 0.5f);
            }
        }
    }
}

// Ring placements take the speed by distance and by the face the particle shows.
TEST_F(ParticleTest, HotspotAndFalloffSpeedsByDistance) {
    record.m_Placement = 6;
    record.m_Position = {0, 0, 0};
    record.m_BurstCount = 1;
    record.m_Hotspot = 100;
    record.m_Falloff = 400;
    struct Case {
        float fraction, speed;
    };
    // The ring lies at R / 2; a unit-box particle shows a face of 1, the emitter 0.5 × 0.5 of
    // the H = max(0.5, fraction) scaled face, so F = min(1, H²).
    int n = 0;
    // For 0.25 the ring, at R / 2, lies a third of the way from the hotspot's edge at 0.25 R to R:
    // 100 + 300 / 3 = 200, times F = 0.5² gives 50. For 0.75 and 1.0 the ring is inside the
    // hotspot, so the speed stays 100 and only F changes, 0.5625 and 1.
    for (const Case c : {Case{0.25f, (100 + 300.0f / 3) * 0.25f}, Case{0.75f, 100 * 0.5625f}, Case{1.0f, 100 * 1.0f}}) {
        SCOPED_TRACE(c.fraction);
        record.m_HotspotFraction = c.fraction;
        zeParticleEmitter* e = Make(L"speed " + std::to_wstring(n++));
        e->Update(1.0f / 30);
        const Particle::zeParticleMotion& m = *e->GetMotion(0);
        // The speed is stored as a horizontal and a vertical part. Joining them makes the check
        // independent of the direction in which the particle leaves.
        const float total = std::sqrt(m.horizontalSpeed * m.horizontalSpeed + m.fallSpeed * m.fallSpeed);
        EXPECT_NEAR(total, c.speed * kG / 100, 1e-5f);
    }
}

// Two slots are filled by the first two bursts. The third finds none free: it must not take over a
// living particle, but it still raises the burst count to 3 and is noted as starved.
TEST_F(ParticleTest, ABurstIntoFullSlotsSpawnsNothingAndCounts) {
    record.m_MaxParticles = 2;
    record.m_BurstInterval = 0.1f;
    zeParticleEmitter* e = Make();
    e->Update(0.05f);
    e->Update(0.1f);
    ASSERT_EQ(Alive(*e), 2);
    EXPECT_EQ(e->GetStarvedBursts(), 0);
    e->Update(0.1f);
    EXPECT_EQ(Alive(*e), 2);
    EXPECT_EQ(e->GetBurstCount(), 3);
    EXPECT_EQ(e->GetStarvedBursts(), 1);
}

TEST_F(ParticleTest, ABodyFlyingWithTheParticleTakesEngineAxes) {
    record.m_Forward = {0.6f, 0.8f, 0.0f};
    record.m_Position = {0, 0, 0};
    zeParticleEmitter* e = Make();
    BodySpy body;
    // The body is put into the slot before the first update, because the spawn is what enables it
    // and hands it position and velocity.
    e->GetParticleGroup(0)->body = &body;
    e->Update(1.0f / 30);
    ASSERT_EQ(Alive(*e), 1);
    EXPECT_EQ(body.enabled, 1);
    const Particle::zeParticleMotion& m = *e->GetMotion(0);
    // The forward vector (0.6, 0.8, 0) has length 1, so each velocity component is its share of
    // this total speed. Squaring drops the sign of the fall speed, which leaves the body's y to
    // show that upward motion is positive.
    const float sp = std::sqrt(m.horizontalSpeed * m.horizontalSpeed + m.fallSpeed * m.fallSpeed);
    EXPECT_NEAR(body.velocity.x, 0.6f * sp, 1e-5f);
    EXPECT_NEAR(body.velocity.y, 0.8f * sp, 1e-5f);  // up stays up
    EXPECT_NEAR(body.velocity.z, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(body.position.x, Element(*e, 0).GetElementPosition().x);
}

TEST_F(ParticleTest, ResetStopsImpactChildrenAndResetsAttachedOnes) {
    zeParticleEmitter* parent = Make(L"parent");
    zeParticleEmitter* impact = Make(L"impact");
    zeParticleEmitter* attached = Make(L"attached");
    for (zeParticleEmitter* child : {impact, attached}) child->SetParent(parent);
    zeParticleGroup& slot0 = *parent->GetParticleGroup(0);
    zeParticleGroup& slot3 = *parent->GetParticleGroup(3);
    // The impact child is listed in two slots so that the reset has to clear it from both, not
    // just from the one it was attached to.
    slot0.impact = {impact};
    slot3.impact = {impact};
    slot0.attached = {attached};
    impact->SetAttachedToParticle(1, &slot0);
    attached->SetAttachedToParticle(0, &slot0);
    // A count other than 0, so that the reset of the attached child shows.
    attached->SetBurstCount(5);
    auto* manager = Particle::zeParticleManager::GetInstance();
    ASSERT_EQ(manager->GetEmitterCount(), 3);

    parent->Reset(0);
    EXPECT_EQ(parent->IsActive(), 0);
    // The impact child detached itself from every slot and waits for deletion.
    EXPECT_TRUE(slot0.impact.empty());
    EXPECT_TRUE(slot3.impact.empty());
    EXPECT_EQ(impact->IsActive(), 0);
    ASSERT_EQ(slot0.attached.size(), 1u);
    EXPECT_EQ(attached->GetBurstCount(), 0);
    EXPECT_EQ(attached->IsActive(), 0);
    // The stopped child is only marked; the manager deletes it in its next Update. Until then
    // pointers to it remain valid, which the checks on `impact` above rely on.
    EXPECT_EQ(manager->GetEmitterCount(), 3);
    manager->Update();
    EXPECT_EQ(manager->GetEmitterCount(), 2);
    EXPECT_EQ(manager->FindEmitter(L"impact"), nullptr);
}

// Both emitters run the same course and differ only in the flag set on the second. When the last
// particle has ended, the flag decides between going back to the initial state, ready for reuse,
// and being deleted at the manager's next update.
TEST_F(ParticleTest, FinishingResetsATopLevelEmitterAndDestroysACarriedOne) {
    record.m_BurstCount = 1;
    record.m_Gravity = 1;  // the particle falls below ground and ends
    zeParticleEmitter* top = Make(L"top");
    zeParticleEmitter* carried = Make(L"carried");
    // No slot is given, so the flag alone marks this emitter as carried.
    carried->SetAttachedToParticle(1, nullptr);
    for (zeParticleEmitter* e : {top, carried}) Run(*e, 1);
    for (zeParticleEmitter* e : {top, carried}) EXPECT_EQ(Alive(*e), 1);
    Run(*top, 60);
    Run(*carried, 60);
    EXPECT_EQ(top->IsActive(), 0);
    EXPECT_EQ(top->GetBurstCount(), 0);  // restored
    EXPECT_EQ(carried->IsActive(), 0);
    auto* manager = Particle::zeParticleManager::GetInstance();
    manager->Update();
    EXPECT_NE(manager->FindEmitter(L"top"), nullptr);
    EXPECT_EQ(manager->FindEmitter(L"carried"), nullptr);
}

// One-shot: the last burst hides the source (the instance that owns the carrying element).
TEST_F(ParticleTest, AOneShotEmitterBurstsOnceHidesItsSourceAndFinishes) {
    struct Case {
        std::int32_t limit;
        int bursts;
    };
    int n = 0;
    // A one-shot emitter without a limit makes one burst; with a limit it makes that many.
    for (const Case c : {Case{-1, 1}, Case{2, 2}}) {
        SCOPED_TRACE(c.limit);
        record.m_BurstCount = c.limit;
        record.m_Gravity = 1;
        // The previous case left the carrier hidden, and without this the check after the first
        // burst would fail for the limit of 2.
        carrier->SetVisible(1);
        zeParticleEmitter* e = Make(L"one shot " + std::to_wstring(n++), 1, 1);
        e->Update(1.0f / 30);
        EXPECT_EQ(e->GetBurstCount(), 1);
        // The source disappears with the last burst, not the first. With a limit of 2 it stays
        // visible until the second burst, 0.25 s after the first, which falls within the nine
        // frames that follow.
        EXPECT_EQ(carrier->GetVisible(), c.bursts == 1 ? 0 : 1);
        Run(*e, 9);
        EXPECT_EQ(e->GetBurstCount(), c.bursts);
        EXPECT_EQ(carrier->GetVisible(), 0);
        Run(*e, 80);
        EXPECT_EQ(e->IsActive(), 0);  // finished, reset inactive
        EXPECT_EQ(e->GetBurstCount(), 0);
    }
}

TEST_F(ParticleTest, AnEmitterWithALiveChildWaitsToFinish) {
    record.m_BurstCount = 1;
    record.m_Gravity = 1;
    zeParticleEmitter* parent = Make(L"parent");
    EmitterDescriptionRecord childRecord;
    childRecord.m_BurstCount = 3;
    auto* manager = Particle::zeParticleManager::GetInstance();
    auto* child = dynamic_cast<zeParticleEmitter*>(
        manager->CreateEmitter(L"child", &childRecord, &mesh, linked, 0, -1, 1, 0, nullptr));
    child->SetParent(parent);
    // The child hangs on slot 1, while the parent's only particle uses slot 0. A child therefore
    // holds back its parent even from a slot that never spawned.
    parent->GetParticleGroup(1)->attached = {child};
    Run(*parent, 61);
    EXPECT_EQ(parent->IsActive(), 1);  // the child (limited, active) still lives
    // Switching the child off removes the only thing the parent still waits for, so a single
    // further frame finishes it.
    child->SetActive(0);
    Run(*parent, 1);
    EXPECT_EQ(parent->IsActive(), 0);
}

TEST_F(ParticleTest, LoadWorldDefersTheCurrentWorldsEmittersAndResetDeletesAllAtOnce) {
    auto* root = ::Zelta::Zelta::GetInstance();
    // The world's name has to be set before the emitter is made: an emitter belongs to the world
    // that was current at its creation, and LoadWorld picks by that.
    root->SetWorldName(L"World 1");
    Make(L"one");
    root->SetWorldName(L"World 2");
    Make(L"two");
    auto* manager = Particle::zeParticleManager::GetInstance();
    // World 2 is current now, so only "two" is marked for deletion; "one" survives the next
    // update.
    manager->LoadWorld();
    EXPECT_EQ(manager->GetEmitterCount(), 2);  // deferred
    manager->Update();
    EXPECT_NE(manager->FindEmitter(L"one"), nullptr);
    EXPECT_EQ(manager->FindEmitter(L"two"), nullptr);
    manager->Reset();
    EXPECT_EQ(manager->GetEmitterCount(), 0);

    // Shutdown deletes at once, the manager with its emitters.
    zeParticleEmitter* last = Make(L"last");
    ASSERT_NE(last, nullptr);
    // The manager object is gone after this call, so `manager` must not be used again. The checks
    // below go through the static accessors, which have to return null.
    manager->Shutdown();
    EXPECT_EQ(Particle::zeParticleManager::PeekInstance(), nullptr);
    EXPECT_EQ(Particle::GetParticleManager(), nullptr);
}

// With no burst limit neither emitter counts as live by itself, so the search goes on into the
// children, from a to b and back to a. Only the depth limit ends it, and the answer must then be
// false.
TEST_F(ParticleTest, ChildCyclesAreCutAtTheDepthLimit) {
    zeParticleEmitter* a = Make(L"a");
    zeParticleEmitter* b = Make(L"b");
    a->SetBurstLimit(-1);
    b->SetBurstLimit(-1);
    a->GetParticleGroup(0)->attached = {b};
    b->GetParticleGroup(0)->attached = {a};
    EXPECT_FALSE(a->HasLiveChild());
    // The links are undone by hand so that the cycle is gone before the emitters are deleted.
    a->GetParticleGroup(0)->attached.clear();
    b->GetParticleGroup(0)->attached.clear();
}

// The child is listed twice in one slot and once in another. Removing only the first match would
// leave the parent with a pointer to an emitter that the next manager update deletes.
TEST_F(ParticleTest, StopDetachesEveryOccurrenceFromTheParent) {
    zeParticleEmitter* parent = Make(L"parent");
    zeParticleEmitter* child = Make(L"child");
    child->SetParent(parent);
    parent->GetParticleGroup(0)->attached = {child, child};
    parent->GetParticleGroup(2)->impact = {child};
    child->Stop();
    for (int i = 0; i < parent->GetSlotCount(); ++i) {
        EXPECT_TRUE(parent->GetParticleGroup(i)->attached.empty());
        EXPECT_TRUE(parent->GetParticleGroup(i)->impact.empty());
    }
    child->Stop();  // once detached, stopping again asks nothing more
    auto* manager = Particle::zeParticleManager::GetInstance();
    manager->Update();
    EXPECT_EQ(manager->FindEmitter(L"child"), nullptr);
    EXPECT_EQ(manager->GetEmitterCount(), 1);
}

// A parent or a child deleted on its own leaves no link to it behind.
TEST_F(ParticleTest, DeletingAParentOrAChildAloneLeavesNoLinkBehind) {
    auto* manager = Particle::zeParticleManager::GetInstance();
    zeParticleEmitter* parent = Make(L"parent");
    zeParticleEmitter* child = Make(L"child");
    zeParticleEmitter* other = Make(L"other");
    for (zeParticleEmitter* c : {child, other}) c->SetParent(parent);
    parent->GetParticleGroup(0)->attached = {child, child};
    parent->GetParticleGroup(1)->impact = {other};
    child->SetAttachedToParticle(0, parent->GetParticleGroup(0));
    other->SetAttachedToParticle(1, parent->GetParticleGroup(1));

    // DestroyEmitter deletes at once, unlike Stop, so the parent's two entries for the child have
    // to be gone when the call returns.
    manager->DestroyEmitter(child);
    EXPECT_TRUE(parent->GetParticleGroup(0)->attached.empty());
    // Deleting the parent does not delete the child in its slot; it only clears that child's
    // parent pointer. The later Stop would otherwise try to detach from a parent that no longer
    // exists.
    manager->DestroyEmitter(parent);
    EXPECT_EQ(other->GetParent(), nullptr);
    // It runs, emits and stops without its parent.
    Run(*other, 10);
    EXPECT_GT(Alive(*other), 0);
    other->Stop();
    manager->Update();
    EXPECT_EQ(manager->GetEmitterCount(), 0);
}

TEST_F(ParticleTest, RearmWakesTheSlotsChildrenAndRestoreReturnsTheInitialSettings) {
    zeParticleEmitter* parent = Make(L"parent");
    // Made inactive, so that it is the parent's spawn that wakes it, and so that Restore has an
    // initial state of inactive to return to.
    zeParticleEmitter* child = Make(L"child", 0);
    parent->GetParticleGroup(0)->attached = {child};
    parent->Update(1.0f / 30);  // spawning slot 0 rearms it
    EXPECT_EQ(child->IsActive(), 1);
    parent->GetParticleGroup(0)->attached.clear();

    // Each setting is moved away from its initial value first; otherwise the checks after Restore
    // would pass even if it did nothing.
    child->SetUserVector(1, 2, 3);
    child->SetUserFlag(1);
    child->SetEmissionEnabled(0);
    child->SetBurstCount(4);
    child->Restore();
    Vec3 user;
    child->GetUserVector(&user);
    EXPECT_EQ(user.x, 0.0f);
    EXPECT_EQ(child->GetUserFlag(), 0);
    EXPECT_EQ(child->IsEmissionEnabled(), 1);
    EXPECT_EQ(child->GetBurstCount(), 0);
    EXPECT_EQ(child->IsActive(), 0);  // initially inactive

    // The same through the restore event of the manager it registered with.
    zeEventManager world;
    child->RegisterEvents(&world);
    world.Dispatch(ZE_EVENT_HOUSEKEEPING);
    // Restore has just put these back, so they are changed once more. Only the event can then
    // account for the values found below.
    child->SetBurstCount(2);
    child->SetActive(1);
    world.Dispatch(ZE_EVENT_RESTORE);
    EXPECT_EQ(child->GetBurstCount(), 0);
    EXPECT_EQ(child->IsActive(), 0);
}

}  // namespace
}  // namespace Zelta::testing
