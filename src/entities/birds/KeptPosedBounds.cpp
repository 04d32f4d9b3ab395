#include "entities/birds/KeptPosedBounds.h"

#include "animation/JointPlacement.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace Process {

namespace {

bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameVertices(const std::vector<Vertex>& a, const std::vector<Vertex>& b) {
    static_assert(sizeof(Vertex) == sizeof(vec2) + 3 * sizeof(VertexWeight), "vertices compare by bytes");
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Vertex)) == 0);
}

bool SamePlaces(const std::vector<KeptPosedBounds::JointPlace>& kept, const std::vector<Joint>& joints) {
    if (kept.size() != joints.size()) return false;
    for (std::size_t i = 0; i < kept.size(); ++i)
        if (kept[i].parentI != joints[i].parentI || !SameBits(kept[i].position.x, joints[i].position.x) ||
            !SameBits(kept[i].position.y, joints[i].position.y))
            return false;
    return true;
}

void KeepPlaces(std::vector<KeptPosedBounds::JointPlace>& kept, const std::vector<Joint>& joints) {
    kept.resize(joints.size());
    for (std::size_t i = 0; i < joints.size(); ++i)
        kept[i] = {joints[i].position, joints[i].parentI};
}

void SortVertices(const std::vector<Vertex>& vertices, std::size_t jointCount, KeptPosedBounds& kept) {
    kept.sortedFrom = vertices;
    kept.groups.clear();
    kept.laneX.clear();
    kept.laneY.clear();
    kept.laneWeight.clear();
    kept.others.clear();
    // By joint, each joint's vertices in their own order.
    std::map<int32_t, std::vector<int32_t>> byJoint;
    for (std::size_t v = 0; v < vertices.size(); ++v) {
        const VertexWeight* only = nullptr;
        int32_t weighted = 0;
        for (const VertexWeight& w : vertices[v].weights)
            if (w.value != 0.0f) {
                only = &w;
                ++weighted;
            }
        if (weighted == 1 && only->jointI >= 0 && static_cast<std::size_t>(only->jointI) < jointCount)
            byJoint[only->jointI].push_back(static_cast<int32_t>(v));
        else
            kept.others.push_back(static_cast<int32_t>(v));
    }
    for (const auto& [joint, list] : byJoint) {
        KeptPosedBounds::Group group;
        group.jointI = joint;
        group.first = static_cast<int32_t>(kept.laneX.size());
        group.lanes = static_cast<int32_t>((list.size() + 3) / 4 * 4);
        for (int32_t lane = 0; lane < group.lanes; ++lane) {
            // A repeat of the last vertex folds in what is folded in already.
            const Vertex& vertex = vertices[static_cast<std::size_t>(
                list[std::min(static_cast<std::size_t>(lane), list.size() - 1)])];
            float weight = 0.0f;
            for (const VertexWeight& w : vertex.weights)
                if (w.value != 0.0f) weight = w.value;
            kept.laneX.push_back(vertex.position.x);
            kept.laneY.push_back(vertex.position.y);
            kept.laneWeight.push_back(weight);
        }
        kept.groups.push_back(group);
    }
}

// Every joint's transform in `list`, worked out as the mesh works them out (PlaceJoints).
void JointTransforms(const std::vector<Joint>& list, KeptPosedBounds& kept) {
    PlaceJoints(list, kept.transforms, kept.angles, kept.visited);
}

// The transform that carries each joint's vertices from the rest pose to the pose, as posing makes it:
// the posed joint's transform after the inverse of the rest joint's (kept while the rest joints keep
// their bits).
const std::vector<mat3>& SkinTransforms(Mesh& mesh, KeptPosedBounds& kept) {
    if (mesh.pose.size() != mesh.joints.size()) mesh.pose = mesh.joints;
    const std::size_t n = mesh.joints.size();
    if (kept.restInverses.size() != n || !SamePlaces(kept.restFrom, mesh.joints)) {
        JointTransforms(mesh.joints, kept);
        kept.restInverses.resize(n);
        for (std::size_t i = 0; i < n; ++i)
            kept.restInverses[i] = glm::inverse(kept.transforms[i]);
        KeepPlaces(kept.restFrom, mesh.joints);
    }
    JointTransforms(mesh.pose, kept);
    kept.skins.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        kept.skins[i] = kept.transforms[i] * kept.restInverses[i];
    return kept.skins;
}

// A vertex placed as posing places it: every weight that is not zero adds its share of the vertex under
// its joint's transform, in the weights' order.
vec2 PlacedVertex(const Vertex& vertex, const std::vector<mat3>& skins) {
    vec2 p(0.0f);
    for (const VertexWeight& w : vertex.weights)
        if (w.value != 0.0f)
            p += w.value * vec2(skins[static_cast<std::size_t>(w.jointI)] * vec3(vertex.position, 1.0f));
    return p;
}

// The box folded over the sorted vertices. Each lane makes the same operations, in the same order, as
// PlacedVertex with one weight (the transform's last column added whole, as a product with the 1 of
// the vertex's third coordinate is), then the mirroring; the lanes' boxes meet at the end. The order of
// the folding cannot change a bit: values that compare equal differ only in a zero's sign, every zero a
// vertex lands on is +0 (a sum begun from +0), or -0 throughout when mirrored about -0, and a tie keeps
// the side as it stands, which only the point the box starts from can then have made.
void FoldGroups(const KeptPosedBounds& kept, const std::vector<mat3>& skins, vec2 around, bool mirrored,
                vec2& lo, vec2& hi) {
    float lows[2][4], highs[2][4];
#if defined(__SSE__)
    __m128 lowX = _mm_set1_ps(around.x), lowY = _mm_set1_ps(around.y);
    __m128 highX = lowX, highY = lowY;
    const __m128 zero = _mm_setzero_ps();
    const __m128 twiceX = _mm_set1_ps(2.0f * around.x);
    for (const KeptPosedBounds::Group& group : kept.groups) {
        const mat3& m = skins[static_cast<std::size_t>(group.jointI)];
        const __m128 m00 = _mm_set1_ps(m[0][0]), m10 = _mm_set1_ps(m[1][0]), m20 = _mm_set1_ps(m[2][0]);
        const __m128 m01 = _mm_set1_ps(m[0][1]), m11 = _mm_set1_ps(m[1][1]), m21 = _mm_set1_ps(m[2][1]);
        const float* xs = kept.laneX.data() + group.first;
        const float* ys = kept.laneY.data() + group.first;
        const float* ws = kept.laneWeight.data() + group.first;
        for (int32_t i = 0; i < group.lanes; i += 4) {
            const __m128 vx = _mm_loadu_ps(xs + i), vy = _mm_loadu_ps(ys + i), w = _mm_loadu_ps(ws + i);
            __m128 x = _mm_add_ps(_mm_add_ps(_mm_mul_ps(m00, vx), _mm_mul_ps(m10, vy)), m20);
            __m128 y = _mm_add_ps(_mm_add_ps(_mm_mul_ps(m01, vx), _mm_mul_ps(m11, vy)), m21);
            x = _mm_add_ps(zero, _mm_mul_ps(w, x));
            y = _mm_add_ps(zero, _mm_mul_ps(w, y));
            if (mirrored) x = _mm_sub_ps(twiceX, x);
            // (v < low) ? v : low and (v > high) ? v : high, as the one-by-one fold takes them.
            lowX = _mm_min_ps(x, lowX);
            lowY = _mm_min_ps(y, lowY);
            highX = _mm_max_ps(x, highX);
            highY = _mm_max_ps(y, highY);
        }
    }
    _mm_storeu_ps(lows[0], lowX);
    _mm_storeu_ps(lows[1], lowY);
    _mm_storeu_ps(highs[0], highX);
    _mm_storeu_ps(highs[1], highY);
#else
    for (int32_t lane = 0; lane < 4; ++lane) {
        lows[0][lane] = highs[0][lane] = around.x;
        lows[1][lane] = highs[1][lane] = around.y;
    }
    for (const KeptPosedBounds::Group& group : kept.groups) {
        const mat3& m = skins[static_cast<std::size_t>(group.jointI)];
        for (int32_t i = 0; i < group.lanes; ++i) {
            const std::size_t at = static_cast<std::size_t>(group.first + i);
            const float vx = kept.laneX[at], vy = kept.laneY[at], w = kept.laneWeight[at];
            float x = 0.0f + w * ((m[0][0] * vx + m[1][0] * vy) + m[2][0]);
            const float y = 0.0f + w * ((m[0][1] * vx + m[1][1] * vy) + m[2][1]);
            if (mirrored) x = 2.0f * around.x - x;
            float* low[2] = {&lows[0][i % 4], &lows[1][i % 4]};
            float* high[2] = {&highs[0][i % 4], &highs[1][i % 4]};
            *low[0] = x < *low[0] ? x : *low[0];
            *low[1] = y < *low[1] ? y : *low[1];
            *high[0] = x > *high[0] ? x : *high[0];
            *high[1] = y > *high[1] ? y : *high[1];
        }
    }
#endif
    for (int32_t lane = 0; lane < 4; ++lane) {
        const vec2 l(lows[0][lane], lows[1][lane]);
        const vec2 h(highs[0][lane], highs[1][lane]);
        lo = glm::min(lo, l);
        hi = glm::max(hi, h);
    }
}

} // namespace

void KeptPosedVertexBounds(Mesh& mesh, vec2 around, bool mirrored, KeptPosedBounds& kept, vec2& low,
                           vec2& high) {
    // A decal is placed from other posed vertices, and a mesh without joints keeps the vertices it was
    // last posed to: both take the full posing.
    if (!mesh.decals.empty() || mesh.joints.empty()) {
        kept.boxKept = false;
        mesh.posedVertexBounds(around, mirrored, low, high);
        return;
    }
    mesh.solveDueLegs();
    int sorted = -1; // whether the sorting still fits the vertices, once asked
    auto sortingFits = [&] {
        if (sorted < 0) sorted = SameVertices(kept.sortedFrom, mesh.vertices) ? 1 : 0;
        return sorted == 1;
    };
    if (kept.boxKept && mirrored == kept.boxMirrored && SameBits(around.x, kept.boxAround.x) &&
        SameBits(around.y, kept.boxAround.y) && SamePlaces(kept.boxPose, mesh.pose) &&
        SamePlaces(kept.restFrom, mesh.joints) && sortingFits()) {
        low = kept.boxLow;
        high = kept.boxHigh;
        return;
    }
    const std::vector<mat3>& skins = SkinTransforms(mesh, kept);
    if (!sortingFits()) SortVertices(mesh.vertices, mesh.joints.size(), kept);

    vec2 lo(around), hi(around);
    FoldGroups(kept, skins, around, mirrored, lo, hi);
    for (const int32_t v : kept.others) {
        vec2 p = PlacedVertex(mesh.vertices[static_cast<std::size_t>(v)], skins);
        if (mirrored) p.x = 2.0f * around.x - p.x;
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    low = lo;
    high = hi;
    kept.boxKept = true;
    kept.boxAround = around;
    kept.boxMirrored = mirrored;
    KeepPlaces(kept.boxPose, mesh.pose);
    kept.boxLow = lo;
    kept.boxHigh = hi;
}

} // namespace Process
