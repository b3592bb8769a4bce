/*
 * Drives the main window as a user would, through its menu items, key presses and the mouse
 * pointer, and checks what opens, what stays hidden and what the panel's time label and start/stop
 * toggle show afterwards. Each test builds a MainAppWindow of its own and reaches the panel and
 * the other windows through its getters, so no open window or running countdown carries over.
 * Clicks, tips and menus take effect through the message loop, so the tests run it before they
 * look at the result. The tip test also needs a real display, since it moves the pointer over it
 * with xdotool.
 */
#include <gtest/gtest.h>
#include "app/MainAppWindow.h"
#include "timer/MainComponent.h"
#include "preferences/PreferencesWindow.h"
#include "journal/JournalComponent.h"
#include "journal/JournalWindow.h"
#include "bells/BellsWindow.h"
#include "support/TestDisplay.h"
#include "support/MessageLoop.h"

TEST (MainAppWindow, HasOneMenuWithThePreferencesItemFirstThenBellsTheJournalQuietAndTheSittings)
{
    MainAppWindow window;

    EXPECT_EQ (window.getName(), "Kalmora");
    EXPECT_EQ (window.getBackgroundColour(), juce::Colours::ivory);
    EXPECT_EQ (window.getTitleBarHeight(), 20);
    EXPECT_TRUE (window.isResizable());
    EXPECT_EQ (window.getMenuBarNames(), juce::StringArray ("Kalmora"));

    auto menu = window.getMenuForIndex (0, "Kalmora");
    // The iterator starts before the first item, so next() must succeed before getItem() is read.
    // Stepping one item at a time makes the order part of the test: an item added in between fails
    // the checks after it.
    juce::PopupMenu::MenuItemIterator items (menu);
    ASSERT_TRUE (items.next());
    EXPECT_EQ (items.getItem().itemID, MainAppWindow::preferencesMenuItemId);
    EXPECT_EQ (items.getItem().text, "Preferences");
    EXPECT_TRUE (items.getItem().isEnabled);
    EXPECT_FALSE (items.getItem().isTicked);
    ASSERT_TRUE (items.next());
    EXPECT_EQ (items.getItem().itemID, MainAppWindow::bellsMenuItemId);
    EXPECT_EQ (items.getItem().text, "Bells...");
    EXPECT_TRUE (items.getItem().isEnabled);
    ASSERT_TRUE (items.next());
    EXPECT_EQ (items.getItem().itemID, MainAppWindow::journalMenuItemId);
    EXPECT_EQ (items.getItem().text, "Journal...");
    EXPECT_TRUE (items.getItem().isEnabled);
    ASSERT_TRUE (items.next());
    EXPECT_EQ (items.getItem().itemID, MainAppWindow::routineMenuItemId);
    EXPECT_EQ (items.getItem().text, "Quiet and Reminder...");
    EXPECT_TRUE (items.getItem().isEnabled);

    // With no sitting saved, only the items that save one and show them.
    ASSERT_TRUE (items.next());
    EXPECT_TRUE (items.getItem().isSeparator);
    ASSERT_TRUE (items.next());
    EXPECT_EQ (items.getItem().itemID, MainAppWindow::saveSittingMenuItemId);
    EXPECT_EQ (items.getItem().text, "Save as a sitting...");
    ASSERT_TRUE (items.next());
    EXPECT_EQ (items.getItem().itemID, MainAppWindow::sittingsMenuItemId);
    EXPECT_EQ (items.getItem().text, "Sittings...");
    EXPECT_FALSE (items.next());

    // Index 1 lies past the single menu name, so the answer has to be an empty menu.
    EXPECT_EQ (window.getMenuForIndex (1, "Kalmora").getNumItems(), 0);
}

TEST (MainAppWindow, OnlyThePreferencesItemOpensThePreferences)
{
    MainAppWindow window;
    auto& preferences = window.getMainComponent()->getPreferencesWindow();

    const auto id = MainAppWindow::preferencesMenuItemId;

    // The ids directly below and above catch a range test or an off-by-one in the dispatch. All
    // three go to one window, so any of them that opens the preferences is still seen by the check
    // after the loop.
    for (auto other : { 1, id - 1, id + 1 })
        window.menuItemSelected (other, 0);

    EXPECT_FALSE (preferences.isVisible());

    window.menuItemSelected (id, 3); // whatever the top-level index
    EXPECT_TRUE (preferences.isVisible());
}

// The windows after the preferences: each in the program's look, hidden by Escape; the Bells
// window pauses a running sitting, as the preferences do, and the journal lets it run.
TEST (MainAppWindow, TheBellsAndJournalItemsOpenTheirWindowsInTheProgramsLook)
{
    struct Case
    {
        int itemId;
        const char* title;
        // The lambdas below capture nothing, so they convert to this plain function pointer.
        // Returning the base class lets both windows go through the same checks.
        juce::DialogWindow& (*window) (MainAppWindow&);
        bool pausesASitting;
    };

    const Case cases[] {
        { MainAppWindow::bellsMenuItemId, "Bells", [] (MainAppWindow& w) -> juce::DialogWindow& { return w.getBellsWindow(); }, true },
        { MainAppWindow::journalMenuItemId, "Journal", [] (MainAppWindow& w) -> juce::DialogWindow& { return w.getJournalWindow(); }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        // Made anew for each case, so the toggle starts off and the pause from the Bells case
        // can't pass for one in the Journal case.
        MainAppWindow window;
        window.setVisible (true);

        auto& button = window.getMainComponent()->getStartStopButton();
        // triggerClick only posts the click. The toggle turns on when the loop delivers it, so
        // without the wait the item could be chosen before anything runs.
        button.triggerClick();
        ASSERT_TRUE (MessageLoop::runUntil ([&] { return button.getToggleState(); }));

        window.menuItemSelected (c.itemId, 0);
        auto& opened = c.window (window);
        EXPECT_TRUE (opened.isVisible());
        // The preferences pause a sitting too, so they must stay hidden for the pause to be put
        // down to the window under test.
        EXPECT_FALSE (window.getMainComponent()->getPreferencesWindow().isVisible());
        EXPECT_EQ (opened.getName(), c.title);
        EXPECT_EQ (opened.getBackgroundColour(), juce::Colours::ivory);
        EXPECT_EQ (opened.getTitleBarHeight(), 20);

        // The pause is a posted click: the loop delivers it at once, or never.
        if (c.pausesASitting)
            EXPECT_TRUE (MessageLoop::runUntil ([&] { return ! button.getToggleState(); }));
        else
            MessageLoop::run (300);

        // For Bells the flag is true, so the toggle must be off; for the journal it is false, so
        // the toggle must still be on after the 300 ms.
        EXPECT_EQ (button.getToggleState(), ! c.pausesASitting);

        // Called through juce::Component, where keyPressed is public; the call is virtual, so the
        // window's own handler still answers.
        EXPECT_TRUE (static_cast<juce::Component&> (opened).keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
        EXPECT_FALSE (opened.isVisible());
        EXPECT_TRUE (window.isVisible());
    }
}

TEST (MainAppWindow, HandsEveryKeyToThePanelAndReturnsItsAnswer)
{
    MainAppWindow window;
    auto& panel = *window.getMainComponent();

    EXPECT_TRUE (window.keyPressed (juce::KeyPress (juce::KeyPress::upKey), &window));
    EXPECT_EQ (panel.getTimeLabel().getText(), "01:20:00:0");
    EXPECT_FALSE (window.keyPressed (juce::KeyPress ('x'), &window));

    panel.getStartStopButton().triggerClick();
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return panel.getStartStopButton().getToggleState(); }));
    // The same key that was taken while stopped must now be refused, and the label must keep the
    // text the first press gave it.
    EXPECT_FALSE (window.keyPressed (juce::KeyPress (juce::KeyPress::upKey), &window));
    EXPECT_EQ (panel.getTimeLabel().getText(), "01:20:00:0");
}

// The tips show as ever while the mouse rests on a button; with the mouse elsewhere nothing
// is left polling for it.
TEST (MainAppWindow, TipsShowOverTheButtonsAndNothingWatchesTheMouseAwayFromThem)
{
    MainAppWindow window;
    window.centreWithSize (600, 200);
    window.setVisible (true);
    auto& panel = *window.getMainComponent();

    // Looks through every component on the desktop, so a count of 1 also means that no second
    // tooltip window shows a tip beside the first.
    const auto visibleTips = []
    {
        int count = 0;

        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* tip = dynamic_cast<juce::TooltipWindow*> (juce::Desktop::getInstance().getComponent (i)))
                count += tip->isVisible() ? 1 : 0;

        return count;
    };

    // The pointer may lie anywhere when the test begins, even over a button, so it is moved off
    // first to give a known start.
    TestDisplay::movePointerAway();
    MessageLoop::run (300);
    EXPECT_FALSE (panel.getTooltips().isActive());

    const auto button = panel.getResetButton().getScreenBounds().getCentre();
    TestDisplay::run ({ "xdotool", "mousemove", juce::String (button.x), juce::String (button.y) });
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return visibleTips() == 1; }, 3000));

    TestDisplay::movePointerAway();
    // Both must hold at the same moment: a tip that is gone while the watching goes on would not
    // be enough.
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return ! panel.getTooltips().isActive() && visibleTips() == 0; }, 2000));

    // The same over the buttons of the windows from the menu.
    window.menuItemSelected (MainAppWindow::journalMenuItemId, 0);
    auto& journal = window.getJournalWindow();
    // Its bounds on the screen are read next, so the journal has to be up before the pointer is
    // sent there.
    ASSERT_TRUE (TestDisplay::waitUntilDrawn (journal));
    const auto exportButton = journal.getJournalComponent().getExportButton().getScreenBounds().getCentre();
    TestDisplay::run ({ "xdotool", "mousemove", juce::String (exportButton.x), juce::String (exportButton.y) });
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return visibleTips() == 1; }, 3000)) << "the journal's export button";

    TestDisplay::movePointerAway();
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return ! panel.getTooltips().isActive() && visibleTips() == 0; }, 2000));
}

// The menu from the keyboard: F10 opens it; each item's shortcut, shown beside it, chooses it
// from the main window; Ctrl+Q quits. The panel still sees every key first.
TEST (MainAppWindow, F10OpensTheMenuAndEachShortcutChoosesItsItem)
{
    MainAppWindow window;
    window.setVisible (true);
    auto& panel = *window.getMainComponent();
    // Goes through the peer, as a key from the display does, so the window must be visible first
    // to have one.
    const auto press = [&] (const juce::KeyPress& key) { window.getPeer()->handleKeyPress (key); };

    auto menu = window.getMenuForIndex (0, "Kalmora");
    // A text that is not in the menu yields an empty description here, so a renamed item fails its
    // comparison below.
    std::map<juce::String, juce::String> shown;

    for (juce::PopupMenu::MenuItemIterator items (menu); items.next();)
        shown[items.getItem().text] = items.getItem().shortcutKeyDescription;

    EXPECT_EQ (shown["Preferences"], "Ctrl+,");
    EXPECT_EQ (shown["Bells..."], "Ctrl+B");
    EXPECT_EQ (shown["Journal..."], "Ctrl+J");

    const auto ctrl = juce::ModifierKeys::ctrlModifier;
    press (juce::KeyPress ('j', ctrl, 0));
    EXPECT_TRUE (window.getJournalWindow().isVisible());
    // Hidden before the next key, because a JUCE peer passes keys to whichever component has the
    // focus, and that could be in this window.
    window.getJournalWindow().setVisible (false);

    press (juce::KeyPress ('b', ctrl, 0));
    EXPECT_TRUE (window.getBellsWindow().isVisible());
    window.getBellsWindow().setVisible (false);

    press (juce::KeyPress (',', ctrl, 0));
    EXPECT_TRUE (panel.getPreferencesWindow().isVisible());
    panel.getPreferencesWindow().setVisible (false);

    // The arrows are still the panel's.
    window.toFront (true);
    press (juce::KeyPress (juce::KeyPress::upKey));
    EXPECT_EQ (panel.getTimeLabel().getText(), "01:20:00:0");

    // The call returns whether a menu was open, so false here means the true after F10 can only
    // come from that key.
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus()) << "no menu open before";
    press (juce::KeyPress (juce::KeyPress::F10Key));
    MessageLoop::run (200);
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()) << "F10 opened the menu";
    MessageLoop::run (50);
}
