// When interval bells ring in a meditation, and what the Bells settings read as.
#include <gtest/gtest.h>
#include "bells/BellSchedule.h"
#include "plan/BellSettings.h"

namespace
{
    // One call of BellSchedule::moments and the list it must give. Everything is in whole seconds
    // of meditation: `every` is the interval with 0 for none, `times` the set moments in any
    // order, `meditation` the length, and `gap` the seconds between the strikes of one bell.
    struct ScheduleCase
    {
        const char* what;
        int every;
        std::vector<int> times;
        int meditation, strikes, gap;
        std::vector<int> expected;
    };

    // A bell with several strikes goes on for (strikes - 1) * gap seconds, and a moment no later
    // than that after the last one kept is dropped. With 3 strikes 5 s apart that is 10 s: after
    // 10, the moment 20 goes and 30 stays, while 21 is just far enough. The comparison is with the
    // last moment kept, not the last one seen: with 2 strikes, 14 falls within 5 s of 10 and goes,
    // but 18 stays because it is 8 s after 10, though only 4 s after the dropped 14.
    const ScheduleCase scheduleCases[] {
        { "none set",                          0, {},             1200, 1, 5, {} },
        { "every five minutes of twenty",    300, {},             1200, 1, 5, { 300, 600, 900 } },
        { "set moments, unordered",            0, { 750, 300 },   1200, 1, 5, { 300, 750 } },
        { "both, a moment shared",           300, { 300, 750 },   1200, 1, 5, { 300, 600, 750, 900 } },
        { "at or after the end: none",         0, { 1200, 1500 }, 1200, 1, 5, {} },
        { "the last second before the end",    0, { 1199 },       1200, 1, 5, { 1199 } },
        { "one strike merges only the same",  10, { 11 },           40, 1, 5, { 10, 11, 20, 30 } },
        { "within three strikes: one bell",   10, {},               60, 3, 5, { 10, 30, 50 } },
        { "just past the last strike",         0, { 10, 21 },       60, 3, 5, { 10, 21 } },
        { "a chain merges into its first",     0, { 10, 14, 18 },   60, 2, 5, { 10, 18 } },
    };
}

// Results are compared as whole vectors, so order and duplicates count as well as the values.
TEST (BellSchedule, MomentsOfAMeditation)
{
    for (const auto& c : scheduleCases)
        EXPECT_EQ (BellSchedule::moments (c.every, c.times, c.meditation, c.strikes, c.gap), c.expected) << c.what;
}

// A tick rings when a moment fell since the tick before; a pause only stops the ticks, so the
// meditation time sat, and the bell, comes later.
TEST (BellSchedule, DueOncePerMomentWhateverTheTicks)
{
    const std::vector<int> moments { 10, 20 };

    // The span between two ticks leaves out its start and takes in its end. A moment falling
    // exactly on a tick therefore belongs to that tick alone: 10.0 rings for 9.9 to 10.0 and not
    // again for 10.0 to 10.1.
    EXPECT_FALSE (BellSchedule::isDue (moments, 9.8, 9.9));
    EXPECT_TRUE  (BellSchedule::isDue (moments, 9.9, 10.0));
    EXPECT_FALSE (BellSchedule::isDue (moments, 10.0, 10.1)) << "rung already";
    EXPECT_TRUE  (BellSchedule::isDue (moments, 9.95, 20.5)) << "a late tick passing two moments rings once";
    EXPECT_FALSE (BellSchedule::isDue (moments, 20.0, 99.0));
    EXPECT_TRUE  (BellSchedule::isDue (moments, 0.0, 10.0)) << "after a reset it starts over";
    EXPECT_FALSE (BellSchedule::isDue ({}, 0.0, 99.0));
}

// How far the next bell is, which decides when the output wakes before it.
TEST (BellSchedule, TheNextBellIsTheNextMomentOrTheEnd)
{
    // `sat` is the seconds of meditation done, out of 1200. A moment equal to `sat` counts as
    // past, so at 300 the wait is 1200 - 300 = 900 and not 0. A tick that overshoots the end gives
    // 0, never a negative wait.
    const struct { const char* what; std::vector<int> moments; double sat; double expected; } cases[] {
        { "no interval bells: the end",        {},         0.0,    1200.0 },
        { "before the first moment",           { 300 },    12.5,   287.5 },
        { "on a moment that just rang",        { 300 },    300.0,  900.0 },
        { "between two moments",               { 300, 600 }, 450.0, 150.0 },
        { "past the last: the end",            { 300 },    1190.0, 10.0 },
        { "a tick past the end",               {},         1200.1, 0.0 },
    };

    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (BellSchedule::untilNextBell (c.moments, c.sat, 1200), c.expected) << c.what;
}

//==============================================================================
TEST (BellSettings, FileValuesAreClampedAndMissingOnesDefault)
{
    juce::PropertySet empty;
    const auto defaults = BellSettings::read (empty);

    EXPECT_EQ (defaults.startBell(), Bell {}) << "defaults ring as the program always has";
    EXPECT_EQ (defaults.endBell(), Bell {});
    EXPECT_EQ (defaults.intervalEverySeconds, 0);
    EXPECT_TRUE (defaults.intervalTimes.empty());
    EXPECT_TRUE (defaults.intervalFile.isEmpty());

    // `field` picks the member to check. The lambdas capture nothing, so they convert to plain
    // function pointers and each row can name its own setting.
    struct Case { const char* key; const char* stored; int (*field) (const BellSettings::Practice&); int expected; };

    // Numbers out of range go to the nearest limit instead of back to the default. The interval
    // has a hole in its range: 0 means none, but 3 is raised to 10. The eleven-digit value does
    // not fit a 32-bit int, and must still end at the upper limit of 86399, one second short of a
    // day.
    const Case cases[] {
        { "startStrikes",         "3",     [] (const auto& p) { return p.startStrikes; },         3 },
        { "startStrikes",         "7",     [] (const auto& p) { return p.startStrikes; },         3 },
        { "endStrikes",           "0",     [] (const auto& p) { return p.endStrikes; },           1 },
        { "intervalStrikes",      "-2",    [] (const auto& p) { return p.intervalStrikes; },      1 },
        { "strikeGapSeconds",     "30",    [] (const auto& p) { return p.strikeGapSeconds; },     20 },
        { "strikeGapSeconds",     "",      [] (const auto& p) { return p.strikeGapSeconds; },     5 },
        { "endVolume",            "140",   [] (const auto& p) { return p.endVolume; },            100 },
        { "intervalVolume",       "35",    [] (const auto& p) { return p.intervalVolume; },       35 },
        { "startVolume",          "-1",    [] (const auto& p) { return p.startVolume; },          0 },
        { "intervalEverySeconds", "3",     [] (const auto& p) { return p.intervalEverySeconds; }, 10 },
        { "intervalEverySeconds", "600",   [] (const auto& p) { return p.intervalEverySeconds; }, 600 },
        { "intervalEverySeconds", "99999999999", [] (const auto& p) { return p.intervalEverySeconds; }, 86399 },
        { "intervalEverySeconds", "bells", [] (const auto& p) { return p.intervalEverySeconds; }, 0 },
    };

    for (const auto& c : cases)
    {
        // A fresh set for each case keeps a key stored by one row from affecting the next.
        juce::PropertySet settings;
        settings.setValue (c.key, c.stored);
        EXPECT_EQ (c.field (BellSettings::read (settings)), c.expected) << c.key << "=\"" << c.stored << "\"";
    }

    // A stored list is read leniently, item by item: x and 0 are dropped, the second 750 is
    // merged, 99999999 is clamped to 86399, and the rest comes out sorted.
    juce::PropertySet times;
    times.setValue ("intervalTimes", "750,x,300, 99999999,750,0");
    EXPECT_EQ (BellSettings::read (times).intervalTimes, (std::vector<int> { 300, 750, 86399 }));
}

TEST (BellSettings, MomentsAsAPersonTypesThem)
{
    using Moments = std::optional<std::vector<int>>;

    // `expected` is nullopt when the text is refused as a whole, which differs from an empty list
    // of moments.
    struct Case { const char* typed; Moments expected; };

    // A bare number is minutes and a colon adds seconds, so 12:5 is 12 * 60 + 5 = 725. One bad
    // item refuses the whole text, unlike the stored list above, and a value past the limit is
    // refused instead of clamped: 1440 minutes would be 86400 s.
    const Case cases[] {
        { "5, 12:30, 20",    std::vector<int> { 300, 750, 1200 } },
        { "20 5",            std::vector<int> { 300, 1200 } },
        { "0:45,0:45",       std::vector<int> { 45 } },
        { "",                std::vector<int> {} },
        { "1439:59",         std::vector<int> { 86399 } },
        { "1440",            std::nullopt },
        { "12:60",           std::nullopt },
        { "12:5",            std::vector<int> { 725 } },
        { "0",               std::nullopt },
        { "5, ten",          std::nullopt },
        { "-5",              std::nullopt },
        { "2.5",             std::nullopt },
    };

    for (const auto& c : cases)
        EXPECT_EQ (BellSettings::parseMoments (c.typed), c.expected) << "\"" << c.typed << "\"";

    // What is shown reads back as what was stored.
    const std::vector<int> stored { 45, 300, 750 };
    // Whole minutes are shown without a colon, so 300 becomes 5 while 45 needs 0:45.
    EXPECT_EQ (BellSettings::formatMoments (stored), "0:45, 5, 12:30");
    EXPECT_EQ (BellSettings::parseMoments (BellSettings::formatMoments (stored)), stored);
    EXPECT_EQ (BellSettings::parseStoredTimes (BellSettings::storedTimes (stored)), stored);

    // The interval takes a single value in the same notation, with 0 for none. Too short an
    // interval is refused here, whereas one read from the file is raised to ten seconds.
    EXPECT_EQ (BellSettings::parseEvery (""), 0);
    EXPECT_EQ (BellSettings::parseEvery ("0"), 0);
    EXPECT_EQ (BellSettings::parseEvery ("7:30"), 450);
    EXPECT_EQ (BellSettings::parseEvery ("0:05"), std::nullopt) << "shorter than ten seconds";
    EXPECT_EQ (BellSettings::parseEvery ("5 10"), std::nullopt);
}

// Even steps of loudness: each ten percent the same number of decibels, 50 % well under half
// the amplitude, 0 silent.
TEST (BellSettings, VolumeFollowsDecibels)
{
    // The two ends are compared exactly: full volume must leave the samples unchanged, and 0 must
    // be true silence.
    EXPECT_EQ (BellSettings::gainFor (100), 1.0f);
    EXPECT_EQ (BellSettings::gainFor (0), 0.0f);
    EXPECT_LE (BellSettings::gainFor (50), 0.5f);
    // A gain of 0.1 is -20 dB, so the five steps from 50 to 100 are 4 dB each.
    EXPECT_NEAR (BellSettings::gainFor (50), 0.1f, 0.001f);

    const auto stepDb = [] (int p) { return 20.0f * std::log10 (BellSettings::gainFor (p + 10) / BellSettings::gainFor (p)); };

    // The steps start at 10 because the gain at 0 is 0, and dividing by it would give no finite
    // number of decibels.
    for (int p = 10; p <= 90; p += 10)
        EXPECT_NEAR (stepDb (p), stepDb (10), 0.01f) << p << " %";

    EXPECT_GT (BellSettings::gainFor (1), 0.0f) << "1 % is quiet, not silent";
}
