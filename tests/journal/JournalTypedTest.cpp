// The journal dialog's day and start, written and read as the journal's list writes them in
// the person's locale, or as ISO.
#include <gtest/gtest.h>
#include "journal/JournalText.h"
#include "support/InTimeZone.h"
#include "journal/TimeLocales.h"

namespace
{
    // 2026-12-16 07:30:05 in Berlin, twenty minutes sat.
    const JournalEntry berlinMorning { 1797402605, 3600, 1200, 1200, true, {} };

    // One row of expectations for berlinMorning. The strings hold UTF-8 bytes, so the tests wrap
    // them in CharPointer_UTF8 before comparing; a juce::String made from a plain char pointer
    // expects ASCII, which the Japanese row is not.
    struct LocaleCase
    {
        // Except for "C", which the C library has built in, a name here must also be in
        // TimeLocales::names, or its locale is not compiled for the test.
        const char* locale;
        const char* day;       // the morning's day as the list writes it
        const char* start;     // and its start
        const char* otherDay;  // the same day written another way the person may type it
        const char* shortStart; // the start without its seconds, in the locale's way
    };

    // The list's form differs in the order of day and month, in the digits of the year and in the
    // clock: en_GB writes 16/12/26 where en_US writes 12/16/2026. The Japanese row repeats its day
    // as otherDay, so there the second reading is the same as the first.
    const LocaleCase localeCases[] {
        { "C",           "12/16/26",       "07:30:05",    "12/16/2026", "07:30" },
        { "de_DE.UTF-8", "16.12.2026",     "07:30:05",    "16.12.26",   "07:30" },
        { "en_US.UTF-8", "12/16/2026",     "07:30:05 AM", "12/16/26",   "07:30 AM" },
        { "en_GB.UTF-8", "16/12/26",       "07:30:05",    "16/12/2026", "07:30" },
        { "ja_JP.UTF-8", "2026年12月16日", "07時30分05秒", "2026年12月16日", "07:30" },
    };

    // Each test gets its own fixture, so LOCPATH is set before its body and put back after it. The
    // compiled folders outlast the fixture, and later tests in the same run find them there
    // instead of running localedef again.
    class JournalTyped : public ::testing::Test
    {
    protected:
        // A fatal failure in SetUp keeps the test body from running, so a locale that is missing
        // shows up as this message and not as a row of wrong dates.
        void SetUp() override { ASSERT_TRUE (locales.failed.isEmpty()) << "localedef could not make " << locales.failed.joinIntoString (", "); }

        const InTimeZone berlin { "Europe/Berlin" };
        const TimeLocales locales;
    };
}

// Shown as the list shows it, read back to the same sitting, in each locale.
TEST_F (JournalTyped, TheDialogShowsAndReadsTheDayAndStartAsTheListWritesThem)
{
    for (const auto& c : localeCases)
    {
        SCOPED_TRACE (c.locale);
        const auto shown = JournalText::typed (berlinMorning, c.locale);
        EXPECT_EQ (shown.date, juce::String (juce::CharPointer_UTF8 (c.day)));
        EXPECT_EQ (shown.start, juce::String (juce::CharPointer_UTF8 (c.start)));
        // The three spaces close the start's text: a list line that went on with more, such as an
        // AM the dialog left out, would not match.
        EXPECT_TRUE (JournalText::sittingLine (berlinMorning, c.locale).startsWith (shown.date + " " + shown.start + "   "))
            << JournalText::sittingLine (berlinMorning, c.locale);

        JournalText::Refusal refusal;
        // No earlier sitting is handed over, so the text has to be enough with the Berlin zone:
        // 07:30:05 on a winter day, less 3600 seconds, is 06:30:05 UTC.
        const auto read = JournalText::fromTyped (shown, std::nullopt, refusal, c.locale);
        ASSERT_TRUE (read.has_value()) << refusal.why;
        EXPECT_EQ (read->started, berlinMorning.started);
        EXPECT_EQ (read->offsetSeconds, 3600);
        EXPECT_EQ (read->satSeconds, 1200);
    }
}

// Each way of writing the day and the time that is read, and some that are not.
TEST_F (JournalTyped, DaysAndTimesAreReadInTheLocalesFormOrAsIso)
{
    using Day = std::optional<std::tuple<int, int, int>>;
    using Clock = std::optional<std::tuple<int, int, int>>;
    // A reading becomes a tuple and a refusal stays nullopt, so one EXPECT_EQ can check either.
    const auto day = [] (const juce::String& text, const char* locale) -> Day
    {
        const auto read = JournalText::readDay (text, locale);
        return read ? Day (std::tuple { read->year, read->month, read->day }) : std::nullopt;
    };
    const auto clock = [] (const juce::String& text, const char* locale) -> Clock
    {
        const auto read = JournalText::readClock (text, locale);
        return read ? Clock (std::tuple { read->hour, read->minute, read->second }) : std::nullopt;
    };
    const Day december16 { { 2026, 12, 16 } };

    for (const auto& c : localeCases)
    {
        SCOPED_TRACE (c.locale);
        EXPECT_EQ (day (juce::CharPointer_UTF8 (c.day), c.locale), december16);
        EXPECT_EQ (day (juce::CharPointer_UTF8 (c.otherDay), c.locale), december16);
        EXPECT_EQ (day ("2026-12-16", c.locale), december16);
        EXPECT_EQ (day ("  2026-12-16 ", c.locale), december16);
        // readDay judges the form only. That the day exists is settled in fromTyped, which answers
        // "There is no such day."
        EXPECT_EQ (day ("2026-02-30", c.locale), Day ({ 2026, 2, 30 })) << "read, for the calendar to refuse";

        // A day needs all three parts and nothing after them: "2026-12" falls short, "12/16/26/1"
        // runs over.
        for (auto wrong : { "", "tomorrow", "2026-12", "16", "2026-12-16 extra", "12/16/26/1" })
            EXPECT_EQ (day (wrong, c.locale), std::nullopt) << wrong;

        EXPECT_EQ (clock (juce::CharPointer_UTF8 (c.start), c.locale), Clock ({ 7, 30, 5 }));
        EXPECT_EQ (clock (juce::CharPointer_UTF8 (c.shortStart), c.locale), Clock ({ 7, 30, 0 }));
        // The 24-hour form is read in every row's locale, also in en_US, whose own form has AM and
        // PM.
        EXPECT_EQ (clock ("19:45", c.locale), Clock ({ 19, 45, 0 }));
        EXPECT_EQ (clock ("19:45:10", c.locale), Clock ({ 19, 45, 10 }));

        // Unlike the day, the clock's ranges are checked while reading: hour 25 and minute 61 are
        // refused here.
        for (auto wrong : { "", "7", "25:00", "07:61", "seven", "07:30 x" })
            EXPECT_EQ (clock (wrong, c.locale), std::nullopt) << wrong;
    }

    EXPECT_EQ (clock ("7:15 PM", "en_US.UTF-8"), Clock ({ 19, 15, 0 }));
    // Twelve AM is the hour after midnight, so the hour becomes 0 and not 12.
    EXPECT_EQ (clock ("12:05:00 AM", "en_US.UTF-8"), Clock ({ 0, 5, 0 }));
    EXPECT_EQ (day ("16.12.2026", "en_US.UTF-8"), std::nullopt) << "another country's order";
}

// What the dialog says it wants, and which box is wrong and why.
TEST_F (JournalTyped, TheHintsSayTheFormAndARefusalNamesTheWrongBox)
{
    EXPECT_EQ (JournalText::dayHint ("de_DE.UTF-8"), "day (16.12.2026 or 2026-12-16)");
    EXPECT_EQ (JournalText::startHint ("de_DE.UTF-8"), "began at (07:30:00 or 07:30)");
    EXPECT_EQ (JournalText::dayHint ("en_US.UTF-8"), "day (12/16/2026 or 2026-12-16)");
    EXPECT_EQ (JournalText::startHint ("en_US.UTF-8"), "began at (07:30:00 AM or 07:30)");

    using Field = JournalText::Field;
    struct Case { const char* date; const char* start; const char* sat; Field field; const char* why; };
    // Each case has one wrong box and two good ones, so the field named can only be that one. A
    // day in a readable form that does not exist gets another answer than "16.12", whose form is
    // incomplete.
    const Case cases[] {
        { "30.02.2026", "07:30", "20", Field::date, "There is no such day." },
        { "2026-02-30", "07:30", "20", Field::date, "There is no such day." },
        { "16.12", "07:30", "20", Field::date, "The day is written 16.12.2026 or 2026-12-16." },
        { "16.12.2026", "7 Uhr", "20", Field::start, "The time it began is written 07:30:00 or 07:30." },
        { "16.12.2026", "07:30", "0", Field::sat, "The time sat is minutes, or minutes:seconds, such as 20 or 20:30, and at most a day." },
        { "16.12.2026", "07:30", "20:75", Field::sat, "The time sat is minutes, or minutes:seconds, such as 20 or 20:30, and at most a day." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.date) + " " + c.start + " " + c.sat);
        JournalText::Refusal refusal;
        EXPECT_FALSE (JournalText::fromTyped ({ c.date, c.start, c.sat }, std::nullopt, refusal, "de_DE.UTF-8").has_value());
        EXPECT_EQ (refusal.field, c.field);
        EXPECT_EQ (refusal.why, c.why);
    }

    // A change that leaves the start as shown keeps its seconds; one typed anew takes the minute typed.
    JournalText::Refusal refusal;
    // The start is typed just as the dialog shows berlinMorning in German, and only the time sat
    // changes: 25 minutes are 1500 seconds.
    const auto kept = JournalText::fromTyped ({ "16.12.2026", "07:30:05", "25" }, berlinMorning, refusal, "de_DE.UTF-8");
    ASSERT_TRUE (kept.has_value());
    EXPECT_EQ (kept->started, berlinMorning.started);
    EXPECT_EQ (kept->satSeconds, 1500);
    const auto moved = JournalText::fromTyped ({ "2026-12-17", "6:15 PM", "25" }, berlinMorning, refusal, "en_US.UTF-8");
    ASSERT_TRUE (moved.has_value());
    // From 07:30:05 to 18:15:00 is 10 h 45 min less 5 seconds, and the next day adds 86400. The
    // old start's 5 seconds must not carry over.
    EXPECT_EQ (moved->started, berlinMorning.started + 86400 + 10 * 3600 + 45 * 60 - 5);
}
