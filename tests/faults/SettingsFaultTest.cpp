// The settings file under faults: killed writers, full disks and folders that cannot be written.
#include <gtest/gtest.h>
#include "preferences/PreferencesComponent.h"
#include "common/SettingsFile.h"
#include "support/Components.h"
#include "support/SettingsDocument.h"
#include "support/MessageLoop.h"
#include "support/ScopedTmpfs.h"
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
    // Each save writes a new file and renames it over the old one.
    ino_t inodeOf (const juce::File& file)
    {
        struct stat info {};
        return stat (file.getFullPathName().toRawUTF8(), &info) == 0 ? info.st_ino : 0;
    }
}

TEST (SettingsFaults, AKilledWriteLeavesTheOldOrTheNewDocumentNeverHalf)
{
    const auto settingsFile = SettingsDocument::inOwnHome();
    juce::Random random (20261216);
    int newer = 0, previous = 0;

    for (int trial = 0; trial < 200; ++trial)
    {
        const auto pid = fork();

        if (pid == 0)
        {
            execl (KALMORA_SETTINGS_TOOL_PATH, KALMORA_SETTINGS_TOOL_PATH, "churn", (char*) nullptr);
            _exit (127);
        }

        ASSERT_GT (pid, 0);

        // Once the writer is writing (its first new document has replaced the file), kill it
        // at a random moment of its loop.
        const auto before = inodeOf (settingsFile);
        for (int waited = 0; waited < 5000 && inodeOf (settingsFile) == before; ++waited)
            usleep (1000);

        usleep ((useconds_t) random.nextInt (30000));
        kill (pid, SIGKILL);
        waitpid (pid, nullptr, 0);

        if (! settingsFile.exists())
            continue; // killed before its first write

        const auto values = SettingsDocument::read (settingsFile);
        ASSERT_TRUE (values.has_value()) << "trial " << trial << ": not a complete settings document";

        // Every value of one document belongs to the same write.
        const auto n = values->at (SettingsFile::seconds.key);
        for (auto& duration : SettingsFile::durations)
            ASSERT_EQ (values->at (duration.key), n) << "trial " << trial;
        ASSERT_TRUE (values->at (SettingsFile::alarmFileKey).endsWith ("/" + n + ".aif"));

        n.getIntValue() > previous ? ++newer : 0;
        previous = n.getIntValue();
    }

    EXPECT_GT (newer, 100) << "the writer must have been killed after many different writes";
}

// A settings folder the program cannot write to: what it read and what is changed live in
// memory, and the document already there stays whole.
TEST (SettingsFaults, AFullDiskOrAReadOnlyFolderKeepsValuesInMemoryAndTheOldFile)
{
    const auto settingsFile = SettingsDocument::inOwnHome();

    struct Place { const char* name; std::function<void (ScopedTmpfs&)> spoil; };
    const Place places[] = {
        { "full disk",          [] (ScopedTmpfs& disk) { disk.fill(); } },
        { "read-only folder",   [] (ScopedTmpfs& disk) { disk.remountReadOnly(); } },
    };

    for (const auto& place : places)
    {
        SCOPED_TRACE (place.name);
        ScopedTmpfs disk (settingsFile.getParentDirectory(), "size=64k");
        ASSERT_TRUE (disk.mounted) << "could not mount a small tmpfs (see the namespace message above)";

        juce::StringPairArray stored;
        stored.set (SettingsFile::hours.key, "2");
        stored.set (SettingsFile::minutes.key, "30");
        stored.set (SettingsFile::alarmFileKey, "");
        ASSERT_TRUE (SettingsDocument::write (settingsFile, stored));
        place.spoil (disk);

        {
            PreferencesComponent prefs;
            EXPECT_EQ (prefs.getMeditationSeconds(), 2 * 3600 + 30 * 60);
            findChild<juce::Slider> (prefs, "minutes")->setValue (45, juce::sendNotificationSync);
            MessageLoop::run (3300);
            EXPECT_EQ (prefs.getMeditationSeconds(), 2 * 3600 + 45 * 60); // kept in memory
        }

        // The failed writes left the old document whole.
        EXPECT_EQ (SettingsDocument::storedValue (settingsFile, SettingsFile::minutes.key), "30");
        EXPECT_EQ (SettingsDocument::storedValue (settingsFile, SettingsFile::hours.key), "2");
    }
}
