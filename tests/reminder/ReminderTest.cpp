// The reminder's settings text, its calendar as systemd reads it back, and the days it
// leaves alone.
#include <gtest/gtest.h>
#include "reminder/RemindCommand.h"
#include "reminder/Reminder.h"

namespace
{
    // systemd-analyze's reading of a calendar event: its normalized form and the weekday of
    // its next elapse, or empty texts when it refused it.
    std::pair<juce::String, juce::String> systemdReads (const juce::String& event)
    {
        // A tool that can't be launched and an event it refuses both end as two empty texts, so a
        // caller comparing with a normalized form fails in either case.
        juce::ChildProcess analyze;

        if (! analyze.start (juce::StringArray { "systemd-analyze", "calendar", event }))
            return {};

        juce::StringArray lines;
        lines.addLines (analyze.readAllProcessOutput());
        juce::String normalized, next;

        for (auto& line : lines)
        {
            // The tool pads its labels with spaces, hence the trim before matching. The value is
            // taken after the first colon only, so the colons inside "07:30:00" stay in it.
            if (line.trim().startsWith ("Normalized form:"))
                normalized = line.fromFirstOccurrenceOf (":", false, false).trim();

            if (line.trim().startsWith ("Next elapse:"))
                next = line.fromFirstOccurrenceOf (":", false, false).trim();
        }

        return { normalized, next };
    }
}

// Covers both directions: text to value through parseTime, parseDays and read, and value to text
// through formatTime and write.
TEST (Reminder, TimesAndDaysReadAndWrittenAsTheSettingsKeepThem)
{
    // Minutes since midnight: 07:30 is 7 * 60 + 30 = 450, and 23:59 is 1439, the last one of a
    // day. No value means the text is not a time.
    struct Case { const char* text; std::optional<int> minute; };
    // The hour may be one digit and spaces around the text are ignored, but the minute needs two
    // digits: "7:30" reads, "7:3" does not.
    const Case times[] = {
        { "07:30", 450 }, { "7:30", 450 }, { " 23:59 ", 1439 }, { "00:00", 0 },
        { "", std::nullopt }, { "24:00", std::nullopt }, { "7:60", std::nullopt }, { "730", std::nullopt },
        { "7:3", std::nullopt }, { "-1:30", std::nullopt }, { "07:30:00", std::nullopt }, { "7h30", std::nullopt },
    };

    for (const auto& c : times)
        EXPECT_EQ (Reminder::parseTime (c.text), c.minute) << c.text;

    EXPECT_EQ (Reminder::formatTime (450), "07:30");
    EXPECT_EQ (Reminder::formatTime (1439), "23:59");

    struct Days { const char* text; std::optional<std::vector<int>> days; };
    // Days run from 1 for Monday to 7 for Sunday and come back sorted without duplicates, so "7,
    // 1,1" gives 1 and 7. An empty list means every day, while no value means the text can't be
    // read; one bad entry, as in "1,x", spoils the whole text.
    const Days days[] = {
        { "", std::vector<int> {} },
        { "1,2,3,4,5", std::vector<int> { 1, 2, 3, 4, 5 } },
        { "7, 1,1", std::vector<int> { 1, 7 } },
        { "1,2,3,4,5,6,7", std::vector<int> {} },        // every day is kept as no day named
        { "0", std::nullopt }, { "8", std::nullopt }, { "mon", std::nullopt }, { "1,x", std::nullopt },
        { ",", std::vector<int> {} },
    };

    for (const auto& c : days)
        EXPECT_EQ (Reminder::parseDays (c.text), c.days) << c.text;

    // A bad day or time read from a hand edit is no reminder; the days of one turned off stay.
    juce::PropertySet settings;
    // Each of the two checks pairs one bad value with a good one, so neither key can hide how the
    // other is handled: first day 9 beside a good time, then "7.30" beside good days.
    settings.setValue (Reminder::timeKey, "07:30");
    settings.setValue (Reminder::daysKey, "1,9");
    EXPECT_FALSE (Reminder::read (settings).isOn());
    settings.setValue (Reminder::daysKey, "6,7");
    settings.setValue (Reminder::timeKey, "7.30");
    EXPECT_FALSE (Reminder::read (settings).isOn());

    // 390 is 6 * 60 + 30, written with its leading zero as "06:30". Reading it back must give an
    // equal Reminder, so write and read have to change together.
    Reminder written;
    written.minuteOfDay = 390;
    written.days = { 2, 4 };
    written.write (settings);
    EXPECT_EQ (settings.getValue (Reminder::timeKey), "06:30");
    EXPECT_EQ (settings.getValue (Reminder::daysKey), "2,4");
    EXPECT_EQ (Reminder::read (settings), written);

    // A reminder is off when it has no minute: write empties the time but still stores the days,
    // so turning it on again can find them.
    written.minuteOfDay.reset();
    written.write (settings);
    EXPECT_EQ (settings.getValue (Reminder::timeKey), "");
    EXPECT_EQ (Reminder::read (settings).days, (std::vector<int> { 2, 4 }));
}

TEST (Reminder, TheTimersCalendarReadsBackAsSet)
{
    // The normalized text is systemd's own spelling, not necessarily the one onCalendar produces.
    // Days in a row are joined from three on: 5, 6, 7 become "Fri..Sun", while 6, 7 stay
    // "Sat,Sun".
    struct Case { int minute; std::vector<int> days; const char* normalized; const char* described; };
    const Case cases[] = {
        { 450, {}, "*-*-* 07:30:00", "07:30, every day" },
        { 450, { 1, 2, 3, 4, 5 }, "Mon..Fri *-*-* 07:30:00", "07:30, Monday to Friday" },
        { 1200, { 6, 7 }, "Sat,Sun *-*-* 20:00:00", "20:00, Saturday and Sunday" },
        { 5, { 1, 3, 5, 6, 7 }, "Mon,Wed,Fri..Sun *-*-* 00:05:00", "00:05, Monday, Wednesday, Friday to Sunday" },
        { 1439, { 4 }, "Thu *-*-* 23:59:00", "23:59, Thursday" },
    };

    for (const auto& c : cases)
    {
        Reminder reminder;
        reminder.minuteOfDay = c.minute;
        reminder.days = c.days;
        EXPECT_EQ (reminder.describe(), c.described);

        // Going through systemd proves that it accepts the event and understands it as meant,
        // which comparing our own text could not show.
        const auto [normalized, next] = systemdReads (reminder.onCalendar());
        EXPECT_EQ (normalized, c.normalized) << reminder.onCalendar();

        // The next elapse falls on a day and at the time set: "Mon 2027-01-04 07:30:00 UTC".
        EXPECT_TRUE (next.contains (" " + Reminder::formatTime (c.minute) + ":00")) << next;
        // The list counts from 0 and the days from 1, hence the + 1: "Thu" is at index 3 and is
        // day 4. A name not in the list gives -1 + 1 = 0, which is no day's number.
        const juce::StringArray names { "Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun" };
        EXPECT_TRUE (reminder.appliesOn (names.indexOf (next.substring (0, 3)) + 1)) << next;
    }
}

TEST (RemindCommand, ADaySatIsTheLocalDayOfWhereItWasSat)
{
    // 2027-01-04, days since 1970.
    const auto day = JournalLine::daysFromCivil (2027, 1, 4);
    const auto midnightUtc = day * 86400;

    // The start is in UTC seconds and the offset is what is added to reach local time. In the
    // third case -1800 + 3600 puts the start 1800 seconds after local midnight, so it counts for
    // the day; in the fourth, 86400 + 1800 - 3600 = 84600 is 23:30 of the same day. The last case
    // starts exactly at the next midnight, which already belongs to the next day.
    struct Case { const char* what; juce::int64 started; int offset; bool sat; };
    const Case cases[] = {
        { "in the morning, UTC",                     midnightUtc + 7 * 3600,   0,         true },
        { "late the evening before, UTC",            midnightUtc - 60,         0,         false },
        { "00:30 here, the evening before in UTC",   midnightUtc - 30 * 60,    3600,      true },
        { "23:30 here, the next day in UTC",         midnightUtc + 86400 - 1800 + 3600, -3600, true },
        { "just after midnight the next day",        midnightUtc + 86400,      0,         false },
    };

    for (const auto& c : cases)
    {
        // Only the start and the offset differ between the cases, so the expected answer rests on
        // the local day alone.
        JournalEntry entry;
        entry.started = c.started;
        entry.offsetSeconds = c.offset;
        entry.plannedSeconds = entry.satSeconds = 1200;
        EXPECT_EQ (RemindCommand::satOn ({ entry }, day), c.sat) << c.what;
    }

    // An empty journal means nothing was sat, so the reminder is not held back.
    EXPECT_FALSE (RemindCommand::satOn ({}, day));
}
