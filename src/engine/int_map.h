// A compact hash map for integer keys.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/big_table.h"
#include "engine/page_drops.h"

// An open-addressing map from a non-zero integer key to an int. Key 0 cannot be stored (it
// marks a free slot), which suits reference numbers, where 0 names nobody.
template <typename Key>
class IntMap {
public:
    // The value stored under `key`, or -1.
    int Find(Key key) const {
        if (Slots.empty()) return -1;
        for (std::size_t i = Hash(key) & Mask;; i = (i + 1) & Mask) {
            if (Slots[i].K == key) return Slots[i].V;
            if (Slots[i].K == 0) return -1;
        }
    }
    // Stores `value` under `key` unless the key is present; returns the value now stored.
    int Insert(Key key, int value) {
        if ((Used + 1) * 2 > Slots.size()) Grow();
        for (std::size_t i = Hash(key) & Mask;; i = (i + 1) & Mask) {
            if (Slots[i].K == key) return Slots[i].V;
            if (Slots[i].K == 0) {
                Slots[i] = Slot{key, value};
                ++Used;
                return value;
            }
        }
    }
    std::size_t Size() const { return Used; }
    // Sizes an empty map for `count` keys at once, so that it does not grow on the way.
    void Reserve(std::size_t count) {
        if (!Slots.empty()) return;
        std::size_t size = 1024;
        while (size < (count + 1) * 2) size *= 2;
        Slots.assign(size, Slot{0, 0});
        Mask = size - 1;
    }
    // Calls visit(key, value) for every entry, in no particular order.
    template <typename Visit>
    void ForEach(Visit&& visit) const {
        for (const Slot& s : Slots) {
            if (s.K != 0) visit(s.K, s.V);
        }
    }
    // Empties the map, its slots into *drops to be given back.
    void DropInto(PageDrops* drops) {
        drops->Add(&Slots);
        Used = 0;
        Mask = 0;
    }
    void Clear() {
        Slots.clear();
        Slots.shrink_to_fit();
        Used = 0;
        Mask = 0;
    }

private:
    struct Slot {
        Key K;
        int V;
    };
    static std::size_t Hash(Key key) {
        std::uint64_t h = static_cast<std::uint64_t>(key) * std::uint64_t{0x9E3779B97F4A7C15};
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
    void Grow() {
        BigVector<Slot> old = std::move(Slots);
        Slots.assign(old.empty() ? 1024 : old.size() * 2, Slot{0, 0});
        Mask = Slots.size() - 1;
        Used = 0;
        for (const Slot& s : old) {
            if (s.K != 0) Insert(s.K, s.V);
        }
    }

    BigVector<Slot> Slots;
    std::size_t Mask = 0;
    std::size_t Used = 0;
};
