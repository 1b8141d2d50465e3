#pragma once
// Records that park files carry without a role the engine gives them: they only have to survive
// a load and a save byte for byte.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Zelta {

template <std::size_t N>
struct RawRecord {
    static constexpr std::size_t kImageSize = N;
    std::array<std::uint8_t, N> bytes{};
};

// The scene's 996-byte record and the three lists whose counts it holds (at most 50 each).
struct SceneRecord996 {
    static constexpr std::size_t kMaxListCount = 50;
    // The record keeps a slot of 50 pointers per list (bytes 0, 200, 400: zero in files), then the
    // three counts (600, 604, 608). The lists follow the record in files, in that order.
    static constexpr std::size_t kListCountOffset = 600;
    SceneRecord996() = default;
    SceneRecord996(const SceneRecord996&) = delete;
    SceneRecord996& operator=(const SceneRecord996&) = delete;
    ~SceneRecord996() {
        for (auto* r : listA) delete r;
        for (auto* r : listB) delete r;
        for (auto* r : listC) delete r;
    }
    RawRecord<996> head;
    std::vector<RawRecord<200>*> listA;  // owned
    std::vector<RawRecord<200>*> listB;  // owned
    std::vector<RawRecord<192>*> listC;  // owned
};

// A 192-byte item with the tail its kind code (int32 at byte 104) chooses; kind 100's tail
// carries a list of 188-byte records.
struct SceneKindedItem {
    static constexpr std::size_t kKindOffset = 104;
    // Kind 100's tail holds the count of its list of 188-byte records at this byte.
    static constexpr std::int32_t kKindWithList = 100;
    static constexpr std::size_t kTailListCountOffset = 276;
    // The tail's size for a kind: 100 → 364, 101 and 103 → 140, 102 → 100, 104 → 292, 105 → 88,
    // none for any other kind.
    static constexpr std::size_t TailSize(std::int32_t kind) {
        switch (kind) {
            case 100: return 364;
            case 101:
            case 103: return 140;
            case 102: return 100;
            case 104: return 292;
            case 105: return 88;
            default: return 0;
        }
    }
    SceneKindedItem() = default;
    SceneKindedItem(const SceneKindedItem&) = delete;
    SceneKindedItem& operator=(const SceneKindedItem&) = delete;
    ~SceneKindedItem() {
        for (auto* r : tailList) delete r;
    }
    RawRecord<192> head;
    std::vector<std::uint8_t> tail;
    std::vector<RawRecord<188>*> tailList;  // owned; kind 100 only
};

// A 1180-byte record with its lists of 204- and 208-byte records (at most 100 each).
struct SceneRecord1180 {
    static constexpr std::size_t kMaxListCount = 100;
    SceneRecord1180() = default;
    SceneRecord1180(const SceneRecord1180&) = delete;
    SceneRecord1180& operator=(const SceneRecord1180&) = delete;
    ~SceneRecord1180() {
        for (auto* r : first) delete r;
        for (auto* r : second) delete r;
    }
    RawRecord<1180> head;
    std::vector<RawRecord<204>*> first;   // owned
    std::vector<RawRecord<208>*> second;  // owned
};

}  // namespace Zelta
