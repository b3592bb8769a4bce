/*
 * Plays short histories of rings, playback, lost devices and cancels into a ledger, and checks
 * whether a ring is still owed at the end. Each case is a list of steps run in order against a
 * fresh ledger, with one running frame count standing in for the device's clock.
 */
#include <gtest/gtest.h>
#include "audio/RingLedger.h"

TEST (RingLedger, ARingIsOwedUntilItHasBeenHeardAndThenNeverAgain)
{
    constexpr double rate = 48000.0;
    // A quarter of a second at 48000 Hz; the cases count this much as heard, and half of it, 6000
    // frames, as not.
    constexpr juce::int64 quarter = 12000;

    enum class Step { rangWhileRunning, rangWithoutDevice, playedQuarter, playedLittle, lost, cancelled };

    struct Case { const char* what; std::vector<Step> steps; bool owed; };
    const Case cases[] = {
        { "heard",                               { Step::rangWhileRunning, Step::playedQuarter }, false },
        { "heard, then the device went",         { Step::rangWhileRunning, Step::playedQuarter, Step::lost }, false },
        { "cut off at its start",                { Step::rangWhileRunning, Step::playedLittle, Step::lost }, true },
        { "asked for with no device",            { Step::rangWithoutDevice }, true },
        { "owed, then played from the start",    { Step::rangWithoutDevice, Step::rangWhileRunning, Step::playedQuarter }, false },
        { "owed, and the device went again",     { Step::rangWithoutDevice, Step::lost }, true },
        { "stopped by hand",                     { Step::rangWithoutDevice, Step::cancelled }, false },
        { "lost twice pays once",                { Step::rangWhileRunning, Step::lost, Step::rangWhileRunning, Step::playedQuarter, Step::lost }, false },
        { "no ring, a lost device",              { Step::lost }, false },
    };

    for (const auto& c : cases)
    {
        RingLedger ledger;
        // Starts above zero because the ledger is given positions, not lengths: a ring at 1000
        // followed by playedQuarter reports 13000, which is 12000 frames of sound.
        juce::int64 frame = 1000;

        for (auto step : c.steps)
        {
            switch (step)
            {
                case Step::rangWhileRunning:  ledger.rang (frame); break;
                case Step::rangWithoutDevice: ledger.rang (std::nullopt); break;
                case Step::playedQuarter:     frame += quarter; ledger.played (frame, rate); break;
                case Step::playedLittle:      frame += quarter / 2; ledger.played (frame, rate); break;
                case Step::lost:              ledger.deviceLost(); break;
                case Step::cancelled:         ledger.cancel(); break;
            }
        }

        // Looked at only after the last step, so a case needing an intermediate state checked must
        // end there.
        EXPECT_EQ (ledger.isOwed(), c.owed) << c.what;
    }
}
