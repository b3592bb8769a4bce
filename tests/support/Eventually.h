#pragma once

#include <juce_core/juce_core.h>
#include <functional>

// Waits until the condition holds, for what another process does in the background (a bus
// answer, a line in a file); false if it never did. The message loop does not run meanwhile.
inline bool eventually (const std::function<bool()>& condition, int timeoutMs = 3000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;

        juce::Thread::sleep (50);
    }

    return true;
}
