#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include "support/MessageLoop.h"

// JUCE's timers on Linux run from the message loop itself, woken when the first is due.
namespace
{
    struct StampingTimer final : juce::Timer
    {
        void timerCallback() override
        {
            if (firstCallMs <= 0.0)
                firstCallMs = juce::Time::getMillisecondCounterHiRes();

            onMessageThread = onMessageThread && juce::MessageManager::existsAndIsCurrentThread();
            ++calls;
        }

        double firstCallMs = 0.0;
        bool onMessageThread = true;
        int calls = 0;
    };

    bool hasThreadNamed (const juce::String& name)
    {
        for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
            if (task.getChildFile ("comm").loadFileAsString().trim() == name)
                return true;

        return false;
    }
}

TEST (TimerLoop, TimersRunOnTheMessageThreadWithNoThreadBetween)
{
    StampingTimer timer;
    timer.startTimer (20);
    MessageLoop::run (400);
    timer.stopTimer();

    EXPECT_GE (timer.calls, 10);
    EXPECT_TRUE (timer.onMessageThread);
    EXPECT_FALSE (hasThreadNamed ("JUCE Timer")) << "each tick would wake a thread of its own";
}

// A timer started after the loop has not looked at its timers for a while (none ran, or only
// a slow one) still waits its whole period: the time before it started is not taken off it.
TEST (TimerLoop, ATimerStartedAfterAQuietSpellRunsItsWholePeriod)
{
    for (const auto slowTimerMs : { 0, 1000 })
    {
        StampingTimer slow;

        if (slowTimerMs > 0)
            slow.startTimer (slowTimerMs);

        MessageLoop::run (700);

        StampingTimer timer;
        const auto started = juce::Time::getMillisecondCounterHiRes();
        timer.startTimer (300);
        ASSERT_TRUE (MessageLoop::runUntil ([&] { return timer.calls > 0; }, 2000));

        EXPECT_GE (timer.firstCallMs - started, 295.0) << "with a " << slowTimerMs << "-ms timer running";
        timer.stopTimer();
        slow.stopTimer();
    }
}
