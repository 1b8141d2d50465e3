/*
 * Gathers the box centre of each support into flat arrays and returns the same arrays on later
 * calls until a reread is due. A call compares the stored generation and count with the current
 * ones, and on a mismatch clears and refills all three arrays in list order.
 */
#include "game/track/SupportCentreIndex.h"

#include <limits>

#include "engine/core/Instance.h"
#include "game/track/SupportPiece.h"

const zeSupportCentres& zeSupportCentreIndex::Centres(const std::vector<zeGame::zeSupportPiece*>& supports) {
    const std::uint64_t generation = zeGame::zeSupportPiece::Generation();
    if (m_Built && generation == m_Generation && m_Centres.count == supports.size()) return m_Centres;
    // Comparisons such as less-than with not-a-number are false, so these entries drop out without
    // a separate null test.
    constexpr float kNowhere = std::numeric_limits<float>::quiet_NaN();
    m_Centres.x.clear();
    m_Centres.z.clear();
    m_Centres.boxes.clear();
    m_Centres.x.reserve(supports.size());
    m_Centres.z.reserve(supports.size());
    m_Centres.boxes.reserve(supports.size());
    for (const zeGame::zeSupportPiece* support : supports) {
        Zelta::zeIInstance* instance = support ? support->m_Instance : nullptr;
        const Zelta::BoundingBox* box = instance ? instance->GetBoundingBox() : nullptr;
        m_Centres.x.push_back(box ? (box->min.x + box->max.x) * 0.5f : kNowhere);
        m_Centres.z.push_back(box ? (box->min.z + box->max.z) * 0.5f : kNowhere);
        m_Centres.boxes.push_back(box ? *box : sys::math::BoundingBox{});
    }
    // Padded with entries that are never near, so the filter reads whole blocks only.
    m_Centres.count = supports.size();
    // With 13 supports, x and z grow to 16 entries while count and boxes stay at 13.
    while (m_Centres.x.size() % zeSupportCentres::kBlock != 0) {
        m_Centres.x.push_back(kNowhere);
        m_Centres.z.push_back(kNowhere);
    }
    m_Generation = generation;
    m_Built = true;
    return m_Centres;
}
