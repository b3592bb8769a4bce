// What the real timer panel records in the journal, and what the journal window shows of it.
#include <gtest/gtest.h>
#include "support/Ticks.h"
#include "timer/MainComponent.h"
#include "preferences/PreferencesWindow.h"
#include "preferences/PreferencesComponent.h"
#include "journal/JournalComponent.h"
#include "journal/JournalText.h"
#include "support/Components.h"
#include "support/InTimeZone.h"
#include "support/MessageLoop.h"
#include "desktop/AskingWindow.h"
#include "support/SettingsDocument.h"

namespace
{
    // One thing a person does to the panel: start or pause, let time pass (with a tick at the
    // end of it, or none while paused), press reset, change the meditation with an arrow key, or
    // quit; or the end of a run releasing the start/stop button.
    enum class Step { startOrPause, reset, arrowKey, quit, endSettles };

    // Holds either a stretch of time or a step. perform looks at seconds first, and step counts
    // only when seconds is 0.
    struct Action
    {
        // Because this is the default, a tick or wait of 0 seconds would press start/stop instead
        // of doing nothing.
        Step step = Step::startOrPause;
        double seconds = 0.0;           // with no step: how long passes before the next tick
        bool isTick = false;
    };

    Action tick (double seconds) { Action a; a.seconds = seconds; a.isTick = true; return a; }
    Action wait (double seconds) { Action a; a.seconds = seconds; return a; }
    Action act (Step step) { Action a; a.step = step; return a; }

    // The real panel with its real preferences, following a clock the test moves, each tick
    // called by the test itself.
    class JournalOfThePanel : public ::testing::Test
    {
    protected:
        void SetUp() override { startAfresh(); }
        // The panel may already be gone after a quit step; resetting an empty pointer does
        // nothing.
        void TearDown() override { panel.reset(); }

        // A new panel (the old one quits) over an empty journal.
        void startAfresh()
        {
            // The old panel has to go before the file is deleted: destroying it during a sitting
            // records an entry, which would otherwise turn up in the next case's journal.
            panel.reset();
            JournalFile::defaultFile().deleteFile();
            // The lambda reads now through this on each call, so perform moves the panel's time
            // just by changing the member.
            panel = std::make_unique<MainComponent> ([this] { return now; });
            panel->setSize (600, 180);
            auto& prefs = panel->getPreferencesWindow().getPreferencesComponent();
            findChild<juce::Slider> (prefs, "preMinutes")->setValue (0);
            findChild<juce::Slider> (prefs, "preSeconds")->setValue (1);   // lead-in 1 s
            prefs.setMeditationSeconds (3);                                // meditation 3 s
            panel->resetCountdown();
        }

        // A failed ASSERT in here returns from perform only, and the caller goes on with its next
        // action. After a quit there is no panel, so no other action may follow until startAfresh.
        void perform (const Action& a)
        {
            if (a.seconds > 0.0)
            {
                // The clock moves before the callback, so the tick sees the time at the end of the
                // stretch. A wait moves the clock alone.
                now += ticks (a.seconds);

                if (a.isTick)
                    panel->timerCallback();

                return;
            }

            switch (a.step)
            {
                case Step::startOrPause:
                {
                    auto& button = panel->getStartStopButton();
                    // triggerClick only posts the click, so the wanted state is worked out
                    // beforehand and the message loop runs until the button reaches it.
                    const auto wanted = ! button.getToggleState();
                    button.triggerClick();
                    ASSERT_TRUE (MessageLoop::runUntil ([&] { return button.getToggleState() == wanted; }));
                    break;
                }
                case Step::reset:
                    panel->getResetButton().triggerClick();
                    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! panel->getStartStopButton().getToggleState(); }));
                    // If the button was already up, the wait above ends at once; this extra run
                    // gives the posted click time to arrive.
                    MessageLoop::run (20);
                    break;
                case Step::arrowKey:
                    ASSERT_TRUE (panel->keyPressed (juce::KeyPress (juce::KeyPress::rightKey), nullptr));
                    break;
                case Step::quit:
                    // Destroying the panel stands for quitting the program.
                    panel.reset();
                    break;
                // A completed sitting releases the button through the message loop. Without this
                // wait a following startOrPause could still read the button as down and wait for
                // the wrong state.
                case Step::endSettles:
                    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! panel->getStartStopButton().getToggleState(); }));
                    break;
            }
        }

        // Declared before panel so that it outlives it, since the panel's clock reads it.
        juce::int64 now = 1000;
        std::unique_ptr<MainComponent> panel;
    };
}

TEST_F (JournalOfThePanel, RecordsEachSittingWhoseMeditationBeganOnceWhenItEnds)
{
    const auto startOrPause = act (Step::startOrPause);
    // With a 1 s lead-in, 1.1 s takes the panel past it, and the next tick is the first one of the
    // meditation.
    const auto leadInOver = tick (1.1), chime = tick (0.5);

    struct Expected { int sat; bool completed; };
    struct Case { const char* name; std::vector<Action> actions; std::vector<Expected> recorded; };

    // The expected seconds agree with the whole seconds ticked after leadInOver: 0.5 + 1.6 = 2.1
    // gives 2, and 0.5 alone gives 0. The 30 s wait during a pause adds nothing: 0.5 + 0.7 + 1.0 +
    // 1.0 + 0.1 = 3.3 reaches the planned 3. A sitting of 0 seconds is still recorded once the
    // meditation has had a tick; without one, nothing is.
    const Case cases[] = {
        { "completed", { startOrPause, leadInOver, chime, tick (2.6), tick (0.1) }, { { 3, true } } },
        { "reset in the meditation", { startOrPause, leadInOver, chime, tick (1.0), act (Step::reset) }, { { 1, false } } },
        { "paused and resumed: one sitting",
          { startOrPause, leadInOver, chime, tick (0.7), startOrPause, wait (30.0), startOrPause, tick (1.0), tick (1.0), tick (0.1) },
          { { 3, true } } },
        { "quit while running", { startOrPause, leadInOver, chime, tick (1.6), act (Step::quit) }, { { 2, false } } },
        { "quit while paused", { startOrPause, leadInOver, chime, tick (1.6), startOrPause, act (Step::quit) }, { { 2, false } } },
        { "durations changed while paused",
          { startOrPause, leadInOver, chime, tick (0.6), startOrPause, act (Step::arrowKey) }, { { 1, false } } },
        { "lead-in only, paused", { startOrPause, tick (0.5), startOrPause, act (Step::quit) }, {} },
        { "lead-in only, reset", { startOrPause, tick (0.5), act (Step::reset), act (Step::quit) }, {} },
        { "lead-in over, reset before the meditation's first tick", { startOrPause, leadInOver, act (Step::reset) }, {} },
        { "two sittings", { startOrPause, leadInOver, chime, tick (2.6), tick (0.1), act (Step::endSettles),
                            startOrPause, leadInOver, chime, act (Step::reset) }, { { 3, true }, { 0, false } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Needed for each case, as the one before may have quit its panel and left entries behind.
        startAfresh();

        for (const auto& a : c.actions)
            perform (a);

        // Read while the panel may still be alive and without running the message loop, so an
        // entry must be on disk as soon as its sitting ends.
        const auto contents = JournalFile::read (JournalFile::defaultFile());
        EXPECT_EQ (contents.unreadableLines, 0);
        // Stops the test on a different count, because the loop below indexes both lists with the
        // same i.
        ASSERT_EQ (contents.entries.size(), c.recorded.size());

        for (size_t i = 0; i < c.recorded.size(); ++i)
        {
            const auto& entry = contents.entries[i];
            EXPECT_EQ (entry.plannedSeconds, 3);
            EXPECT_EQ (entry.satSeconds, c.recorded[i].sat);
            EXPECT_EQ (entry.completed, c.recorded[i].completed);
            // The start is checked against the system clock, not the test's own, which begins at
            // 1000 ticks and jumps ahead. The 60 s leave room for a slow run.
            EXPECT_LE (std::abs (entry.started - (juce::int64) std::time (nullptr)), 60);
        }
    }
}

TEST_F (JournalOfThePanel, TheWindowShowsWhatWasSatAndUpdatesWhenASittingIsRecorded)
{
    const auto file = JournalFile::defaultFile();
    file.getParentDirectory().createDirectory();
    const auto yesterday = (juce::int64) std::time (nullptr) - 86400;
    const JournalEntry earlier { yesterday, 0, 1200, 600, false, {} };
    ASSERT_TRUE (file.replaceWithText (juce::String (JournalLine::header) + "\n" + JournalLine::format (earlier)
                                       + "\nsomething written by hand\n", false, false, "\n"));

    JournalComponent window (panel->getJournal(), panel->getPracticeSettings());
    window.setSize (440, 560);
    EXPECT_EQ (window.getSummary().allTime.sittings, 1);
    EXPECT_EQ (window.getUnreadableLines(), 1);
    EXPECT_EQ (window.getSummary().streak, 1);
    ASSERT_EQ (window.getSittings().size(), 1u);
    EXPECT_TRUE (window.getRowText (0).startsWith (JournalText::sittingLine (earlier).upToFirstOccurrenceOf ("  (", false, false)));
    EXPECT_TRUE (window.getRowText (0).contains ("10:00 of 20:00, (ended early)")) << window.getRowText (0);

    // A sitting ends while the window is open.
    for (const auto& a : { act (Step::startOrPause), tick (1.1), tick (0.5), tick (2.6), tick (0.1) })
        perform (a);

    ASSERT_TRUE (MessageLoop::runUntil ([&] { return window.getSummary().allTime.sittings == 2; }));
    EXPECT_EQ (window.getSummary().today.sittings, 1);
    EXPECT_EQ (window.getSummary().today.seconds, 3);
    // The sitting just sat first, then yesterday's.
    const auto justSat = JournalFile::read (file).entries.back();
    EXPECT_EQ (justSat.satSeconds, 3);
    ASSERT_EQ (window.getSittings().size(), 2u);
    EXPECT_EQ (window.getSittings()[0], justSat);
    EXPECT_EQ (window.getSittings()[1], earlier);
    EXPECT_EQ (window.getRowText (0), JournalText::sittingLine (justSat)) << "completed: no mark";
    EXPECT_EQ (window.getSittingsList().getSelectedRow(), 0) << "the sitting just sat, ready for its note";
    EXPECT_EQ (window.getSummary().streak, 2);

    // The streak is shown only when asked for, and the choice is kept in Practice.settings.
    EXPECT_FALSE (window.getStreakLabel().isVisible());
    window.getStreakToggle().setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (window.getStreakLabel().isVisible());
    EXPECT_EQ (window.getStreakLabel().getText(), "2 days in a row");

    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".Kalmora");
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return SettingsDocument::storedValue (folder.getChildFile ("Practice.settings"), "showStreak")
                                                         == std::optional<juce::String> ("1"); }, 6000));
    EXPECT_FALSE (folder.getChildFile ("Kalmora.settings").loadFileAsString().contains ("showStreak"));

    // Export: an exact copy, also over an existing file.
    const auto exported = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("export", ".csv");
    ASSERT_TRUE (exported.replaceWithText ("old"));
    EXPECT_EQ (window.exportTo (exported), "");
    EXPECT_EQ (exported.loadFileAsString(), file.loadFileAsString());
    EXPECT_NE (window.exportTo (juce::File ("/nonexistent-folder/x.csv")), "");
    exported.deleteFile();
}

// Sittings added, changed and deleted in the window, a note written, and each undone with
// Ctrl+Z, on the real panel's journal and message loop; dialogs answered as a person would.
TEST_F (JournalOfThePanel, SittingsAreAddedChangedDeletedNotedAndUndoneInTheWindow)
{
    const InTimeZone berlin ("Europe/Berlin");
    const auto file = JournalFile::defaultFile();
    file.getParentDirectory().createDirectory();
    const auto morning = *JournalLine::parse ("2026-12-15T07:30:05+01:00,1200,1200,yes");
    const auto evening = *JournalLine::parse ("2026-12-15T19:00:00+01:00,1800,900,no");
    ASSERT_TRUE (JournalFile::append (file, { morning, evening }).wasOk());
    const auto original = file.loadFileAsString();

    JournalComponent window (panel->getJournal(), panel->getPracticeSettings());
    window.setSize (440, 560);
    ASSERT_EQ (window.getSittings(), (std::vector<JournalEntry> { evening, morning })) << "newest first";
    EXPECT_EQ (file.loadFileAsString(), original) << "a four-column journal opens unchanged";
    const auto inFile = [&] { return JournalFile::read (file).entries; };
    const auto ctrlZ = [&] { return window.keyPressed (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0)); };
    const auto select = [&] (const JournalEntry& sitting)
    {
        const auto at = std::find (window.getSittings().begin(), window.getSittings().end(), sitting);
        ASSERT_NE (at, window.getSittings().end());
        window.getSittingsList().selectRow ((int) (at - window.getSittings().begin()));
    };

    // A dialog answered with these texts; "" for one left as offered.
    juce::StringArray markedWrong;
    const auto answer = [&] (juce::TextButton& button, juce::String date, juce::String start, juce::String sat)
    {
        auto answered = false;
        std::vector<juce::Component::SafePointer<juce::Component>> shown;
        ModalDismisser boxes ([&] (juce::Component& modal)
        {
            shown.emplace_back (&modal);
            auto* dialog = dynamic_cast<AskingWindow*> (&modal);

            // One refused stays open, the wrong box marked: cancelled then.
            if (dialog == nullptr || dialog->getTextEditor ("date") == nullptr || answered)
            {
                if (dialog != nullptr)
                    for (auto name : { "date", "start", "sat" })
                        if (dialog->isMarkedWrong (name))
                            markedWrong.add (name);

                return false;
            }

            for (auto [name, text] : { std::pair { "date", date }, std::pair { "start", start }, std::pair { "sat", sat } })
                if (text.isNotEmpty())
                    dialog->getTextEditor (name)->setText (text);

            answered = true;
            dialog->answer (1);
            return true;
        });
        button.triggerClick();
        EXPECT_TRUE (MessageLoop::runUntil ([&] { return answered; }));
        MessageLoop::run (100);

        // Boxes dismissed are deleted from the message loop: gone before the test ends, not
        // left to the library's shutdown.
        MessageLoop::runUntil ([&] { return juce::Component::getCurrentlyModalComponent() == nullptr
                                         && std::all_of (shown.begin(), shown.end(), [] (auto& box) { return box == nullptr; }); }, 2000);
        return boxes.seen;
    };

    // Deleted, with the journal as it was kept beside it, and back with Ctrl+Z.
    select (evening);
    window.getDeleteButton().triggerClick();   // clicks come from the message loop
    MessageLoop::run (50);
    EXPECT_EQ (inFile(), (std::vector<JournalEntry> { morning }));
    EXPECT_EQ (JournalFile::beforeEditFile (file).loadFileAsString(), original);
    EXPECT_TRUE (ctrlZ());
    EXPECT_EQ (inFile(), (std::vector<JournalEntry> { morning, evening }));

    // A note on the morning, with a comma and quotes, kept on Return.
    select (morning);
    window.getNoteEditor().setText ("Restless, then \"quiet\"");
    window.getNoteEditor().onReturnKey();
    auto noted = morning;
    noted.note = "Restless, then \"quiet\"";
    EXPECT_EQ (inFile(), (std::vector<JournalEntry> { noted, evening }));
    EXPECT_TRUE (window.getRowText (window.getSittingsList().getSelectedRow()).endsWith (": Restless, then \"quiet\""));

    // Ctrl+Z as a person presses it, the note box still focused: what is typed and not yet kept
    // is the box's own to take back; then the note itself is undone. Kept again after.
    {
        window.addToDesktop (0);
        window.setVisible (true);
        window.getNoteEditor().grabKeyboardFocus();
        auto* peer = window.getPeer();
        ASSERT_NE (peer, nullptr);
        ASSERT_TRUE (window.getNoteEditor().hasKeyboardFocus (false));
        const juce::KeyPress ctrlZKey ('z', juce::ModifierKeys::ctrlModifier, 0);

        window.getNoteEditor().insertTextAtCaret (" and more");
        EXPECT_TRUE (peer->handleKeyPress (ctrlZKey));
        EXPECT_EQ (window.getNoteEditor().getText(), noted.note) << "the typing taken back";
        EXPECT_EQ (inFile(), (std::vector<JournalEntry> { noted, evening })) << "the journal as it was";

        EXPECT_TRUE (peer->handleKeyPress (ctrlZKey));
        EXPECT_EQ (inFile(), (std::vector<JournalEntry> { morning, evening })) << "the note undone";
        EXPECT_EQ (window.getNoteEditor().getText(), "");

        window.getNoteEditor().setText (noted.note);
        window.getNoteEditor().onReturnKey();
        window.removeFromDesktop();
        ASSERT_EQ (inFile(), (std::vector<JournalEntry> { noted, evening }));
    }

    // And a note with a line break, written by hand: both survive an export and a new start.
    auto handWritten = evening;
    handWritten.note = "On the train,\nstanding";
    ASSERT_TRUE (JournalFile::rewrite (file, { evening, handWritten }, false).wasOk());
    const auto exported = file.getSiblingFile ("exported.csv");
    EXPECT_EQ (window.exportTo (exported), "");
    EXPECT_EQ (JournalFile::read (exported).entries, (std::vector<JournalEntry> { noted, handWritten }));
    {
        JournalComponent again (panel->getJournal(), panel->getPracticeSettings());
        EXPECT_EQ (again.getSittings(), (std::vector<JournalEntry> { handWritten, noted }));
    }
    ASSERT_TRUE (JournalFile::rewrite (file, { handWritten, evening }, false).wasOk());
    MessageLoop::run (50);

    // Changed: a longer time sat raises its planned time; its start, seconds and note stay.
    answer (window.getChangeButton(), "", "", "25");
    auto longer = noted;
    longer.satSeconds = longer.plannedSeconds = 1500;
    EXPECT_EQ (inFile(), (std::vector<JournalEntry> { longer, evening }));

    // Added: a sitting on retreat, completed as typed.
    answer (window.getAddButton(), "2026-12-20", "06:15", "45:30");
    ASSERT_EQ (inFile().size(), 3u);
    EXPECT_EQ (JournalLine::format (inFile()[2]), "2026-12-20T06:15:00+01:00,2730,2730,yes");
    EXPECT_EQ (window.getSittings().front(), inFile()[2]) << "newest first, and selected";
    EXPECT_EQ (window.getSittingsList().getSelectedRow(), 0);

    // What cannot be a sitting changes nothing, and says why.
    const auto seen = answer (window.getAddButton(), "2026-02-30", "06:15", "20");
    ASSERT_EQ (inFile().size(), 3u);
    EXPECT_TRUE (std::any_of (seen.begin(), seen.end(), [] (const auto& s) { return s.title == "Add a sitting"; }));
    EXPECT_EQ (markedWrong, juce::StringArray ("date")) << "the form stayed open, the day marked";

    // Each undone in turn, back to the journal as it was.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE (ctrlZ()) << i;

    EXPECT_EQ (inFile(), (std::vector<JournalEntry> { morning, evening }));
    EXPECT_FALSE (ctrlZ()) << "nothing more to undo";
}
