/*
 * Drives the preferences panel through its child sliders and compares three views of a duration:
 * the slider values, the totals in seconds and the text in the settings. Values come in from a
 * stored file, from slider changes, from typed text and from a total set in code. Each route has
 * its own rounding and limits, so each has its own test. The last test checks the layout, first as
 * plain rectangles and then on a sized panel.
 */
#include <gtest/gtest.h>
#include "preferences/PreferencesComponent.h"
#include "preferences/PreferencesLayout.h"
#include "common/DurationText.h"
#include "support/Components.h"
#include "support/MessageLoop.h"
#include "support/SettingsDocument.h"

namespace
{
    // The pointer is used unchecked, so the name must be that of an existing child slider.
    double slider (PreferencesComponent& p, const char* name)
    {
        return findChild<juce::Slider> (p, name)->getValue();
    }
}

TEST (PreferencesComponent, StoredDurationsAreReadAndClampedBySliders)
{
    juce::StringPairArray stored;
    stored.set (SettingsFile::leadInMinutes.key, "12.7");
    stored.set (SettingsFile::leadInSeconds.key, "75");
    stored.set (SettingsFile::hours.key, "30");
    stored.set (SettingsFile::minutes.key, "-3");
    stored.set (SettingsFile::seconds.key, "abc");
    stored.set (SettingsFile::alarmFileKey, "");
    // Written before the panel is built, because the sliders are expected to hold the stored
    // values straight after construction.
    ASSERT_TRUE (SettingsDocument::write (SettingsDocument::inOwnHome(), stored));
    PreferencesComponent prefs;

    EXPECT_EQ (slider (prefs, "preMinutes"), 12.0);
    EXPECT_EQ (slider (prefs, "preSeconds"), 59.0);
    // Hours go up to 24 inclusive, so the stored 30 becomes 24, while 75 seconds stops at 59.
    EXPECT_EQ (slider (prefs, "hours"), 24.0);
    EXPECT_EQ (slider (prefs, "minutes"), 0.0);
    EXPECT_EQ (slider (prefs, "seconds"), 0.0);
    EXPECT_EQ (prefs.getLeadInSeconds(), 12 * 60 + 59);
    EXPECT_EQ (prefs.getMeditationSeconds(), 24 * 3600);

    // Reading writes nothing back.
    EXPECT_EQ (SettingsDocument::storedValue (SettingsFile::hours.key), "30");
}

TEST (PreferencesComponent, DefaultsWithoutAFileAndTheLimits)
{
    PreferencesComponent prefs;
    EXPECT_EQ (prefs.getLeadInSeconds(), 20);
    EXPECT_EQ (prefs.getMeditationSeconds(), 1200);
    // A new panel reports a change once; asking clears the flag, so the second call returns false.
    EXPECT_TRUE (prefs.consumeSettingsChanged());
    EXPECT_FALSE (prefs.consumeSettingsChanged());

    for (auto* name : { "preMinutes", "preSeconds", "minutes", "seconds", "hours" })
        findChild<juce::Slider> (prefs, name)->setValue (99, juce::sendNotificationSync);

    // Each slider stops at its own maximum: 59 * 60 + 59 = 3599, and 24 * 3600 + 3599 = 89999.
    EXPECT_EQ (prefs.getLeadInSeconds(), 3599);
    EXPECT_EQ (prefs.getMeditationSeconds(), 89999);
    EXPECT_TRUE (prefs.consumeSettingsChanged());
}

TEST (PreferencesComponent, SetMeditationSecondsSpreadsWrapsAndStores)
{
    PreferencesComponent prefs;
    // Clears the flag a new panel starts with, so the check at the end sees only what
    // setMeditationSeconds does.
    prefs.consumeSettingsChanged();

    struct Case { int total; double h, m, s; };
    // Negative totals become zero and whole days are dropped: 90061 - 86400 = 3661, which is 1 h 1
    // min 1 s. A full 86400 therefore gives 0 hours, although the slider itself can stand at 24.
    const Case cases[] = {
        { -5, 0, 0, 0 }, { 3599, 0, 59, 59 }, { 86400, 0, 0, 0 }, { 90061, 1, 1, 1 }, { 4800, 1, 20, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.total);
        prefs.setMeditationSeconds (c.total);
        EXPECT_EQ (slider (prefs, "hours"), c.h);
        EXPECT_EQ (slider (prefs, "minutes"), c.m);
        EXPECT_EQ (slider (prefs, "seconds"), c.s);
        EXPECT_EQ (prefs.getSettings().getValue (SettingsFile::hours.key), DurationText::format (c.h));
        EXPECT_EQ (prefs.getSettings().getValue (SettingsFile::minutes.key), DurationText::format (c.m));
        EXPECT_EQ (prefs.getSettings().getValue (SettingsFile::seconds.key), DurationText::format (c.s));
    }

    EXPECT_FALSE (prefs.consumeSettingsChanged()); // not a slider change of the user's
}

TEST (PreferencesComponent, TypedValuesAreSnappedAndClamped)
{
    PreferencesComponent prefs;
    auto& minutes = *findChild<juce::Slider> (prefs, "minutes");

    // Typed fractions round to the nearest whole minute, so "7.6" gives 8, whereas a stored "12.7"
    // is cut to 12.
    const std::pair<const char*, double> cases[] = { { "70", 59 }, { "7.6", 8 }, { "5m", 5 }, { "-4", 0 } };

    for (const auto& [typed, expected] : cases)
    {
        // The synchronous notification makes the slider's listeners run before setValue returns,
        // so the stored text can be checked at once.
        minutes.setValue (minutes.getValueFromText (typed), juce::sendNotificationSync);
        EXPECT_EQ (minutes.getValue(), expected) << typed;
        EXPECT_EQ (prefs.getSettings().getValue (SettingsFile::minutes.key), DurationText::format (expected));
    }

    EXPECT_EQ (minutes.getTextFromValue (minutes.getValue()), "0m");
}

TEST (PreferencesComponent, LaysOutItsChildren)
{
    const auto l = PreferencesLayout::forWidth (414);
    EXPECT_EQ (l.instructionsLabel, juce::Rectangle<int> (10, 10, 394, 100));
    EXPECT_EQ (l.fileChooser, juce::Rectangle<int> (10, 193, 394, 20));
    EXPECT_EQ (l.fileLabel, juce::Rectangle<int> (10, 170, 315, 20));
    EXPECT_EQ (l.playButton, juce::Rectangle<int> (304, 170, 50, 20));
    EXPECT_EQ (l.stopButton.getRight(), 404);
    EXPECT_EQ (l.audioSettingsButton.getX(), 204);
    EXPECT_EQ (l.authorLabel.getRight(), 407);
    EXPECT_EQ (l.seconds, juce::Rectangle<int> (310, 130, 100, 20));

    // Narrower than the two 10-pixel margins together: 15 - 20 would be negative, so widths must
    // stop at 0.
    const auto narrow = PreferencesLayout::forWidth (15);
    EXPECT_EQ (narrow.instructionsLabel.getWidth(), 0);
    EXPECT_EQ (narrow.fileLabel.getWidth(), 0);
    EXPECT_EQ (narrow.fileChooser.getWidth(), 0);

    // On the real panel the audio settings button keeps its left edge and fits its text.
    PreferencesComponent prefs;
    // The same width as the layout computed above, so the real label's bounds can be compared with
    // it directly.
    prefs.setSize (414, 250);
    auto& audio = prefs.getAudioSettingsButton();
    EXPECT_EQ (audio.getX(), 204);
    EXPECT_EQ (audio.getHeight(), 20);
    EXPECT_NE (audio.getWidth(), 100);
    EXPECT_EQ (findChild<juce::Label> (prefs, "fileLabel")->getBounds(), l.fileLabel);
}
