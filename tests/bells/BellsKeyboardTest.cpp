// The Bells window used with the keyboard alone: Tab reaches every control in reading order,
// the sound's box and its "..." button included, and Shift+Tab walks back the same way. Keys go
// in through the window's peer, as the display delivers them.
#include <gtest/gtest.h>
#include "app/MainAppWindow.h"
#include "bells/BellsWindow.h"
#include "support/MessageLoop.h"

namespace
{
    // What a person hears the focused control called: its title, or its owner's for a part
    // of a control (the text of the sound's box), or its name.
    juce::String focusedControl()
    {
        for (auto* c = juce::Component::getCurrentlyFocusedComponent(); c != nullptr; c = c->getParentComponent())
            if (c->getTitle().isNotEmpty() || c->getName().isNotEmpty())
                return c->getTitle().isNotEmpty() ? c->getTitle() : c->getName();

        return "(nothing)";
    }
}

TEST (BellsKeyboard, TabWalksEveryControlInReadingOrderAndShiftTabWalksBack)
{
    MainAppWindow main;
    main.setVisible (true);
    main.menuItemSelected (MainAppWindow::bellsMenuItemId, 0);
    auto& window = main.getBellsWindow();
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return window.isShowing() && window.getPeer() != nullptr; }));
    MessageLoop::run (200);

    const juce::StringArray ring {
        "Start bell strikes", "Start bell volume", "play the start bell",
        "Interval bells strikes", "Interval bells volume", "play the interval bells",
        "Interval bells every", "Interval bells at",
        "interval bells' sound", "choose the interval bells' sound",
        "End bell strikes", "End bell volume", "play the end bell",
        "Time between strikes", "open-ended",
    };

    const auto walk = [&] (juce::ModifierKeys modifiers)
    {
        juce::StringArray reached;

        // Once round and back to where it began.
        for (int i = 0; i <= ring.size(); ++i)
        {
            window.getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::tabKey, modifiers, 0));
            MessageLoop::run (30);
            reached.add (focusedControl());
        }

        return reached;
    };

    // From the window itself, Tab enters at the first control.
    window.grabKeyboardFocus();
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return window.hasKeyboardFocus (false); }));
    auto forwards = ring;
    forwards.add (ring[0]);
    EXPECT_EQ (walk ({}).joinIntoString (" | "), forwards.joinIntoString (" | "));

    // From the first control, Shift+Tab goes round to the last and back up.
    juce::StringArray backwards;

    for (int i = ring.size(); --i >= 0;)
        backwards.add (ring[i]);

    backwards.add (ring[ring.size() - 1]);
    EXPECT_EQ (walk (juce::ModifierKeys::shiftModifier).joinIntoString (" | "), backwards.joinIntoString (" | "));
}
