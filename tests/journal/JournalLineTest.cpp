// The journal's line format and what is read back from a file written by hand or cut short.
#include <gtest/gtest.h>
#include "journal/JournalFile.h"
#include "support/InTimeZone.h"

namespace
{
    // Builds a UTC moment in seconds: whole days times 86400 plus the time of day. No zone goes
    // in, so the local clock time in the expected text has to come from the offset in the entry
    // itself.
    juce::int64 utc (int y, int mo, int d, int h, int mi, int s)
    {
        return JournalLine::daysFromCivil (y, mo, d) * 86400 + h * 3600 + mi * 60 + s;
    }

    std::string bytes (const juce::String& text) { return text.toStdString(); }
}

TEST (JournalLine, WritesTheLocalTimeWithItsOffsetAndReadsItBack)
{
    const JournalEntry entries[] = {
        { utc (2026, 12, 16, 6, 30, 5), 3600, 1200, 1200, true, {} },        // Berlin in winter
        { utc (2026, 12, 31, 23, 59, 59), -5 * 3600 - 1800, 86399, 0, false, {} }, // the date moves back
        { utc (2024, 2, 29, 2, 0, 0), 0, 600, 421, false, {} },
        { utc (2026, 12, 16, 6, 30, 5), 3600, 0, 2712, true, {} },          // open-ended
    };

    EXPECT_EQ (JournalLine::format (entries[0]), "2026-12-16T07:30:05+01:00,1200,1200,yes");
    EXPECT_EQ (JournalLine::format (entries[1]), "2026-12-31T18:29:59-05:30,86399,0,no");
    EXPECT_EQ (JournalLine::format (entries[2]), "2024-02-29T02:00:00+00:00,600,421,no");
    EXPECT_EQ (JournalLine::format (entries[3]), "2026-12-16T07:30:05+01:00,0,2712,yes");

    for (const auto& entry : entries)
    {
        const auto back = JournalLine::parse (JournalLine::format (entry));
        ASSERT_TRUE (back.has_value()) << JournalLine::format (entry);
        EXPECT_EQ (*back, entry);
    }

    EXPECT_EQ (JournalLine::parse ("2026-12-16T06:30:05Z,60,60,yes")->started, utc (2026, 12, 16, 6, 30, 5));
    EXPECT_TRUE (JournalLine::parse ("2026-12-16T07:30:05+01:00,1200,1200,yes\r").has_value()) << "a line from Windows";
}

TEST (JournalLine, ANoteSurvivesCommasQuotesAndLineBreaksAndFourColumnsStayAsTheyWere)
{
    JournalEntry entry { utc (2026, 12, 16, 6, 30, 5), 3600, 1200, 1200, true, {} };
    const auto plain = JournalLine::format (entry);
    EXPECT_EQ (plain, "2026-12-16T07:30:05+01:00,1200,1200,yes") << "no note, no fifth field";

    entry.note = "Restless at first, then \"quiet\"\nand warm";
    const auto withNote = JournalLine::format (entry);
    EXPECT_EQ (withNote, "2026-12-16T07:30:05+01:00,1200,1200,yes,\"Restless at first, then \"\"quiet\"\"\nand warm\"");
    EXPECT_EQ (JournalLine::parse (withNote), std::optional (entry));

    // As a spreadsheet may save it: a note that needs no quotes without them.
    EXPECT_EQ (JournalLine::parse ("2026-12-16T07:30:05+01:00,1200,1200,yes,calm")->note, "calm");

    // In a file: the note's line break does not end its record, and the lines around it and
    // a four-column header read as before.
    const auto text = juce::String (JournalLine::header) + "\n" + plain + "\n" + withNote + "\r\n" + plain + "\n";
    const auto contents = JournalFile::parse (bytes (text));
    ASSERT_EQ (contents.entries.size(), 3u);
    EXPECT_EQ (contents.entries[1].note, entry.note);
    EXPECT_EQ (contents.entries[2].note, "");
    EXPECT_EQ (contents.unreadableLines, 0);
    EXPECT_EQ (JournalFile::parse (bytes (juce::String (JournalLine::headerWithNote) + "\n" + withNote + "\n")).entries.size(), 1u);

    // A quote a hand edit never closed swallows no sitting after it, even where a later note's
    // quotes would seem to close it.
    const auto stray = JournalFile::parse (bytes (plain + "\nmy \"note\n" + plain + "\n" + plain + "\n"));
    EXPECT_EQ (stray.entries.size(), 3u);
    EXPECT_EQ (stray.unreadableLines, 1);

    const auto open = plain.replace ("yes", "no") + ",\"never closed\n";
    const auto swallowing = JournalFile::parse (bytes (open + plain + "\n" + plain + "\n" + withNote + "\n" + plain + "\n"));
    EXPECT_EQ (swallowing.entries.size(), 4u);
    EXPECT_EQ (swallowing.unreadableLines, 1);
}

TEST (JournalLine, AnythingElseIsNotAnEntry)
{
    const char* lines[] = {
        JournalLine::header,
        "",
        "2026-12-16T07:30:05+01:00,1200,1200",               // cut short
        "2026-12-16T07:30:05+01:00,1200,12",                  // cut short inside a number
        "2026-12-16T07:30",
        "2026-12-16T07:30:05+01:00,1200,1300,yes",            // sat more than planned
        "2026-12-16T07:30:05+01:00,1200,1200,maybe",
        "2026-12-16T07:30:05+01:00,-5,0,no",
        "2026-12-16T07:30:05+01:00,1200,1200,yes,note,extra",
        "2026-12-16T07:30:05+01:00,1200,1200,yes,\"never closed",
        "2026-12-16T07:30:05+01:00,1200,1200,yes,\"closed\" then more",
        "2026-12-16T07:30:05+01:00,1200,1200,yes,\"\xff\xfe not UTF-8\"",
        "\"2026-12-16T07:30:05+01:00\",1200,1200,yes",        // only a note is quoted
        "2026-02-30T07:30:05+01:00,1200,1200,yes",            // no such day
        "2026-12-16T24:30:05+01:00,1200,1200,yes",
        "2026-12-16 07:30:05+01:00,1200,1200,yes",
        "2026-12-16T07:30:05+0100,1200,1200,yes",
        "2026-12-16T07:30:05,1200,1200,yes",                  // no offset: which day was it?
        "2026-12-16T07:30:05+01:00,99999999999,0,yes",
        " 2026-12-16T07:30:05+01:00,1200,1200,yes",
    };

    for (auto* line : lines)
        EXPECT_FALSE (JournalLine::parse (line).has_value()) << line;
}

TEST (JournalFile, ReadsEveryGoodLineAndCountsTheRest)
{
    const auto good = "2026-12-16T07:30:05+01:00,1200,1200,yes";
    const auto other = "2026-12-17T07:30:05+01:00,1200,300,no";

    struct Case { const char* name; juce::String text; size_t entries; int unreadable; };
    const Case cases[] = {
        { "empty", "", 0, 0 },
        { "header only", juce::String (JournalLine::header) + "\n", 0, 0 },
        { "two entries", juce::String (JournalLine::header) + "\n" + good + "\n" + other + "\n", 2, 0 },
        { "no header", juce::String (good) + "\n" + other + "\n", 2, 0 },
        { "no newline at the end", juce::String (JournalLine::header) + "\n" + good + "\n" + other, 2, 0 },
        { "last line cut short", juce::String (JournalLine::header) + "\n" + good + "\n2026-12-17T07:3", 1, 1 },
        { "hand edits between", juce::String (JournalLine::header) + "\n" + good + "\nmy note\n\n" + other + "\n", 2, 1 },
        { "Windows line ends", juce::String (JournalLine::header) + "\r\n" + good + "\r\n", 1, 0 },
    };

    for (const auto& c : cases)
    {
        const auto contents = JournalFile::parse (bytes (c.text));
        EXPECT_EQ (contents.entries.size(), c.entries) << c.name;
        EXPECT_EQ (contents.unreadableLines, c.unreadable) << c.name;
    }

    EXPECT_TRUE (JournalFile::read (juce::File ("/nonexistent/Journal.csv")).entries.empty());
}

// Whatever a line holds, it stays a line of its own: a NUL, bytes of another encoding, a line
// of megabytes. Only what reads whole as a sitting is one.
TEST (JournalFile, ALineOfAnyBytesIsOneUnreadableLineAndHidesNothing)
{
    const std::string good = "2026-12-16T07:30:05+01:00,1200,1200,yes";
    const std::string noted = "2026-12-17T07:30:05+01:00,1200,1200,yes,\"caf\xc3\xa9\"";

    struct Case { const char* name; std::string line; };
    const Case cases[] = {
        { "a NUL",                  std::string ("2026-12-15T07:30:05+01:00,1200,1200,yes,\"a\0b\"", 45) },
        { "Latin-1",                "2026-12-15T07:30:05+01:00,1200,1200,yes,caf\xe9" },
        { "a quote never closed",   "2026-12-15T07:30:05+01:00,1200,1200,yes,\"started" },
        { "a line of megabytes",    "2026-12-15T07:30:05+01:00,1200,1200,yes,\"" + std::string (3 << 20, 'x') + "\"" },
    };

    for (const auto& c : cases)
    {
        const auto text = std::string (JournalLine::header) + "\n" + good + "\n" + c.line + "\n" + noted + "\r\n" + good + "\n";
        const auto records = JournalFile::records (text);
        ASSERT_EQ (records.size(), 5u) << c.name;
        EXPECT_EQ (records[2], c.line) << c.name << ": its bytes as they are";

        const auto contents = JournalFile::parse (text);
        EXPECT_EQ (contents.entries.size(), 3u) << c.name;
        EXPECT_EQ (contents.unreadableLines, 1) << c.name;
        EXPECT_EQ (contents.entries[1].note, juce::String::fromUTF8 ("caf\xc3\xa9")) << c.name;
    }
}

// A local time where the clocks change, read as the comments of fromLocal say.
TEST (JournalLine, ALocalTimeWhereTheClocksChangeHasOneReading)
{
    struct Case { const char* zone; int y, mo, d, h, mi; const char* iso; juce::int64 utcSeconds; };
    const Case cases[] = {
        // Berlin: forward at 02:00 on 30 March 2025, back at 03:00 on 26 October 2025.
        { "Europe/Berlin",    2025, 3, 30, 1, 59,  "2025-03-30T01:59:00+01:00", utc (2025, 3, 30, 0, 59, 0) },
        { "Europe/Berlin",    2025, 3, 30, 2, 30,  "2025-03-30T02:30:00+01:00", utc (2025, 3, 30, 1, 30, 0) },   // never shown
        { "Europe/Berlin",    2025, 3, 30, 3, 0,   "2025-03-30T03:00:00+02:00", utc (2025, 3, 30, 1, 0, 0) },
        { "Europe/Berlin",    2025, 10, 26, 2, 30, "2025-10-26T02:30:00+02:00", utc (2025, 10, 26, 0, 30, 0) },  // twice: the first
        { "Europe/Berlin",    2025, 10, 26, 3, 30, "2025-10-26T03:30:00+01:00", utc (2025, 10, 26, 2, 30, 0) },
        // New York: forward at 02:00 on 9 March 2025, back at 02:00 on 2 November 2025.
        { "America/New_York", 2025, 3, 9, 2, 15,   "2025-03-09T02:15:00-05:00", utc (2025, 3, 9, 7, 15, 0) },
        { "America/New_York", 2025, 11, 2, 1, 30,  "2025-11-02T01:30:00-04:00", utc (2025, 11, 2, 5, 30, 0) },
        // Lord Howe moves by half an hour; Apia skipped 30 December 2011 altogether.
        { "Australia/Lord_Howe", 2025, 10, 5, 2, 10, "2025-10-05T02:10:00+10:30", utc (2025, 10, 4, 15, 40, 0) },
        { "Pacific/Apia",     2011, 12, 30, 12, 0, "2011-12-30T12:00:00-10:00", utc (2011, 12, 30, 22, 0, 0) },
        { "UTC",              2025, 6, 1, 7, 0,    "2025-06-01T07:00:00+00:00", utc (2025, 6, 1, 7, 0, 0) },
    };

    for (const auto& c : cases)
    {
        const InTimeZone zone (c.zone);
        int offset = 0;
        const auto read = JournalLine::fromLocal (c.y, c.mo, c.d, c.h, c.mi, 0, offset);
        ASSERT_TRUE (read.has_value()) << c.zone << " " << c.iso;
        EXPECT_EQ (JournalLine::isoTime (*read, offset), c.iso) << c.zone << ": the time as written, with the offset chosen";
        EXPECT_EQ (*read, c.utcSeconds) << c.zone << " " << c.iso;
    }
}
