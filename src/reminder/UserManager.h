#pragma once

#include <juce_core/juce_core.h>

// The person's systemd user instance, on the session bus. Calls wait for it a few seconds at
// most: not on the message thread.
namespace UserManager
{
    bool isRunning();

    // It reads the units again, and the reminder's timer is started anew (so a changed time
    // takes effect) or stopped. False when none runs or it refused.
    bool reload (bool timerOn);
}
