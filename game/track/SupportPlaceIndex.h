#pragma once
// Where a coaster's supports stand on its track, side by side in the order of its supports: the
// piece and step each one's follower is at and the ends of its spline list. An edit of the track
// finds the supports it moves or hands splines to by reading these few arrays instead of every
// support's follower, which lie scattered over the heap with their spline lists.
//
// The code that moves a support's follower, hands it splines or adds or removes supports tells the
// index; anything else that changes the supports (a support made, deleted or rebuilt elsewhere, the
// list changed by hand) makes the next reading start afresh.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/core/Game.h"

namespace Zelta::Spline {
class zeISpline;
}  // namespace Zelta::Spline

// Where one support stands; the rest is read only when `follows` (a support with a follower).
struct zeSupportPlace {
    bool follows = false;
    std::int32_t segment = 0;                   // its follower's spline index
    std::int32_t step = 0;                      // and step index
    std::size_t splines = 0;                    // the length of its follower's spline list
    Zelta::Spline::zeISpline* first = nullptr;  // and that list's ends
    Zelta::Spline::zeISpline* last = nullptr;
};

class zeSupportPlaceIndex {
public:
    using Supports = std::vector<zeGame::zeSupportPiece*>;

    // One place per support of `supports`, read afresh when anything changed unannounced.
    const std::vector<zeSupportPlace>& Places(const Supports& supports);
    // The follower of supports[i] was moved or given splines.
    void Moved(const Supports& supports, std::size_t i);
    // supports[i] was rebuilt in place (announced as such to every reader of supports) and its
    // follower may have moved.
    void Rebuilt(const Supports& supports, std::size_t i);
    // A support made just now was appended to `supports`.
    void Appended(const Supports& supports);
    // A support was deleted; it stood at `at` in `supports` before it was taken out, or nowhere
    // (`npos`) when the list no longer held it.
    void Deleted(const Supports& supports, std::size_t at);
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    // `supports` lost the entries whose `gone` flags are set, keeping the others in order.
    void Kept(const Supports& supports, const std::vector<bool>& gone);
    // Something changed that the index was not told: the next reading starts afresh.
    void Forget() { m_Built = false; }

private:
    static zeSupportPlace Read(const zeGame::zeSupportPiece* support);
    bool Holds(const Supports& supports) const;
    // After one support was made, deleted or rebuilt through the index's own edit: whether the
    // index held before it, so that the edit may be applied rather than reading everything again.
    bool HeldBeforeOne() const;

    std::vector<zeSupportPlace> m_Places;
    std::uint64_t m_Generation = 0;
    bool m_Built = false;
};
