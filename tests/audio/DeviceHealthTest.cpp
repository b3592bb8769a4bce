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
        { "nothing for a second: a sink read late",      0,     1.0,   1024, V::healthy },
        { "read late, two thirds of a second at once",   96000, 3.0,   1024, V::healthy },
        { "nothing for three seconds",                   0,     3.0,   1024, V::tooSlow },
        { "a block only when a wait times out",          1024,  3.0,   1024, V::tooSlow },
        { "a huge block not yet due",                    0,     3.0,   65536, V::healthy },
        { "a huge block long overdue",                   0,     4.2,   65536, V::tooSlow },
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

// The span reaches back at least its length where the looks allow, and no further than needed:
// a stream read late in bursts is judged over the whole span, a dead one from the newest look
// old enough.
TEST (DeviceHealth, SpanCoversTheLastSecondsOfLooks)
{
    DeviceHealth::Span span (3.0);
    span.restart (0.0, 0);

    struct Look { double ms; juce::int64 frames; juce::int64 wantFrames; double wantSeconds; };
    const Look looks[] = {
        { 250.0,  0,      0,      0.25 },  // younger than the span: from the restart
        { 1000.0, 48000,  48000,  1.0 },
        { 3000.0, 48000,  48000,  3.0 },
        { 3250.0, 60000,  60000,  3.0 },  // the look at 0.25 s is the newest one 3 s back
        { 4000.0, 60000,  12000,  3.0 },
        { 7000.0, 60000,  0,      3.0 },  // nothing over the last three seconds
    };

    for (const auto& l : looks)
    {
        const auto [frames, seconds] = span.look (l.ms, l.frames);
        EXPECT_EQ (frames, l.wantFrames) << "at " << l.ms << " ms";
        EXPECT_DOUBLE_EQ (seconds, l.wantSeconds) << "at " << l.ms << " ms";
    }
}
