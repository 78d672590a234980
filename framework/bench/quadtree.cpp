/*
 * quadtree: the collision quadtree against testing every pair. Moving boxes
 * (sizes 4 to 32) in a 1000x1000 world (100, 1,000 and 5,000 boxes) and in
 * the game's 160x120 world (50 and 200 boxes), with the game's settings
 * (6 levels, 10 objects per leaf). A full quadtree update is initRoot, a
 * collide of every box and every report drained (get overlapping, then
 * continue); the brute force tests every pair of the same boxes at the same
 * positions with lmqObject_isOverlaping, in the same run. Each sample is a
 * run of frames; the figures are the medians of 7 samples.
 * Before timing, one frame's reported pairs are checked against the brute
 * force (exit 2 on a difference), and a steady scene repeated after warm-up
 * must allocate nothing.
 * Goals: at least 10x the brute force with 1,000 boxes in 1000x1000, and
 * never slower than it with 50 and 200 boxes in 160x120 (aim 2x). Exit 1
 * when a goal is missed. Run by hand (scripts/bench.sh); an argument such as
 * "160x120/200" runs one case.
 *
 * Depends on: the public quadtree and object API, alloc_count (the shim is
 * preloaded by restarting the program).
 */
#include <Lumaq/lmqObject.h>
#include <Lumaq/lmqQuadtree.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "alloc_count.h"
#include "bench_result.h"

namespace {

const int kMaxDepth = 6;
const int kMaxNodes = 10;
const int kSamples = 7;

struct Case {
    int width, height, boxes;
    double goal; /* 0: figures only */
    double aim;
};

const Case kCases[] = {
    {1000, 1000, 100, 0, 0}, {1000, 1000, 1000, 10, 10}, {1000, 1000, 5000, 0, 0},
    {160, 120, 50, 1, 2},    {160, 120, 200, 1, 2},
};

double nowNs() {
    return (double)std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void check(const char* what, lmqRV rv) {
    if (rv == LMQRV_OK) return;
    fprintf(stderr, "%s failed: %d\n", what, rv);
    exit(2);
}

struct Mover {
    lmqObject* obj;
    int x, y, w, h, vx, vy;
};

class Scene {
public:
    explicit Scene(const Case& c) : c_(c) {
        uint32_t seed = 2024u + (uint32_t)c.boxes;
        auto next = [&seed]() {
            seed = seed * 1664525u + 1013904223u;
            return (int)(seed >> 8);
        };
        for (int i = 0; i < c.boxes; i++) {
            Mover m = {};
            m.w = 4 + 2 * (next() % 15);
            m.h = 4 + 2 * (next() % 15);
            m.x = next() % (c.width - m.w);
            m.y = next() % (c.height - m.h);
            m.vx = next() % 7 - 3;
            m.vy = next() % 7 - 3;
            check("lmqObject_getNew", lmqObject_getNew(&m.obj));
            check("lmqObject_init", lmqObject_init(m.obj, m.x, m.y, m.w, m.h, nullptr, 1));
            movers_.push_back(m);
        }
        check("lmqQuadtree_getNew", lmqQuadtree_getNew(&qt_));
    }
    ~Scene() {
        lmqQuadtree_free(&qt_);
        for (Mover& m : movers_) lmqObject_free(&m.obj);
    }

    /* Every box one step on, bouncing off the world's edges. */
    void move() {
        for (Mover& m : movers_) {
            if (m.x + m.vx < 0 || m.x + m.vx + m.w > c_.width) m.vx = -m.vx;
            if (m.y + m.vy < 0 || m.y + m.vy + m.h > c_.height) m.vy = -m.vy;
            m.x += m.vx;
            m.y += m.vy;
            lmqObject_setPosition(m.obj, m.x, m.y);
        }
    }

    /* One full quadtree update; every report is read and counted. */
    long quadtreeFrame(std::vector<std::pair<lmqObject*, lmqObject*>>* pPairs = nullptr) {
        long reports = 0;
        check("lmqQuadtree_initRoot", lmqQuadtree_initRoot(qt_, 0, 0, c_.width, c_.height, kMaxDepth, kMaxNodes));
        for (Mover& m : movers_) {
            lmqRV rv = lmqQuadtree_collideObject(qt_, m.obj);
            while (rv == LMQRV_QUADTREE_OVERLAPED) {
                lmqObject *a = nullptr, *b = nullptr;
                check("lmqQuadtree_getOverlaping", lmqQuadtree_getOverlaping(&a, &b, qt_));
                if (pPairs) pPairs->emplace_back(a, b);
                reports++;
                rv = lmqQuadtree_continue(qt_);
            }
            if (rv != LMQRV_QUADTREE_DONE) check("lmqQuadtree_collideObject", rv);
        }
        return reports;
    }

    long bruteFrame(std::vector<std::pair<lmqObject*, lmqObject*>>* pPairs = nullptr) {
        long reports = 0;
        const size_t n = movers_.size();
        for (size_t i = 1; i < n; i++) {
            for (size_t j = 0; j < i; j++) {
                if (lmqObject_isOverlaping(movers_[i].obj, movers_[j].obj) != LMQRV_TRUE) continue;
                if (pPairs) pPairs->emplace_back(movers_[i].obj, movers_[j].obj);
                reports++;
            }
        }
        return reports;
    }

    /* The tree may report a pair once per shared leaf: compared as sets. */
    bool sameDistinctPairs() {
        std::vector<std::pair<lmqObject*, lmqObject*>> tree, brute;
        quadtreeFrame(&tree);
        bruteFrame(&brute);
        std::set<std::pair<lmqObject*, lmqObject*>> a(tree.begin(), tree.end()), b(brute.begin(), brute.end());
        return a == b;
    }

    long steadyAllocations() {
        for (int i = 0; i < 3; i++) quadtreeFrame();
        allocCount_start();
        for (int i = 0; i < 10; i++) quadtreeFrame();
        return allocCount_stop();
    }

private:
    Case c_;
    std::vector<Mover> movers_;
    lmqQuadtreeRoot* qt_ = nullptr;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

/* Enough frames that a sample of the brute force takes tens of milliseconds. */
int framesPerSample(int boxes) {
    const long pairs = (long)boxes * (boxes - 1) / 2;
    return (int)std::max(4L, 20000000L / pairs);
}

/* Answers whether the case met its goal. */
bool runCase(const Case& c) {
    Scene scene(c);
    if (!scene.sameDistinctPairs()) {
        printf("%4dx%-4d %5d boxes: the quadtree's pairs differ from the brute force\n", c.width, c.height, c.boxes);
        exit(2);
    }
    const long allocs = scene.steadyAllocations();
    const int frames = framesPerSample(c.boxes);
    for (int f = 0; f < frames; f++) {
        scene.move();
        scene.quadtreeFrame();
    }
    std::vector<double> treeNs, bruteNs;
    long treeReports = 0, bruteReports = 0;
    for (int s = 0; s < kSamples; s++) {
        double tree = 0, brute = 0;
        for (int f = 0; f < frames; f++) {
            scene.move();
            double t0 = nowNs();
            treeReports += scene.quadtreeFrame();
            double t1 = nowNs();
            bruteReports += scene.bruteFrame();
            double t2 = nowNs();
            tree += t1 - t0;
            brute += t2 - t1;
        }
        treeNs.push_back(tree / frames);
        bruteNs.push_back(brute / frames);
    }
    const double tq = median(treeNs), tb = median(bruteNs), ratio = tb / tq;
    const bool met = allocs == 0 && ratio >= c.goal;
    printf("%4dx%-4d %5d boxes: quadtree %9.1f us  brute force %9.1f us  ratio %6.2fx", c.width, c.height, c.boxes,
           tq / 1000, tb / 1000, ratio);
    if (c.goal > 0)
        printf("  goal >= %.0fx (aim %.0fx) %s", c.goal, c.aim, ratio >= c.goal ? "met" : "MISSED");
    printf("  reports/frame %.1f (pairs %.1f)  steady allocations %ld\n",
           (double)treeReports / (kSamples * frames), (double)bruteReports / (kSamples * frames), allocs);
    if (c.goal > 0) {
        char goal[64];
        if (c.aim > c.goal)
            snprintf(goal, sizeof(goal), ">= %.0fx brute force (aim %.0fx), 0 allocations", c.goal, c.aim);
        else
            snprintf(goal, sizeof(goal), ">= %.0fx brute force, 0 allocations", c.goal);
        benchResult("quadtree", goal, met, "%dx%d %d boxes: %.2fx, %ld allocations", c.width, c.height, c.boxes,
                    ratio, allocs);
    }
    return met;
}

}  // namespace

/* An argument such as "160x120/200" runs that case alone. */
int main(int argc, char** argv) {
    allocCount_preload(argv);
    bool ok = true;
    for (const Case& c : kCases) {
        char name[48];
        snprintf(name, sizeof(name), "%dx%d/%d", c.width, c.height, c.boxes);
        if (argc > 1 && strcmp(argv[1], name) != 0) continue;
        ok = runCase(c) && ok;
    }
    printf("%s\n", ok ? "all goals met" : "a goal was missed");
    return ok ? 0 : 1;
}
