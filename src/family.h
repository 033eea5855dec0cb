// The family model: one couple (or one parent, or none) with their children, every person
// named by the reference number the input gives it; and the compact maps that find families
// and people by number.
#pragma once

#include <cstdint>
#include <vector>

class FAMILY {
public:
    void setID(int Family) { ID = Family; }
    int getID() const { return ID; }
    void setMother(int Mother) { MotherID = Mother; }
    int getMother() const { return MotherID; }
    void setFather(int Father) { FatherID = Father; }
    int getFather() const { return FatherID; }
    // The child in slot `inx`, 0 past the last one.
    int getChild(int inx) const {
        return inx >= 0 && static_cast<std::size_t>(inx) < ChildrenIDs.size()
                   ? ChildrenIDs[static_cast<std::size_t>(inx)]
                   : 0;
    }
    int getChildCount() const { return static_cast<int>(ChildrenIDs.size()); }
    const std::vector<int>& Children() const { return ChildrenIDs; }
    // Adds a child after the ones already there; 0 changes nothing. Any number of children
    // fits. The caller adds each person once (the linkage pass keeps one line per number), so
    // no search for a repeat is made: a family of a million children stays linear to build.
    void addChild(int Child) {
        if (Child != 0) ChildrenIDs.push_back(Child);
    }

private:
    int ID = 0;
    int MotherID = 0;
    int FatherID = 0;
    std::vector<int> ChildrenIDs;
};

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
    // Keys that differ only in their low four bits land in neighbouring slots: reference
    // numbers are mostly given in runs (a family's children, a register's order), and a run
    // then shares a few cache lines instead of touching one line per key. The groups of
    // sixteen are spread over the table as any hash spreads its keys.
    static std::size_t Hash(Key key) {
        auto k = static_cast<std::uint64_t>(key);
        std::uint64_t h = (k >> 4) * 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(((h ^ (h >> 29)) << 4) | (k & 15));
    }
    void Grow() {
        std::vector<Slot> old = std::move(Slots);
        Slots.assign(old.empty() ? 1024 : old.size() * 2, Slot{0, 0});
        Mask = Slots.size() - 1;
        Used = 0;
        for (const Slot& s : old) {
            if (s.K != 0) Insert(s.K, s.V);
        }
    }

    std::vector<Slot> Slots;
    std::size_t Mask = 0;
    std::size_t Used = 0;
};
