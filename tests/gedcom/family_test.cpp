// The family's child list, kept partly in the family itself.
#include <gtest/gtest.h>

#include <vector>

#include "gedcom/family.h"

namespace {

// `count` numbers from `first` on.
std::vector<int> Numbers(int first, int count) {
    std::vector<int> numbers;
    for (int k = 0; k < count; ++k) numbers.push_back(first + k);
    return numbers;
}

// Family `id` (mother id + 1, father id + 2) with these children, each added with a 0 after
// it, which names nobody and changes nothing.
FAMILY MakeFamily(int id, const std::vector<int>& children) {
    FAMILY f;
    f.setID(id);
    f.setMother(id + 1);
    f.setFather(id + 2);
    for (int child : children) {
        f.addChild(child);
        f.addChild(0);
    }
    return f;
}

// The children, by index; the span of them must agree, and slots past either end give 0.
std::vector<int> ChildrenOf(const FAMILY& f) {
    std::vector<int> children;
    for (int k = 0; k < f.getChildCount(); ++k) children.push_back(f.getChild(k));
    EXPECT_EQ(std::vector<int>(f.Children().begin(), f.Children().end()), children);
    EXPECT_EQ(f.getChild(f.getChildCount()), 0);
    EXPECT_EQ(f.getChild(f.getChildCount() + 1), 0);
    EXPECT_EQ(f.getChild(-1), 0);
    return children;
}

void ExpectFamily(const FAMILY& f, int id, const std::vector<int>& children) {
    EXPECT_EQ(f.getID(), id);
    EXPECT_EQ(f.getMother(), id + 1);
    EXPECT_EQ(f.getFather(), id + 2);
    EXPECT_EQ(ChildrenOf(f), children);
}

// Adds children to `a` and `b` by turns, other ones to each: where the two shared their
// storage, each would see the other's.
void ExpectSeparate(FAMILY* a, std::vector<int> aChildren, FAMILY* b, std::vector<int> bChildren) {
    for (int k = 0; k < 6; ++k) {
        a->addChild(500 + k);
        aChildren.push_back(500 + k);
        b->addChild(700 + k);
        bChildren.push_back(700 + k);
    }
    EXPECT_EQ(ChildrenOf(*a), aChildren);
    EXPECT_EQ(ChildrenOf(*b), bChildren);
}

}  // namespace

TEST(FamilyChildren, AddedInOrderAcrossTheInlineLimit) {
    for (int n = 0; n <= 10; ++n) {
        SCOPED_TRACE(std::to_string(n) + " children");
        std::vector<int> children = Numbers(10, n);
        FAMILY f = MakeFamily(1, children);
        ExpectFamily(f, 1, children);
        for (int k = 0; k < 7; ++k) {
            f.addChild(300 + k);
            children.push_back(300 + k);
            f.addChild(0);
            EXPECT_EQ(ChildrenOf(f), children);
        }
    }
}

// Copies and moves between families of every size around the inline limit: the children stay
// in order, a copy shares nothing with its source, and a moved-from family is empty and usable.
TEST(FamilyChildren, CopyAndMoveKeepTheChildren) {
    for (int n = 0; n <= 10; ++n) {
        SCOPED_TRACE(std::to_string(n) + " children");
        const std::vector<int> children = Numbers(10, n);
        {
            FAMILY source = MakeFamily(1, children);
            FAMILY copy(source);
            ExpectFamily(copy, 1, children);
            ExpectSeparate(&source, children, &copy, children);
        }
        {
            FAMILY source = MakeFamily(1, children);
            FAMILY moved(std::move(source));
            ExpectFamily(moved, 1, children);
            EXPECT_EQ(source.getChildCount(), 0);
            ExpectSeparate(&source, {}, &moved, children);
        }
        for (int m : {0, 3, 4, 5, 9}) {
            SCOPED_TRACE("assigned to a family of " + std::to_string(m));
            FAMILY source = MakeFamily(1, children);
            FAMILY copy = MakeFamily(3, Numbers(50, m));
            copy = source;
            ExpectFamily(copy, 1, children);
            ExpectSeparate(&source, children, &copy, children);

            FAMILY from = MakeFamily(1, children);
            FAMILY moved = MakeFamily(3, Numbers(50, m));
            moved = std::move(from);
            ExpectFamily(moved, 1, children);
            EXPECT_EQ(from.getChildCount(), 0);
            ExpectSeparate(&from, {}, &moved, children);
        }
        {
            FAMILY f = MakeFamily(1, children);
            FAMILY& same = f;
            f = same;
            ExpectFamily(f, 1, children);
            f = std::move(same);
            ExpectFamily(f, 1, children);
            FAMILY other;
            ExpectSeparate(&f, children, &other, {});
        }
    }
}

// Dropping children from families of every size around the inline limit, down to any number
// of them: the rest stay in order, and the family grows, copies and moves as one that never
// held the dropped ones.
TEST(FamilyChildren, DropKeepsTheRestInOrder) {
    for (int n = 0; n <= 12; ++n) {
        for (int keptEvery : {0, 1, 2, 3}) {  // keep every k-th child; 0 keeps none
            SCOPED_TRACE(std::to_string(n) + " children, keeping every " +
                         std::to_string(keptEvery));
            FAMILY f = MakeFamily(1, Numbers(10, n));
            std::vector<int> kept;
            for (int child : Numbers(10, n)) {
                if (keptEvery != 0 && (child - 10) % keptEvery == 0) kept.push_back(child);
            }
            f.dropChildren(
                [&](int child) { return keptEvery == 0 || (child - 10) % keptEvery != 0; });
            ExpectFamily(f, 1, kept);
            FAMILY copy(f);
            ExpectSeparate(&f, kept, &copy, kept);
        }
    }
}
