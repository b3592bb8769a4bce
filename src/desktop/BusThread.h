#pragma once

#include <juce_core/juce_core.h>
#include <systemd/sd-bus.h>
#include <atomic>
#include <functional>

// A thread that holds something of the desktop's over D-Bus while the message thread wants it
// held, and lets go when it no longer does: every bus call is made here, with a short deadline,
// so a bus that is slow or never answers cannot hold up the countdown.
//
// A class built on it says how to take hold and let go; the wish is acted on until it stops
// changing under the calls. Its destructor must call stopHolding() first, while what it holds
// still exists.
class BusThread : private juce::Thread
{
public:
    // Message thread; returns at once.
    void setHeld (bool shouldHold);

    // One bus connection, opened on first use and dropped when it breaks, whose calls wait for
    // a reply at most the deadline, and not at all once the thread is asked to end.
    class Bus final
    {
    public:
        using Opener = int (*) (sd_bus**);

        Bus (BusThread& owner, Opener);
        ~Bus();

        // The reply to a method call, or null on any failure (the error's name, when asked
        // for, says which); the caller unrefs the reply.
        sd_bus_message* call (const char* destination, const char* path, const char* interface, const char* member,
                              const std::function<int (sd_bus_message*)>& appendArguments = {},
                              juce::String* errorName = nullptr);

        void drop();

    private:
        BusThread& owner;
        Opener opener;
        sd_bus* bus = nullptr;
    };

protected:
    explicit BusThread (const juce::String& name);
    ~BusThread() override;

    void stopHolding();

    // Starts the thread before anything is held, for begin().
    void startNow();

    // On the thread: take hold, or let go, of what is wanted.
    virtual void acquire() = 0;
    virtual void release() = 0;

    // On the thread, before anything is taken hold of.
    virtual void begin() {}

    // On the thread, on the way out: no call should be waited for.
    virtual void finish() {}

    // While held, check() is called this often; never, when negative.
    virtual int checkIntervalMs() const { return -1; }
    virtual void check() {}

    bool shouldExit() const { return threadShouldExit(); }

private:
    void run() override;
    void wake();
    void drainWakes();

    std::atomic<bool> wanted { false };
    int wakeFd = -1;

    JUCE_DECLARE_NON_COPYABLE (BusThread)
};
