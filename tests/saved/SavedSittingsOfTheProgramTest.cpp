#include <gtest/gtest.h>
#include "app/MainAppWindow.h"
#include "timer/MainComponent.h"
#include "preferences/PreferencesWindow.h"
#include "preferences/PreferencesComponent.h"
#include "bells/BellsWindow.h"
#include "bells/BellsComponent.h"
#include "saved/SittingsWindow.h"
#include "saved/SittingsComponent.h"
#include "support/Components.h"
#include "support/MessageLoop.h"
#include "support/TestDisplay.h"
#include "desktop/AskingWindow.h"

namespace
{
    struct MenuLine
    {
        juce::String text;
        bool enabled = false, ticked = false;
        bool operator== (const MenuLine& o) const { return text == o.text && enabled == o.enabled && ticked == o.ticked; }
    };

    void PrintTo (const MenuLine& line, std::ostream* os)
    {
        *os << "{" << line.text << (line.enabled ? "" : " disabled") << (line.ticked ? " ticked" : "") << "}";
    }

    // The Kalmora menu from its first separator on, as it opens now.
    std::vector<MenuLine> sittingsPartOf (MainAppWindow& window)
    {
        auto menu = window.getMenuForIndex (0, "Kalmora");
        juce::PopupMenu::MenuItemIterator items (menu);
        std::vector<MenuLine> lines;
        auto afterSeparator = false;

        while (items.next())
        {
            const auto& item = items.getItem();
            afterSeparator = afterSeparator || item.isSeparator;

            if (afterSeparator && ! item.isSeparator)
                lines.push_back ({ item.text, item.isEnabled, item.isTicked });
        }

        return lines;
    }

    juce::Slider& slider (MainAppWindow& window, const char* name)
    {
        auto* s = findChild<juce::Slider> (window.getMainComponent()->getPreferencesWindow(), name);
        EXPECT_NE (s, nullptr) << name;
        return *s;
    }

    // The modal window up now, once one came.
    AskingWindow* alertUp()
    {
        AskingWindow* alert = nullptr;
        MessageLoop::runUntil ([&] { return (alert = dynamic_cast<AskingWindow*> (juce::Component::getCurrentlyModalComponent())) != nullptr; }, 3000);
        return alert;
    }

    // Answers the window up now with the button that returns `result`, having typed `name`;
    // returns once it is gone, or has refused the name.
    void answer (int result, const juce::String& name = {})
    {
        auto* alert = alertUp();
        ASSERT_NE (alert, nullptr);

        if (auto* editor = alert->getTextEditor ("name"); editor != nullptr && name.isNotEmpty())
            editor->setText (name);

        const juce::Component::SafePointer<AskingWindow> asked (alert);
        alert->answer (result);
        MessageLoop::runUntil ([&] { return asked == nullptr || asked->isMarkedWrong ("name"); });
        MessageLoop::run (50);
    }

    juce::File kalmoraFile (const char* name)
    {
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".Kalmora").getChildFile (name);
    }
}

// Saving what is set, the tick on it while it is what is set, and choosing it back: the
// sliders, the time shown, both settings files and the Bells window all follow at once.
TEST (SavedSittingsOfTheProgram, ChoosingOneSetsEverythingItHoldsAndTheTickFollows)
{
    {
        MainAppWindow window;
        window.setVisible (true);
        auto& panel = *window.getMainComponent();
        auto& preferences = panel.getPreferencesWindow().getPreferencesComponent();

        EXPECT_EQ (sittingsPartOf (window), (std::vector<MenuLine> { { "Save as a sitting...", true, false },
                                                                     { "Sittings...", true, false } }));

        // Through the dialog the menu opens, with the name it offers.
        slider (window, "minutes").setValue (25.0, juce::sendNotificationSync);
        panel.getPracticeSettings().setValue ("endStrikes", "3");
        panel.getPracticeSettings().setValue ("intervalEverySeconds", "300");
        window.menuItemSelected (MainAppWindow::saveSittingMenuItemId, 0);
        auto* dialog = alertUp();
        ASSERT_NE (dialog, nullptr);
        EXPECT_EQ (dialog->getTextEditorContents ("name"), "25 min, bells every 5");
        answer (1, "Morning");

        slider (window, "minutes").setValue (40.0, juce::sendNotificationSync);
        panel.getPracticeSettings().setValue ("endStrikes", "1");
        panel.getPracticeSettings().setValue ("intervalEverySeconds", "0");
        panel.getSavedSittings().saveAs ("Evening", panel.getPlan().get());

        EXPECT_EQ (sittingsPartOf (window), (std::vector<MenuLine> { { "Morning", true, false }, { "Evening", true, true },
                                                                     { "Save as a sitting...", true, false },
                                                                     { "Sittings...", true, false } }));

        window.getBellsWindow();   // made before the choice, so it must show what is chosen
        window.menuItemSelected (MainAppWindow::firstSavedSittingMenuItemId, 0);

        EXPECT_EQ (panel.getTimeLabel().getText(), "00:25:00:0");
        EXPECT_EQ (slider (window, "minutes").getValue(), 25.0);
        EXPECT_EQ (preferences.getSettings().getValue ("minutesSlider"), "25");
        EXPECT_EQ (panel.getPracticeSettings().getValue ("endStrikes"), "3");
        EXPECT_EQ (window.getBellsWindow().getBellsComponent().getStrikes (BellsComponent::endRow).getValue(), 3.0);
        EXPECT_EQ (window.getBellsWindow().getBellsComponent().getEveryEditor().getText(), "5");
        EXPECT_TRUE (sittingsPartOf (window)[0].ticked);
        EXPECT_FALSE (sittingsPartOf (window)[1].ticked);

        // Moving a slider, or a key that changes the time, leaves the sitting; going back finds it.
        EXPECT_TRUE (panel.keyPressed (juce::KeyPress (juce::KeyPress::rightKey), &panel));
        EXPECT_FALSE (sittingsPartOf (window)[0].ticked);
        EXPECT_TRUE (panel.keyPressed (juce::KeyPress (juce::KeyPress::leftKey), &panel));
        EXPECT_TRUE (sittingsPartOf (window)[0].ticked);

        // A bell changed in the Bells window leaves it too.
        window.getBellsWindow().getBellsComponent().getStrikes (BellsComponent::endRow).setValue (2.0, juce::sendNotificationSync);
        EXPECT_FALSE (sittingsPartOf (window)[0].ticked);

        // Replacing Morning through the dialog: asked, then kept under the same name, ticked.
        window.menuItemSelected (MainAppWindow::saveSittingMenuItemId, 0);
        answer (1, "Morning");
        auto* question = alertUp();
        ASSERT_NE (question, nullptr);
        EXPECT_TRUE (question->getDescription().contains ("already a sitting called \"Morning\""));
        answer (1);
        EXPECT_EQ (panel.getSavedSittings().getNames(), juce::StringArray ({ "Morning", "Evening" }));
        EXPECT_EQ (panel.getSavedSittings().getAll()[0].bells.endStrikes, 2);
        EXPECT_TRUE (sittingsPartOf (window)[0].ticked);
    }

    // Written at quit, and the tick is there after a restart.
    juce::PropertiesFile::Options options = SettingsFile::sittingsOptions();
    juce::PropertiesFile file (kalmoraFile ("Sittings.settings"), options);
    EXPECT_EQ (file.getValue ("sitting1.name"), "Morning");
    EXPECT_EQ (file.getValue ("sitting1.endStrikes"), "2");
    EXPECT_EQ (file.getValue ("sitting2.minutesSlider"), "40");
    EXPECT_EQ (file.getValue ("inForce"), "Morning");

    // The durations chosen are in Kalmora.settings as if the sliders had been moved, and the
    // bells in Practice.settings; neither holds a key of the other.
    juce::PropertiesFile kalmora (SettingsFile::options());
    juce::PropertiesFile practice (SettingsFile::practiceOptions());
    EXPECT_EQ (kalmora.getValue ("minutesSlider"), "25");
    EXPECT_FALSE (kalmora.containsKey ("endStrikes"));
    EXPECT_FALSE (kalmora.containsKey ("openEnded"));
    EXPECT_EQ (practice.getValue ("endStrikes"), "2");
    EXPECT_FALSE (practice.containsKey ("minutesSlider"));

    MainAppWindow again;
    EXPECT_TRUE (sittingsPartOf (again)[0].ticked);
    EXPECT_EQ (again.getMainComponent()->getTimeLabel().getText(), "00:25:00:0");
}

// While a sitting counts nothing can be chosen; a paused one ends short when another is chosen.
TEST (SavedSittingsOfTheProgram, NoneCanBeChosenWhileOneCountsAndAPausedOneEndsShort)
{
    MainAppWindow window;
    window.setVisible (true);
    auto& panel = *window.getMainComponent();
    auto& sitting = panel.getSitting();
    auto& button = panel.getStartStopButton();

    panel.getPreferencesWindow().getPreferencesComponent().setDurations ({ 0, 0, 0, 30, 0 });
    panel.getSavedSittings().saveAs ("Short", panel.getPlan().get());
    panel.getPreferencesWindow().getPreferencesComponent().setDurations ({ 0, 0, 0, 1, 0 });
    panel.getSavedSittings().saveAs ("Tiny", panel.getPlan().get());
    window.menuItemSelected (MainAppWindow::firstSavedSittingMenuItemId + 1, 0);
    EXPECT_EQ (panel.getTimeLabel().getText(), "00:01:00:0");

    button.triggerClick();
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return button.getToggleState(); }));
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return sitting.satSeconds() > 0.3; }));

    const auto items = sittingsPartOf (window);
    EXPECT_FALSE (items[0].enabled);
    EXPECT_FALSE (items[1].enabled);
    window.menuItemSelected (MainAppWindow::firstSavedSittingMenuItemId, 0);
    EXPECT_TRUE (button.getToggleState()) << "still counting";
    EXPECT_EQ (panel.getPreferencesWindow().getMeditationSeconds(), 60);

    button.triggerClick();
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! button.getToggleState(); }));
    EXPECT_TRUE (sittingsPartOf (window)[0].enabled);
    window.menuItemSelected (MainAppWindow::firstSavedSittingMenuItemId, 0);

    EXPECT_EQ (panel.getTimeLabel().getText(), "00:30:00:0");
    const auto lines = juce::StringArray::fromLines (panel.getJournal().getFile().loadFileAsString().trimEnd());
    ASSERT_EQ (lines.size(), 2) << lines.joinIntoString ("\n");
    EXPECT_TRUE (lines[1].endsWith (",60,0,no")) << lines[1];

    // The countdown is ready for the chosen sitting, and a later poll does not reset it again.
    button.triggerClick();
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return button.getToggleState(); }));
    MessageLoop::run (350);
    EXPECT_LT (panel.getTimeLabel().getText(), juce::String ("00:30:00:0"));

    // The preferences pause it and poll their sliders: the choice was taken, so nothing resets.
    window.menuItemSelected (MainAppWindow::preferencesMenuItemId, 0);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! button.getToggleState(); }));
    MessageLoop::run (350);
    EXPECT_LT (panel.getTimeLabel().getText(), juce::String ("00:30:00:0")) << "the paused sitting was reset";
}

// The Sittings window lists them in menu order with what each holds, and renames, deletes and
// moves the selected one; a name that is empty or taken is refused, with the reason.
TEST (SavedSittingsOfTheProgram, TheSittingsWindowRenamesDeletesAndMoves)
{
    MainAppWindow window;
    window.setVisible (true);
    auto& timerPanel = *window.getMainComponent();
    auto& store = timerPanel.getSavedSittings();

    for (auto name : { "A", "B", "C" })
        store.saveAs (name, timerPanel.getPlan().get());

    window.menuItemSelected (MainAppWindow::sittingsMenuItemId, 0);
    auto& sittingsWindow = dynamic_cast<SittingsWindow&> (window.getFeatureWindow (MainAppWindow::sittingsMenuItemId));
    ASSERT_TRUE (sittingsWindow.isVisible());
    EXPECT_EQ (sittingsWindow.getName(), "Sittings");
    EXPECT_EQ (sittingsWindow.getBackgroundColour(), juce::Colours::ivory);

    auto& panel = sittingsWindow.getSittingsComponent();
    auto& list = panel.getList();
   #if JUCE_MAJOR_VERSION >= 8
    auto* model = list.getListBoxModel();
   #else
    auto* model = list.getModel();
   #endif
    EXPECT_EQ (model->getNumRows(), 3);
    EXPECT_TRUE (model->getNameForRow (0).startsWith ("A: lead-in 0:20"));

    list.selectRow (1);
    panel.getUpButton().triggerClick();
    MessageLoop::run (50);
    EXPECT_EQ (store.getNames(), juce::StringArray ({ "B", "A", "C" }));
    EXPECT_EQ (list.getSelectedRow(), 0) << "the selection moves with it";
    EXPECT_FALSE (panel.getUpButton().isEnabled());

    panel.getDownButton().triggerClick();
    panel.getDownButton().triggerClick();
    MessageLoop::run (50);
    EXPECT_EQ (store.getNames(), juce::StringArray ({ "A", "C", "B" }));
    EXPECT_FALSE (panel.getDownButton().isEnabled());

    // Renamed: a taken name is refused and asked again; the tick goes with the sitting.
    list.selectRow (1);
    panel.getRenameButton().triggerClick();
    answer (1, "A");
    auto* refusal = alertUp();
    ASSERT_NE (refusal, nullptr);
    EXPECT_EQ (refusal->getName(), "Rename the sitting") << "the same window, still open";
    EXPECT_TRUE (refusal->isMarkedWrong ("name"));
    EXPECT_EQ (refusal->getTextEditorContents ("name"), "A") << "what was typed is kept";
    EXPECT_EQ (refusal->getHint ("name")->getText(), "There is already a sitting called \"A\".");
    EXPECT_EQ (store.getNames()[1], "C") << "not renamed yet";
    answer (1, juce::String (juce::CharPointer_UTF8 ("Stille, \"lang\" \xc3\xa4")));
    EXPECT_EQ (store.getNames()[1], juce::String (juce::CharPointer_UTF8 ("Stille, \"lang\" \xc3\xa4")));
    EXPECT_EQ (store.getInForceName(), store.getNames()[1]);

    // Deleted after asking; Return, a real key press on the question as it opens, keeps it, as
    // does cancel.
    list.selectRow (0);
    panel.getDeleteButton().triggerClick();
    {
        auto* question = alertUp();
        ASSERT_NE (question, nullptr);
        const juce::Component::SafePointer<AskingWindow> asked (question);
        EXPECT_EQ (question->getDescription(), "Delete the sitting \"" + store.getNames()[0] + "\"?");
        EXPECT_TRUE (question->getButton ("cancel")->hasKeyboardFocus (false));
        ASSERT_TRUE (MessageLoop::runUntil ([&] { return TestDisplay::run ({ "xdotool", "getwindowfocus" }).trim().getLargeIntValue()
                                                           == (juce::int64) (juce::pointer_sized_uint) question->getWindowHandle(); }, 3000));
        TestDisplay::keys ("Return");
        ASSERT_TRUE (MessageLoop::runUntil ([&] { return asked == nullptr; }));
        EXPECT_EQ (store.getAll().size(), 3u);
    }
    panel.getDeleteButton().triggerClick();
    answer (0);
    EXPECT_EQ (store.getAll().size(), 3u);
    panel.getDeleteButton().triggerClick();
    answer (1);
    EXPECT_EQ (store.getNames(), juce::StringArray (store.getInForceName(), "B"));
    EXPECT_EQ (sittingsPartOf (window)[0].text, store.getInForceName());
    EXPECT_TRUE (sittingsPartOf (window)[0].ticked);

    EXPECT_TRUE (static_cast<juce::Component&> (sittingsWindow).keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (sittingsWindow.isVisible());
}
