// A coaster's segment splines after each kind of change of its piece list, against a walk of the
// pieces: pieces added at the end and in the middle, moved, taken out, deleted, and a new piece
// made at a deleted piece's address.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#include "game/track/SegmentSplines.h"
#include "game/track/TrackPiece.h"

namespace {

using zeTrackPiece = zeGame::zeTrackPiece;
using zeISpline = Zelta::Spline::zeISpline;

class SegmentSplines : public ::testing::Test {
protected:
    // Stand-ins for splines: only their addresses are compared, never what they point at.
    zeISpline* Spline(std::size_t k) { return reinterpret_cast<zeISpline*>(&m_Splines[k]); }
    static zeTrackPiece* Make(void* at, zeISpline* spline) {
        return new (at) zeTrackPiece(nullptr, nullptr, spline, {}, {}, 0, 0, 0);
    }
    zeTrackPiece* Make(zeISpline* spline) {
        m_Owned.push_back(std::make_unique<Storage>());
        return Make(m_Owned.back().get(), spline);
    }
    void TearDown() override {
        for (zeTrackPiece* piece : live) piece->~zeTrackPiece();
    }
    static std::vector<zeISpline*> Walk(const std::vector<zeTrackPiece*>& track) {
        std::vector<zeISpline*> out;
        for (const zeTrackPiece* piece : track)
            if (piece && piece->m_SegmentSpline) out.push_back(piece->m_SegmentSpline);
        return out;
    }
    void Delete(zeTrackPiece* piece) {
        std::erase(live, piece);
        piece->~zeTrackPiece();
    }

    struct Storage {
        alignas(zeTrackPiece) std::byte bytes[sizeof(zeTrackPiece)];
    };
    std::vector<zeTrackPiece*> live;  // made here, not yet deleted

private:
    std::array<std::max_align_t, 64> m_Splines{};
    std::vector<std::unique_ptr<Storage>> m_Owned;
};

TEST_F(SegmentSplines, FollowTheTrackThroughEveryChange) {
    zeSegmentSplines splines;
    std::vector<zeTrackPiece*> track;
    for (std::size_t k = 0; k < 5; ++k) track.push_back(Make(Spline(k)));
    track.push_back(Make(nullptr));  // a piece without a spline
    track.push_back(nullptr);
    live = {track.begin(), track.end() - 1};
    auto expectWalk = [&](const char* step) { EXPECT_EQ(splines.Of(track), Walk(track)) << step; };
    expectWalk("made");
    expectWalk("again");

    track.push_back(Make(Spline(5)));
    live.push_back(track.back());
    expectWalk("added at the end");
    track.insert(track.begin() + 2, Make(Spline(6)));
    live.push_back(track[2]);
    expectWalk("added in the middle");
    std::swap(track[0], track[3]);
    expectWalk("moved");
    zeTrackPiece* out = track[1];
    track.erase(track.begin() + 1);
    expectWalk("taken out");
    track.insert(track.begin() + 4, out);
    expectWalk("put back");

    // Deleted, and a new piece with another spline made at its address, in its place.
    zeTrackPiece* old = track[4];
    Delete(old);
    zeTrackPiece* reborn = Make(old, Spline(7));
    ASSERT_EQ(reborn, old);
    live.push_back(reborn);
    expectWalk("made again at a deleted piece's address");

    // More deletions than are remembered, the last of them at an address met before.
    for (int i = 0; i < 40; ++i) Delete(Make(Spline(8)));
    zeTrackPiece* last = track.back();
    Delete(last);
    live.push_back(Make(last, Spline(9)));
    expectWalk("after many deletions");
    track.erase(track.begin());
    expectWalk("the first taken out");
}

}  // namespace
