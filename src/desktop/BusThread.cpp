/*
 * Carries out the message thread's wish on a worker thread, and makes D-Bus calls there whose
 * waiting is bounded. The wish is an atomic flag and an eventfd only says "look again", so a wake
 * swallowed anywhere loses nothing: run() compares the flag with what it last acted on before it
 * sleeps. Bus::call() sends asynchronously and polls the connection together with that same
 * eventfd, which is how stopHolding() cuts a wait short. A connection that fails is dropped and
 * opened anew by the next call.
 */
#include "desktop/BusThread.h"
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace
{
    // Long enough for a busy desktop's bus; no sitting waits for it anyway.
    constexpr double callDeadlineMs = 2000.0;

    // Lives on the stack of call(), and onReply() writes to it through a pointer, so the slot must
    // be gone before call() returns.
    struct Reply
    {
        sd_bus_message* message = nullptr;
        juce::String errorName;
        bool done = false;
    };

    // Called from within sd_bus_process(), so on the thread that waits in call(). The reply needs
    // a reference of its own to outlive the callback; an error leaves the message null and only
    // its name is copied.
    int onReply (sd_bus_message* message, void* userData, sd_bus_error*)
    {
        auto& reply = *static_cast<Reply*> (userData);
        reply.done = true;

        if (sd_bus_message_is_method_error (message, nullptr) == 0)
            reply.message = sd_bus_message_ref (message);
        else if (const auto* error = sd_bus_message_get_error (message); error != nullptr && error->name != nullptr)
            reply.errorName = error->name;

        return 0;
    }
}

//==============================================================================
BusThread::Bus::Bus (BusThread& o, Opener openerToUse) : owner (o), opener (openerToUse) {}

BusThread::Bus::~Bus() { drop(); }

sd_bus_message* BusThread::Bus::call (const char* destination, const char* path, const char* interface, const char* member,
                                      const std::function<int (sd_bus_message*)>& appendArguments,
                                      juce::String* errorName)
{
    if (bus == nullptr && opener (&bus) < 0)
    {
        bus = nullptr;
        return nullptr;
    }

    sd_bus_message* message = nullptr;

    // Unref accepts null, so one branch serves both a message that was not created and one whose
    // arguments failed. On these early returns the caller's errorName is left as it was.
    if (sd_bus_message_new_method_call (bus, &message, destination, path, interface, member) < 0
         || (appendArguments != nullptr && appendArguments (message) < 0))
    {
        sd_bus_message_unref (message);
        return nullptr;
    }

    Reply reply;
    sd_bus_slot* slot = nullptr;
    // The deadline is given in microseconds: 2000 ms becomes 2,000,000.
    const auto sent = sd_bus_call_async (bus, &slot, message, onReply, &reply, (uint64_t) (callDeadlineMs * 1000.0));
    sd_bus_message_unref (message);

    if (sent < 0)
    {
        drop();
        return nullptr;
    }

    const auto deadline = juce::Time::getMillisecondCounterHiRes() + callDeadlineMs;
    auto broken = false;

    while (! reply.done && ! owner.threadShouldExit())
    {
        int processed = 0;

        // Each sd_bus_process() handles one step, so it is repeated until nothing is left: a reply
        // already read into the bus's queue would not make the descriptor readable again, and poll
        // would sleep on it.
        while (! reply.done && (processed = sd_bus_process (bus, nullptr)) > 0) {}

        if (processed < 0)
            broken = true;

        const auto left = deadline - juce::Time::getMillisecondCounterHiRes();

        if (reply.done || broken || left <= 0.0)
            break;

        // A wake from setHeld() only costs one more turn of the loop; one from stopHolding() ends
        // it through the exit flag.
        pollfd fds[] = { { sd_bus_get_fd (bus), (short) sd_bus_get_events (bus), 0 },
                         { owner.wakeFd, POLLIN, 0 } };
        // With 0.4 ms left the cast gives 0, and the loop would spin without sleeping; hence at
        // least 1.
        poll (fds, 2, juce::jmax (1, (int) left));
        owner.drainWakes();
    }

    // Releasing the slot also cancels the callback, which would otherwise write to a Reply that no
    // longer exists.
    sd_bus_slot_unref (slot); // a call still waiting is given up

    if (broken || sd_bus_is_open (bus) <= 0)
        drop();

    // Empty after a success, and also when the wait was given up without an answer.
    if (errorName != nullptr)
        *errorName = reply.errorName;

    return reply.message;
}

// Closes without flushing, so nothing unsent is waited for. The null pointer is what makes the
// next call() open a connection.
void BusThread::Bus::drop()
{
    if (bus != nullptr)
        sd_bus_close_unref (bus);

    bus = nullptr;
}

//==============================================================================
BusThread::BusThread (const juce::String& name)
    : juce::Thread (name)
{
    // Non-blocking, because drainWakes() also reads when nothing was written, as after a poll that
    // timed out.
    wakeFd = eventfd (0, EFD_CLOEXEC | EFD_NONBLOCK);
}

BusThread::~BusThread()
{
    jassert (! isThreadRunning());   // stopHolding() belongs in the derived destructor

    if (wakeFd >= 0)
        ::close (wakeFd);
}

// The exit flag is set before the wake, so the woken thread finds it. The 4000 ms leave room for
// one call's 2000 ms deadline.
void BusThread::stopHolding()
{
    signalThreadShouldExit();
    wake();
    stopThread (4000);
}

void BusThread::setHeld (bool shouldHold)
{
    // Stored before the thread is started or woken, so that it finds the new wish when it looks.
    wanted = shouldHold;

    // Nothing to let go of before the first sitting, and no thread to start for it.
    if (! isThreadRunning() && ! shouldHold)
        return;

    if (! isThreadRunning())
        startThread (juce::Thread::Priority::low);

    wake();
}

void BusThread::startNow()
{
    if (! isThreadRunning())
        startThread (juce::Thread::Priority::low);
}

// Writes add up in the eventfd's counter and one read clears them all, so several wakes may become
// one.
void BusThread::wake()
{
    if (wakeFd >= 0)
    {
        const uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write (wakeFd, &one, sizeof (one));
    }
}

void BusThread::drainWakes()
{
    uint64_t count = 0;
    [[maybe_unused]] const auto read = ::read (wakeFd, &count, sizeof (count));
}

void BusThread::run()
{
    auto actedOn = false;
    begin();

    while (! threadShouldExit())
    {
        // Acts on the latest wish until it stops changing under the calls.
        while (! threadShouldExit() && wanted.load() != actedOn)
        {
            // Noted before the call, so a change during it shows in the next comparison. True then
            // false during acquire() leads to release(); true, false and true again leads to
            // nothing.
            actedOn = wanted.load();

            if (actedOn)
                acquire();
            else
                release();
        }

        const auto interval = actedOn ? checkIntervalMs() : -1;
        pollfd fd { wakeFd, POLLIN, 0 };

        // Zero means the interval ran out, so check() does not run on a wake, and a wake starts
        // the interval afresh. At -1 poll has no timeout.
        if (poll (&fd, 1, interval) == 0 && ! threadShouldExit())
            check();

        drainWakes();
    }

    // Leaving the loop does not call release(): what is still held is for finish() to deal with. A
    // Bus::call() made there skips the wait loop, as the exit flag is set, and gives null.
    finish();
}
