// The family model: one couple (or one parent, or none) with their children, every person
// named by the reference number the input gives it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

class FAMILY {
public:
    FAMILY() = default;
    FAMILY(const FAMILY& other) { CopyFrom(other); }
    FAMILY(FAMILY&& other) noexcept { MoveFrom(other); }
    FAMILY& operator=(const FAMILY& other) {
        if (this != &other) {
            Release();
            CopyFrom(other);
        }
        return *this;
    }
    FAMILY& operator=(FAMILY&& other) noexcept {
        if (this != &other) {
            Release();
            MoveFrom(other);
        }
        return *this;
    }
    ~FAMILY() { Release(); }

    void setID(int Family) { ID = Family; }
    int getID() const { return ID; }
    void setMother(int Mother) { MotherID = Mother; }
    int getMother() const { return MotherID; }
    void setFather(int Father) { FatherID = Father; }
    int getFather() const { return FatherID; }
    // The child in slot `inx`, 0 past the last one.
    int getChild(int inx) const {
        return inx >= 0 && static_cast<std::uint32_t>(inx) < Count ? Data()[inx] : 0;
    }
    int getChildCount() const { return static_cast<int>(Count); }
    std::span<const int> Children() const { return std::span<const int>(Data(), Count); }
    // Adds a child after the ones already there; 0 changes nothing. Any number of children
    // fits. The caller adds each person once (the linkage pass keeps one line per number), so
    // no search for a repeat is made: a family of a million children stays linear to build.
    void addChild(int Child) {
        if (Child == 0) return;
        if (Count == Capacity) Grow();
        (Capacity > kInline ? Heap : Inline)[Count++] = Child;
    }

    // Takes out the children for whom drop(child) is true, keeping the others in their order.
    template <typename Drop>
    void dropChildren(Drop drop) {
        int* data = Capacity > kInline ? Heap : Inline;
        std::uint32_t kept = 0;
        for (std::uint32_t i = 0; i < Count; ++i) {
            if (!drop(data[i])) data[kept++] = data[i];
        }
        Count = kept;
    }

private:
    // Most families have a few children: they are kept in the family itself, without a block
    // of their own; more go to the heap.
    static constexpr std::uint32_t kInline = 4;

    const int* Data() const { return Capacity > kInline ? Heap : Inline; }
    void Grow() {
        std::uint32_t capacity = Capacity * 2;
        int* bigger = new int[capacity];
        std::copy(Data(), Data() + Count, bigger);
        Release();
        Heap = bigger;
        Capacity = capacity;
    }
    void Release() {
        if (Capacity > kInline) delete[] Heap;
        Capacity = kInline;
    }
    void CopyFrom(const FAMILY& other) {
        ID = other.ID;
        MotherID = other.MotherID;
        FatherID = other.FatherID;
        Count = 0;
        Capacity = kInline;
        if (other.Count > kInline) {
            Heap = new int[other.Count];
            Capacity = other.Count;
        }
        std::copy(other.Data(), other.Data() + other.Count, Capacity > kInline ? Heap : Inline);
        Count = other.Count;
    }
    void MoveFrom(FAMILY& other) {
        ID = other.ID;
        MotherID = other.MotherID;
        FatherID = other.FatherID;
        Count = other.Count;
        Capacity = other.Capacity;
        if (Capacity > kInline) {
            Heap = other.Heap;
        } else {
            std::copy(other.Inline, other.Inline + Count, Inline);
        }
        other.Count = 0;
        other.Capacity = kInline;
    }

    int ID = 0;
    int MotherID = 0;
    int FatherID = 0;
    std::uint32_t Count = 0;
    std::uint32_t Capacity = kInline;
    union {
        int Inline[kInline];
        int* Heap;
    };
};
