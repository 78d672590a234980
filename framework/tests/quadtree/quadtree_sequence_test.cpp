// The order of the quadtree's reports, pair by pair, against a plain model of
// the same tree: nodes in a vector, leaf lists newest first, one walk per
// insertion with the candidates of each leaf tested before the next node is
// popped. The scenes are crowded enough to split down to the last level, to
// report the same pair from several leaves and to move boxes between reports
// (the handler nudges the inserted box), so any change to the walk's order,
// the split rule or the box arithmetic shows up as a different sequence.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <ostream>
#include <utility>
#include <vector>

#include <Lumaq/lmqObject.h>
#include <Lumaq/lmqQuadtree.h>

namespace {

using Pair = std::pair<int, int>;

struct Box {
    int x, y, w, h;
};

// The model reads boxes through the public getters only.
struct ModelTree {
    struct Node {
        int64_t cx, cy, hw, hh;
        int depth;
        int child[4];
        std::vector<lmqObject*> list;  // newest first
        int num;
    };
    std::vector<Node> nodes;
    int maxDepth = 0, maxNodes = 0;

    void init(int x, int y, int w, int h, int depth, int cap) {
        nodes.clear();
        maxDepth = depth;
        maxNodes = cap;
        addNode((int64_t)x + w / 2, (int64_t)y + h / 2, w / 2 + w % 2, h / 2 + h % 2, 0);
    }
    int addNode(int64_t cx, int64_t cy, int64_t hw, int64_t hh, int depth) {
        nodes.push_back(Node{cx, cy, hw, hh, depth, {-1, -1, -1, -1}, {}, 0});
        return (int)nodes.size() - 1;
    }
    static bool touches(const Node& n, lmqObject* o) {
        int x = 0, y = 0, w = 0, h = 0;
        EXPECT_EQ(lmqObject_getPosition(&x, &y, o), LMQRV_OK);
        EXPECT_EQ(lmqObject_getDimensions(&w, &h, o), LMQRV_OK);
        int64_t dx = (int64_t)x + w / 2 - n.cx, dy = (int64_t)y + h / 2 - n.cy;
        return (dx < 0 ? -dx : dx) <= n.hw + w / 2 && (dy < 0 ? -dy : dy) <= n.hh + h / 2;
    }
    void split(int leaf) {
        const int64_t hw = nodes[leaf].hw, hh = nodes[leaf].hh;
        const int64_t sx[4] = {-(hw / 2), hw / 2, -(hw / 2), hw / 2};
        const int64_t sy[4] = {-(hh / 2), -(hh / 2), hh / 2, hh / 2};
        for (int pos = 0; pos < 4; pos++) {
            int c = addNode(nodes[leaf].cx + sx[pos], nodes[leaf].cy + sy[pos], hw / 2 + hw % 2, hh / 2 + hh % 2,
                            nodes[leaf].depth + 1);
            nodes[leaf].child[pos] = c;
        }
        for (lmqObject* o : nodes[leaf].list) {
            for (int pos = 0; pos < 4; pos++) {
                Node& c = nodes[nodes[leaf].child[pos]];
                if (!touches(c, o)) continue;
                c.list.insert(c.list.begin(), o);
                c.num++;
            }
        }
        nodes[leaf].list.clear();
    }
    // Inserts the object; with a handler, tests it against every leaf's
    // earlier objects and hands each overlapping pair to it.
    template <typename F>
    void insert(lmqObject* o, bool tested, F onReport) {
        if (!touches(nodes[0], o)) return;
        std::vector<int> stack = {0};
        while (!stack.empty()) {
            int n = stack.back();
            stack.pop_back();
            if (nodes[n].child[0] >= 0) {
                for (int pos = 0; pos < 4; pos++)
                    if (touches(nodes[nodes[n].child[pos]], o)) stack.push_back(nodes[n].child[pos]);
            } else if (nodes[n].num >= maxNodes && nodes[n].depth + 1 < maxDepth) {
                split(n);
                stack.push_back(n);
            } else {
                std::vector<lmqObject*> candidates = nodes[n].list;
                nodes[n].list.insert(nodes[n].list.begin(), o);
                nodes[n].num++;
                if (!tested) continue;
                for (lmqObject* other : candidates)
                    if (lmqObject_isOverlaping(o, other) == LMQRV_TRUE) onReport(o, other);
            }
        }
    }
};

struct Scene {
    const char* name;
    int width, height, maxDepth, maxNodes, boxes, statics;
};

void PrintTo(const Scene& s, std::ostream* os) { *os << s.name; }

// Deterministic boxes: sizes 4 to 32 with a few odd ones, a few dots (size
// 1, no extent), some over the world's edge and some outside it.
std::vector<Box> makeBoxes(const Scene& s) {
    std::vector<Box> boxes;
    uint32_t seed = 12345u + (uint32_t)s.boxes;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return (int)((seed >> 16) & 0x7fff);
    };
    for (int i = 0; i < s.boxes; i++) {
        int w = 4 + 2 * (next() % 15), h = 4 + 2 * (next() % 15);
        if (i % 17 == 5) w += 1;
        if (i % 23 == 7) w = h = 1;
        int x = next() % (s.width + 40) - 20, y = next() % (s.height + 40) - 20;
        if (i % 31 == 3) x = s.width + 100;
        boxes.push_back({x, y, w, h});
    }
    return boxes;
}

class QuadtreeSequence : public ::testing::TestWithParam<Scene> {
protected:
    std::vector<lmqObject*> libBoxes, modelBoxes;
    std::map<lmqObject*, int> index;

    void TearDown() override {
        for (lmqObject* o : libBoxes) lmqObject_free(&o);
        for (lmqObject* o : modelBoxes) lmqObject_free(&o);
    }
    lmqObject* newBox(const Box& b, int i) {
        lmqObject* o = nullptr;
        EXPECT_EQ(lmqObject_getNew(&o), LMQRV_OK);
        EXPECT_EQ(lmqObject_init(o, b.x, b.y, b.w, b.h, nullptr, 1), LMQRV_OK);
        index[o] = i;
        return o;
    }
    // Every fourth report moves the inserted box one pixel, so the rest of
    // its walk sees where it went.
    static void handle(lmqObject* a, int reportNumber) {
        if (reportNumber % 4 != 3) return;
        int x = 0, y = 0;
        ASSERT_EQ(lmqObject_getPosition(&x, &y, a), LMQRV_OK);
        ASSERT_EQ(lmqObject_setPosition(a, x + 1, y), LMQRV_OK);
    }
    // Between frames every box drifts, as in a running game.
    static void drift(const std::vector<lmqObject*>& boxes, int frame) {
        for (size_t i = 0; i < boxes.size(); i++) {
            int x = 0, y = 0;
            ASSERT_EQ(lmqObject_getPosition(&x, &y, boxes[i]), LMQRV_OK);
            int dx = (int)((i * 7 + frame) % 5) - 2, dy = (int)((i * 3 + frame) % 5) - 2;
            ASSERT_EQ(lmqObject_setPosition(boxes[i], x + dx, y + dy), LMQRV_OK);
        }
    }
    std::vector<Pair> runLibrary(const Scene& s, int frames) {
        std::vector<Pair> seq;
        lmqQuadtreeRoot* qt = nullptr;
        EXPECT_EQ(lmqQuadtree_getNew(&qt), LMQRV_OK);
        for (int f = 0; f < frames; f++) {
            EXPECT_EQ(lmqQuadtree_initRoot(qt, 0, 0, s.width, s.height, s.maxDepth, s.maxNodes), LMQRV_OK);
            for (int i = 0; i < s.statics; i++) EXPECT_EQ(lmqQuadtree_populateObject(qt, libBoxes[i]), LMQRV_OK);
            for (int i = s.statics; i < s.boxes; i++) {
                lmqRV rv = lmqQuadtree_collideObject(qt, libBoxes[i]);
                while (rv == LMQRV_QUADTREE_OVERLAPED) {
                    lmqObject *a = nullptr, *b = nullptr;
                    EXPECT_EQ(lmqQuadtree_getOverlaping(&a, &b, qt), LMQRV_OK);
                    handle(a, (int)seq.size());
                    seq.emplace_back(index[a], index[b]);
                    rv = lmqQuadtree_continue(qt);
                }
                EXPECT_EQ(rv, LMQRV_QUADTREE_DONE) << "box " << i;
            }
            drift(libBoxes, f);
        }
        lmqQuadtree_free(&qt);
        return seq;
    }
    std::vector<Pair> runModel(const Scene& s, int frames) {
        std::vector<Pair> seq;
        ModelTree model;
        auto report = [&](lmqObject* a, lmqObject* b) {
            handle(a, (int)seq.size());
            seq.emplace_back(index[a], index[b]);
        };
        for (int f = 0; f < frames; f++) {
            model.init(0, 0, s.width, s.height, s.maxDepth, s.maxNodes);
            for (int i = 0; i < s.statics; i++) model.insert(modelBoxes[i], false, report);
            for (int i = s.statics; i < s.boxes; i++) model.insert(modelBoxes[i], true, report);
            drift(modelBoxes, f);
        }
        return seq;
    }
};

}  // namespace

TEST_P(QuadtreeSequence, ReportsComeInTheModelsOrder) {
    const Scene& s = GetParam();
    std::vector<Box> boxes = makeBoxes(s);
    for (int i = 0; i < s.boxes; i++) libBoxes.push_back(newBox(boxes[i], i));
    for (int i = 0; i < s.boxes; i++) modelBoxes.push_back(newBox(boxes[i], i));
    const int frames = 3;
    std::vector<Pair> want = runModel(s, frames);
    std::vector<Pair> got = runLibrary(s, frames);
    ASSERT_EQ(got.size(), want.size());
    for (size_t k = 0; k < want.size(); k++) ASSERT_EQ(got[k], want[k]) << "report " << k;
    // The scene must exercise the cases that make the order matter.
    std::map<Pair, int> times;
    for (const Pair& p : want) times[p]++;
    bool repeated = false;
    for (auto& t : times) repeated = repeated || t.second > 1;
    EXPECT_TRUE(repeated) << "some pair meets in several leaves";
    EXPECT_GT(want.size(), 8u);
}

INSTANTIATE_TEST_SUITE_P(Scenes, QuadtreeSequence,
                         ::testing::Values(Scene{"GameWorld", 160, 120, 6, 10, 200, 20},
                                           Scene{"GameWorldFew", 160, 120, 6, 10, 50, 5},
                                           Scene{"LargeWorld", 1000, 1000, 6, 10, 1000, 50},
                                           Scene{"DeepSmallLeaves", 200, 150, 5, 2, 60, 6},
                                           Scene{"OddWorldOneEach", 161, 121, 3, 1, 40, 0}),
                         [](const ::testing::TestParamInfo<Scene>& info) { return info.param.name; });
