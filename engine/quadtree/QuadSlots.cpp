/*
 * Keeps each slot's box spread over six float columns with its state in a seventh array, and scans
 * the columns for the next slot a ray walk must look at. An index means the same slot in all seven
 * arrays, so whatever adds, drops or moves a slot does so in each. The box values also carry the
 * state: NaN makes the scan stop at a slot, and an inverted infinite box makes it pass over one.
 */
#include "engine/quadtree/QuadSlots.h"

#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Zelta::SPT {

namespace {
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
}  // namespace

void zeQuadSlots::Append() {
    for (std::vector<float>& column : m_Columns) column.push_back(kNaN);
    m_States.push_back(zeQuadSlot::kReadNode);
}

// Later slots move down by one, so the caller has to take the same place out of its object list.
void zeQuadSlots::Erase(std::size_t at) {
    for (std::vector<float>& column : m_Columns) column.erase(column.begin() + static_cast<std::ptrdiff_t>(at));
    m_States.erase(m_States.begin() + static_cast<std::ptrdiff_t>(at));
}

void zeQuadSlots::SetGap(std::size_t at) {
    // Empty on every axis: beyond any reach on both sides.
    constexpr float kInf = std::numeric_limits<float>::infinity();
    StoreBox(at, {{kInf, kInf, kInf}, {-kInf, -kInf, -kInf}});
    // The state is still needed, since a pick box walk does not use the column scan and goes by
    // kSkip alone.
    m_States[at] = zeQuadSlot::kSkip;
}

// Compacts in place, which works because the indices ascend: kept[i] is never below i, so no value
// is overwritten before it is read. With kept {0, 2, 3}, slot 2 moves to 1, then 3 to 2.
void zeQuadSlots::Keep(const std::vector<std::size_t>& kept) {
    for (std::vector<float>& column : m_Columns) {
        for (std::size_t i = 0; i < kept.size(); ++i) column[i] = column[kept[i]];
        column.resize(kept.size());
    }
    for (std::size_t i = 0; i < kept.size(); ++i) m_States[i] = m_States[kept[i]];
    m_States.resize(kept.size());
}

void zeQuadSlots::StoreBox(std::size_t at, const BoundingBox& box) {
    m_Columns[kMinX][at] = box.min.x;
    m_Columns[kMinY][at] = box.min.y;
    m_Columns[kMinZ][at] = box.min.z;
    m_Columns[kMaxX][at] = box.max.x;
    m_Columns[kMaxY][at] = box.max.y;
    m_Columns[kMaxZ][at] = box.max.z;
}

// A box passed with a state other than kTest is dropped and NaN stored instead.
void zeQuadSlots::Set(std::size_t at, const zeQuadSlot& slot) {
    m_States[at] = slot.state;
    if (slot.state == zeQuadSlot::kTest)
        StoreBox(at, slot.box);
    else
        StoreBox(at, {{kNaN, kNaN, kNaN}, {kNaN, kNaN, kNaN}});
}

// Going to kTest leaves the columns alone, so a slot that held NaN goes on stopping the scan until
// Set gives it a box.
void zeQuadSlots::SetState(std::size_t at, zeQuadSlot::State state) {
    // Whatever box it held, a slot that leaves kTest is not to be passed over.
    if (state != zeQuadSlot::kTest) StoreBox(at, {{kNaN, kNaN, kNaN}, {kNaN, kNaN, kNaN}});
    m_States[at] = state;
}

BoundingBox zeQuadSlots::GetBox(std::size_t at) const {
    return {{m_Columns[kMinX][at], m_Columns[kMinY][at], m_Columns[kMinZ][at]},
            {m_Columns[kMaxX][at], m_Columns[kMaxY][at], m_Columns[kMaxZ][at]}};
}

// May return a slot that misses the reach, but does not pass over a kTest box that touches it: a
// side exactly on the reach's edge is not beyond it. A start at size() gives size().
std::size_t zeQuadSlots::NextMayMeet(std::size_t from, const BoundingBox& reach) const {
    const std::size_t count = size();
    const float* minX = m_Columns[kMinX].data();
    const float* minY = m_Columns[kMinY].data();
    const float* minZ = m_Columns[kMinZ].data();
    const float* maxX = m_Columns[kMaxX].data();
    const float* maxY = m_Columns[kMaxY].data();
    const float* maxZ = m_Columns[kMaxZ].data();
    std::size_t i = from;
#if defined(__SSE2__)
    // Four slots a compare; ordered compares are false for NaN, so a NaN slot is never clear.
    // Most slots lie clear on x alone: the other axes are read only for a run where some do not.
    const __m128 loX = _mm_set1_ps(reach.min.x), loY = _mm_set1_ps(reach.min.y), loZ = _mm_set1_ps(reach.min.z);
    const __m128 hiX = _mm_set1_ps(reach.max.x), hiY = _mm_set1_ps(reach.max.y), hiZ = _mm_set1_ps(reach.max.z);
    const auto beyond = [](const float* low, const float* high, std::size_t at, __m128 lo, __m128 hi) {
        return _mm_or_ps(_mm_cmpgt_ps(_mm_loadu_ps(low + at), hi), _mm_cmplt_ps(_mm_loadu_ps(high + at), lo));
    };
    const auto clearX = [&](std::size_t at) {
        return static_cast<unsigned>(_mm_movemask_ps(beyond(minX, maxX, at, loX, hiX)));
    };
    const auto clear = [&](std::size_t at) {
        const __m128 x = beyond(minX, maxX, at, loX, hiX);
        const __m128 y = beyond(minY, maxY, at, loY, hiY);
        const __m128 z = beyond(minZ, maxZ, at, loZ, hiZ);
        return static_cast<unsigned>(_mm_movemask_ps(_mm_or_ps(_mm_or_ps(x, y), z)));
    };
    for (; i + 8 <= count; i += 8) {
        // Bits set in both masks mean all eight slots are clear on x, so y and z stay unread.
        if ((clearX(i) & clearX(i + 4)) == 0xFu) continue;
        const unsigned passed = clear(i) | (clear(i + 4) << 4);
        // The lowest clear bit is the first slot not passed: with passed 0xF7, bit 3 is the lowest
        // one set in the inverse, giving i + 3.
        if (passed != 0xFFu) return i + static_cast<std::size_t>(__builtin_ctz(~passed));
    }
#endif
    // Takes the last seven slots or fewer after the SSE2 loop, or the whole range without it. The
    // test is negated as a whole so that NaN, which fails each compare, stops here too.
    for (; i < count; ++i)
        if (!(minX[i] > reach.max.x || maxX[i] < reach.min.x || minY[i] > reach.max.y || maxY[i] < reach.min.y ||
              minZ[i] > reach.max.z || maxZ[i] < reach.min.z))
            return i;
    return count;
}

}  // namespace Zelta::SPT
