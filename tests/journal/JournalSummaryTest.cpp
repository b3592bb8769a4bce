// Totals, the calendar and the streak, worked out in the person's time zone.
#include "common/DurationText.h"
#include <gtest/gtest.h>
#include "journal/JournalSummary.h"
#include "journal/JournalText.h"
#include "reminder/RemindCommand.h"
#include "support/InTimeZone.h"
#include <cstdlib>
#include <ctime>

namespace
{
    juce::int64 utc (int y, int mo, int d, int h, int mi)
    {
        return JournalLine::daysFromCivil (y, mo, d) * 86400 + h * 3600 + mi * 60;
    }

    // As Kalmora records it: with the offset of the zone it was sat in.
    JournalEntry sat (juce::int64 started, int minutes, bool completed = true)
    {
        return { started, JournalLine::zoneOffsetAt (started), minutes * 60, minutes * 60, completed, {} };
    }

    constexpr int sunday = 0, monday = 1;
}

TEST (JournalSummary, TotalsCountLocalDaysAcrossAMonthBoundary)
{
    InTimeZone zone ("Europe/Berlin");
    const auto now = utc (2027, 3, 1, 8, 0);                  // Monday 1 March, 09:00 in Berlin

    const std::vector<JournalEntry> entries {
        sat (utc (2027, 3, 1, 6, 0), 20),                     // today, 07:00
        sat (utc (2027, 2, 28, 23, 30), 15),                  // 00:30 on 1 March in Berlin: today
        sat (utc (2027, 2, 28, 22, 30), 30, false),           // 23:30 on 28 February: last month
        sat (utc (2027, 2, 23, 7, 0), 10),                    // six days ago: in the last 7 days
        sat (utc (2027, 2, 22, 7, 0), 45),                    // seven days ago: not
        sat (utc (2026, 1, 1, 7, 0), 60),
    };

    const auto s = JournalSummary::summarise (entries, now, monday);
    EXPECT_EQ (s.today.sittings, 2);
    EXPECT_EQ (s.today.seconds, 35 * 60);
    EXPECT_EQ (s.thisMonth.sittings, 2);
    EXPECT_EQ (s.lastSevenDays.sittings, 4);
    EXPECT_EQ (s.lastSevenDays.seconds, (20 + 15 + 30 + 10) * 60);
    EXPECT_EQ (s.allTime.sittings, 6);
    EXPECT_EQ (s.allTime.seconds, (20 + 15 + 30 + 10 + 45 + 60) * 60);

    // Twelve weeks from a Monday, today in the last column's first row.
    EXPECT_EQ (JournalSummary::weekday (s.calendarStart), monday);
    EXPECT_EQ (s.currentDay - s.calendarStart, 11 * 7);
    EXPECT_EQ (s.calendarMinutes[11 * 7], 35);
    EXPECT_EQ (s.calendarMinutes[11 * 7 - 1], 30);            // Sunday 28 February
    EXPECT_EQ (s.calendarMinutes[11 * 7 - 6], 10);

    // Weeks that start on Sunday: today is the second square of its column.
    const auto sundays = JournalSummary::summarise (entries, now, sunday);
    EXPECT_EQ (JournalSummary::weekday (sundays.calendarStart), sunday);
    EXPECT_EQ (sundays.currentDay - sundays.calendarStart, 11 * 7 + 1);

    // The newest first, as the window lists them.
    ASSERT_EQ (s.sittings.size(), entries.size());
    EXPECT_EQ (s.sittings.front(), entries[0]);
    EXPECT_EQ (s.sittings.back(), entries[5]);
}

// A sitting stays on the day its clock showed where it was sat, the day the list shows it on,
// wherever the person is now; today is the day where they are. The window and the reminder
// agree on it.
TEST (JournalSummary, ASittingStaysOnTheDayItWasSatWhereverThePersonIsNow)
{
    // Sat at 07:30 in Berlin on 16 December (06:30 UTC); it is 22:00 UTC now: still the 16th in
    // Berlin, New York and Honolulu, already the 17th in Tokyo.
    const auto started = utc (2026, 12, 16, 6, 30);
    const auto now = utc (2026, 12, 16, 22, 0);
    const std::vector<JournalEntry> entries { { started, 3600, 1200, 1200, true, {} } };

    struct Case { const char* zone; int today; int daysAgo; };
    const Case cases[] = { { "Europe/Berlin", 1, 0 }, { "America/New_York", 1, 0 }, { "Pacific/Honolulu", 1, 0 }, { "Asia/Tokyo", 0, 1 } };

    for (const auto& c : cases)
    {
        InTimeZone zone (c.zone);
        const auto s = JournalSummary::summarise (entries, now, monday);
        EXPECT_EQ (s.today.sittings, c.today) << c.zone;
        EXPECT_EQ (s.calendarMinutes[(size_t) (s.currentDay - s.calendarStart - c.daysAgo)], 20) << c.zone;
        EXPECT_EQ (s.streak, 1) << c.zone;
        EXPECT_EQ (RemindCommand::satOn (entries, s.currentDay), c.today == 1) << c.zone << ": the reminder's day sat";
    }
}

TEST (JournalSummary, ADaylightSavingChangeKeepsEachSittingOnItsDay)
{
    InTimeZone zone ("Europe/Berlin");

    // Clocks went forward at 02:00 on Sunday 28 March 2027: a sitting at 00:30 and one at
    // 23:30 local time, both on the 28th, 23 hours apart.
    const std::vector<JournalEntry> entries {
        sat (utc (2027, 3, 27, 23, 30), 10),   // 00:30 CET on the 28th
        sat (utc (2027, 3, 28, 21, 30), 20),   // 23:30 CEST on the 28th
        sat (utc (2027, 3, 28, 22, 30), 40),   // 00:30 CEST on the 29th
    };

    const auto s = JournalSummary::summarise (entries, utc (2027, 3, 29, 10, 0), monday);
    EXPECT_EQ (s.today.seconds, 40 * 60);
    EXPECT_EQ (s.calendarMinutes[(size_t) (s.currentDay - s.calendarStart - 1)], 30);
    EXPECT_EQ (s.streak, 2);
}

TEST (JournalSummary, AStreakCountsDaysInARowUpToTodayOrYesterday)
{
    InTimeZone zone ("UTC");
    const auto day = [] (int d, int minutes = 10) { return sat (utc (2026, 12, d, 7, 0), minutes); };

    struct Case { const char* name; std::vector<JournalEntry> entries; int hour; int streak; };
    const Case cases[] = {
        { "none", {}, 12, 0 },
        { "today only", { day (16) }, 12, 1 },
        { "three days to today", { day (14), day (15), day (16) }, 12, 3 },
        { "not yet today: yesterday's run holds", { day (14), day (15) }, 12, 2 },
        { "a day missed", { day (12), day (13), day (15), day (16) }, 12, 2 },
        { "broken since the day before yesterday", { day (13), day (14) }, 12, 0 },
        { "two sittings a day count once", { day (15), day (15), day (16) }, 12, 2 },
        { "a sitting stopped at once is no day sat", { day (15), day (16, 0) }, 12, 1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (JournalSummary::summarise (c.entries, utc (2026, 12, 16, c.hour, 0), monday).streak, c.streak) << c.name;
}

// The file holds sittings in the order they ended, oldest first; a long sitting begun before a
// short one ends after it. The window lists the ten begun last, the newest first.
TEST (JournalSummary, EverySittingIsListedNewestFirstByWhenItBegan)
{
    InTimeZone zone ("UTC");
    std::vector<JournalEntry> inTheFile;

    for (int d = 1; d <= 12; ++d)
        inTheFile.push_back (sat (utc (2026, 12, d, 7, 0), d));

    // Begun at 06:00 on the 12th, ended after the one begun at 07:00.
    inTheFile.push_back (sat (utc (2026, 12, 12, 6, 0), 90));

    const auto listed = JournalSummary::summarise (inTheFile, utc (2026, 12, 12, 12, 0), monday).sittings;
    std::vector<int> minutes;

    for (const auto& e : listed)
        minutes.push_back (e.satSeconds / 60);

    EXPECT_EQ (minutes, (std::vector<int> { 12, 90, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1 }));
}

TEST (JournalText, HoursAndMinutes)
{
    EXPECT_EQ (DurationText::hoursAndMinutes (0), "0 min");
    EXPECT_EQ (DurationText::hoursAndMinutes (59 * 60 + 59), "59 min");
    EXPECT_EQ (DurationText::hoursAndMinutes (3600 + 5 * 60), "1 h 05 min");
    EXPECT_EQ (DurationText::hoursAndMinutes (250 * 3600), "250 h 00 min");
}

// A sitting of each kind in the window's list: timed, ended early, open-ended.
TEST (JournalText, ASittingLineSaysWhatWasSatOfWhat)
{
    const auto start = (juce::int64) 1800000000;
    struct Case { JournalEntry entry; const char* ending; };
    const Case cases[] { { { start, 0, 1200, 1200, true, {} }, "   20:00 of 20:00" },
                         { { start, 0, 1200, 600, false, {} }, "   10:00 of 20:00  (ended early)" },
                         { { start, 0, 0, 2712, true, {} }, "   45:12 (open-ended)" } };

    for (const auto& c : cases)
        EXPECT_TRUE (JournalText::sittingLine (c.entry).endsWith (c.ending)) << JournalText::sittingLine (c.entry);
}

TEST (JournalText, TheCalendarSaysTheDaysSatUpToTodayAndTheirTime)
{
    const InTimeZone zone ("UTC0");
    const std::vector<JournalEntry> entries { sat (utc (2026, 12, 14, 7, 0), 20), sat (utc (2026, 12, 14, 19, 0), 30),
                                              sat (utc (2026, 10, 1, 7, 0), 60),
                                              sat (utc (2025, 1, 1, 7, 0), 60) };  // before the calendar

    // Wednesday 16 December: eleven whole weeks and this week's Monday to Wednesday.
    const auto summary = JournalSummary::summarise (entries, utc (2026, 12, 16, 12, 0), monday);
    EXPECT_EQ (JournalText::calendarDescription (summary), "Sat on 2 of 80 days, 1 h 50 min in all");
    EXPECT_EQ (JournalText::calendarDescription ({}), "Sat on 0 of 1 days, 0 min in all");
}
