#include <gtest/gtest.h>
#include "preferences/PreferencesComponent.h"
#include "preferences/PreferencesLayout.h"
#include "preferences/DurationText.h"
#include "support/Components.h"
#include "support/MessageLoop.h"

namespace
{
    juce::File settingsFile()
    {
        return juce::File ("~/.Kalmora/Kalmora.settings");
    }

    void writeSettings (const std::map<juce::String, juce::String>& values)
    {
        juce::XmlElement root ("PROPERTIES");

        for (const auto& [key, value] : values)
        {
            auto* e = root.createNewChildElement ("VALUE");
            e->setAttribute ("name", key);
            e->setAttribute ("val", value);
        }

        settingsFile().getParentDirectory().createDirectory();
        ASSERT_TRUE (root.writeTo (settingsFile()));
    }

    juce::String storedValue (const juce::String& key)
    {
        if (auto xml = juce::parseXML (settingsFile()))
            for (auto* e : xml->getChildWithTagNameIterator ("VALUE"))
                if (e->getStringAttribute ("name") == key)
                    return e->getStringAttribute ("val");

        return "<absent>";
    }

    double slider (PreferencesComponent& p, const char* name)
    {
        return findChild<juce::Slider> (p, name)->getValue();
    }

    // A change that the file has seen: each save replaces the file through a rename.
    juce::String fileIdentity()
    {
        const auto f = settingsFile();
        return f.existsAsFile() ? juce::String (f.getLastModificationTime().toMilliseconds()) + "/"
                                    + juce::String (f.getSize()) + "/" + juce::String (f.loadFileAsString().hashCode64())
                                : juce::String();
    }
}

TEST (PreferencesComponent, StoredDurationsAreReadAndClampedBySliders)
{
    writeSettings ({ { "preMinutesSlider", "12.7" }, { "preSecondsSlider", "75" }, { "hoursSlider", "30" },
                     { "minutesSlider", "-3" }, { "secondsSlider", "abc" }, { "audioFile", "" } });
    PreferencesComponent prefs;

    EXPECT_EQ (slider (prefs, "preMinutes"), 12.0);
    EXPECT_EQ (slider (prefs, "preSeconds"), 59.0);
    EXPECT_EQ (slider (prefs, "hours"), 24.0);
    EXPECT_EQ (slider (prefs, "minutes"), 0.0);
    EXPECT_EQ (slider (prefs, "seconds"), 0.0);
    EXPECT_EQ (prefs.getLeadInSeconds(), 12 * 60 + 59);
    EXPECT_EQ (prefs.getMeditationSeconds(), 24 * 3600);

    // Reading writes nothing back.
    EXPECT_EQ (storedValue ("hoursSlider"), "30");
}

TEST (PreferencesComponent, DefaultsWithoutAFileAndTheLimits)
{
    PreferencesComponent prefs;
    EXPECT_EQ (prefs.getLeadInSeconds(), 20);
    EXPECT_EQ (prefs.getMeditationSeconds(), 1200);
    EXPECT_TRUE (prefs.consumeSettingsChanged());
    EXPECT_FALSE (prefs.consumeSettingsChanged());

    for (auto* name : { "preMinutes", "preSeconds", "minutes", "seconds", "hours" })
        findChild<juce::Slider> (prefs, name)->setValue (99, juce::sendNotificationSync);

    EXPECT_EQ (prefs.getLeadInSeconds(), 3599);
    EXPECT_EQ (prefs.getMeditationSeconds(), 89999);
    EXPECT_TRUE (prefs.consumeSettingsChanged());
}

TEST (PreferencesComponent, SetMeditationSecondsSpreadsWrapsAndStores)
{
    PreferencesComponent prefs;
    prefs.consumeSettingsChanged();

    struct Case { int total; double h, m, s; };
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
        EXPECT_EQ (prefs.getSettings().getValue ("hoursSlider"), DurationText::format (c.h));
        EXPECT_EQ (prefs.getSettings().getValue ("minutesSlider"), DurationText::format (c.m));
        EXPECT_EQ (prefs.getSettings().getValue ("secondsSlider"), DurationText::format (c.s));
    }

    EXPECT_FALSE (prefs.consumeSettingsChanged()); // not a slider change of the user's
}

TEST (PreferencesComponent, TypedValuesAreSnappedAndClamped)
{
    PreferencesComponent prefs;
    auto& minutes = *findChild<juce::Slider> (prefs, "minutes");

    const std::pair<const char*, double> cases[] = { { "70", 59 }, { "7.6", 8 }, { "5m", 5 }, { "-4", 0 } };

    for (const auto& [typed, expected] : cases)
    {
        minutes.setValue (minutes.getValueFromText (typed), juce::sendNotificationSync);
        EXPECT_EQ (minutes.getValue(), expected) << typed;
        EXPECT_EQ (prefs.getSettings().getValue ("minutesSlider"), DurationText::format (expected));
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

    const auto narrow = PreferencesLayout::forWidth (15);
    EXPECT_EQ (narrow.instructionsLabel.getWidth(), 0);
    EXPECT_EQ (narrow.fileLabel.getWidth(), 0);
    EXPECT_EQ (narrow.fileChooser.getWidth(), 0);

    // On the real panel the audio settings button keeps its left edge and fits its text.
    PreferencesComponent prefs;
    prefs.setSize (414, 250);
    auto& audio = prefs.getAudioSettingsButton();
    EXPECT_EQ (audio.getX(), 204);
    EXPECT_EQ (audio.getHeight(), 20);
    EXPECT_NE (audio.getWidth(), 100);
    EXPECT_EQ (findChild<juce::Label> (prefs, "fileLabel")->getBounds(), l.fileLabel);
}

TEST (SettingsFile, FirstRunWritesOnlyOnceAValueIsStored)
{
    {
        PreferencesComponent prefs;
        EXPECT_FALSE (settingsFile().exists());

        // At start-up the chooser reports the default alarm, which is stored; the file
        // follows 3 s later.
        MessageLoop::run (2500);
        EXPECT_FALSE (settingsFile().exists());
        ASSERT_TRUE (MessageLoop::runUntil ([] { return settingsFile().existsAsFile(); }, 1500));
        EXPECT_EQ (storedValue ("audioFile"), juce::File::getCurrentWorkingDirectory().getFullPathName() + "/gongleaf.aif");
        EXPECT_EQ (storedValue ("minutesSlider"), "<absent>"); // defaults are never written
    }
}

TEST (SettingsFile, BurstOfChangesGivesOneWriteThreeSecondsAfterTheLast)
{
    writeSettings ({ { "audioFile", "" } });
    PreferencesComponent prefs;
    auto& seconds = *findChild<juce::Slider> (prefs, "seconds");
    const auto initial = fileIdentity();

    for (int i = 1; i <= 5; ++i)
    {
        seconds.setValue (i, juce::sendNotificationSync);
        MessageLoop::run (400);
    }

    const auto lastChange = juce::Time::getMillisecondCounter() - 400;
    std::vector<juce::uint32> writes;
    auto seen = initial;

    while (juce::Time::getMillisecondCounter() - lastChange < 6000)
    {
        MessageLoop::run (20);

        if (fileIdentity() != seen)
        {
            seen = fileIdentity();
            writes.push_back (juce::Time::getMillisecondCounter() - lastChange);
        }
    }

    ASSERT_EQ (writes.size(), 1u);
    EXPECT_GE (writes[0], 2900u);
    EXPECT_LE (writes[0], 3600u);
    EXPECT_EQ (storedValue ("secondsSlider"), "5");
}

TEST (SettingsFile, QuittingSoonAfterAChangeKeepsIt)
{
    writeSettings ({ { "audioFile", "" } });
    {
        PreferencesComponent prefs;
        findChild<juce::Slider> (prefs, "preMinutes")->setValue (7, juce::sendNotificationSync);
        MessageLoop::run (1000);
        EXPECT_EQ (storedValue ("preMinutesSlider"), "<absent>");
    }
    EXPECT_EQ (storedValue ("preMinutesSlider"), "7");
}

TEST (SettingsFile, UnreadableFilesGiveDefaultsAndAreKeptAside)
{
    const char* contents[] = {
        "this is not xml \x01\x02",
        "<?xml version=\"1.0\"?><SETTINGS><VALUE name=\"minutesSlider\" val=\"45\"/></SETTINGS>",
    };

    for (auto* text : contents)
    {
        SCOPED_TRACE (text);
        settingsFile().getParentDirectory().deleteRecursively();
        settingsFile().getParentDirectory().createDirectory();
        settingsFile().replaceWithText (text);

        for (int start = 0; start < 2; ++start) // the same bad file seen twice is kept once
        {
            PreferencesComponent prefs;
            EXPECT_EQ (prefs.getMeditationSeconds(), 1200);
            EXPECT_EQ (prefs.getLeadInSeconds(), 20);
        }

        {
            PreferencesComponent prefs;
            findChild<juce::Slider> (prefs, "minutes")->setValue (33, juce::sendNotificationSync);
        }

        const auto copy = settingsFile().withFileExtension ("settings.unreadable");
        EXPECT_EQ (copy.loadFileAsString(), juce::String (text));
        EXPECT_FALSE (settingsFile().withFileExtension ("settings.unreadable-2").exists());
        EXPECT_EQ (storedValue ("minutesSlider"), "33");

        // A later unreadable file does not overwrite the first copy.
        settingsFile().replaceWithText ("garbage again");
        { PreferencesComponent prefs; }
        EXPECT_EQ (copy.loadFileAsString(), juce::String (text));
        EXPECT_EQ (settingsFile().withFileExtension ("settings.unreadable-2").loadFileAsString(), "garbage again");
    }
}

TEST (SettingsFile, TextThatIsNotUtf8IsMovedAsideUnread)
{
    // Bytes like these once made JUCE's XML parser read past the end of its buffer.
    const char bytes[] = "<?xml version=\"1.0\"?>\n<PROPERTIES><VALUE name=\"hoursSlider\" val=\"2\"/>\xff\xff<VALUE n";
    settingsFile().getParentDirectory().createDirectory();
    settingsFile().replaceWithData (bytes, sizeof (bytes) - 1);

    {
        PreferencesComponent prefs;
        EXPECT_EQ (prefs.getMeditationSeconds(), 1200);
        EXPECT_FALSE (settingsFile().exists());
        findChild<juce::Slider> (prefs, "minutes")->setValue (25, juce::sendNotificationSync);
    }

    juce::MemoryBlock kept;
    ASSERT_TRUE (settingsFile().withFileExtension ("settings.unreadable").loadFileAsData (kept));
    EXPECT_EQ (kept, juce::MemoryBlock (bytes, sizeof (bytes) - 1));
    EXPECT_EQ (storedValue ("minutesSlider"), "25");
}

TEST (SettingsFile, UnwritablePlacesKeepValuesInMemoryAndRetry)
{
    // A directory where the file should be: defaults, and changes live in memory.
    settingsFile().createDirectory();
    {
        PreferencesComponent prefs;
        EXPECT_EQ (prefs.getMeditationSeconds(), 1200);
        findChild<juce::Slider> (prefs, "minutes")->setValue (40, juce::sendNotificationSync);
        MessageLoop::run (3300);
        EXPECT_EQ (prefs.getMeditationSeconds(), 2400);
    }
    EXPECT_TRUE (settingsFile().isDirectory());
    settingsFile().getParentDirectory().deleteRecursively();

    // A file where the folder should be: the write fails, and is tried again at the next change.
    settingsFile().getParentDirectory().replaceWithText ("in the way");
    PreferencesComponent prefs;
    findChild<juce::Slider> (prefs, "minutes")->setValue (41, juce::sendNotificationSync);
    MessageLoop::run (3300);
    EXPECT_FALSE (settingsFile().exists());

    settingsFile().getParentDirectory().deleteFile();
    findChild<juce::Slider> (prefs, "seconds")->setValue (5, juce::sendNotificationSync);
    ASSERT_TRUE (MessageLoop::runUntil ([] { return settingsFile().existsAsFile(); }, 4000));
    EXPECT_EQ (storedValue ("minutesSlider"), "41");
    EXPECT_EQ (storedValue ("secondsSlider"), "5");
}
