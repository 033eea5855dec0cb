#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <type_traits>
#include <vector>

#include "engine/ref_map.h"

namespace {

// Inserts `keys` in order into both maps under test and into std::map, each key with the value
// of its first insertion, then checks every key, and a few that were never inserted, against
// std::map.
template <typename Map>
void CheckAgainstStdMap(const std::vector<std::int32_t>& keys, std::size_t reserve = 0) {
    Map map;
    if constexpr (std::is_same_v<Map, RefMap>) {
        if (reserve > 0) map.Reserve(reserve);
    }
    std::map<std::int32_t, int> want;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        int value = static_cast<int>(i);
        auto it = want.emplace(keys[i], value).first;
        ASSERT_EQ(map.Insert(keys[i], value), it->second) << "inserting key " << keys[i];
    }
    EXPECT_EQ(map.Size(), want.size());
    for (const auto& [key, value] : want) ASSERT_EQ(map.Find(key), value) << "key " << key;
    for (std::int32_t absent : {1, -1, 1023, 1024, 65536, std::numeric_limits<std::int32_t>::max(),
                                std::numeric_limits<std::int32_t>::min()}) {
        if (want.count(absent) == 0) {
            EXPECT_EQ(map.Find(absent), -1) << "key " << absent;
        }
    }
}

struct KeySet {
    const char* name;
    std::vector<std::int32_t> keys;
};

std::vector<KeySet> KeySets() {
    std::mt19937 random(7);
    std::vector<KeySet> sets;
    // A register's numbers: rising, with gaps, and a few repeated.
    KeySet dense{"rising with gaps and repeats", {}};
    for (std::int32_t k = 1; k < 200000; k += 1 + static_cast<std::int32_t>(random() % 3)) {
        dense.keys.push_back(k);
        if (random() % 50 == 0) dense.keys.push_back(k - 1);
    }
    sets.push_back(dense);
    // Far apart: the page map has to turn into the hash map part way through.
    KeySet spread{"spread over the whole range", {}};
    for (int i = 0; i < 20000; ++i) {
        auto k = static_cast<std::int32_t>(random());
        if (k != 0) spread.keys.push_back(k);
    }
    sets.push_back(spread);
    // Dense at first, then far apart, then dense again.
    KeySet mixed{"dense, then spread, then dense", {}};
    for (std::int32_t k = 1; k <= 5000; ++k) mixed.keys.push_back(k);
    for (int i = 1; i <= 5000; ++i) mixed.keys.push_back(i * 40961);
    for (std::int32_t k = 5001; k <= 10000; ++k) mixed.keys.push_back(k);
    sets.push_back(mixed);
    // Negative numbers, the ends of the range, keys that share their low bits, and the last
    // page found by its number and the first found by a hash on either side of 2^26.
    sets.push_back({"negative and extreme",
                    {-1, -2, -1024, -1025, std::numeric_limits<std::int32_t>::min(),
                     std::numeric_limits<std::int32_t>::max(), 1, 1024, 1 << 20, 1 << 30, -1,
                     std::numeric_limits<std::int32_t>::min() + 1, (1 << 26) - 1, 1 << 26,
                     (1 << 26) + 1023, (1 << 26) - 1024}});
    return sets;
}

TEST(IntMapTest, AgreesWithStdMap) {
    for (const KeySet& set : KeySets()) {
        SCOPED_TRACE(set.name);
        CheckAgainstStdMap<IntMap<std::int32_t>>(set.keys);
    }
}

TEST(RefMapTest, AgreesWithStdMap) {
    for (const KeySet& set : KeySets()) {
        SCOPED_TRACE(set.name);
        // Told nothing, told the number of keys, told far too few or far too many.
        for (std::size_t reserve :
             {std::size_t{0}, set.keys.size(), std::size_t{2}, std::size_t{1} << 40}) {
            SCOPED_TRACE(reserve);
            CheckAgainstStdMap<RefMap>(set.keys, reserve);
        }
    }
}

// Told how many numbers come, the map grows its pages to what they need once it has seen how
// close together they lie: a few moves, and no more room than they take.
TEST(RefMapTest, ReservedPagesGrowOnceTheSpreadIsKnown) {
    for (std::int32_t step : {1, 3, 7}) {
        SCOPED_TRACE(step);
        const std::size_t n = 300000;
        RefMap map;
        map.Reserve(n + n / 8);  // an estimate with some room, as the conversion makes it
        std::size_t moves = 0;
        const int* data = nullptr;
        for (std::size_t i = 0; i < n; ++i) {
            map.Insert(static_cast<std::int32_t>(1 + i * static_cast<std::size_t>(step)), 0);
            if (map.Storage().data() != data) {
                data = map.Storage().data();
                ++moves;
            }
        }
        EXPECT_LE(moves, 6u);
        EXPECT_LE(map.Storage().capacity(), map.Storage().size() + map.Storage().size() / 4);
    }
}

}  // namespace
