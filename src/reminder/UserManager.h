#pragma once

#include <juce_core/juce_core.h>
#include <atomic>

// The person's systemd user instance, on the session bus. Each call waits for it a few seconds
// at most, and no longer once `stop` is set: not on the message thread.
namespace UserManager
{
    bool isRunning (const std::atomic<bool>& stop);

    // It reads the units again, and the reminder's timer is started anew (so a changed time
    // takes effect) or stopped. False when none runs or it refused.
    bool reload (bool timerOn, const std::atomic<bool>& stop);
}
