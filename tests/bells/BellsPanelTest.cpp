// The Bells window in the running program: what it stores, what it refuses, and what it plays,
// through the test's headless JACK server.
#include <gtest/gtest.h>
#include "app/MainAppWindow.h"
#include "bells/BellsComponent.h"
#include "bells/BellsWindow.h"
#include "journal/JournalComponent.h"
#include "journal/JournalWindow.h"
#include "preferences/PreferencesComponent.h"
#include "preferences/PreferencesWindow.h"
#include "timer/MainComponent.h"
#include "support/JackCapture.h"
#include "support/MessageLoop.h"
#include "support/SettingsDocument.h"
#include "support/SoundFiles.h"

namespace
{
    class BellsPanel : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            folder = juce::File::getCurrentWorkingDirectory().getChildFile ("bell sounds");
            folder.createDirectory();
            practiceFile.deleteFile();

            window = std::make_unique<MainAppWindow>();
            window->menuItemSelected (MainAppWindow::bellsMenuItemId, 0);
            ASSERT_TRUE (MessageLoop::runUntil ([this] { return prefs().hasAlarmLoaded(); }));
        }

        void TearDown() override { window.reset(); }

        PreferencesComponent& prefs() { return window->getMainComponent()->getPreferencesWindow().getPreferencesComponent(); }
        BellsComponent& panel()       { return window->getBellsWindow().getBellsComponent(); }
        AlarmPlayer& player()         { return prefs().getAlarmPlayer(); }

        // The editor tells its listeners through a posted message.
        void type (juce::TextEditor& editor, const juce::String& text)
        {
            editor.setText (text, true);
            MessageLoop::run (100);
        }

        // What a row's play button plays, from the click until the player is quiet again.
        struct Played { std::vector<float> samples; double rate = 0.0; };

        Played play (BellsComponent::Row row)
        {
            JackCapture capture;
            EXPECT_TRUE (capture.connectTo ("Kalmora"));
            panel().getPlayButton (row).triggerClick();
            EXPECT_TRUE (MessageLoop::runUntil ([this] { return player().isPlaying(); }));
            EXPECT_TRUE (MessageLoop::runUntil ([this] { return ! player().isPlaying(); }, 3000));
            return { capture.samples(), capture.sampleRate() };
        }

        std::vector<ModalDismisser::Seen> chooseIntervalSound (const juce::File& file)
        {
            ModalDismisser boxes;
            panel().getSoundChooser().setCurrentFile (file, true, juce::sendNotificationSync);
            MessageLoop::run (300);
            return boxes.seen;
        }

        juce::File folder;
        const juce::File practiceFile = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                                            .getChildFile (".Kalmora/Practice.settings");
        std::unique_ptr<MainAppWindow> window;
    };
}

// Every change is in Practice.settings after quitting, and only there; a text of moments that
// does not read is marked and never half-applied.
TEST_F (BellsPanel, ChangesAreStoredInTheirOwnFileAndABadTextIsMarkedNotApplied)
{
    panel().getStrikes (BellsComponent::endRow).setValue (3.0, juce::sendNotificationSync);
    panel().getVolume (BellsComponent::intervalRow).setValue (40.0, juce::sendNotificationSync);
    panel().getGap().setValue (2.0, juce::sendNotificationSync);

    auto& times = panel().getTimesEditor();
    type (times, "5, 12:30");
    EXPECT_FALSE (BellsComponent::isMarked (times));
    type (times, "5, 12:30, ten");
    EXPECT_TRUE (BellsComponent::isMarked (times));

    auto& every = panel().getEveryEditor();
    type (every, "0:05");
    EXPECT_TRUE (BellsComponent::isMarked (every)) << "shorter than ten seconds";
    type (every, "7:30");
    EXPECT_FALSE (BellsComponent::isMarked (every));

    window.reset();

    const std::pair<const char*, const char*> stored[] {
        { "endStrikes", "3" }, { "intervalVolume", "40" }, { "strikeGapSeconds", "2" },
        { "intervalTimes", "300,750" }, { "intervalEverySeconds", "450" },
    };

    for (const auto& [key, value] : stored)
    {
        EXPECT_EQ (SettingsDocument::storedValue (practiceFile, key), std::optional<juce::String> (value)) << key;
        EXPECT_FALSE (SettingsDocument::storedValue (SettingsDocument::inOwnHome(), key).has_value()) << key;
    }
}

// The panel shows the plan as set from elsewhere: a new time leaves a text half typed as it is,
// bells chosen elsewhere replace it.
TEST_F (BellsPanel, ShowsBellsSetElsewhereAndLeavesAHalfTypedTextToAChangedTime)
{
    auto& times = panel().getTimesEditor();
    type (times, "5, 12:");
    ASSERT_TRUE (BellsComponent::isMarked (times));

    auto& timer = *window->getMainComponent();
    EXPECT_TRUE (timer.keyPressed (juce::KeyPress (juce::KeyPress::rightKey), &timer));
    EXPECT_EQ (times.getText(), "5, 12:");
    EXPECT_TRUE (BellsComponent::isMarked (times));

    auto bells = timer.getPlan().getBells();
    bells.intervalTimes = { 120 };
    bells.endStrikes = 2;
    timer.getPlan().setBells (bells);
    EXPECT_EQ (times.getText(), "2");
    EXPECT_FALSE (BellsComponent::isMarked (times));
    EXPECT_EQ (panel().getStrikes (BellsComponent::endRow).getValue(), 2.0);
}

// An interval sound that cannot be read gets the alarm's own box, and the interval bells ring
// with the alarm sound; a good one is taken without a word.
TEST_F (BellsPanel, AnUnreadableIntervalSoundGetsTheAlarmsBoxAndFallsBackToTheAlarm)
{
    const auto text = folder.getChildFile ("notes.wav");
    text.replaceWithText ("not a sound");

    const auto boxes = chooseIntervalSound (text);
    ASSERT_EQ (boxes.size(), 1u);
    EXPECT_EQ (boxes[0].title, PreferencesComponent::fileErrorTitle);
    EXPECT_FALSE (player().hasIntervalSound());

    // The interval bell still rings, with the alarm's sound (a 440-Hz tone here).
    {
        ModalDismisser alarmBoxes;
        prefs().getFileChooser().setCurrentFile (SoundFiles::writeTone (folder.getChildFile ("alarm.wav"), 440.0, 0.5),
                                                 true, juce::sendNotificationSync);
        ASSERT_TRUE (MessageLoop::runUntil ([this] { return prefs().hasAlarmLoaded(); }));
        EXPECT_TRUE (alarmBoxes.seen.empty());
    }

    const auto played = play (BellsComponent::intervalRow);
    const auto heard = SoundRecorder::heard (played.samples, 0.02f);
    ASSERT_FALSE (heard.empty()) << "the interval bell rang";
    EXPECT_NEAR (SoundFiles::frequencyOf (played.samples, heard.first + 480, 9600, played.rate), 440.0, 10.0);

    EXPECT_TRUE (chooseIntervalSound (SoundFiles::writeTone (folder.getChildFile ("bell.wav"), 880.0, 0.5)).empty());
    EXPECT_TRUE (player().hasIntervalSound());
}

// Each row's play button plays its bell as set; a second strike sounds over the first one's
// tail, on a voice of its own, instead of cutting it.
TEST_F (BellsPanel, PlayRingsTheRowsBellAndStrikesDoNotCutEachOther)
{
    ModalDismisser boxes;
    prefs().getFileChooser().setCurrentFile (SoundFiles::writeTone (folder.getChildFile ("alarm.wav"), 440.0, 1.6),
                                             true, juce::sendNotificationSync);
    ASSERT_TRUE (chooseIntervalSound (SoundFiles::writeTone (folder.getChildFile ("bell.wav"), 880.0, 0.4)).empty());
    panel().getVolume (BellsComponent::intervalRow).setValue (50.0, juce::sendNotificationSync);

    const auto played = play (BellsComponent::intervalRow);
    const auto heard = SoundRecorder::heard (played.samples, 0.01f);
    ASSERT_FALSE (heard.empty());
    EXPECT_NEAR (SoundFiles::frequencyOf (played.samples, heard.first + 480, 9600, played.rate), 880.0, 10.0);
    EXPECT_NEAR (heard.peak, 0.5f * BellSettings::gainFor (50), 0.01f) << "at the row's volume";

    // Two strikes a second apart on the 1.6-s alarm: 1.3 s in, the first still sounds.
    JackCapture capture;
    ASSERT_TRUE (capture.connectTo ("Kalmora"));
    panel().getStrikes (BellsComponent::endRow).setValue (2.0, juce::sendNotificationSync);
    panel().getGap().setValue (1.0, juce::sendNotificationSync);
    panel().getPlayButton (BellsComponent::endRow).triggerClick();
    MessageLoop::run (1300);

    EXPECT_TRUE (prefs().getTransport().isPlaying());
    EXPECT_GT (prefs().getTransport().getCurrentPosition(), 1.1) << "the second strike restarted the first";

    // Heard from the first strike's start to the second's end: the second came a second after
    // the first and sounded whole.
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return ! player().isPlaying(); }, 4000));
    MessageLoop::run (100);
    EXPECT_NEAR (SoundRecorder::heard (capture.samples(), 0.05f).seconds (capture.sampleRate()), 1.0 + 1.6, 0.05);
    EXPECT_TRUE (boxes.seen.empty());
}

// The bells and the journal keep their settings in one file with one owner: a change from each
// window is in it after quitting, and a file that cannot be read is kept beside the new one.
TEST_F (BellsPanel, TheBellsAndTheJournalShareOneFileAndAnUnreadableOneIsKept)
{
    window.reset();
    const auto unreadable = practiceFile.getSiblingFile ("Practice.settings.unreadable");
    unreadable.deleteFile();
    practiceFile.getParentDirectory().createDirectory();
    ASSERT_TRUE (practiceFile.replaceWithText ("<PROPERTIES>\n  <VALUE name=\"endStrikes\" val=\"3\""));

    window = std::make_unique<MainAppWindow>();
    EXPECT_TRUE (unreadable.existsAsFile()) << "kept beside";
    EXPECT_EQ (window->getMainComponent()->getPlan().getBells().endStrikes, 1) << "what could not be read is not half-read";

    window->menuItemSelected (MainAppWindow::bellsMenuItemId, 0);
    panel().getVolume (BellsComponent::startRow).setValue (60.0, juce::sendNotificationSync);
    window->getJournalWindow().getJournalComponent().getStreakToggle().setToggleState (true, juce::sendNotificationSync);
    window.reset();

    EXPECT_EQ (SettingsDocument::storedValue (practiceFile, "startVolume"), std::optional<juce::String> ("60"));
    EXPECT_EQ (SettingsDocument::storedValue (practiceFile, "showStreak"), std::optional<juce::String> ("1"));
}
