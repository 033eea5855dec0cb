// The family model: one couple (or one parent, or none) with their children, every person
// named by the reference number the input gives it.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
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
        if (Count == Capacity()) Grow();
        (Count >= kInline ? Held.Heap : Held.Inline)[Count] = Child;
        ++Count;
    }

    // Takes out the children for whom drop(child) is true, keeping the others in their order.
    template <typename Drop>
    void dropChildren(Drop drop) {
        const bool onHeap = Count > kInline;
        int* data = onHeap ? Held.Heap : Held.Inline;
        std::uint32_t kept = 0;
        for (std::uint32_t i = 0; i < Count; ++i) {
            if (!drop(data[i])) data[kept++] = data[i];
        }
        if (onHeap && kept <= kInline) {
            // Few enough to live in the family again, where the count says they are.
            std::copy(data, data + kept, Held.Inline);
            delete[] data;
        }
        Count = kept;
    }

private:
    // Most families have a few children: they are kept in the family itself, without a block
    // of their own; more go to the heap, in a block of the next power of two, so that the
    // capacity follows from the count and the family takes 32 bytes.
    static constexpr std::uint32_t kInline = 4;

    std::uint32_t Capacity() const { return Count <= kInline ? kInline : std::bit_ceil(Count); }
    const int* Data() const { return Count > kInline ? Held.Heap : Held.Inline; }
    // Called when the count reaches the capacity, before the next child goes in.
    void Grow() {
        int* bigger = new int[std::size_t{Count} * 2];
        std::copy(Data(), Data() + Count, bigger);
        if (Count > kInline) delete[] Held.Heap;
        Held.Heap = bigger;
    }
    void Release() {
        if (Count > kInline) delete[] Held.Heap;
        Count = 0;
    }
    void CopyFrom(const FAMILY& other) {
        ID = other.ID;
        MotherID = other.MotherID;
        FatherID = other.FatherID;
        if (other.Count > kInline) Held.Heap = new int[std::bit_ceil(other.Count)];
        std::copy(other.Data(), other.Data() + other.Count,
                  other.Count > kInline ? Held.Heap : Held.Inline);
        Count = other.Count;
    }
    // The children's storage goes whole, whichever it holds: a loop over the inline children
    // made moving the family list down, after its placeholders are dropped, three times slower.
    void MoveFrom(FAMILY& other) {
        ID = other.ID;
        MotherID = other.MotherID;
        FatherID = other.FatherID;
        Count = other.Count;
        Held = other.Held;
        other.Count = 0;
    }

    int ID = 0;
    int MotherID = 0;
    int FatherID = 0;
    std::uint32_t Count = 0;
    union Storage {
        int Inline[kInline];
        int* Heap;
    } Held{};
};
// A family list of millions is held at once.
static_assert(sizeof(FAMILY) <= 32);
