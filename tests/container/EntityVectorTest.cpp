/*
 * Exercises EntityVector with a small branch class: ids, removal that fills the gap with the last
 * element, deferred deletions and insertions, moves and copies, and two counters shared by all
 * lists of one class. Most tests build a list with BranchesLabelled, change it, and compare
 * labels, ids and invariants. In a list so built the label equals the index and the id is one
 * more, which lets a test tell where a branch came from. The shared counters are static, so tests
 * compare them with a value taken beforehand.
 */
#include "container/EntityVector.h"

#include "base/FatalExpectation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Process {
namespace {

// Stands in for a tree's branch: owned lists that must move with it.
struct TestBranch {
    // The value that tests recognise a branch by; -1 marks one that was built but never labelled.
    int label = -1;
    std::vector<int> childIndices;
    std::string name;
};

// The check returns a description of what is wrong, so a failing test prints it; an empty string
// means that all holds.
#define EXPECT_INVARIANTS(vector) EXPECT_EQ(VerifyEntityVectorInvariants(vector), "")

// Gives labels 0 to count - 1 with the ids 1 to count, in index order.
EntityVector<TestBranch> BranchesLabelled(int count) {
    EntityVector<TestBranch> branches;
    for (int i = 0; i < count; ++i) {
        TestBranch& branch = branches.addEntity();
        branch.label = i;
        // Two equal entries, so branch 4 holds {4, 4}. A test can tell by them whether the list
        // went along with its label.
        branch.childIndices = {i, i};
        branch.name = "branch number " + std::to_string(i) + ", long enough to live on the heap";
    }
    return branches;
}

std::vector<int> Labels(const EntityVector<TestBranch>& branches) {
    std::vector<int> labels;
    for (const TestBranch& branch : branches.entities())
        labels.push_back(branch.label);
    return labels;
}

TEST(BranchVector, BranchIdsStartAtOneAndAreNeverReused) {
    EntityVector<TestBranch> branches = BranchesLabelled(2);
    EXPECT_EQ(branches.idOfEntityAtIndex(0), 1u);
    EXPECT_EQ(branches.idOfEntityAtIndex(1), 2u);
    // Takes the id and its index together; both have to name the same branch. Id 2 is the newest
    // here, the one a counter based on the ids in use would hand out again.
    branches.deleteEntityWithIdAndIndex(2, 1);
    branches.addEntity().label = 7;
    EXPECT_EQ(branches.idOfEntityAtIndex(1), 3u);
    // findEntity answers with null for an id that is gone, for 0, which is never handed out, and
    // for one not reached yet. entityWithId ends the program in such a case.
    EXPECT_EQ(branches.findEntity(2), nullptr);
    EXPECT_EQ(branches.findEntity(0), nullptr);
    EXPECT_EQ(branches.findEntity(99), nullptr);
    EXPECT_EQ(branches.entityWithId(3).label, 7);
    EXPECT_EQ(branches.indexOfEntity(branches[1]), 1);
    EXPECT_EQ(branches.idOfEntity(branches[0]), 1u);
    EXPECT_INVARIANTS(branches);
}

TEST(BranchVector, ImmediateRemovalMovesTheLastBranchAndItsMark) {
    EntityVector<TestBranch> branches = BranchesLabelled(5);
    EXPECT_TRUE(branches.markEntityForDeletion(4));
    EXPECT_FALSE(branches.markEntityForDeletion(4));
    // Index 1 is freed and the last branch, label 4, moves into it from index 4. Its mark has to
    // move too, or the later pass would miss it.
    branches.deleteEntityWithIdAndIndex(2, 1);
    EXPECT_EQ(Labels(branches), (std::vector<int>{0, 4, 2, 3}));
    EXPECT_EQ(branches[1].childIndices, (std::vector<int>{4, 4}));
    EXPECT_TRUE(branches.isIndexMarkedForDeletion(1));
    // Index 4 no longer exists. A mark left there would hit whichever branch is added next.
    EXPECT_FALSE(branches.isIndexMarkedForDeletion(4));
    EXPECT_INVARIANTS(branches);
    // Removes label 4 at index 1; label 3, now the last, takes its place, hence 0, 3, 2.
    branches.processPendingDeletions();
    EXPECT_EQ(Labels(branches), (std::vector<int>{0, 3, 2}));
    EXPECT_INVARIANTS(branches);
}

TEST(BranchVector, PassReportsMovesForRenumbering) {
    EntityVector<TestBranch> branches = BranchesLabelled(6);
    branches.markEntityForDeletion(1);
    branches.markEntityForDeletion(2);
    EntityIndexChanges changes;
    branches.processPendingDeletions(&changes);
    // Index 1 is occupied again by a branch that moved there, so a leftover mark would delete the
    // wrong one.
    EXPECT_FALSE(branches.isIndexMarkedForDeletion(1));
    ASSERT_EQ(branches.size(), 4);
    // Whatever the order, every recorded move names the branch's index before and after the pass.
    for (const auto& [id, move] : changes) {
        // Each entry maps an id to the index before the pass and the index after it.
        EXPECT_EQ(branches.indexOfEntityWithId(id), move.second);
        // In a fresh list the id is the index plus one, so this checks the old index without a
        // copy of the old order. With indices 1 and 2 freed out of six, the branches from 4 and 5
        // move.
        EXPECT_EQ(static_cast<uint64_t>(move.first) + 1, id);
    }
    EXPECT_EQ(changes.size(), 2u);
    EXPECT_INVARIANTS(branches);
}

TEST(BranchVector, QueuedInsertionsKeepOnlyAcceptedBranches) {
    EntityVector<TestBranch> branches = BranchesLabelled(1);
    for (int label : {10, 11, 12})
        branches.queueInsertion([label](TestBranch& branch) {
            // The branch already exists when the callback fills it in, and the returned bool
            // decides whether it stays. That is why the refused label 11 uses up id 3 and label 12
            // gets id 4.
            branch.label = label;
            return label != 11;
        });
    branches.processPendingInsertions();
    EXPECT_EQ(Labels(branches), (std::vector<int>{0, 10, 12}));
    EXPECT_EQ(branches.idOfEntityAtIndex(2), 4u);
    EXPECT_EQ(branches.findEntity(3), nullptr);
    EXPECT_EQ(branches.pendingInsertionCount(), 0u);
    EXPECT_INVARIANTS(branches);
}

TEST(BranchVector, MovingAContainerTakesEverythingAlong) {
    EntityVector<TestBranch> source = BranchesLabelled(3);
    source.markEntityForDeletion(0);
    EntityVector<TestBranch> target = BranchesLabelled(1);
    // The branch, ids and counter that the target had are replaced: its next id was 2 and becomes
    // 4, as in the source.
    target = std::move(source);
    EXPECT_EQ(Labels(target), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(target.nextEntityId(), 4u);
    EXPECT_TRUE(target.isIndexMarkedForDeletion(0));
    EXPECT_INVARIANTS(target);
}

// The count of lists holding marks or queued additions answers "is anything pending anywhere" for the
// clean-up pass, so every way a list gains or loses them must move it: a list missed here would
// keep its marks unapplied.
TEST(BranchVector, TheCountOfListsWithPendingChangesFollowsEveryList) {
    // One count serves all lists of this class, so the test works with differences from the value
    // at its start.
    const auto count = [] { return EntityVector<TestBranch>::ListsWithPendingChanges(); };
    const std::size_t before = count();
    // The queued addition refuses its branch, so running it clears the queue without changing the
    // list's content.
    const auto queueOne = [](EntityVector<TestBranch>& branches) {
        branches.queueInsertion([](TestBranch&) { return false; });
    };
    {
        EntityVector<TestBranch> marked = BranchesLabelled(3);
        EXPECT_EQ(count(), before);
        marked.markEntityForDeletion(1);
        marked.markEntityForDeletion(1);
        EXPECT_EQ(count(), before + 1) << "a list counts once, however many marks it holds";
        queueOne(marked);
        EXPECT_EQ(count(), before + 1);

        // The copy takes the mark and the queued addition along and therefore counts as a second
        // list.
        EntityVector<TestBranch> copied(marked);
        EXPECT_EQ(count(), before + 2) << "a copy holds the same marks";
        EntityVector<TestBranch> assigned = BranchesLabelled(1);
        assigned = copied;
        EXPECT_EQ(count(), before + 3);
        assigned = BranchesLabelled(2);
        EXPECT_EQ(count(), before + 2) << "a clean list assigned over a marked one";
        EntityVector<TestBranch> moved(std::move(copied));
        EXPECT_EQ(count(), before + 2) << "a move hands the marks on";
        // The clean list's content is replaced and the moved-from one drops out, so "marked" and
        // "assigned" are the two that count.
        assigned = std::move(moved);
        EXPECT_EQ(count(), before + 2);

        marked.processPendingInsertions();
        EXPECT_EQ(count(), before + 2) << "the mark is still there";
        marked.processPendingDeletions();
        EXPECT_EQ(count(), before + 1);
        // The marked branch at index 1 is removed at once and its mark goes with it, which leaves
        // the queue as the sole reason to count this list.
        assigned.deleteEntityWithIdAndIndex(assigned.idOfEntityAtIndex(1), 1);
        EXPECT_EQ(count(), before + 1) << "the queued addition is still there";
        assigned.processPendingInsertions();
        EXPECT_EQ(count(), before);

        queueOne(assigned);
        EXPECT_EQ(count(), before + 1);
    }
    EXPECT_EQ(count(), before) << "a list that goes away with a queued addition leaves the count";
}

// The count of removals tells whoever keeps indices into lists of a class (an ant its place in its
// branch chain) whether any may have moved since: every way an element leaves a list or a list's
// content is replaced must move it, or such a keeper would read a stale index. Additions, marks not
// yet applied and copies leave it, or the keepers would never trust what they kept.
TEST(BranchVector, TheRemovalCountMovesWithEveryRemovalOrReplacementAndNothingElse) {
    using Branches = EntityVector<TestBranch>;
    // The changes are plain function pointers, which works because none of the lambdas captures
    // anything.
    struct Case {
        const char* what;
        bool moves;
        void (*change)(Branches&);
    };
    const Case cases[] = {
        {"an addition", false, [](Branches& b) { b.addEntity(); }},
        {"an accepted queued addition", false,
         [](Branches& b) {
             b.queueInsertion([](TestBranch&) { return true; });
             b.processPendingInsertions();
         }},
        {"a mark not yet applied", false, [](Branches& b) { b.markEntityForDeletion(1); }},
        {"a copy made and grown", false,
         [](Branches& b) {
             Branches copy(b);
             copy.addEntity();
         }},
        {"marks applied", true,
         [](Branches& b) {
             b.markEntityForDeletion(1);
             b.processPendingDeletions();
         }},
        {"an immediate removal", true,
         [](Branches& b) { b.deleteEntityWithIdAndIndex(b.idOfEntityAtIndex(0), 0); }},
        {"a rejected queued addition", true,
         [](Branches& b) {
             // The refused branch was in the list for a moment and is taken out again, which is a
             // removal like any other.
             b.queueInsertion([](TestBranch&) { return false; });
             b.processPendingInsertions();
         }},
        {"a restore", true,
         [](Branches& b) {
             // Replaces the content with two branches and gives their ids in index order, here 1
             // and 40.
             b.restore({TestBranch(), TestBranch()}, {b.idOfEntityAtIndex(0), 40});
         }},
        {"a list copied over it", true,
         [](Branches& b) {
             const Branches other = BranchesLabelled(2);
             b = other;
         }},
        {"a list moved over it", true, [](Branches& b) { b = BranchesLabelled(3); }},
    };
    for (const Case& c : cases) {
        Branches branches = BranchesLabelled(3);
        // Read after the list is built, so that whatever building it does to the count is left
        // out.
        const uint64_t before = Branches::RemovalCount();
        c.change(branches);
        // Asks whether the count differs and not by how much, because a change may involve several
        // removals.
        EXPECT_EQ(Branches::RemovalCount() != before, c.moves) << c.what;
        EXPECT_INVARIANTS(branches);
    }
}

// The second argument is a regular expression matched against the failed condition, hence the
// escaped brackets. Changing the wording of a condition in the class means changing it here as
// well. Index 2 is the first one past the end.
TEST(BranchVectorDeathTest, UnknownIdsAndIndicesEndTheProgram) {
    EntityVector<TestBranch> branches = BranchesLabelled(2);
    EXPECT_FATAL(branches[2], "i >= 0 && i < \\(int\\)_entities.size\\(\\)");
    EXPECT_FATAL(branches[-1], "i >= 0 && i < \\(int\\)_entities.size\\(\\)");
    EXPECT_FATAL(branches.entityWithId(9), "it != _entityIdToIndex.end\\(\\)");
    EXPECT_FATAL(branches.indexOfEntityWithId(9), "it != _entityIdToIndex.end\\(\\)");
    EXPECT_FATAL(branches.idOfEntityAtIndex(2), "it != _indexToEntityId.end\\(\\)");
}

} // namespace
} // namespace Process
