/*
 * Copies each support's follower position into one array and patches single entries after
 * announced edits. The copy counts as valid while the built flag is set and the generation and
 * length match. Each edit method checks that the index was valid just before the edit; otherwise
 * it clears the flag and the next Places call reads everything again. A notice must therefore
 * follow its edit at once.
 */
#include "game/track/SupportPlaceIndex.h"

#include "engine/spline/FollowSpline.h"
#include "game/track/SupportPiece.h"

// A support without a follower still gets a default place, which keeps the indices aligned with
// the list.
zeSupportPlace zeSupportPlaceIndex::Read(const zeGame::zeSupportPiece* support) {
    zeSupportPlace place;
    if (!support || !support->m_Follower) return place;
    Zelta::Spline::zeIFollowSpline& follower = *support->m_Follower;
    place.follows = true;
    place.segment = follower.GetSplineIndex();
    place.step = follower.GetStepIndex();
    const Zelta::Spline::zeSplineList& splines = follower.GetSplines();
    place.splines = splines.size();
    if (!splines.empty()) {
        place.first = splines.front();
        place.last = splines.back();
    }
    return place;
}

bool zeSupportPlaceIndex::Holds(const Supports& supports) const {
    return m_Built && m_Generation == zeGame::zeSupportPiece::Generation() && m_Places.size() == supports.size();
}

// Stored at generation 41, the index can be patched at 42; at 43 something else changed too.
bool zeSupportPlaceIndex::HeldBeforeOne() const {
    return m_Built && m_Generation + 1 == zeGame::zeSupportPiece::Generation();
}

const std::vector<zeSupportPlace>& zeSupportPlaceIndex::Places(const Supports& supports) {
    if (Holds(supports)) return m_Places;
    m_Places.clear();
    m_Places.reserve(supports.size());
    for (const zeGame::zeSupportPiece* support : supports) m_Places.push_back(Read(support));
    m_Generation = zeGame::zeSupportPiece::Generation();
    m_Built = true;
    return m_Places;
}

// Moving a follower does not raise the generation, so the index must match it as it stands.
void zeSupportPlaceIndex::Moved(const Supports& supports, std::size_t i) {
    if (!Holds(supports) || i >= supports.size()) {
        m_Built = false;
        return;
    }
    m_Places[i] = Read(supports[i]);
}

// Expects one NoteRebuilt call before it, and an unchanged list length.
void zeSupportPlaceIndex::Rebuilt(const Supports& supports, std::size_t i) {
    if (!HeldBeforeOne() || m_Places.size() != supports.size() || i >= supports.size()) {
        m_Built = false;
        return;
    }
    m_Places[i] = Read(supports[i]);
    m_Generation = zeGame::zeSupportPiece::Generation();
}

void zeSupportPlaceIndex::Appended(const Supports& supports) {
    if (!HeldBeforeOne() || m_Places.size() + 1 != supports.size()) {
        m_Built = false;
        return;
    }
    m_Places.push_back(Read(supports.back()));
    m_Generation = zeGame::zeSupportPiece::Generation();
}

// With six places and entry 2 deleted, the list now has five, 5 + 1 matches, and place 2 is
// erased. For npos the lengths must already agree, and only the generation is brought up to date.
void zeSupportPlaceIndex::Deleted(const Supports& supports, std::size_t at) {
    const std::size_t taken = at == npos ? 0 : 1;
    if (!HeldBeforeOne() || m_Places.size() != supports.size() + taken || (taken && at >= m_Places.size())) {
        m_Built = false;
        return;
    }
    if (taken) m_Places.erase(m_Places.begin() + static_cast<std::ptrdiff_t>(at));
    m_Generation = zeGame::zeSupportPiece::Generation();
}

// Needs an unchanged generation, so it must run before the removed supports are destroyed; `gone`
// has one flag per old entry.
void zeSupportPlaceIndex::Kept(const Supports& supports, const std::vector<bool>& gone) {
    if (!m_Built || m_Generation != zeGame::zeSupportPiece::Generation() || m_Places.size() != gone.size()) {
        m_Built = false;
        return;
    }
    // Closes the gaps in place: `to` never passes i, so no place is overwritten before it is read.
    // Flags {0,1,0} move place 2 to slot 1 and leave two.
    std::size_t to = 0;
    for (std::size_t i = 0; i < gone.size(); ++i)
        if (!gone[i]) m_Places[to++] = m_Places[i];
    m_Places.resize(to);
    if (to != supports.size()) m_Built = false;
}
