#pragma once

#include <juce_core/juce_core.h>
#include <atomic>

// The person's systemd user instance, on the session bus. Each call waits for it a few seconds
// at most, and no longer once `stop` is set: not on the message thread.
namespace UserManager
{
    bool isRunning (const std::atomic<bool>& stop);

    // It reads the units again, and the reminder's timer is started anew (so a changed time
    // takes effect) or stopped. Empty when done; otherwise why not: none answered, it
    // refused, or it does not read the timer from this file.
    juce::String reload (bool timerOn, const juce::File& timerFile, const std::atomic<bool>& stop);

    // Whether it has read the reminder's timer from this file: empty when it has.
    juce::String readsTimer (const juce::File& timerFile, const std::atomic<bool>& stop);
}
