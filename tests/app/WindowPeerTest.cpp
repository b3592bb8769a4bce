#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include "support/MessageLoop.h"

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
        void onVBlank() override { ++calls; }
        int calls = 0;
    };

    // Context switches so far of this process's thread with the given name; -1 when there is
    // no such thread, so a renamed thread cannot pass for a sleeping one.
    long switchesOfThread (const juce::String& name)
    {
        long total = -1;

        for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        {
            if (task.getChildFile ("comm").loadFileAsString().trim() != name)
                continue;

            total = juce::jmax (0L, total);

            for (const auto& line : juce::StringArray::fromLines (task.getChildFile ("status").loadFileAsString()))
                if (line.contains ("ctxt_switches:"))
                    total += line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();
        }

        return total;
    }

    // The window is drawn, then left alone long enough for its peer to let go of its image.
    void settle (CountingWindow& window)
    {
        ASSERT_TRUE (MessageLoop::runUntil ([&] { return window.paints > 0; }));
        MessageLoop::run (4500);
    }
}

TEST (WindowPeer, AWindowWithNothingToDrawLeavesTheTimerThreadAsleep)
{
    CountingWindow window;
    settle (window);

    const auto before = switchesOfThread ("JUCE Timer");
    ASSERT_GE (before, 0) << "JUCE's timer thread runs";
    MessageLoop::run (1000);

    // A peer ticking at the display's rate wakes it 60-100 times a second.
    EXPECT_LT (switchesOfThread ("JUCE Timer") - before, 10);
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
