// Sittings changed by hand: the journal file rewritten whole with the change, beside what it
// cannot read and what another writer appends at the same moment, and never left half.
#include <gtest/gtest.h>
#include "journal/JournalFile.h"
#include <csignal>
#include <thread>

namespace
{
    JournalEntry sitting (int day, int minutes, const char* note = "")
    {
        return { (juce::int64) (20000 + day) * 86400 + 7 * 3600, 3600, minutes * 60, minutes * 60, true, note };
    }

    class JournalEdits : public ::testing::Test
    {
    protected:
        juce::String text() const { return file.loadFileAsString(); }
        std::vector<JournalEntry> entries() const { return JournalFile::read (file).entries; }

        const juce::File folder = juce::File::createTempFile ("kalmora-edit");
        const bool made = folder.createDirectory().wasOk();
        const juce::File file = folder.getChildFile ("Journal.csv");

        ~JournalEdits() override { folder.deleteRecursively(); }
    };
}

TEST_F (JournalEdits, AChangeADeletionAndAnAdditionLeaveEverythingElseAsItWas)
{
    const auto header = juce::String (JournalLine::header);
    const auto one = JournalLine::format (sitting (1, 20)), two = JournalLine::format (sitting (2, 30));
    const auto written = header + "\n" + one + "\nmy own line, by hand\n" + two + "\r\n";
    ASSERT_TRUE (file.replaceWithData (written.toRawUTF8(), written.getNumBytesAsUTF8()));
    const auto original = text();

    // Changed: only its line; the hand-written one and the Windows line end stay.
    auto changed = sitting (1, 25);
    ASSERT_TRUE (JournalFile::rewrite (file, { sitting (1, 20), changed }, true).wasOk());
    EXPECT_EQ (text(), header + "\n" + JournalLine::format (changed) + "\nmy own line, by hand\n" + two + "\r\n");
    EXPECT_EQ (JournalFile::beforeEditFile (file).loadFileAsString(), original) << "the journal as it was, kept";

    // A note: the header names its column.
    auto noted = changed;
    noted.note = "Slept badly, sat anyway, \"well\"";
    ASSERT_TRUE (JournalFile::rewrite (file, { changed, noted }, false).wasOk());
    EXPECT_TRUE (text().startsWith (juce::String (JournalLine::headerWithNote) + "\n"));
    EXPECT_EQ (entries(), (std::vector<JournalEntry> { noted, sitting (2, 30) }));
    EXPECT_EQ (JournalFile::beforeEditFile (file).loadFileAsString(), original) << "kept from the first change only";

    ASSERT_TRUE (JournalFile::rewrite (file, { sitting (2, 30), std::nullopt }, false).wasOk());
    ASSERT_TRUE (JournalFile::rewrite (file, { std::nullopt, sitting (3, 40) }, false).wasOk());
    EXPECT_EQ (entries(), (std::vector<JournalEntry> { noted, sitting (3, 40) }));
    EXPECT_TRUE (text().contains ("\nmy own line, by hand\n"));

    // Undone, each in turn, back to the start but for the header.
    const JournalFile::Edit done[] = { { sitting (1, 20), changed }, { changed, noted }, { sitting (2, 30), std::nullopt },
                                       { std::nullopt, sitting (3, 40) } };

    for (int i = 3; i >= 0; --i)
        ASSERT_TRUE (JournalFile::rewrite (file, done[i].undone(), false).wasOk()) << i;

    EXPECT_EQ (entries(), (std::vector<JournalEntry> { sitting (1, 20), sitting (2, 30) }));

    // A sitting no longer there (deleted in another window) changes nothing.
    const auto now = text();
    const auto refused = JournalFile::rewrite (file, { sitting (9, 20), std::nullopt }, false);
    EXPECT_TRUE (refused.failed());
    EXPECT_EQ (text(), now);
    EXPECT_FALSE (folder.getChildFile (".Journal.csv.new").exists()) << "nothing left beside it";
}

TEST_F (JournalEdits, SittingsAnotherWriterAppendsMeanwhileAreNeverLost)
{
    ASSERT_TRUE (JournalFile::append (file, { sitting (0, 10) }).wasOk());

    // Another Kalmora ending sitting after sitting, while this one changes the first back and
    // forth: each append on a descriptor of its own, as another process's would be.
    constexpr int appended = 200;
    std::thread other ([this]
    {
        for (int i = 1; i <= appended; ++i)
            JournalFile::append (file, { sitting (i, 20) });
    });

    auto current = sitting (0, 10);

    for (int i = 0; i < 200; ++i)
    {
        auto next = current;
        next.note = "edit " + juce::String (i);
        ASSERT_TRUE (JournalFile::rewrite (file, { current, next }, false).wasOk()) << i;
        current = next;
    }

    other.join();
    const auto all = entries();
    ASSERT_EQ (all.size(), (size_t) appended + 1);
    EXPECT_EQ (all[0], current) << "every edit made";

    for (int i = 1; i <= appended; ++i)
        EXPECT_NE (std::find (all.begin(), all.end(), sitting (i, 20)), all.end()) << "appended sitting " << i << " lost";
}

TEST_F (JournalEdits, AKillAtAnyMomentOfARewriteLeavesAWholeFile)
{
    std::vector<JournalEntry> many;

    for (int day = 0; day < 500; ++day)
        many.push_back (sitting (day, 20 + day % 30));

    ASSERT_TRUE (JournalFile::append (file, many).wasOk());
    juce::Random random (42);

    for (int round = 0; round < 20; ++round)
    {
        juce::ChildProcess writer;
        ASSERT_TRUE (writer.start (juce::StringArray { KALMORA_JOURNAL_WRITER_PATH, file.getFullPathName() }, 0));
        juce::Thread::sleep (5 + random.nextInt (60));
        writer.kill();   // SIGKILL
        writer.waitForProcessToFinish (5000);

        const auto contents = JournalFile::read (file);
        ASSERT_EQ (contents.entries.size(), many.size()) << "round " << round;
        EXPECT_EQ (contents.unreadableLines, 0) << "round " << round;

        for (size_t i = 1; i < many.size(); ++i)
            ASSERT_EQ (contents.entries[i], many[i]) << "round " << round;
    }

    EXPECT_TRUE (JournalFile::read (file).entries[0].note.startsWith ("rewrite ")) << "the writer did rewrite it";
}
