// The tests' ear: what it calls a bell heard decides whether a ring passes, so it is checked
// on recordings made here, where the answer is known.
#include <gtest/gtest.h>
#include "support/SoundRecorder.h"
#include <cmath>

namespace
{
    constexpr double rate = 48000.0;

    // Feeds fixed samples to the base class's analysis, so no server is needed; a sample's time is
    // simply its position.
    class Recording final : public SoundRecorder
    {
    public:
        explicit Recording (std::vector<float> s, std::vector<std::pair<size_t, size_t>> m = {})
            : data (std::move (s)), missed (std::move (m)) {}

        bool connectTo (const juce::String&, int) override { return true; }
        std::vector<float> samples() const override { return data; }
        double sampleRate() const override { return rate; }
        std::vector<std::pair<size_t, size_t>> missedStretches() const override { return missed; }

    private:
        juce::int64 timeOf (size_t sample) const override { return (juce::int64) sample; }
        std::vector<float> data;
        std::vector<std::pair<size_t, size_t>> missed;
    };

    // A struck sound that never repeats itself (noise under a bell's envelope), long enough
    // that it still sounds when struck again.
    std::vector<float> strike (size_t length)
    {
        // The fixed seed gives the same noise on every call, so the cases differ only in what is
        // done to it.
        juce::Random random (7);
        std::vector<float> sound (length);

        for (size_t i = 0; i < length; ++i)
        {
            const auto t = (double) i / rate;
            // Rises over 4 ms, then fades by e in 2 s. Two seconds on, the tail keeps about 0.37
            // of its level, so a new strike stays under three times what came before and only the
            // repeat search finds it.
            sound[i] = (float) (std::min (1.0, t / 0.004) * std::exp (-t / 2.0) * (random.nextFloat() - 0.5f));
        }

        return sound;
    }
}

TEST (SoundRecorder, ABellStruckAgainOverItsTailIsHeardOnceMoreEvenWithABlockDropped)
{
    const auto at = [] (double s) { return (size_t) (s * rate); };

    struct Case { const char* what; bool struckAgain; double silentFrom, silentFor; size_t heard; };
    const Case cases[] = {
        { "struck once",                                  false, 0.0,   0.0,   1 },
        { "struck again",                                 true,  0.0,   0.0,   2 },
        { "struck again, 10 ms dropped in its start",     true,  2.03,  0.01,  2 },
        { "struck once, 10 ms dropped where it was not",  false, 2.03,  0.01,  1 },
        // Its tail heard again after blocks dropped: no new sound.
        { "struck once, 200 ms dropped in its tail",      false, 1.2,   0.2,   1 },
        { "struck again, after 200 ms dropped",           true,  1.2,   0.2,   2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        std::vector<float> samples (at (4.0), 0.0f);
        const auto struck = at (0.5), again = at (2.5);

        const auto sound = strike (samples.size());

        for (size_t i = struck; i < samples.size(); ++i)
            samples[i] = sound[i - (c.struckAgain && i >= again ? again : struck)];

        for (size_t i = at (c.silentFrom + 0.5); i < at (c.silentFrom + 0.5 + c.silentFor); ++i)
            samples[i] = 0.0f;

        const auto onsets = Recording (samples).onsetSamples (true);
        ASSERT_EQ (onsets.size(), c.heard);

        if (c.heard == 2)
        {
            EXPECT_EQ (onsets[1] - onsets[0], again - struck);
        }
    }
}

TEST (SoundRecorder, AStretchTheRecorderMissedIsNoGapInASteadySound)
{
    // A steady 1.5-s tone, 0.3 s into the recording, with one server cycle (21 ms) of silence
    // after its first 0.7 s and the rest played after it.
    const auto at = [] (double s) { return (size_t) (s * rate); };
    const auto hole = at (0.3 + 0.7), holeEnd = hole + 1024;
    std::vector<float> samples (at (3.0), 0.0f);

    // Runs 1024 samples longer, since the hole delays the rest of the tone instead of replacing
    // part of it.
    for (size_t i = at (0.3); i < at (0.3 + 1.5) + 1024; ++i)
        if (i < hole || i >= holeEnd)
            samples[i] = 0.35f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * (double) i / rate);

    struct Case { const char* what; bool recorderMissedIt; double gapMs, missedSeconds; };
    // The hole covers 21 whole 1 ms windows of 48 samples, hence 21 ms; the next is partly silent
    // but still loud enough. Marked as missed, those windows are skipped and add no quiet.
    const Case cases[] = {
        { "a gap the recorder heard",   false, 21.0, 0.0 },
        { "the same, missed by it",     true,  0.0,  1024 / rate },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const Recording recording (samples, c.recorderMissedIt ? std::vector<std::pair<size_t, size_t>> { { hole, holeEnd } }
                                                               : std::vector<std::pair<size_t, size_t>> {});
        const auto heard = recording.wholeFrom (at (0.3), 0.09, 2.5);

        // The hole counts towards the length in both cases; the tolerance covers rounding to whole
        // windows.
        EXPECT_NEAR (heard.seconds, 1.5 + 1024 / rate, 0.002);
        EXPECT_NEAR (heard.longestGapMs, c.gapMs, 1.0);
        EXPECT_NEAR (heard.missedSeconds, c.missedSeconds, 0.001);
    }
}
