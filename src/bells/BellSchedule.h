#pragma once

#include <vector>

// When the interval bells of a meditation ring, in seconds of meditation sat.
namespace BellSchedule
{
    // Every `everySeconds` (0: never) and at each of `times`, ascending. A moment at or after
    // the end rings no interval bell (the end bell rings). A moment that falls while the bell
    // before it is still striking (within `strikes - 1` gaps of it) joins that bell.
    std::vector<int> moments (int everySeconds, const std::vector<int>& times, int meditationSeconds,
                              int strikes, int gapSeconds);

    // Whether a moment lies after `afterSeconds` and no later than `upToSeconds`: one bell for
    // a tick, however many moments it passed.
    bool isDue (const std::vector<int>& moments, double afterSeconds, double upToSeconds);

    // Seconds from `satSeconds` of meditation to its next bell: the next moment after it, or
    // the end. Never negative.
    double untilNextBell (const std::vector<int>& moments, double satSeconds, int meditationSeconds);
}
