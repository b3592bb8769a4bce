// The journal's line format and what is read back from a file written by hand or cut short.
#include <gtest/gtest.h>
#include "journal/JournalFile.h"

namespace
{
    juce::int64 utc (int y, int mo, int d, int h, int mi, int s)
    {
        return JournalLine::daysFromCivil (y, mo, d) * 86400 + h * 3600 + mi * 60 + s;
    }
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
    const auto contents = JournalFile::parse (text);
    ASSERT_EQ (contents.entries.size(), 3u);
    EXPECT_EQ (contents.entries[1].note, entry.note);
    EXPECT_EQ (contents.entries[2].note, "");
    EXPECT_EQ (contents.unreadableLines, 0);
    EXPECT_EQ (JournalFile::parse (juce::String (JournalLine::headerWithNote) + "\n" + withNote + "\n").entries.size(), 1u);

    // A quote a hand edit never closed swallows no sitting after it.
    const auto stray = JournalFile::parse (plain + "\nmy \"note\n" + plain + "\n" + plain + "\n");
    EXPECT_EQ (stray.entries.size(), 3u);
    EXPECT_EQ (stray.unreadableLines, 1);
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
        const auto contents = JournalFile::parse (c.text);
        EXPECT_EQ (contents.entries.size(), c.entries) << c.name;
        EXPECT_EQ (contents.unreadableLines, c.unreadable) << c.name;
    }

    EXPECT_TRUE (JournalFile::read (juce::File ("/nonexistent/Journal.csv")).entries.empty());
}
