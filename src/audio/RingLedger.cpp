/*
 * Tracks a single ring by its start frame: rang() sets or clears it, and played(), deviceLost()
 * and cancel() clear it, deviceLost() leaving the ring owed.
 */
#include "audio/RingLedger.h"

void RingLedger::rang (std::optional<juce::int64> frame)
{
    startFrame = frame;
    owed = ! frame.has_value();
}

void RingLedger::played (juce::int64 frame, double sampleRate)
{
    if (startFrame.has_value() && (double) (frame - *startFrame) >= heardAfterSeconds * sampleRate)
        startFrame.reset();
}

void RingLedger::deviceLost()
{
    if (startFrame.has_value())
        owed = true;

    startFrame.reset();
}

void RingLedger::cancel()
{
    owed = false;
    startFrame.reset();
}
