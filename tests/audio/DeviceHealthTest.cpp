#include <gtest/gtest.h>
#include "audio/DeviceHealth.h"

TEST (DeviceHealth, TellsARacingOrSilentThreadFromABusyOne)
{
    using V = DeviceHealth::Verdict;

    struct Case { const char* what; juce::int64 frames; double seconds; int block; V verdict; };
    const Case cases[] = {
        { "real time",                                   48000, 1.0,   1024, V::healthy },
        { "held back a third of a second",               32000, 1.0,   1024, V::healthy },
        { "nothing, but not for long",                   0,     0.4,   1024, V::healthy },
        { "nothing for half a second",                   0,     0.5,   1024, V::tooSlow },
        { "a block only when a wait times out",          1024,  2.0,   1024, V::tooSlow },
        { "a large block not yet due",                   0,     0.9,   16384, V::healthy },
        { "a large block long overdue",                  0,     1.1,   16384, V::tooSlow },
        { "the burst that fills a new buffer",           16 * 1024, 0.001, 1024, V::healthy },
        { "more than any buffer holds, at once",         17 * 1024, 0.001, 1024, V::tooFast },
        { "four seconds of sound in a tenth",            4 * 48000, 0.1,   1024, V::tooFast },
        { "twice real time after a stall",               96000, 1.0,   1024, V::healthy },
    };

    for (const auto& c : cases)
        EXPECT_EQ (DeviceHealth::judge (c.frames, c.seconds, 48000.0, c.block), c.verdict) << c.what;

    // Before a device has said what it runs at, nothing can be judged.
    EXPECT_EQ (DeviceHealth::judge (1000000, 0.1, 0.0, 0), V::healthy);
}
