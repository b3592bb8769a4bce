// Another timer's history brought into the journal: Insight Timer's export and Kalmora's own
// journal read as the right sittings, what is there already or cannot be read left out.
#include <gtest/gtest.h>
#include "journal/JournalImport.h"
#include "support/InTimeZone.h"

namespace
{
    // The parse result is dereferenced unchecked, so the text must be a line JournalLine::parse
    // accepts.
    JournalEntry sitting (const char* isoLine)
    {
        return *JournalLine::parse (isoLine);
    }

    // Entries are compared as the journal lines they would be written as, so start, offset, both
    // durations and the yes or no are checked in one string, and their order with them.
    juce::StringArray lines (const std::vector<JournalEntry>& entries)
    {
        juce::StringArray out;

        for (const auto& entry : entries)
            out.add (JournalLine::format (entry));

        return out;
    }
}

TEST (JournalImport, InsightTimersFieldsAreReadAsItWritesThem)
{
    // The export's times carry no offset, so the expected ones hold only in a fixed zone: Berlin
    // is at +02:00 in July and +01:00 in January.
    const InTimeZone berlin ("Europe/Berlin");


    using Order = JournalImport::DateOrder;
    // A null `iso` marks a text that must be refused.
    struct Start { const char* text; Order order; const char* iso; };
    // On the 12-hour clock 12:30 AM is 00:30 and 12:30 PM stays 12:30. The refused ones include a
    // month 13, 30 February, hour 24, hour 13 with PM, a date without a time, and 07/30 read day
    // first, which would need a month 30.
    const Start starts[] = {
        { "07/30/2025 19:05:12",    Order::monthFirst, "2025-07-30T19:05:12+02:00" },   // summer time
        { "01/02/2026 7:05:00 AM",  Order::monthFirst, "2026-01-02T07:05:00+01:00" },
        { "01/02/2026 12:30:00 AM", Order::monthFirst, "2026-01-02T00:30:00+01:00" },
        { "01/02/2026 12:30:00 PM", Order::monthFirst, "2026-01-02T12:30:00+01:00" },
        { "1/2/2026 23:59:59",      Order::monthFirst, "2026-01-02T23:59:59+01:00" },
        { "01/02/2026 07:00:00",    Order::dayFirst,   "2026-02-01T07:00:00+01:00" },
        { "30/07/2025 19:05:12",    Order::dayFirst,   "2025-07-30T19:05:12+02:00" },
        { "13/02/2026 07:00:00", Order::monthFirst, nullptr }, { "02/30/2026 07:00:00", Order::monthFirst, nullptr },
        { "07/30/2025 19:05:12", Order::dayFirst, nullptr },   { "01/02/2026 24:00:00", Order::monthFirst, nullptr },
        { "01/02/2026 13:00:00 PM", Order::monthFirst, nullptr }, { "2026-01-02 07:00:00", Order::monthFirst, nullptr },
        { "01/02/2026", Order::monthFirst, nullptr }, { "", Order::monthFirst, nullptr },
    };

    for (const auto& c : starts)
    {
        int offset = 0;
        // The moment comes back in UTC and the zone's offset through `offset`. isoTime joins the
        // two again, so a mistake in either shows: 19:05:12 in July must come out as 17:05:12 UTC
        // with two hours' offset.
        const auto utc = JournalImport::insightStart (c.text, c.order, offset);
        EXPECT_EQ (utc.has_value(), c.iso != nullptr) << c.text;

        // EXPECT_EQ lets the loop go on after a mismatch, so both sides are checked again before
        // they are used.
        if (utc && c.iso)
        {
            EXPECT_EQ (JournalLine::isoTime (*utc, offset), c.iso) << c.text;
        }
    }

    struct Duration { const char* text; std::optional<int> seconds; };
    // Three parts are hours, minutes and seconds, padded or not: 1:02:03 is 3600 + 120 + 3 = 3723.
    // Two parts are minutes and seconds, so 20:00 is 1200. Nothing at all, 61 minutes, 25 hours
    // and a bare number are refused.
    const Duration durations[] = {
        { "0:45:0", 2700 }, { "1:02:03", 3723 }, { "0:0:30", 30 }, { "20:00", 1200 },
        { "0:0:0", std::nullopt }, { "0:61:0", std::nullopt }, { "25:00:00", std::nullopt }, { "45", std::nullopt },
        { "a:b:c", std::nullopt }, { "", std::nullopt },
    };

    for (const auto& c : durations)
        EXPECT_EQ (JournalImport::insightDuration (c.text), c.seconds) << c.text;
}

TEST (JournalImport, AnInsightTimerExportComesInOnceWithWhatIsLeftOutCounted)
{
    const InTimeZone berlin ("Europe/Berlin");

    // Its columns in another order than usual, a preset with a comma, both clocks, a yoga
    // row, a row without activity, one that cannot be read, and one already in the journal.
    const juce::String export_ =
        "Sessions exported from Insight Timer\n"
        "Activity,Started At,Duration,Preset\n"
        "Meditation,07/30/2025 19:05:12,0:45:0,\"Evening, long\"\n"
        "Meditation,01/02/2026 7:05:00 AM,0:20:0,\n"
        "Yoga,01/03/2026 08:00:00,1:00:0,\n"
        ",01/04/2026 06:30:00,0:10:30,\n"
        "Meditation,01/05/2026 sometime,0:20:0,\n"
        "meditation,01/06/2026 06:00:00,0:30:0,\n";

    // The same sitting as the export's last row: 06:00 in Berlin, 0:30:0 being 1800 seconds. That
    // row writes its activity in lower case, so it is found here only if case does not matter;
    // otherwise it would count as another activity.
    const std::vector<JournalEntry> journal { sitting ("2026-01-06T06:00:00+01:00,1800,1800,yes") };
    juce::String whyNot;
    const auto read = JournalImport::read (export_.toStdString(), journal, whyNot);
    ASSERT_TRUE (read.has_value()) << whyNot;

    EXPECT_EQ (read->source, "Insight Timer");
    // The row without an activity comes in as a sitting. An export has a single duration, which
    // fills both the planned and the sat seconds: 0:10:30 gives 630 twice.
    EXPECT_EQ (lines (read->added), juce::StringArray ({ "2025-07-30T19:05:12+02:00,2700,2700,yes",
                                                         "2026-01-02T07:05:00+01:00,1200,1200,yes",
                                                         "2026-01-04T06:30:00+01:00,630,630,yes" }));
    // With the three added, these counts account for all six rows, each in one place.
    EXPECT_EQ (read->alreadyThere, 1);
    EXPECT_EQ (read->otherActivities, 1);
    EXPECT_EQ (read->unreadable, 1);
    EXPECT_EQ (read->summary(), "From Insight Timer (dates read month first): 3 sittings came in; 1 was in the journal already; "
                                "1 row of another activity and 1 line that could not be read were left out.");

    // Brought in again, into the journal it made: nothing more.
    auto after = journal;
    // The journal now holds its own sitting and the three added, so the second reading must find
    // four there, while the yoga row and the unreadable one are counted as before.
    after.insert (after.end(), read->added.begin(), read->added.end());
    const auto again = JournalImport::read (export_.toStdString(), after, whyNot);
    ASSERT_TRUE (again.has_value());
    EXPECT_TRUE (again->added.empty());
    EXPECT_EQ (again->alreadyThere, 4);
    EXPECT_EQ (again->summary(), "From Insight Timer (dates read month first): 0 sittings came in; 4 were in the journal already; "
                                 "1 row of another activity and 1 line that could not be read were left out.");
}

TEST (JournalImport, AnotherKalmoraJournalComesInAsItIsAndAnythingElseIsRefused)
{
    // No zone is set here, since each line brings its own offset. A planned time of 0 beside 2712
    // seconds sat, and a "no", must come through unchanged.
    const juce::String other = juce::String (JournalLine::header) + "\n"
                             + "2026-01-02T07:05:00+01:00,1200,1100,no\n"
                             + "a line edited by hand\n"
                             + "2026-01-03T20:00:00-05:00,0,2712,yes\n"
                             + "2026-01-03T20:00:00-05:00,0,2712,yes\n";
    juce::String whyNot;
    const auto read = JournalImport::read (other.toStdString(), {}, whyNot);
    ASSERT_TRUE (read.has_value());
    EXPECT_EQ (read->source, "Kalmora");
    EXPECT_EQ (lines (read->added), juce::StringArray ({ "2026-01-02T07:05:00+01:00,1200,1100,no",
                                                         "2026-01-03T20:00:00-05:00,0,2712,yes" }))
        << "its own offsets and kinds kept; a line twice in the file comes in once";
    // The journal passed in is empty, so the one counted is the file's own repeated line: a row is
    // also compared with those already taken from the same file.
    EXPECT_EQ (read->alreadyThere, 1);
    EXPECT_EQ (read->unreadable, 1);

    for (const auto* text : { "", "date,minutes\n2026-01-02,20\n", "\x01\x02 binary" })
    {
        EXPECT_FALSE (JournalImport::read (text, {}, whyNot).has_value()) << text;
        EXPECT_TRUE (whyNot.contains ("neither")) << whyNot;
    }
}

// An export's dates are read in one order for the whole file: day first where some day can only
// be so, never a row guessed on its own; a file that reads one way here and the other there is
// refused.
TEST (JournalImport, AnExportsDateOrderIsDecidedForTheWholeFile)
{
    const InTimeZone berlin ("Europe/Berlin");
    const auto exportOf = [] (std::initializer_list<const char*> starts)
    {
        std::string text = "Started At,Duration,Preset,Activity\n";

        for (const auto* start : starts)
            text += std::string (start) + ",0:20:0,,Meditation\n";

        return text;
    };

    // No `order` means the whole file must be refused; `days` are the dates the added lines must
    // begin with.
    struct Case { const char* name; std::string text; std::optional<JournalImport::DateOrder> order; std::vector<const char*> days; };
    // The same 05/07 is 5 July beside 30/07 but 7 May beside 07/30, so the order has to be settled
    // over all rows before one is turned into a sitting.
    const Case cases[] = {
        { "some day only day first", exportOf ({ "05/07/2025 07:00:00", "30/07/2025 07:00:00" }), JournalImport::DateOrder::dayFirst,
          { "2025-07-05", "2025-07-30" } },
        { "some day only month first", exportOf ({ "05/07/2025 07:00:00", "07/30/2025 07:00:00" }), JournalImport::DateOrder::monthFirst,
          { "2025-05-07", "2025-07-30" } },
        { "every day either way: Insight Timer's own order", exportOf ({ "05/07/2025 07:00:00" }), JournalImport::DateOrder::monthFirst,
          { "2025-05-07" } },
        { "one way here, the other there", exportOf ({ "30/07/2025 07:00:00", "07/31/2025 07:00:00" }), std::nullopt, {} },
        { "no day that reads either way", exportOf ({ "31/31/2025 07:00:00", "13/13/2025 07:00:00" }), std::nullopt, {} },
    };

    for (const auto& c : cases)
    {
        juce::String whyNot;
        const auto read = JournalImport::read (c.text, {}, whyNot);
        // Stops the test on a mismatch, because `read` and `c.order` are both dereferenced below
        // on the strength of this one check.
        ASSERT_EQ (read.has_value(), c.order.has_value()) << c.name << ": " << whyNot;

        if (! read.has_value())
        {
            EXPECT_TRUE (whyNot.contains ("dates")) << c.name << ": " << whyNot;
            continue;
        }

        EXPECT_EQ (read->order, *c.order) << c.name;
        EXPECT_TRUE (read->summary().startsWith (*c.order == JournalImport::DateOrder::dayFirst ? "From Insight Timer (dates read day first): "
                                                                                                : "From Insight Timer (dates read month first): "))
            << read->summary();
        // The loop below indexes `added` by the size of `days`, so the sizes must agree first.
        ASSERT_EQ (read->added.size(), c.days.size()) << c.name;

        for (size_t i = 0; i < c.days.size(); ++i)
            EXPECT_TRUE (JournalLine::format (read->added[i]).startsWith (c.days[i])) << c.name << ": " << JournalLine::format (read->added[i]);
    }
}

// The same row brought in again after the machine moved to another zone is the sitting already
// there, and so is a sitting of Kalmora's own journal sat in another zone.
TEST (JournalImport, ASittingIsTheSameSittingInAnyZone)
{
    const std::string row = "Started At,Duration,Preset,Activity\n07/30/2025 19:05:12,0:45:0,,Meditation\n";
    std::vector<JournalEntry> journal;
    juce::String whyNot;

    // 19:05:12 is 17:05:12 UTC in Berlin, 23:05:12 in New York and 13:35:12 in Kolkata. The later
    // two must still match the sitting Berlin added, so comparing UTC moments alone would bring
    // the row in again.
    for (const auto* zone : { "Europe/Berlin", "America/New_York", "Asia/Kolkata" })
    {
        const InTimeZone here (zone);
        const auto read = JournalImport::read (row, journal, whyNot);
        ASSERT_TRUE (read.has_value()) << whyNot;
        EXPECT_EQ (read->added.size(), journal.empty() ? 1u : 0u) << zone;
        EXPECT_EQ (read->alreadyThere, journal.empty() ? 0 : 1) << zone;
        // Must follow the checks above, which tell the first pass by the journal being empty.
        // Later passes have nothing to insert.
        journal.insert (journal.end(), read->added.begin(), read->added.end());
    }

    const InTimeZone tokyo ("Asia/Tokyo");
    // The line keeps Berlin's +02:00 while the machine is in Tokyo, so its own offset has to
    // count, not the machine's.
    const auto again = JournalImport::read (std::string (JournalLine::header) + "\n" + JournalLine::format (journal[0]).toStdString() + "\n",
                                            journal, whyNot);
    ASSERT_TRUE (again.has_value());
    EXPECT_EQ (again->alreadyThere, 1);
}
