// Path finding on the level's 25 x 29 grid. The worst case: serpentine walls of closed cells
// across the view, a solid building and roads in the corridors, start and goal at the two ends of
// the longest route. Beside it open ground from corner to corner and a goal behind a closed ring.
// The level's search runs against a textbook A* written here (binary heap, octile estimate scaled
// by the road factor, the same step costs and acceptance rules) on the same query: the counters
// "astar_ratio" of the SearchPath cases give the level's time over the A*'s.

#include "Engine/foundation/CRuntime.h"
#include "Game/app/Balance.h"
#include "Game/buildings/Building.h"
#include "Game/level/LevelScreen.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <queue>
#include <utility>
#include <vector>

namespace {

constexpr int W = 25, H = 29;

class BenchLevel : public LevelScreen {
public:
    BenchLevel() { BuildGrid(); }
    ~BenchLevel() override
    {
        for (Building* b : buildingArray)
            delete b;
    }

    bool Open(int x, int y, bool viewToo)
    {
        const GridCell* c = GetCell(x, y);
        return !c->forbidden && !c->building && (!viewToo || GetPathNodeClamped(x, y)->inView);
    }
    void Solid(int x, int y, int w, int h)
    {
        auto* b = new Building(1);
        b->originCell = GetCell(x, y);
        b->footprintWidth = w;
        b->footprintHeight = h;
        for (int cy = y; cy < y + h; ++cy)
            for (int cx = x; cx < x + w; ++cx)
                GetCell(cx, cy)->building = b;
        buildingArray.Add(b);
    }

    // The open cell farthest from `from` by steps over open in-view cells, and its distance.
    std::pair<IntPoint, int> Farthest(IntPoint from)
    {
        std::vector<int> depth(W * H, -1);
        std::deque<IntPoint> queue{from};
        depth[from.y * W + from.x] = 0;
        IntPoint far = from;
        while (!queue.empty()) {
            const IntPoint c = queue.front();
            queue.pop_front();
            if (depth[c.y * W + c.x] > depth[far.y * W + far.x])
                far = c;
            for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                const int nx = c.x + dx, ny = c.y + dy;
                if (nx < 0 || ny < 0 || nx >= W || ny >= H || depth[ny * W + nx] >= 0 || !Open(nx, ny, true))
                    continue;
                depth[ny * W + nx] = depth[c.y * W + c.x] + 1;
                queue.push_back(IntPoint(nx, ny));
            }
        }
        return {far, depth[far.y * W + far.x]};
    }

    // A textbook A*: binary heap on f = g + h, h the octile distance times the cheapest step
    // factor; the level's step costs and acceptance rules.
    bool AStar(std::vector<IntPoint>& out, IntPoint start, IntPoint goal, float roadFactor)
    {
        std::fill(g.begin(), g.end(), INFINITY);
        std::fill(parent.begin(), parent.end(), -1);
        std::fill(closed.begin(), closed.end(), 0);
        heap.clear();
        // Like the level's search, the cells' flags are read once per query.
        for (int i = 0; i < W * H; ++i) {
            const GridCell* c = GetCell(i % W, i / W);
            passable[i] = !c->forbidden && c->region <= 0 && (!c->building || c->building->isWalkable);
            inView[i] = GetPathNodeClamped(i % W, i / W)->inView;
            road[i] = c->IsRoad();
        }
        auto pass = [&](int i) { return passable[i] != 0; };
        auto estimate = [&](int i) {
            const int dx = std::abs(i % W - goal.x), dy = std::abs(i / W - goal.y);
            return roadFactor * (static_cast<float>(std::max(dx, dy) - std::min(dx, dy)) + 1.41421356f * std::min(dx, dy));
        };
        static constexpr int kDx[8] = {0, 1, 0, -1, 1, -1, 1, -1}, kDy[8] = {1, 0, -1, 0, 1, -1, -1, 1};
        const int s = start.y * W + start.x, t = goal.y * W + goal.x;
        g[s] = 0;
        heap.push_back({estimate(s), s});
        while (!heap.empty()) {
            std::pop_heap(heap.begin(), heap.end(), std::greater<>());
            const int i = heap.back().index;
            heap.pop_back();
            if (closed[i])
                continue;
            if (i == t)
                break;
            closed[i] = 1;
            const int x = i % W, y = i / W;
            for (int k = 0; k < 8; ++k) {
                const int nx = x + kDx[k], ny = y + kDy[k];
                if (nx < 0 || ny < 0 || nx >= W || ny >= H)
                    continue;
                const int n = ny * W + nx;
                bool ok = pass(n) && inView[n] &&
                          (k < 4 || (pass(y * W + nx) && pass(ny * W + x)));
                if (!ok && !(n == t && k < 4))
                    continue;
                const float step = (k < 4 ? 1.0f : 1.41421356f) * (road[n] ? roadFactor : 1.0f);
                const float c = g[i] + step;
                if (c < g[n]) {
                    g[n] = c;
                    parent[n] = i;
                    heap.push_back({c + estimate(n), n});
                    std::push_heap(heap.begin(), heap.end(), std::greater<>());
                }
            }
        }
        if (parent[t] < 0 && s != t)
            return false;
        for (int i = t; i != s; i = parent[i])
            out.emplace_back(i % W, i / W);
        out.push_back(start);
        return true;
    }

    std::vector<float> g = std::vector<float>(W * H);
    std::vector<int> parent = std::vector<int>(W * H);
    std::vector<char> closed = std::vector<char>(W * H);
    std::vector<char> passable = std::vector<char>(W * H), inView = std::vector<char>(W * H), road = std::vector<char>(W * H);
    struct HeapEntry {
        float f;
        int index;
        bool operator>(const HeapEntry& o) const { return f > o.f; }
    };
    std::vector<HeapEntry> heap;
};

struct Query {
    std::unique_ptr<BenchLevel> level;
    IntPoint start, goal;
};

// Walls on every third column, each open at one end (a cell whose both side neighbours are
// open), the ends alternating; a solid building and a road in corridors.
Query Serpentine()
{
    Query q{std::make_unique<BenchLevel>(), {}, {}};
    BenchLevel& level = *q.level;
    bool top = true;
    for (int x = 3; x < W - 1; x += 3) {
        int first = -1, last = -1;
        for (int y = 0; y < H; ++y)
            if (level.Open(x, y, true) && level.Open(x - 1, y, true) && level.Open(x + 1, y, true)) {
                first = first < 0 ? y : first;
                last = y;
            }
        if (first < 0)
            continue;
        const int gap = top ? first : last;
        for (int y = 0; y < H; ++y)
            if (y != gap)
                level.GetCell(x, y)->forbidden = 1;
        top = !top;
    }
    level.Solid(10, 12, 1, 2);  // narrows its corridor to one cell
    for (int y = 6; y <= 22; ++y)
        level.SetRoad(level.GetCell(14, y), true);
    for (int x = 4; x <= 5; ++x)
        level.SetRoad(level.GetCell(x, 15), true);
    // The longest route: the farthest cell from any open cell, and the farthest from that one.
    IntPoint seed(12, 14);
    for (int y = 0; y < H && !level.Open(seed.x, seed.y, true); ++y)
        seed = IntPoint(12, y);
    const IntPoint a = level.Farthest(seed).first;
    const auto [b, steps] = level.Farthest(a);
    q.start = a;
    q.goal = b;
    std::printf("serpentine: start %d,%d goal %d,%d, %d straight steps apart\n", a.x, a.y, b.x, b.y, steps);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x)
            std::putchar(IntPoint(x, y) == a ? 'S' : IntPoint(x, y) == b ? 'G' : level.Open(x, y, true) ? (level.GetCell(x, y)->IsRoad() ? '=' : '.') : level.GetCell(x, y)->building ? 'B' : '#');
        std::putchar('\n');
    }
    return q;
}

// Open ground: the corners of the walkable part of the view farthest apart.
Query OpenGround()
{
    Query q{std::make_unique<BenchLevel>(), {}, {}};
    const IntPoint a = q.level->Farthest(IntPoint(12, 14)).first;
    q.start = a;
    q.goal = q.level->Farthest(a).first;
    return q;
}

// A goal behind a closed ring: the search sees everything it can reach.
Query Unreachable()
{
    Query q{std::make_unique<BenchLevel>(), {}, {}};
    q.goal = IntPoint(16, 18);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx || dy)
                q.level->GetCell(q.goal.x + dx, q.goal.y + dy)->forbidden = 1;
    q.start = q.level->Farthest(IntPoint(12, 10)).first;
    return q;
}

Query& Get(int which)
{
    static Query queries[3] = {Serpentine(), OpenGround(), Unreachable()};
    return queries[which];
}

const char* const kNames[3] = {"serpentine", "open_ground", "unreachable"};

void BM_FindPath(benchmark::State& state)
{
    Query& q = Get(static_cast<int>(state.range(0)));
    state.SetLabel(kNames[state.range(0)]);
    const Vector2 from = q.level->GridToScreen(q.start.x + 0.5f, q.start.y + 0.5f);
    const Vector2 to = q.level->GridToScreen(q.goal.x + 0.5f, q.goal.y + 0.5f);
    crt::srand(1);
    Array<Vector2> points;
    for (auto _ : state) {
        points.Clear();
        benchmark::DoNotOptimize(q.level->FindPath(points, from.x, from.y, to.x, to.y, nullptr, nullptr));
    }
    state.counters["waypoints"] = points.GetCount();
}

// The level's search and the A* timed on the same query in the same run.
void BM_SearchPath(benchmark::State& state)
{
    Query& q = Get(static_cast<int>(state.range(0)));
    state.SetLabel(kNames[state.range(0)]);
    BenchLevel& level = *q.level;
    Array<Vector2> points;
    std::vector<IntPoint> cells;
    const float roadFactor = 1 / Balance::MoveToRoadPriority;
    using Clock = std::chrono::steady_clock;
    double own = 0, textbook = 0;
    bool found = false, foundToo = false;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        points.Clear();
        found = level.SearchPath(points, q.start.x, q.start.y, q.goal.x, q.goal.y, nullptr, nullptr);
        benchmark::DoNotOptimize(points.GetData());
        const auto t1 = Clock::now();
        cells.clear();
        foundToo = level.AStar(cells, q.start, q.goal, roadFactor);
        benchmark::DoNotOptimize(cells.data());
        const auto t2 = Clock::now();
        own += std::chrono::duration<double>(t1 - t0).count();
        textbook += std::chrono::duration<double>(t2 - t1).count();
    }
    if (found != foundToo)
        state.SkipWithError("the searches disagree on whether the goal is reachable");
    const double n = static_cast<double>(state.iterations());
    state.counters["search_us"] = own / n * 1e6;
    state.counters["astar_us"] = textbook / n * 1e6;
    state.counters["astar_ratio"] = own / textbook;
    state.counters["cells"] = points.GetCount();
    state.counters["astar_cells"] = static_cast<double>(cells.size());
}

BENCHMARK(BM_FindPath)->DenseRange(0, 2);
BENCHMARK(BM_SearchPath)->DenseRange(0, 2);

}  // namespace

BENCHMARK_MAIN();
