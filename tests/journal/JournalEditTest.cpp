// Sittings changed by hand: the journal file rewritten whole with the change, beside what it
// cannot read and what another writer appends at the same moment, and never left half.
#include <gtest/gtest.h>
#include "journal/JournalFile.h"
#include "journal/JournalImport.h"
#include <csignal>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
    JournalEntry sitting (int day, int minutes, const char* note = "")
    {
        return { (juce::int64) (20000 + day) * 86400 + 7 * 3600, 3600, minutes * 60, minutes * 60, true, note };
    }

    std::string bytesOf (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        return std::string (static_cast<const char*> (block.getData()), block.getSize());
    }

    void write (const juce::File& file, const std::string& bytes)
    {
        ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
    }

    class JournalEdits : public ::testing::Test
    {
    protected:
        juce::String text() const { return file.loadFileAsString(); }
        std::string bytes() const { return bytesOf (file); }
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
    std::vector<JournalFile::Edit> undos (4);
    auto changed = sitting (1, 25);
    ASSERT_TRUE (JournalFile::rewrite (file, { sitting (1, 20), changed }, true, &undos[0]).wasOk());
    EXPECT_EQ (text(), header + "\n" + JournalLine::format (changed) + "\nmy own line, by hand\n" + two + "\r\n");
    EXPECT_EQ (JournalFile::beforeEditFile (file).loadFileAsString(), original) << "the journal as it was, kept";

    // A note: the header names its column.
    auto noted = changed;
    noted.note = "Slept badly, sat anyway, \"well\"";
    ASSERT_TRUE (JournalFile::rewrite (file, { changed, noted }, false, &undos[1]).wasOk());
    EXPECT_TRUE (text().startsWith (juce::String (JournalLine::headerWithNote) + "\n"));
    EXPECT_EQ (entries(), (std::vector<JournalEntry> { noted, sitting (2, 30) }));
    EXPECT_EQ (JournalFile::beforeEditFile (file).loadFileAsString(), original) << "kept from the first change only";

    ASSERT_TRUE (JournalFile::rewrite (file, { sitting (2, 30), std::nullopt }, false, &undos[2]).wasOk());
    ASSERT_TRUE (JournalFile::rewrite (file, { std::nullopt, sitting (3, 40) }, false, &undos[3]).wasOk());
    EXPECT_EQ (entries(), (std::vector<JournalEntry> { noted, sitting (3, 40) }));
    EXPECT_TRUE (text().contains ("\nmy own line, by hand\n"));

    // Undone, each in turn, back to the file as it was, byte for byte: the Windows line end of
    // the deleted sitting and the header too.
    for (int i = 3; i >= 0; --i)
        ASSERT_TRUE (JournalFile::rewrite (file, undos[(size_t) i], false).wasOk()) << i;

    EXPECT_EQ (text(), original);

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

    // A reader that opened the file before: a rewrite in place would change what it reads; a
    // new file renamed over the path never does.
    const auto original = bytes();
    const int heldOpen = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY);
    ASSERT_GE (heldOpen, 0);
    const auto held = [heldOpen]
    {
        std::string read (1 << 20, '\0');
        const auto got = pread (heldOpen, read.data(), read.size(), 0);
        read.resize ((size_t) juce::jmax ((ssize_t) 0, got));
        return read;
    };

    for (int round = 0; round < 20; ++round)
    {
        // Once the writer is rewriting (its first new file has replaced the old: a new inode),
        // whatever its start-up costs on a busy machine, killed at a random moment of its loop.
        const auto inode = [this]
        {
            struct stat info {};
            return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 ? info.st_ino : (ino_t) 0;
        };
        const auto before = inode();
        juce::ChildProcess writer;
        ASSERT_TRUE (writer.start (juce::StringArray { KALMORA_JOURNAL_WRITER_PATH, file.getFullPathName() }, 0));

        for (int waited = 0; waited < 10000 && inode() == before; ++waited)
            usleep (1000);

        juce::Thread::sleep (random.nextInt (60));
        writer.kill();   // SIGKILL
        writer.waitForProcessToFinish (5000);

        const auto contents = JournalFile::read (file);
        ASSERT_EQ (contents.entries.size(), many.size()) << "round " << round;
        EXPECT_EQ (contents.unreadableLines, 0) << "round " << round;

        for (size_t i = 1; i < many.size(); ++i)
            ASSERT_EQ (contents.entries[i], many[i]) << "round " << round;

        ASSERT_EQ (held(), original) << "round " << round << ": the file was written in place";
    }

    ::close (heldOpen);

    EXPECT_TRUE (JournalFile::read (file).entries[0].note.startsWith ("rewrite ")) << "the writer did rewrite it";
}

namespace
{
    // A journal as people's end up: Kalmora's lines among lines edited by hand, broken by
    // another program, or from elsewhere; the sittings it holds, for an edit to pick from.
    struct Generated
    {
        std::string bytes;
        std::vector<JournalEntry> sittings;
    };

    Generated generate (std::mt19937& random)
    {
        const auto pick = [&random] (int n) { return (int) (random() % (unsigned) n); };
        Generated g;
        const auto lineEnd = [&] { return pick (4) == 0 ? "\r\n" : "\n"; };

        if (pick (4) != 0)
            g.bytes += std::string (pick (3) == 0 ? JournalLine::headerWithNote : JournalLine::header) + lineEnd();

        const int lines = 3 + pick (25);

        for (int i = 0; i < lines; ++i)
        {
            switch (pick (9))
            {
                case 0: g.bytes += std::string ("2026-12-01T07:00:00+01:00,1200,1200,yes,\"a\0b\"", 45); break;
                case 1: g.bytes += "2026-12-02T07:00:00+01:00,1200,1200,yes,caf\xe9\xff"; break;
                case 2: g.bytes += "my \"own note"; break;
                case 3: g.bytes += "\"\"\"\",,\"\""; break;
                case 4: g.bytes += std::string ((size_t) (70000 + pick (1000)), 'x'); break;
                case 5: g.bytes += ""; break;
                default:
                {
                    JournalEntry e { (juce::int64) (20000 + i) * 86400 + pick (86400), 3600 * (pick (3) - 1), 1800, 60 * (1 + pick (30)), pick (2) == 0, {} };
                    const char* notes[] = { "", "calm", "Restless, then \"quiet\"", "two\nlines", "caf\xc3\xa9 \xe2\x80\x94 \xe6\x97\xa5" };
                    e.note = juce::String::fromUTF8 (notes[pick (5)]);
                    g.bytes += JournalLine::format (e).toStdString();
                    g.sittings.push_back (e);
                }
            }

            if (i + 1 < lines || pick (3) != 0)
                g.bytes += lineEnd();
        }

        return g;
    }
}

// Over many generated journals: an edit changes only the lines of the sitting it changes, its
// undo brings back the file byte for byte, and an import only ever appends.
TEST_F (JournalEdits, AnyJournalKeepsEveryLineAnEditDidNotTouchAndItsUndoRestoresItExactly)
{
    std::mt19937 random (20270104);

    for (int round = 0; round < 150; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round));
        const auto g = generate (random);
        write (file, g.bytes);
        const auto before = JournalFile::records (g.bytes);

        if (g.sittings.empty())
            continue;

        const auto& target = g.sittings[random() % g.sittings.size()];
        auto other = target;
        other.note = juce::String::fromUTF8 ("noted \xe2\x80\x94 \"again\",\nlater");
        auto shorter = target;
        shorter.satSeconds = juce::jmax (1, target.satSeconds - 30);
        const JournalFile::Edit edits[] = { { target, other }, { target, shorter }, { target, std::nullopt },
                                            { std::nullopt, JournalEntry { 1900000000, 0, 600, 600, true, {} } } };
        const auto& edit = edits[random() % 4];

        JournalFile::Edit undo;
        ASSERT_TRUE (JournalFile::rewrite (file, edit, false, &undo).wasOk());
        const auto after = bytes();
        const auto now = JournalFile::records (after);

        // Line by line the same, but for the sitting's own record and the header naming notes.
        std::vector<std::string> kept (before.begin(), before.end()), seen (now.begin(), now.end());
        const auto dropHeader = [] (std::vector<std::string>& records) { if (! records.empty() && JournalLine::isHeader (records[0])) records.erase (records.begin()); };
        dropHeader (kept);
        dropHeader (seen);
        const auto withoutSitting = [] (std::vector<std::string>& records, const std::optional<JournalEntry>& sitting)
        {
            if (sitting.has_value())
                for (auto it = records.begin(); it != records.end(); ++it)
                    if (JournalLine::parse (*it) == sitting)
                        return (void) records.erase (it);
        };
        withoutSitting (kept, edit.from);
        withoutSitting (seen, edit.to);
        EXPECT_EQ (seen, kept);

        ASSERT_TRUE (JournalFile::rewrite (file, undo, false).wasOk());
        EXPECT_TRUE (bytes() == g.bytes) << "undone, the file as it was";

        // An import adds at the end and touches nothing before it.
        const auto from = folder.getChildFile ("other.csv");
        write (from, std::string (JournalLine::header) + "\n2027-01-01T07:00:00+01:00,600,600,yes\n");
        JournalImport::Outcome outcome;
        ASSERT_TRUE (JournalImport::bringIn (from, file, outcome).wasOk());
        EXPECT_EQ (bytes().substr (0, g.bytes.size()), g.bytes);
        EXPECT_EQ (JournalFile::read (file).entries.size(), g.sittings.size() + 1);
    }
}

// The file stays what it was: a private journal stays private, and a journal that is a link
// into another folder (one a sync program keeps) stays that link, its file rewritten there.
TEST_F (JournalEdits, ARewriteKeepsTheFilesModeAndALinkStaysALink)
{
    const auto synced = folder.getChildFile ("synced");
    ASSERT_TRUE (synced.createDirectory());
    const auto real = synced.getChildFile ("journal.csv");
    ASSERT_TRUE (JournalFile::append (real, { sitting (1, 20), sitting (2, 30) }).wasOk());
    ASSERT_EQ (chmod (real.getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_EQ (symlink ("synced/journal.csv", file.getFullPathName().toRawUTF8()), 0);

    ASSERT_TRUE (JournalFile::rewrite (file, { sitting (1, 20), sitting (1, 25) }, true).wasOk());

    struct stat link {}, target {}, copy {};
    ASSERT_EQ (lstat (file.getFullPathName().toRawUTF8(), &link), 0);
    EXPECT_TRUE (S_ISLNK (link.st_mode)) << "still a link";
    char named[256] {};
    EXPECT_EQ (std::string (named, (size_t) juce::jmax ((ssize_t) 0, readlink (file.getFullPathName().toRawUTF8(), named, sizeof (named)))),
               "synced/journal.csv") << "the same link";
    ASSERT_EQ (stat (real.getFullPathName().toRawUTF8(), &target), 0);
    EXPECT_EQ (target.st_mode & 07777, 0600u);
    EXPECT_EQ (JournalFile::read (real).entries, (std::vector<JournalEntry> { sitting (1, 25), sitting (2, 30) }));
    ASSERT_EQ (stat (JournalFile::beforeEditFile (file).getFullPathName().toRawUTF8(), &copy), 0);
    EXPECT_EQ (copy.st_mode & 07777, 0600u) << "the copy as private as the journal";
    EXPECT_EQ (synced.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no).size(), 1) << "nothing left beside it";
}

// Ctrl+Z after another Kalmora appended a sitting: the change is undone, the new sitting stays.
TEST_F (JournalEdits, AnUndoAfterAnotherInstanceAppendedKeepsWhatItAppended)
{
    ASSERT_TRUE (JournalFile::append (file, { sitting (1, 20), sitting (2, 30) }).wasOk());
    const auto original = bytes();
    JournalFile::Edit undo;
    ASSERT_TRUE (JournalFile::rewrite (file, { sitting (1, 20), std::nullopt }, false, &undo).wasOk());
    ASSERT_TRUE (JournalFile::append (file, { sitting (3, 40) }).wasOk());
    ASSERT_TRUE (JournalFile::rewrite (file, undo, false).wasOk());
    EXPECT_EQ (bytes(), original + JournalLine::format (sitting (3, 40)).toStdString() + "\n");
}
