#pragma once

#include <juce_core/juce_core.h>
#include <optional>

// Keeps count of whether the last ring asked for has been heard. A ring counts as heard once
// a running device has played its first quarter of a second; one asked for while no device
// runs, or cut off by the device failing before then, is owed and is played from its start
// as soon as a device runs again: late rather than never, and once.
class RingLedger final
{
public:
    static constexpr double heardAfterSeconds = 0.25;

    // A ring was started; `frame` is the running device's frame count at that moment, or
    // nothing while no device runs.
    void rang (std::optional<juce::int64> frame);

    // The running device has played up to `frame`.
    void played (juce::int64 frame, double sampleRate);

    // The device stopped: a ring not yet heard is owed.
    void deviceLost();

    // Stopped by hand, or nothing left to play: nothing is owed.
    void cancel();

    bool isOwed() const noexcept { return owed; }

private:
    bool owed = false;
    std::optional<juce::int64> startFrame;
};
