#pragma once
// The ranking the tribe's choosers share: highest score first by an exchange sort, which swaps
// only on a strictly higher score, so ties keep the order the swaps leave them in.

#include <utility>
#include <vector>

template <class Candidate, class Score>
void RankByScore(std::vector<Candidate>& candidates, Score score)
{
    for (size_t i = 0; i < candidates.size(); ++i)
        for (size_t j = i + 1; j < candidates.size(); ++j)
            if (score(candidates[j]) > score(candidates[i]))
                std::swap(candidates[i], candidates[j]);
}
