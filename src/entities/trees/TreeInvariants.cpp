/*
 * Checks a tree's branch containers against the links and boxes they should keep, and hands back a
 * text for the first mismatch. Ids come first, then each record's own index, child and parent
 * links, then the subtree lists, and the boxes last if asked for. The order matters: the later
 * steps index the container with child numbers that the earlier ones have already found in range.
 */
#include "entities/trees/TreeInvariants.h"

#include "entities/trees/Tree.h"

#include <string>
#include <vector>

namespace Process {

namespace {

std::string At(int index, const std::string& what) {
    return "record " + std::to_string(index) + ": " + what;
}

// Shared edges count as held, so a child box equal to its parent's passes. A NaN on either side
// fails its comparison and is reported as a miss.
bool BoxHolds(const Branch& outer, vec2 lo, vec2 hi) {
    return outer.boundsMin.x <= lo.x && outer.boundsMin.y <= lo.y && outer.boundsMax.x >= hi.x &&
           outer.boundsMax.y >= hi.y;
}

std::string VerifyBounds(const EntityVector<Branch>& branches, int i, bool fresh) {
    const Branch& record = branches[i];
    const float pad = record.boundsPad();
    // Must come before the segments are fetched, or the base and points below could be read from
    // an outdated path.
    record.targetPath.updateSegmentsIfNeeded();
    const std::vector<PathSegment>& segments = record.targetPath.getSegments();
    if (!segments.empty() && !segments.front().points.empty()) {
        const vec2 base = segments.front().points.front().position;
        if (!BoxHolds(record, base, base)) return At(i, "its box misses its base");
    }
    for (const PathSegment& segment : segments) {
        if (!fresh) break;
        if (segment.points.empty()) continue;
        const PathPoint& start = segment.points.front();
        if (!BoxHolds(record, start.position - pad, start.position + pad))
            return At(i, "its box misses a point of its grown path");
        // The segment that starts at or past the length is still measured before the loop ends.
        // With length 12 and starts at 0, 5, 10 and 15, all four are checked and anything after 15
        // is not.
        if (start.distance >= record.length) break;
    }
    for (const int32_t child : record.childIndices) {
        const Branch& c = branches[child];
        if (!BoxHolds(record, c.boundsMin, c.boundsMax))
            return At(i, "its box misses the box of child " + std::to_string(child));
    }
    return {};
}

} // namespace

std::string VerifyBranchContainer(const EntityVector<Branch>& branches, TreeCheck check) {
    if (std::string ids = VerifyEntityVectorInvariants(branches); !ids.empty()) return ids;
    const int count = branches.size();
    if (count == 0) return "the container is empty";

    std::vector<int> namedAsChild(static_cast<std::size_t>(count), 0);
    for (int i = 0; i < count; ++i) {
        const Branch& record = branches[i];
        if (record.index != i) return At(i, "its index reads " + std::to_string(record.index));
        for (const int32_t child : record.childIndices) {
            if (child <= 0 || child >= count) return At(i, "names child " + std::to_string(child));
            ++namedAsChild[static_cast<std::size_t>(child)];
            const std::vector<int32_t>& up = branches[child].parentIndices;
            // The child may not have been visited yet, so its list can still be empty here.
            if (up.empty() || up.back() != i)
                return At(child, "is not a child of its parent " + std::to_string(i));
        }
        if (i == 0) {
            if (!record.parentIndices.empty()) return At(0, "the first record has ancestors");
            continue;
        }
        if (record.parentIndices.empty()) return At(i, "has no ancestors");
        const int32_t parent = record.parentIndices.back();
        if (parent < 0 || parent >= count || parent == i)
            return At(i, "names parent " + std::to_string(parent));
        // The list runs from record 0 down to the direct parent: if record 2 has {0}, its child
        // must have {0, 2}. Each list is one longer than its parent's, so a loop of parents cannot
        // pass.
        std::vector<int32_t> expected = branches[parent].parentIndices;
        expected.push_back(parent);
        if (record.parentIndices != expected) return At(i, "its ancestors differ from its parent's chain");
    }
    // Each naming above matched the child's one direct parent, so 0 means that parent omits it and
    // 2 means it is listed twice.
    for (int i = 1; i < count; ++i) {
        if (namedAsChild[static_cast<std::size_t>(i)] != 1)
            return At(i, "is named as a child " + std::to_string(namedAsChild[static_cast<std::size_t>(i)]) +
                             " times");
    }
    for (int i = 0; i < count; ++i) {
        const Branch& record = branches[i];
        // If 0 has children 1 and 2, and 1 has child 3, the lists are {3}, {1, 3} and {0, 1, 3,
        // 2}. Comparing one level per record is enough, since the children's lists are checked the
        // same way.
        std::vector<int32_t> expected{i};
        for (const int32_t child : record.childIndices) {
            const std::vector<int32_t>& below = branches[child].ancestorIndices;
            expected.insert(expected.end(), below.begin(), below.end());
        }
        if (record.ancestorIndices != expected) return At(i, "its subtree list is not its pre-order");
    }
    if (branches[0].ancestorIndices.size() != static_cast<std::size_t>(count))
        return "the first record's subtree list does not name every record";
    if (check != TreeCheck::Structure) {
        const bool fresh = check == TreeCheck::StructureAndFreshBounds;
        for (int i = 0; i < count; ++i) {
            if (std::string bounds = VerifyBounds(branches, i, fresh); !bounds.empty()) return bounds;
        }
    }
    return {};
}

std::string VerifyTreeInvariants(const Tree& tree, TreeCheck check) {
    if (std::string branches = VerifyBranchContainer(tree.treeBranches, check); !branches.empty())
        return "branches: " + branches;
    if (std::string roots = VerifyBranchContainer(tree.rootBranches, check); !roots.empty())
        return "roots: " + roots;
    return {};
}

} // namespace Process
