// The settings file under faults: killed writers, full disks and places that cannot be written.
#include <gtest/gtest.h>
#include "preferences/PreferencesComponent.h"
#include "support/Components.h"
#include "support/Fixtures.h"
#include "support/JackCapture.h"
#include "support/MessageLoop.h"
#include <csignal>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
    juce::File settingsFile() { return juce::File ("~/.Kalmora/Kalmora.settings"); }

    // The values of a settings document, or nothing if it is not a complete one.
    std::optional<std::map<juce::String, juce::String>> readDocument (const juce::File& file)
    {
        auto xml = juce::parseXML (file);

        if (xml == nullptr || ! xml->hasTagName ("PROPERTIES"))
            return std::nullopt;

        std::map<juce::String, juce::String> values;

        for (auto* e : xml->getChildWithTagNameIterator ("VALUE"))
            values[e->getStringAttribute ("name")] = e->getStringAttribute ("val");

        return values;
    }

    // Each save writes a new file and renames it over the old one.
    ino_t inodeOf (const juce::File& file)
    {
        struct stat info {};
        return stat (file.getFullPathName().toRawUTF8(), &info) == 0 ? info.st_ino : 0;
    }

    // A small filesystem mounted over a folder for the length of a test.
    struct ScopedTmpfs
    {
        ScopedTmpfs (const juce::File& where, const char* options) : folder (where)
        {
            folder.createDirectory();
            mounted = mount ("tmpfs", folder.getFullPathName().toRawUTF8(), "tmpfs", 0, options) == 0;
        }

        ~ScopedTmpfs()
        {
            if (mounted)
                umount2 (folder.getFullPathName().toRawUTF8(), MNT_DETACH);
        }

        void remountReadOnly()
        {
            mounted = mounted && mount ("tmpfs", folder.getFullPathName().toRawUTF8(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
        }

        juce::File folder;
        bool mounted = false;
    };

    // Fills a filesystem so that not even a small file fits.
    void fill (const juce::File& folder)
    {
        juce::FileOutputStream out (folder.getChildFile ("filler"));
        const juce::HeapBlock<char> block (4096, true);

        while (out.write (block, 4096) && out.getStatus().wasOk())
            out.flush();
    }
}

TEST (SettingsFaults, AKilledWriteLeavesTheOldOrTheNewDocumentNeverHalf)
{
    juce::Random random (20261216);
    int trials = 0, newer = 0, previous = 0;

    for (int trial = 0; trial < 200; ++trial)
    {
        const auto pid = fork();

        if (pid == 0)
        {
            execl (KALMORA_SETTINGS_WRITER_PATH, KALMORA_SETTINGS_WRITER_PATH, (char*) nullptr);
            _exit (127);
        }

        ASSERT_GT (pid, 0);

        // Once the writer is writing (its first new document has replaced the file), kill it
        // at a random moment of its loop.
        const auto before = inodeOf (settingsFile());
        for (int waited = 0; waited < 5000 && inodeOf (settingsFile()) == before; ++waited)
            usleep (1000);

        usleep ((useconds_t) random.nextInt (30000));
        kill (pid, SIGKILL);
        waitpid (pid, nullptr, 0);
        ++trials;

        if (! settingsFile().exists())
            continue; // killed before its first write

        const auto values = readDocument (settingsFile());
        ASSERT_TRUE (values.has_value()) << "trial " << trial << ": not a complete settings document";

        // Every value of one document belongs to the same write.
        const auto n = (*values).at ("secondsSlider");
        for (auto* key : { "preMinutesSlider", "preSecondsSlider", "hoursSlider", "minutesSlider" })
            ASSERT_EQ ((*values).at (key), n) << "trial " << trial;
        ASSERT_TRUE ((*values).at ("audioFile").endsWith ("/" + n + ".aif"));

        n.getIntValue() > previous ? ++newer : 0;
        previous = n.getIntValue();
    }

    EXPECT_EQ (trials, 200);
    EXPECT_GT (newer, 100) << "the writer must have been killed after many different writes";
}

TEST (SettingsFaults, AFullDiskKeepsValuesInMemoryAndTheOldFile)
{
    ScopedTmpfs disk (juce::File ("~/.Kalmora"), "size=64k");
    ASSERT_TRUE (disk.mounted) << "mounting a small tmpfs needs root";

    settingsFile().replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES><VALUE name=\"minutesSlider\" val=\"30\"/>"
                                    "<VALUE name=\"audioFile\" val=\"\"/></PROPERTIES>\n");
    fill (disk.folder);

    {
        PreferencesComponent prefs;
        EXPECT_EQ (prefs.getMeditationSeconds(), 1800);
        findChild<juce::Slider> (prefs, "minutes")->setValue (45, juce::sendNotificationSync);
        MessageLoop::run (3300);
        EXPECT_EQ (prefs.getMeditationSeconds(), 2700); // kept in memory
    }

    // The failed writes left the old document whole.
    const auto values = readDocument (settingsFile());
    ASSERT_TRUE (values.has_value());
    EXPECT_EQ ((*values).at ("minutesSlider"), "30");
}

TEST (SettingsFaults, AReadOnlyFolderKeepsValuesInMemory)
{
    ScopedTmpfs folder (juce::File ("~/.Kalmora"), "size=64k");
    ASSERT_TRUE (folder.mounted) << "mounting a small tmpfs needs root";
    settingsFile().replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES><VALUE name=\"hoursSlider\" val=\"2\"/>"
                                    "<VALUE name=\"audioFile\" val=\"\"/></PROPERTIES>\n");
    folder.remountReadOnly();

    PreferencesComponent prefs;
    EXPECT_EQ (prefs.getMeditationSeconds(), 2 * 3600 + 20 * 60);
    prefs.setMeditationSeconds (600);
    MessageLoop::run (3300);
    EXPECT_EQ (prefs.getMeditationSeconds(), 600);
    EXPECT_EQ ((*readDocument (settingsFile())).at ("hoursSlider"), "2");
}

// The real program with nowhere to write its settings, or with no HOME: it reads what it can,
// rings on time, and keeps a change in memory.
TEST_F (RealProgram, RingsAndKeepsChangesWhereItsSettingsCannotBeWritten)
{
    enum class Place { readOnlyFolder, fullDisk, directoryAtThePath, noHome };

    for (auto place : { Place::readOnlyFolder, Place::fullDisk, Place::directoryAtThePath, Place::noHome })
    {
        SCOPED_TRACE ((int) place);
        home.deleteRecursively();
        home.createDirectory();

        std::unique_ptr<ScopedTmpfs> disk;
        auto options = startOptions();

        if (place == Place::readOnlyFolder || place == Place::fullDisk)
        {
            disk = std::make_unique<ScopedTmpfs> (settingsFile().getParentDirectory(), "size=64k");
            ASSERT_TRUE (disk->mounted) << "mounting a small tmpfs needs root";
        }

        if (place == Place::directoryAtThePath)
            settingsFile().createDirectory();
        else
            writeSettings (durations (1, 2));

        if (place == Place::readOnlyFolder)
            disk->remountReadOnly();
        else if (place == Place::fullDisk)
            fill (disk->folder);
        else if (place == Place::noHome)
        {
            // Without HOME the program's home is the one in the user database; in a mount
            // namespace of its own that is this test's folder, so no real home is touched.
            options.withoutHome = true;
            options.launcher = { "/usr/bin/unshare", "--mount", "--propagation", "private", "/bin/sh", "-c",
                                 "mount --bind \"$1\" \"$(getent passwd \"$(id -u)\" | cut -d: -f6)\" && shift && exec \"$@\"",
                                 "sh", home.getFullPathName() };
        }

        AppProcess app (options);
        const auto window = app.waitForWindow ("Kalmora");
        ASSERT_NE (window, 0u);
        JackCapture capture (10);
        ASSERT_TRUE (capture.connectTo ("Kalmora"));
        juce::Thread::sleep (700); // the gong loads just after start-up

        const auto timeArea = panelArea (TestDisplay::geometry (window)).withTrimmedBottom (30);
        clickStartStop (window);

        if (place == Place::directoryAtThePath)
        {
            // Nothing to read: the default 20-second lead-in, counting.
            juce::Thread::sleep (500);
            const auto counting = TestDisplay::screenshot (timeArea);
            juce::Thread::sleep (1000);
            EXPECT_FALSE (samePixels (counting, TestDisplay::screenshot (timeArea)));
            clickStartStop (window);
        }
        else
        {
            juce::Thread::sleep (4000);
            EXPECT_EQ (capture.onsets (true).size(), 2u) << "the start chime and the end alarm";
        }

        // Stopped again: an hour more lives in memory.
        juce::Thread::sleep (300);
        const auto before = TestDisplay::screenshot (timeArea);
        TestDisplay::keys ("Up");
        juce::Thread::sleep (300);
        EXPECT_FALSE (samePixels (before, TestDisplay::screenshot (timeArea)));

        TestDisplay::requestClose (window);
        EXPECT_EQ (app.waitForExit (5000), std::optional<int> (0));

        switch (place)
        {
            case Place::readOnlyFolder:
            case Place::fullDisk:            EXPECT_EQ (storedValue ("hoursSlider"), "0"); break;   // the old document, whole
            case Place::directoryAtThePath:  EXPECT_TRUE (settingsFile().isDirectory()); break;
            case Place::noHome:              EXPECT_EQ (storedValue ("hoursSlider"), "1"); break;   // saved in the user's home
        }
    }
}
