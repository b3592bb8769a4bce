#include <gtest/gtest.h>
#include "app/MainAppWindow.h"
#include "timer/MainComponent.h"
#include "preferences/PreferencesWindow.h"
#include "journal/JournalWindow.h"
#include "support/TestDisplay.h"
#include "support/MessageLoop.h"

TEST (MainAppWindow, HasOneMenuWithThePreferencesItemFirstAndTheJournalAfterIt)
{
    MainAppWindow window;

    EXPECT_EQ (window.getName(), "Kalmora");
    EXPECT_EQ (window.getBackgroundColour(), juce::Colours::ivory);
    EXPECT_EQ (window.getTitleBarHeight(), 20);
    EXPECT_TRUE (window.isResizable());
    EXPECT_EQ (window.getMenuBarNames(), juce::StringArray ("Kalmora"));

    auto menu = window.getMenuForIndex (0, "Kalmora");
    juce::PopupMenu::MenuItemIterator items (menu);
    ASSERT_TRUE (items.next());
    EXPECT_EQ (items.getItem().itemID, MainAppWindow::preferencesMenuItemId);
    EXPECT_EQ (items.getItem().text, "Preferences");
    EXPECT_TRUE (items.getItem().isEnabled);
    EXPECT_FALSE (items.getItem().isTicked);
    ASSERT_TRUE (items.next());
    EXPECT_EQ (items.getItem().itemID, MainAppWindow::journalMenuItemId);
    EXPECT_EQ (items.getItem().text, "Journal...");
    EXPECT_TRUE (items.getItem().isEnabled);
    EXPECT_FALSE (items.next());

    EXPECT_EQ (window.getMenuForIndex (1, "Kalmora").getNumItems(), 0);
}

TEST (MainAppWindow, OnlyThePreferencesItemOpensThePreferences)
{
    MainAppWindow window;
    auto& preferences = window.getMainComponent()->getPreferencesWindow();

    const auto id = MainAppWindow::preferencesMenuItemId;

    for (auto other : { 1, id - 1, id + 1 })
        window.menuItemSelected (other, 0);

    EXPECT_FALSE (preferences.isVisible());

    window.menuItemSelected (id, 3); // whatever the top-level index
    EXPECT_TRUE (preferences.isVisible());
}

TEST (MainAppWindow, TheJournalItemOpensTheJournalWindowInTheProgramsLookAndEscapeHidesIt)
{
    MainAppWindow window;
    window.setVisible (true);
    window.menuItemSelected (MainAppWindow::journalMenuItemId, 0);

    auto& journal = window.getJournalWindow();
    EXPECT_TRUE (journal.isVisible());
    EXPECT_FALSE (window.getMainComponent()->getPreferencesWindow().isVisible());
    EXPECT_EQ (journal.getName(), "Journal");
    EXPECT_EQ (journal.getBackgroundColour(), juce::Colours::ivory);
    EXPECT_EQ (journal.getTitleBarHeight(), 20);

    EXPECT_TRUE (journal.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey), nullptr));
    EXPECT_FALSE (journal.isVisible());
    EXPECT_TRUE (window.isVisible());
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

    const auto visibleTips = []
    {
        int count = 0;

        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* tip = dynamic_cast<juce::TooltipWindow*> (juce::Desktop::getInstance().getComponent (i)))
                count += tip->isVisible() ? 1 : 0;

        return count;
    };

    TestDisplay::movePointerAway();
    MessageLoop::run (300);
    EXPECT_FALSE (panel.getTooltips().isActive());

    const auto button = panel.getResetButton().getScreenBounds().getCentre();
    TestDisplay::run ({ "xdotool", "mousemove", juce::String (button.x), juce::String (button.y) });
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return visibleTips() == 1; }, 3000));

    TestDisplay::movePointerAway();
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return ! panel.getTooltips().isActive() && visibleTips() == 0; }, 2000));
}
