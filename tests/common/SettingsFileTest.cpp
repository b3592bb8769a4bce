// The settings file: which documents are read, when the file is written, and what happens
// to one that cannot be read or a place that cannot be written.
#include <gtest/gtest.h>
#include "preferences/PreferencesComponent.h"
#include "common/SettingsFile.h"
#include "support/Components.h"
#include "support/MessageLoop.h"
#include "support/SettingsDocument.h"

namespace
{
    juce::File settingsFile() { return SettingsDocument::inOwnHome(); }

    // A failed ASSERT inside this helper returns from the helper alone; the calling test is marked
    // failed but runs on.
    void writeSettings (const std::map<juce::String, juce::String>& values)
    {
        juce::StringPairArray pairs;

        for (const auto& [key, value] : values)
            pairs.set (key, value);

        ASSERT_TRUE (SettingsDocument::write (settingsFile(), pairs));
    }

    // A change that the file has seen: each save replaces the file through a rename.
    juce::String fileIdentity()
    {
        // Time, size and text hash are joined because two saves can fall within the resolution of
        // the file time. A missing file gives the empty string, which no existing file can give,
        // as theirs contain slashes.
        const auto f = settingsFile();
        return f.existsAsFile() ? juce::String (f.getLastModificationTime().toMilliseconds()) + "/"
                                    + juce::String (f.getSize()) + "/" + juce::String (f.loadFileAsString().hashCode64())
                                : juce::String();
    }
}

// Only documents shaped as the settings object writes them reach JUCE's XML parser, which
// loops forever or reads past its buffer on some others.
TEST (SettingsFile, OnlyTheShapeItWritesIsRead)
{
    juce::PropertiesFile written (juce::File::createTempFile (".settings"), SettingsFile::options());
    // A real save through the program's own options, with quotes, angle brackets and an ampersand
    // that XML must escape, ties the shape check to what JUCE writes. Were the two to drift apart,
    // the program would refuse its own file.
    written.setValue (SettingsFile::minutes.key, "20");
    written.setValue (SettingsFile::alarmFileKey, "/home/a \"quoted\" <name> & more.aif");
    ASSERT_TRUE (written.save());
    EXPECT_TRUE (SettingsFile::isSettingsDocument (written.getFile()));
    written.getFile().deleteFile();

    // The check is narrower than XML: a comment, or a VALUE with a separate closing tag, is well
    // formed and still refused. Single-quoted attributes and an empty PROPERTIES element pass.
    const std::pair<const char*, bool> cases[] = {
        { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES/>\n", true },
        { "<PROPERTIES>\n  <VALUE name='hoursSlider' val='2'/>\n</PROPERTIES>", true },
        { "<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"a\" val=\"1\"/><?xml version=\"1.0\"?></PROPERTIES>", false },
        { "<?xml version=\"1.0\" enc<?xml version=\"1.0\"?>\n<PROPERTIES>\n  <Vodiion=\"1.0\" enc<?xml ?>", false },
        { "<PROPERTIES><!-- a note --><VALUE name=\"a\" val=\"1\"/></PROPERTIES>", false },
        { "<SETTINGS><VALUE name=\"a\" val=\"1\"/></SETTINGS>", false },
        { "<PROPERTIES><VALUE name=\"a\" val=\"1\"/></PROPERTIES> trailing", false },
        { "<PROPERTIES><VALUE name=\"a\" val=\"<b>\"/></PROPERTIES>", false },
        { "<PROPERTIES><VALUE name=\"a\" val=\"1\"></VALUE></PROPERTIES>", false },
        { "<?xml version=\"1.0\"", false },
        { "", false },
    };

    for (const auto& [text, readable] : cases)
        EXPECT_EQ (SettingsFile::hasSettingsShape (text), readable) << text;
}

TEST (SettingsFile, FirstRunWritesOnlyOnceAValueIsStored)
{
    {
        PreferencesComponent prefs;
        EXPECT_FALSE (settingsFile().exists());

        // At start-up the chooser reports the default alarm, which is stored; the file
        // follows 3 s later.
        MessageLoop::run (2500);
        // 2.5 s is inside the 3 s wait, so a file here would mean an immediate write. The next
        // line allows 1.5 s more, 4 s in all.
        EXPECT_FALSE (settingsFile().exists());
        ASSERT_TRUE (MessageLoop::runUntil ([] { return settingsFile().existsAsFile(); }, 1500));
        // The default alarm is stored as a full path built from the working directory, so the
        // expected value is put together at run time.
        EXPECT_EQ (SettingsDocument::storedValue (SettingsFile::alarmFileKey), juce::File::getCurrentWorkingDirectory().getFullPathName() + "/" + juce::String (SettingsFile::defaultAlarmName));
        EXPECT_EQ (SettingsDocument::storedValue (SettingsFile::minutes.key), std::nullopt); // defaults are never written
    }
}

TEST (SettingsFile, BurstOfChangesGivesOneWriteThreeSecondsAfterTheLast)
{
    // The file exists before the component does, so the identity taken below belongs to a real
    // file and a later difference means it was rewritten.
    writeSettings ({ { SettingsFile::alarmFileKey, "" } });
    PreferencesComponent prefs;
    auto& seconds = *findChild<juce::Slider> (prefs, "seconds");
    const auto initial = fileIdentity();

    // The changes come at about 0, 400, 800, 1200 and 1600 ms. If the wait were not restarted by
    // each one, the write would come 3000 ms after the first, only 1400 ms after the last, and
    // miss the window checked below.
    for (int i = 1; i <= 5; ++i)
    {
        seconds.setValue (i, juce::sendNotificationSync);
        MessageLoop::run (400);
    }

    // The loop ran the message loop for 400 ms after its last change, so that much is taken off to
    // get the moment of the change.
    const auto lastChange = juce::Time::getMillisecondCounter() - 400;
    std::vector<juce::uint32> writes;
    auto seen = initial;

    // Watching for 6 s, twice the wait, leaves time for an unwanted second write to show up.
    while (juce::Time::getMillisecondCounter() - lastChange < 6000)
    {
        // The save needs a running message loop, and the short 20 ms steps keep the measured time
        // close to the real one.
        MessageLoop::run (20);

        if (fileIdentity() != seen)
        {
            seen = fileIdentity();
            writes.push_back (juce::Time::getMillisecondCounter() - lastChange);
        }
    }

    // Must be an ASSERT, since the lines below read the first element.
    ASSERT_EQ (writes.size(), 1u);
    EXPECT_GE (writes[0], 2900u);
    EXPECT_LE (writes[0], 3600u);
    EXPECT_EQ (SettingsDocument::storedValue (SettingsFile::seconds.key), "5");
}

TEST (SettingsFile, QuittingSoonAfterAChangeKeepsIt)
{
    writeSettings ({ { SettingsFile::alarmFileKey, "" } });
    {
        PreferencesComponent prefs;
        findChild<juce::Slider> (prefs, "preMinutes")->setValue (7, juce::sendNotificationSync);
        MessageLoop::run (1000);
        // Only 1 s has passed, so the value is still in memory alone. This shows that the 7 found
        // below was written when the component was destroyed at the closing brace.
        EXPECT_EQ (SettingsDocument::storedValue (SettingsFile::leadInMinutes.key), std::nullopt);
    }
    EXPECT_EQ (SettingsDocument::storedValue (SettingsFile::leadInMinutes.key), "7");
}

TEST (SettingsFile, UnreadableFilesGiveDefaultsAndAreKeptAside)
{
    const juce::String contents[] = {
        "this is not xml \x01\x02",
        "<?xml version=\"1.0\"?><SETTINGS><VALUE name=\"" + juce::String (SettingsFile::minutes.key) + "\" val=\"45\"/></SETTINGS>",
    };

    for (const auto& text : contents)
    {
        SCOPED_TRACE (text);
        // Clearing the whole folder also removes the copies kept for the previous text; otherwise
        // this text's copy would get the next numbered name.
        settingsFile().getParentDirectory().deleteRecursively();
        settingsFile().getParentDirectory().createDirectory();
        settingsFile().replaceWithText (text);

        for (int start = 0; start < 2; ++start) // the same bad file seen twice is kept once
        {
            PreferencesComponent prefs;
            // The defaults are 20 minutes and 20 seconds. The second text holds 45 minutes, so
            // 2700 here would mean a document with a foreign root had been read.
            EXPECT_EQ (prefs.getMeditationSeconds(), 1200);
            EXPECT_EQ (prefs.getLeadInSeconds(), 20);
        }

        {
            PreferencesComponent prefs;
            // No wait is needed: the component goes out of scope right after the change, and that
            // saves it.
            findChild<juce::Slider> (prefs, "minutes")->setValue (33, juce::sendNotificationSync);
        }

        const auto copy = settingsFile().withFileExtension ("settings.unreadable");
        EXPECT_EQ (copy.loadFileAsString(), juce::String (text));
        // Neither the repeated start nor the save of 33 may leave a second copy.
        EXPECT_FALSE (settingsFile().withFileExtension ("settings.unreadable-2").exists());
        EXPECT_EQ (SettingsDocument::storedValue (SettingsFile::minutes.key), "33");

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
    // The size less one leaves out the literal's closing zero, here and in the comparison below.
    settingsFile().replaceWithData (bytes, sizeof (bytes) - 1);

    {
        PreferencesComponent prefs;
        EXPECT_EQ (prefs.getMeditationSeconds(), 1200);
        // Checked before any change is made, so it is the start itself that moves the file away,
        // not a later save.
        EXPECT_FALSE (settingsFile().exists());
        findChild<juce::Slider> (prefs, "minutes")->setValue (25, juce::sendNotificationSync);
    }

    juce::MemoryBlock kept;
    // Loaded as raw data because reading it as a string would decode the bytes, and 0xff is never
    // valid in UTF-8.
    ASSERT_TRUE (settingsFile().withFileExtension ("settings.unreadable").loadFileAsData (kept));
    EXPECT_EQ (kept, juce::MemoryBlock (bytes, sizeof (bytes) - 1));
    EXPECT_EQ (SettingsDocument::storedValue (SettingsFile::minutes.key), "25");
}

TEST (SettingsFile, UnwritablePlacesKeepValuesInMemoryAndRetry)
{
    // A directory where the file should be: defaults, and changes live in memory.
    settingsFile().createDirectory();
    {
        PreferencesComponent prefs;
        EXPECT_EQ (prefs.getMeditationSeconds(), 1200);
        findChild<juce::Slider> (prefs, "minutes")->setValue (40, juce::sendNotificationSync);
        // 3.3 s goes past the 3 s wait, so the save has come due and failed by the time the value
        // is read back: 40 minutes, 2400 s.
        MessageLoop::run (3300);
        EXPECT_EQ (prefs.getMeditationSeconds(), 2400);
    }
    // Checked after the component is gone, so the save on destruction has not replaced the
    // directory either.
    EXPECT_TRUE (settingsFile().isDirectory());
    settingsFile().getParentDirectory().deleteRecursively();

    // A file where the folder should be: the write fails, and is tried again at the next change.
    settingsFile().getParentDirectory().replaceWithText ("in the way");
    PreferencesComponent prefs;
    findChild<juce::Slider> (prefs, "minutes")->setValue (41, juce::sendNotificationSync);
    MessageLoop::run (3300);
    EXPECT_FALSE (settingsFile().exists());

    settingsFile().getParentDirectory().deleteFile();
    // Only the seconds change here, yet the 41 minutes must reach the file too: a failed write may
    // not drop its values. The same component has to live through both changes, as 41 exists only
    // in its memory.
    findChild<juce::Slider> (prefs, "seconds")->setValue (5, juce::sendNotificationSync);
    ASSERT_TRUE (MessageLoop::runUntil ([] { return settingsFile().existsAsFile(); }, 4000));
    EXPECT_EQ (SettingsDocument::storedValue (SettingsFile::minutes.key), "41");
    EXPECT_EQ (SettingsDocument::storedValue (SettingsFile::seconds.key), "5");
}
