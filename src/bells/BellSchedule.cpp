/*
 * Merges repeated and listed times into one ascending list of bell moments, which isDue() and
 * untilNextBell() binary-search and so need in that order.
 */
#include "bells/BellSchedule.h"
#include <algorithm>

std::vector<int> BellSchedule::moments (int everySeconds, const std::vector<int>& times, int meditationSeconds,
                                        int strikes, int gapSeconds)
{
    std::vector<int> all;

    if (everySeconds > 0)
        for (int t = everySeconds; t < meditationSeconds; t += everySeconds)
            all.push_back (t);

    for (auto t : times)
        if (t > 0 && t < meditationSeconds)
            all.push_back (t);

    std::sort (all.begin(), all.end());

    // Three strikes 5 s apart span 10 s: of 60, 70 and 71, the bell at 60 absorbs 70, and 71
    // rings. A duplicate is dropped even when the span is 0.
    const auto span = std::max (0, strikes - 1) * std::max (0, gapSeconds);
    std::vector<int> kept;

    for (auto t : all)
        if (kept.empty() || t - kept.back() > span)
            kept.push_back (t);

    return kept;
}

namespace
{
    std::vector<int>::const_iterator firstAfter (const std::vector<int>& moments, double seconds)
    {
        return std::upper_bound (moments.begin(), moments.end(), seconds,
                                 [] (double value, int moment) { return value < (double) moment; });
    }
}

// The start is excluded and the end included, so ticks that each begin where the last ended catch
// a moment exactly once.
bool BellSchedule::isDue (const std::vector<int>& moments, double afterSeconds, double upToSeconds)
{
    const auto next = firstAfter (moments, afterSeconds);
    return next != moments.end() && (double) *next <= upToSeconds;
}

double BellSchedule::untilNextBell (const std::vector<int>& moments, double satSeconds, int meditationSeconds)
{
    const auto next = firstAfter (moments, satSeconds);
    const auto bell = next != moments.end() ? std::min (*next, meditationSeconds) : meditationSeconds;
    return std::max (0.0, (double) bell - satSeconds);
}
