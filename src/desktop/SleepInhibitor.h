#pragma once

#include "common/WhileSitting.h"
#include "desktop/BusThread.h"

// Asks the system not to suspend for idleness while a sitting runs, so the end bell is not
// lost to a sleeping laptop: through logind on the system bus, which holds the inhibitor as
// long as the file descriptor it returned stays open, and through the XDG desktop portal on the
// session bus as well. Both, because either alone can fail quietly: a portal may answer with
// nothing behind it (the GTK backend outside GNOME), and a sandbox sees no logind. The screen
// may still blank or lock: a dark screen suits a sitting.
//
// The buses are spoken to on a thread of its own (BusThread). No bus, no service or a refusal
// leaves the sitting as it was: nothing is shown. If the process dies, the system lets go with it.
class SleepInhibitor final : public WhileSitting,
                             private BusThread
{
public:
    SleepInhibitor();
    ~SleepInhibitor() override;   // lets go and ends the thread

    // Message thread; returns at once, the bus is spoken to behind it.
    void setSitting (bool shouldInhibit) override;

private:
    void acquire() override;
    void release() override;
    void finish() override;

    // The inhibitor thread's alone: the buses, and what is held on them: the portal's request
    // object and logind's file descriptor, either, both or none.
    Bus session { *this, sd_bus_open_user }, system { *this, sd_bus_open_system };
    juce::String portalRequest;
    int logindFd = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SleepInhibitor)
};
