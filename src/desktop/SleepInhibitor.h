#pragma once

#include <juce_core/juce_core.h>
#include <atomic>

// Asks the system not to suspend for idleness while a sitting runs, so the end bell is not
// lost to a sleeping laptop: through logind on the system bus, which holds the inhibitor as
// long as the file descriptor it returned stays open, and through the XDG desktop portal on the
// session bus as well. Both, because either alone can fail quietly: a portal may answer with
// nothing behind it (the GTK backend outside GNOME), and a sandbox sees no logind. The screen
// may still blank or lock: a dark screen suits a sitting.
//
// Every bus call happens on a thread of its own with a short deadline, so a bus that is slow
// or never answers cannot hold up the countdown. No bus, no service or a refusal leaves the
// sitting as it was: nothing is shown. If the process dies, the system lets go with it.
class SleepInhibitor final : private juce::Thread
{
public:
    SleepInhibitor();
    ~SleepInhibitor() override;   // lets go and ends the thread

    // Message thread; returns at once, the bus is spoken to behind it.
    void setInhibited (bool shouldInhibit);

private:
    class Bus;

    void run() override;
    void acquire (Bus& session, Bus& system);
    void release (Bus& session);
    void wake();
    void drainWakes();

    std::atomic<bool> wanted { false };
    int wakeFd = -1;

    // What is held (the inhibitor thread's alone): the portal's request object and logind's
    // file descriptor, either, both or none.
    juce::String portalRequest;
    int logindFd = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SleepInhibitor)
};
