#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include "support/MessageLoop.h"
#include <thread>

// A window on the desktop must cost nothing while it has nothing to draw, and still draw at
// once when asked to.
namespace
{
    struct CountingWindow final : juce::Component
    {
        CountingWindow()
        {
            setOpaque (true);
            setBounds (100, 100, 200, 100);
            addToDesktop (juce::ComponentPeer::windowIsTemporary);
            setVisible (true);
        }

        ~CountingWindow() override { removeFromDesktop(); }

        void paint (juce::Graphics& g) override
        {
            g.fillAll (juce::Colours::ivory);
            ++paints;
        }

        int paints = 0;
    };

    struct CountingVBlank final : juce::ComponentPeer::VBlankListener
    {
       #if JUCE_MAJOR_VERSION >= 8
        void onVBlank (double) override { ++calls; }
       #else
        void onVBlank() override { ++calls; }
       #endif
        int calls = 0;
    };

    long switchesOfThisThread()
    {
        long total = 0;

        for (const auto& line : juce::StringArray::fromLines (juce::File ("/proc/thread-self/status").loadFileAsString()))
            if (line.contains ("ctxt_switches:"))
                total += line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();

        return total;
    }

    // How often the message thread woke in a second of JUCE's own message loop, which sleeps
    // until something is due (the test's usual loop polls every millisecond). The loop is
    // ended from another thread; it cannot be run again in this process.
    long messageThreadWakeUpsInASecond()
    {
        const auto before = switchesOfThisThread();
        std::thread stopper ([] { juce::Thread::sleep (1000); juce::MessageManager::getInstance()->stopDispatchLoop(); });
        juce::MessageManager::getInstance()->runDispatchLoop();
        stopper.join();
        return switchesOfThisThread() - before;
    }

    // The window is drawn, then left alone long enough for its peer to let go of its image.
    void settle (CountingWindow& window)
    {
        ASSERT_TRUE (MessageLoop::runUntil ([&] { return window.paints > 0; }));
        MessageLoop::run (4500);
    }
}

TEST (WindowPeer, AWindowWithNothingToDrawLeavesTheProgramAsleep)
{
    CountingWindow window;
    settle (window);

    // A peer ticking at the display's rate wakes it 60-100 times a second.
    EXPECT_LT (messageThreadWakeUpsInASecond(), 10);
}

TEST (WindowPeer, ARestingWindowStillDrawsARepaintAndFeedsANewVBlankListener)
{
    CountingWindow window;
    settle (window);

    const auto paintsBefore = window.paints;
    window.repaint();
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return window.paints > paintsBefore; }, 1000));

    settle (window);
    CountingVBlank listener;
    window.getPeer()->addVBlankListener (&listener);
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return listener.calls >= 3; }, 1000));
    window.getPeer()->removeVBlankListener (&listener);
}
