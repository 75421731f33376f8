#include "Game/level/DrawLayer.h"

#include "Game/level/LevelEntity.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

constexpr float Unbounded = std::numeric_limits<float>::infinity();

// Least values over the suffixes of a table of ranks: inserted at a rank, asked for the least
// at a rank and above.
class SuffixLeast {
public:
    SuffixLeast(std::vector<float>& tree, size_t size) : tree(tree) { tree.assign(size + 1, Unbounded); }
    void Insert(size_t rank, float value)
    {
        // Ranks are stored reversed, so that suffixes become prefixes.
        for (size_t k = Size() - rank; k < tree.size(); k += k & (~k + 1))
            tree[k] = std::min(tree[k], value);
    }
    float LeastFrom(size_t rank) const
    {
        float least = Unbounded;
        for (size_t k = Size() - rank; k > 0; k &= k - 1)
            least = std::min(least, tree[k]);
        return least;
    }

private:
    size_t Size() const { return tree.size() - 1; }
    std::vector<float>& tree;
};

}  // namespace

void DrawLayer::Link(LevelEntity* member)
{
    member->previous = head;
    member->next = head->next;
    if (member->next)
        member->next->previous = member;
    head->next = member;
    member->drawLayer = this;
    member->layerIndex = 0;
    indicesStale = true;
    Moved(member);
}

void DrawLayer::Unlink(LevelEntity* member)
{
    if (member->previous)
        member->previous->next = member->next;
    if (member->next)
        member->next->previous = member->previous;
    member->previous = member->next = nullptr;
    member->drawLayer = nullptr;
    member->layerIndex = 0;
    member->sortMoved = member->sortConflict = false;
    // A member leaving adds no rule, but those it held back may go earlier.
    indicesStale = true;
    changed = true;
}

void DrawLayer::Moved(LevelEntity* member)
{
    member->sortMoved = true;
    changed = true;
}

void DrawLayer::VisibilityChanged(LevelEntity* member, bool shown)
{
    if (shown)
        Moved(member);
    else
        changed = true;  // as for a member leaving
}

void DrawLayer::RefreshIndices()
{
    if (!indicesStale)
        return;
    int index = 0;
    for (LevelEntity* m = head->next; m; m = m->next)
        m->layerIndex = index++;
    indicesStale = false;
}

void DrawLayer::ReadSlots()
{
    members.clear();
    slots.clear();
    for (LevelEntity* m = head->next; m; m = m->next) {
        members.push_back(m);
        const float x = m->placementX, y = m->placementY;
        slots.push_back({x, y, x + m->placementWidth, y + m->placementHeight, m->depthY,
                         m->placementWidth == 0 && m->placementHeight == 0, m->visible});
    }
    placing.assign(members.size(), 0);
    ComputeDepths();
}

bool DrawLayer::Before(int first, int second) const
{
    const Slot& u = slots[static_cast<size_t>(first)];
    const Slot& v = slots[static_cast<size_t>(second)];
    if (!u.visible || !v.visible)
        return false;
    // A rectangle that reaches above-left of the other within its extent goes first; two that
    // each reach above-left of the other have no order. Where the rectangles leave two points
    // unordered, the one higher on the screen goes first.
    const bool uv = u.x < v.right && u.y < v.bottom && (u.x < v.x || u.y < v.y);
    const bool vu = v.x < u.right && v.y < u.bottom && (v.x < u.x || v.y < u.y);
    if (uv != vu)
        return uv;
    return !uv && u.flat && v.flat && u.depth < v.depth;
}

void DrawLayer::ComputeDepths()
{
    const size_t n = slots.size();
    highestInFront.assign(n, Unbounded);
    const bool anyRectangle =
        std::any_of(slots.begin(), slots.end(), [](const Slot& s) { return s.visible && !s.flat; });
    if (!anyRectangle)
        return;
    auto rankOf = [this](float v) {
        return static_cast<size_t>(std::lower_bound(ranks.begin(), ranks.end(), v) - ranks.begin());
    };
    // The visible members from the right and from the bottom, for the sweeps.
    auto descending = [this, n](std::vector<int>& sorted, float Slot::*coordinate) {
        sorted.clear();
        for (size_t i = 0; i < n; ++i)
            if (slots[i].visible && !std::isnan(slots[i].*coordinate))
                sorted.push_back(static_cast<int>(i));
        std::sort(sorted.begin(), sorted.end(), [this, coordinate](int a, int b) {
            return slots[static_cast<size_t>(a)].*coordinate > slots[static_cast<size_t>(b)].*coordinate;
        });
    };
    descending(byX, &Slot::x);
    descending(byY, &Slot::y);
    // Targets ask for the least value of the sources strictly right of and below them: a sweep
    // from the right, with a tree over y of the sources passed.
    auto sweep = [&](const std::vector<int>& from, auto xOf, auto yOf, auto isSource, auto valueOf, auto isTarget,
                     auto answer) {
        ranks.clear();
        for (int i : from) {
            const Slot& s = slots[static_cast<size_t>(i)];
            if (isSource(s) && !std::isnan(yOf(s)))
                ranks.push_back(yOf(s));
        }
        std::sort(ranks.begin(), ranks.end());
        ranks.erase(std::unique(ranks.begin(), ranks.end()), ranks.end());
        SuffixLeast tree(lowest, ranks.size());
        size_t passed = 0;
        for (int t : from) {
            const Slot& target = slots[static_cast<size_t>(t)];
            for (; passed < from.size() && xOf(slots[static_cast<size_t>(from[passed])]) > xOf(target); ++passed) {
                const Slot& source = slots[static_cast<size_t>(from[passed])];
                if (isSource(source) && !std::isnan(yOf(source)))
                    tree.Insert(rankOf(yOf(source)), valueOf(static_cast<size_t>(from[passed])));
            }
            if (!isTarget(target) || std::isnan(yOf(target)))
                continue;
            const size_t above = static_cast<size_t>(std::upper_bound(ranks.begin(), ranks.end(), yOf(target)) - ranks.begin());
            if (above < ranks.size())
                answer(static_cast<size_t>(t), tree.LeastFrom(above));
        }
    };
    auto isPoint = [](const Slot& s) { return s.flat; };
    auto isRect = [](const Slot& s) { return !s.flat; };
    auto depthOf = [this](size_t i) { return slots[i].depth; };
    auto front = [this](size_t i) { return highestInFront[i]; };
    auto keep = [this](size_t i, float v) { least[i] = std::min(least[i], v); };
    // Twice, so that a point behind a rectangle with, in front of it, a point behind another
    // rectangle counts as high as what is in front of that one too.
    for (int round = 0; round < 2; ++round) {
        // Each rectangle's highest point in front of it: of the points right of and below its
        // corner.
        highestInFront.assign(n, Unbounded);
        sweep(byX, [](const Slot& s) { return s.x; }, [](const Slot& s) { return s.y; }, isPoint, depthOf, isRect,
              [this](size_t i, float v) { highestInFront[i] = v; });
        // A point is behind the rectangles that start right of it and end below it, and those
        // that start below it and end right of it.
        least.assign(n, Unbounded);
        sweep(byX, [](const Slot& s) { return s.x; }, [](const Slot& s) { return s.flat ? s.y : s.bottom; }, isRect,
              front, isPoint, keep);
        sweep(byY, [](const Slot& s) { return s.y; }, [](const Slot& s) { return s.flat ? s.x : s.right; }, isRect,
              front, isPoint, keep);
        // Strictly higher than the point in front, so that the rectangle fits between them.
        bool lowered = false;
        for (size_t i = 0; i < n; ++i) {
            const float raised = std::nextafter(std::nextafter(least[i], -Unbounded), -Unbounded);
            if (slots[i].visible && slots[i].flat && least[i] < Unbounded && raised < slots[i].depth) {
                slots[i].depth = raised;
                lowered = true;
            }
        }
        if (!lowered)
            break;
    }
}

bool DrawLayer::Update()
{
    if (!changed)
        return false;
    ReadSlots();
    // A point whose depth for the rule changed with the rectangles around it is placed again.
    for (size_t i = 0; i < members.size(); ++i)
        placing[i] = slots[i].visible && (members[i]->sortMoved || members[i]->sortConflict ||
                                          !(members[i]->sortDepth == slots[i].depth));
    Place();
    WriteBack();
    return true;
}

void DrawLayer::SortAll()
{
    ReadSlots();
    FindSuspects();
    Place();
    WriteBack();
}

void DrawLayer::FindSuspects()
{
    // From the back: a tree over the x of the members seen so far keeps the least y below each
    // x, which tells whether one of them reaches above-left of a member. Points also compare
    // their depth with the least depth of the points behind them.
    ranks.clear();
    for (const Slot& s : slots)
        if (s.visible && !std::isnan(s.x) && !std::isnan(s.y))
            ranks.push_back(s.x);
    std::sort(ranks.begin(), ranks.end());
    ranks.erase(std::unique(ranks.begin(), ranks.end()), ranks.end());
    lowest.assign(ranks.size() + 1, Unbounded);
    auto lowestLeftOf = [this](float x) {
        float least = Unbounded;
        for (size_t k = static_cast<size_t>(std::lower_bound(ranks.begin(), ranks.end(), x) - ranks.begin()); k > 0;
             k &= k - 1)
            least = std::min(least, lowest[k]);
        return least;
    };
    float flatDepth = Unbounded;
    for (size_t i = slots.size(); i-- > 0;) {
        const Slot& s = slots[i];
        if (!s.visible)
            continue;
        placing[i] = lowestLeftOf(s.x) < s.bottom || lowestLeftOf(s.right) < s.y || (s.flat && flatDepth < s.depth);
        if (!std::isnan(s.x) && !std::isnan(s.y)) {
            for (size_t k = static_cast<size_t>(std::lower_bound(ranks.begin(), ranks.end(), s.x) - ranks.begin()) + 1;
                 k < lowest.size(); k += k & (~k + 1))
                lowest[k] = std::min(lowest[k], s.y);
        }
        if (s.flat && !std::isnan(s.depth))
            flatDepth = std::min(flatDepth, s.depth);
    }
}

void DrawLayer::Place()
{
    const int count = static_cast<int>(slots.size());
    // How many members that must precede each one are not drawn yet. What is known before the
    // walk: for each member placed, one scan finds those behind it that must precede it and
    // those in front of it that it must precede. Any other member follows all it must follow.
    waitingFor.assign(slots.size(), 0);
    forced.assign(slots.size(), 0);
    for (int m = 0; m < count; ++m) {
        if (!placing[static_cast<size_t>(m)])
            continue;
        for (int u = m + 1; u < count; ++u)
            waitingFor[static_cast<size_t>(m)] += Before(u, m);
        for (int x = 0; x < m; ++x)
            waitingFor[static_cast<size_t>(x)] += !placing[static_cast<size_t>(x)] && Before(m, x);
    }
    order.clear();
    waiting.clear();
    auto draw = [this](int member) {
        order.push_back(member);
        for (int w : waiting)
            waitingFor[static_cast<size_t>(w)] -= Before(member, w);
    };
    // Whoever stopped waiting goes next, the earliest first.
    auto release = [this, &draw] {
        for (size_t k = 0; k < waiting.size();) {
            const int w = waiting[k];
            if (waitingFor[static_cast<size_t>(w)] > 0) {
                ++k;
                continue;
            }
            waiting.erase(waiting.begin() + static_cast<std::ptrdiff_t>(k));
            draw(w);
            k = 0;
        }
    };
    for (int i = 0; i < count; ++i) {
        for (int w : waiting)
            waitingFor[static_cast<size_t>(i)] += Before(w, i);
        if (waitingFor[static_cast<size_t>(i)] > 0) {
            waiting.push_back(i);
            continue;
        }
        draw(i);
        release();
    }
    // What still waits, waits in a cycle: the earliest goes first.
    while (!waiting.empty()) {
        const int w = waiting.front();
        waiting.erase(waiting.begin());
        forced[static_cast<size_t>(w)] = 1;
        draw(w);
        release();
    }
}

void DrawLayer::WriteBack()
{
    bool moved = false;
    for (size_t at = 0; at < order.size(); ++at) {
        const size_t from = static_cast<size_t>(order[at]);
        LevelEntity* m = members[from];
        moved = moved || from != at;
        m->layerIndex = static_cast<int>(at);
        m->sortMoved = false;
        m->sortConflict = forced[from] != 0;
        m->sortDepth = slots[from].depth;
    }
    if (moved)
        Relink();
    indicesStale = false;
    changed = false;
}

void DrawLayer::Arrange(const std::function<float(const LevelEntity& member)>& rectangleKey)
{
    // Points by their depth as the rule reads it; a rectangle just before the highest point in
    // front of it, which puts it after the points behind it too; one without any by the key.
    ReadSlots();
    keys.resize(slots.size());
    for (size_t i = 0; i < slots.size(); ++i) {
        const bool point = slots[i].flat || !slots[i].visible;
        const float front = highestInFront[i];
        keys[i] = point ? slots[i].depth
                        : front < Unbounded ? std::nextafter(front, -Unbounded) : rectangleKey(*members[i]);
    }
    order.resize(members.size());
    std::iota(order.begin(), order.end(), 0);
    // Keys that are not numbers go last, in their order. Equal keys go by y, then x, as the
    // rule for points above-left of one another wants them.
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        const float ka = keys[static_cast<size_t>(a)], kb = keys[static_cast<size_t>(b)];
        if (std::isnan(ka) || std::isnan(kb))
            return !std::isnan(ka) && std::isnan(kb);
        if (ka != kb)
            return ka < kb;
        auto number = [](float v) { return std::isnan(v) ? Unbounded : v; };
        const float ya = number(slots[static_cast<size_t>(a)].y), yb = number(slots[static_cast<size_t>(b)].y);
        return ya < yb || (ya == yb && number(slots[static_cast<size_t>(a)].x) < number(slots[static_cast<size_t>(b)].x));
    });
    Relink();
    indicesStale = true;
}

void DrawLayer::Relink()
{
    LevelEntity* previous = head;
    for (int from : order) {
        LevelEntity* m = members[static_cast<size_t>(from)];
        previous->next = m;
        m->previous = previous;
        previous = m;
    }
    previous->next = nullptr;
}
