// The journal under faults: nowhere to write it, two programs writing at once, a program killed
// in the middle of a sitting.
#include <gtest/gtest.h>
#include "journal/Journal.h"
#include "journal/JournalImport.h"
#include "journal/JournalWarning.h"
#include "support/Components.h"
#include "support/Eventually.h"
#include "support/Fixtures.h"
#include "support/MessageLoop.h"
#include "support/ScopedTmpfs.h"
#include <csignal>

namespace
{
    juce::StringArray linesOf (const juce::File& file)
    {
        juce::StringArray lines;
        lines.addLines (file.loadFileAsString());
        lines.removeEmptyStrings();
        return lines;
    }
}

// A sitting that cannot be written is kept: one box says so, the next sittings wait with it,
// and once the disk takes them again all are written, in order.
TEST (JournalFaults, AFullDiskOrAReadOnlyFolderGetsOneBoxAndLosesNoSitting)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("kalmora-journal", "");

    struct Place { const char* name; std::function<void (ScopedTmpfs&)> spoil, mend; };
    const Place places[] = {
        { "full disk",        [] (ScopedTmpfs& disk) { disk.fill(); },
                              [] (ScopedTmpfs& disk) { disk.folder.getChildFile ("filler").deleteFile(); } },
        { "read-only folder", [] (ScopedTmpfs& disk) { disk.remountReadOnly(); },
                              [] (ScopedTmpfs& disk) { disk.remountWritable(); } },
    };

    for (const auto& place : places)
    {
        SCOPED_TRACE (place.name);
        ScopedTmpfs disk (folder, "size=64k");
        ASSERT_TRUE (disk.mounted) << "could not mount a small tmpfs (see the namespace message above)";
        const auto file = folder.getChildFile ("Journal.csv");

        ModalDismisser boxes;
        juce::String written;
        {
            Journal journal (file);
            JournalWarning warning (journal);
            journal.meditationBegan (600);
            journal.sittingEnded (600, true);
            ASSERT_EQ (linesOf (file).size(), 2);

            // A note by hand fills the file's page of memory, so the next line needs a new one.
            const auto size = (int) file.getSize();
            ASSERT_TRUE (file.appendText (juce::String::repeatedString ("#", 4096 - size - 1) + "\n", false, false, "\n"));
            ASSERT_EQ (file.getSize(), 4096);
            written = file.loadFileAsString();

            place.spoil (disk);

            for (int sat : { 100, 200 })
            {
                journal.meditationBegan (600);
                journal.sittingEnded (sat, false);
            }

            MessageLoop::runUntil ([&] { return ! boxes.seen.empty(); }, 2000);
            MessageLoop::run (200);
            ASSERT_EQ (boxes.seen.size(), 1u) << "one box for both sittings";
            EXPECT_EQ (boxes.seen[0].title, Journal::writeErrorTitle);
            EXPECT_EQ (file.loadFileAsString(), written) << "what was there stays as it was";

            place.mend (disk);
            journal.meditationBegan (600);
            journal.sittingEnded (300, false);
        }

        const auto entries = JournalFile::read (file).entries;
        const int expectedSat[] = { 600, 100, 200, 300 };
        ASSERT_EQ (entries.size(), 4u);

        for (size_t i = 0; i < entries.size(); ++i)
            EXPECT_EQ (entries[i].satSeconds, expectedSat[i]);

        EXPECT_EQ (JournalFile::read (file).unreadableLines, 1) << "the note, kept as it was";
        EXPECT_TRUE (file.loadFileAsString().startsWith (written));
        MessageLoop::run (100);
        EXPECT_EQ (boxes.seen.size(), 1u);
    }

    folder.deleteRecursively();
}

// On a full disk an edit or an import leaves the journal byte for byte as it was, with nothing
// beside it, and says that nothing came in; whole lines or nothing, never a line cut short.
TEST (JournalFaults, AFullDiskLeavesTheJournalAsItWasForAnEditOrAnImport)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("kalmora-journal", "");
    ScopedTmpfs disk (folder, "size=64k");
    ASSERT_TRUE (disk.mounted) << "could not mount a small tmpfs (see the namespace message above)";
    const auto file = folder.getChildFile ("Journal.csv");
    const auto first = *JournalLine::parse ("2026-12-15T07:30:05+01:00,1200,1200,yes");
    ASSERT_TRUE (JournalFile::append (file, { first, *JournalLine::parse ("2026-12-16T07:30:05+01:00,1200,1200,yes") }).wasOk());
    const auto before = file.loadFileAsString();

    // An export of a thousand sittings, kept outside the small disk.
    const juce::TemporaryFile exported ("csv");
    juce::String rows ("Started At,Duration,Preset,Activity\n");

    for (int i = 0; i < 1000; ++i)
    {
        int y, m, d;
        JournalLine::civilFromDays (JournalLine::daysFromCivil (2010, 1, 1) + i, y, m, d);
        rows << juce::String::formatted ("%02d/%02d/%d 07:00:00,0:20:0,,Meditation\n", m, d, y);
    }

    ASSERT_TRUE (exported.getFile().replaceWithText (rows));
    disk.fill();
    // Room left for a part of the export: the part that fits must not stay.
    disk.folder.getChildFile ("filler").deleteFile();
    juce::FileOutputStream almost (disk.folder.getChildFile ("filler"));
    almost.write (juce::HeapBlock<char> (64 * 1024 - 12 * 1024, true), 64 * 1024 - 12 * 1024);
    almost.flush();

    JournalImport::Outcome outcome;
    const auto imported = JournalImport::bringIn (exported.getFile(), file, outcome);
    EXPECT_TRUE (imported.failed());
    EXPECT_TRUE (imported.getErrorMessage().contains ("none of the sittings")) << imported.getErrorMessage();
    EXPECT_TRUE (outcome.added.empty());
    EXPECT_EQ (file.loadFileAsString(), before);

    disk.fill();
    auto noted = first;
    noted.note = juce::String::repeatedString ("a long note ", 400);
    EXPECT_TRUE (JournalFile::rewrite (file, { first, noted }, true).failed());
    EXPECT_EQ (file.loadFileAsString(), before);
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, ".*").size(), 0) << "no temporary file left";
    EXPECT_FALSE (JournalFile::beforeEditFile (file).exists());
}

// Two imports of the same export started together: the journal gains each sitting once, and
// between them the two say so.
TEST (JournalFaults, TwoImportsAtOnceBringEachSittingInOnce)
{
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("kalmora-home", "");
    ASSERT_TRUE (home.createDirectory());
    juce::String rows ("Started At,Duration,Preset,Activity\n");
    constexpr int count = 4000;

    for (int i = 0; i < count; ++i)
        rows << juce::String::formatted ("%02d/%02d/%d 07:%02d:00,0:20:0,,Meditation\n", i % 12 + 1, i % 28 + 1, 2000 + i / 336, i % 60);

    const auto exported = home.getChildFile ("insight.csv");
    ASSERT_TRUE (exported.replaceWithText (rows));

    juce::ChildProcess first, second;
    const juce::StringArray command { "env", "HOME=" + home.getFullPathName(), "TZ=Europe/Berlin", KALMORA_APP_PATH,
                                      "--import", exported.getFullPathName() };
    ASSERT_TRUE (first.start (command, juce::ChildProcess::wantStdOut));
    ASSERT_TRUE (second.start (command, juce::ChildProcess::wantStdOut));
    const auto said = first.readAllProcessOutput() + second.readAllProcessOutput();
    ASSERT_TRUE (first.waitForProcessToFinish (60000));
    ASSERT_TRUE (second.waitForProcessToFinish (60000));

    const auto contents = JournalFile::read (home.getChildFile (".Kalmora/Journal.csv"));
    EXPECT_EQ (contents.entries.size(), (size_t) count) << said;
    EXPECT_EQ (contents.unreadableLines, 0);

    int cameIn = 0;

    for (const auto& line : juce::StringArray::fromLines (said))
        if (line.contains ("came in"))
            cameIn += line.fromFirstOccurrenceOf ("): ", false, false).getIntValue();

    EXPECT_EQ (cameIn, count) << said;
    home.deleteRecursively();
}

// Two programs ending sittings at the same moments: every line whole, none lost, one header.
TEST (JournalFaults, TwoProgramsAppendingAtOnceLoseNoLine)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("kalmora-journal", "");
    const auto file = folder.getChildFile ("Journal.csv");
    constexpr int each = 300;

    juce::ChildProcess first, second;
    const auto command = [&] (int planned)
    {
        return juce::StringArray { KALMORA_SETTINGS_TOOL_PATH, "journal", file.getFullPathName(), juce::String (each), juce::String (planned) };
    };

    ASSERT_TRUE (first.start (command (1000)));
    ASSERT_TRUE (second.start (command (2000)));
    ASSERT_TRUE (first.waitForProcessToFinish (60000));
    ASSERT_TRUE (second.waitForProcessToFinish (60000));
    EXPECT_EQ (first.getExitCode(), 0u);
    EXPECT_EQ (second.getExitCode(), 0u);

    const auto lines = linesOf (file);
    EXPECT_EQ (lines[0], JournalLine::header);
    EXPECT_EQ (lines.indexOf (JournalLine::header, false, 1), -1) << "one header, written by whichever came first";
    const auto contents = JournalFile::read (file);
    EXPECT_EQ (contents.unreadableLines, 0);
    ASSERT_EQ (contents.entries.size(), (size_t) (2 * each));

    // Each program's lines are all there, in the order it wrote them.
    for (int planned : { 1000, 2000 })
    {
        int next = 0;

        for (const auto& e : contents.entries)
        {
            if (e.plannedSeconds == planned)
            {
                EXPECT_EQ (e.satSeconds, next % (planned + 1));
                ++next;
            }
        }

        EXPECT_EQ (next, each);
    }

    folder.deleteRecursively();
}

// Killed in the middle of a sitting, the program loses that sitting and nothing else; the next
// one goes on a line of its own even after a line cut short.
TEST_F (RealProgram, AKilledProgramLosesOnlyTheSittingInProgress)
{
    const auto journal = home.getChildFile (".Kalmora/Journal.csv");
    journal.getParentDirectory().createDirectory();
    const juce::String before = juce::String (JournalLine::header) + "\n2026-12-15T07:30:05+01:00,1200,1200,yes\n2026-12-16T07:3";
    ASSERT_TRUE (journal.replaceWithText (before, false, false, "\n"));

    // Clicked, and seen counting for over a second.
    const auto startCounting = [] (unsigned long w)
    {
        const auto countdown = KalmoraWindow::countdownArea (w);
        const auto stopped = TestDisplay::screenshot (countdown);
        KalmoraWindow::clickStartStop (w);
        const auto counting = eventually ([&] { return ! samePixels (stopped, TestDisplay::screenshot (countdown)); }, 3000);
        juce::Thread::sleep (1200);
        return counting;
    };

    writeSettings (durations (0, 600));
    auto window = startShowing();
    ASSERT_NE (window, 0u);
    ASSERT_TRUE (startCounting (window));
    app->kill (SIGKILL);
    app->waitForExit (5000);
    EXPECT_EQ (journal.loadFileAsString(), before);

    // The next sitting, cut short by quitting, still gets a line of its own.
    window = startShowing();
    ASSERT_NE (window, 0u);
    ASSERT_TRUE (startCounting (window));
    quit (window);

    EXPECT_TRUE (journal.loadFileAsString().startsWith (before + "\n"));
    const auto contents = JournalFile::read (journal);
    EXPECT_EQ (contents.unreadableLines, 1);
    ASSERT_EQ (contents.entries.size(), 2u);
    EXPECT_FALSE (contents.entries[1].completed);
    EXPECT_EQ (contents.entries[1].plannedSeconds, 600);
    EXPECT_GE (contents.entries[1].satSeconds, 1);
}
