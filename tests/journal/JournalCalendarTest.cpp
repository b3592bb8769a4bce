// The calendar's words: the days' and months' names in the locale's own, its first weekday,
// and where the months' names go over the twelve weeks.
#include <gtest/gtest.h>
#include "journal/JournalCalendar.h"
#include <cstdlib>
#include <locale.h>
#include <optional>
#include <string>

namespace
{
    // LC_TIME for the person, while it lives; LC_ALL, which would win over it, out of the way.
    class PersonsTimeLocale
    {
    public:
        explicit PersonsTimeLocale (const char* name)
        {
            for (auto* variable : { "LC_ALL", "LC_TIME" })
            {
                const auto* was = std::getenv (variable);
                before.push_back ({ variable, was != nullptr ? std::optional<std::string> (was) : std::nullopt });
            }

            unsetenv ("LC_ALL");
            setenv ("LC_TIME", name, 1);
        }

        ~PersonsTimeLocale()
        {
            for (const auto& [variable, value] : before)
                if (value.has_value())
                    setenv (variable, value->c_str(), 1);
                else
                    unsetenv (variable);
        }

    private:
        std::vector<std::pair<const char*, std::optional<std::string>>> before;
    };

    bool machineHas (const char* locale)
    {
        const auto l = newlocale (LC_TIME_MASK, locale, (locale_t) 0);

        if (l != (locale_t) 0)
            freelocale (l);

        return l != (locale_t) 0;
    }

    juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }

    // Six pixels a character, as a font of the tests' own would measure.
    int sixPixelsEach (const juce::String& text) { return 6 * text.length(); }
}

TEST (JournalCalendar, NamesTheDaysAndMonthsAndStartsTheWeekAsTheLocaleDoes)
{
    struct Case
    {
        const char* locale;
        const char *sunday, *monday, *march, *october, *december;
        int firstWeekday;   // 0 for Sunday
    };

    const Case cases[] = {
        { "C",           "Sun",  "Mon",  "Mar",  "Oct",  "Dec",        0 },
        { "POSIX",       "Sun",  "Mon",  "Mar",  "Oct",  "Dec",        0 },
        { "C.UTF-8",     "Sun",  "Mon",  "Mar",  "Oct",  "Dec",        0 },
        { "en_US.UTF-8", "Sun",  "Mon",  "Mar",  "Oct",  "Dec",        0 },
        { "de_DE.UTF-8", "So",   "Mo",   "M\xc3\xa4r", "Okt", "Dez",   1 },
        { "fr_FR.UTF-8", "dim.", "lun.", "mars", "oct.", "d\xc3\xa9" "c.", 1 },
        // One the machine cannot have: glibc's own words, and the week from Monday, as most
        // of the world counts it.
        { "xx_NOWHERE.UTF-8", "Sun", "Mon", "Mar", "Oct", "Dec",      1 },
    };

    juce::StringArray absent;

    for (const auto& c : cases)
    {
        if (! machineHas (c.locale) && juce::String (c.locale) != "xx_NOWHERE.UTF-8")
        {
            absent.add (c.locale);
            continue;
        }

        SCOPED_TRACE (c.locale);
        const auto names = JournalCalendar::namesIn (c.locale);
        EXPECT_EQ (names.days[0], utf8 (c.sunday));
        EXPECT_EQ (names.days[1], utf8 (c.monday));
        EXPECT_EQ (names.months[2], utf8 (c.march));
        EXPECT_EQ (names.months[9], utf8 (c.october));
        EXPECT_EQ (names.months[11], utf8 (c.december));

        for (const auto& name : names.days)
            EXPECT_TRUE (name.isNotEmpty() && name.length() <= 4) << name;

        // What the window uses: the person's locale, from the environment.
        PersonsTimeLocale person (c.locale);
        EXPECT_EQ (JournalCalendar::namesIn ("").days[1], utf8 (c.monday));
        EXPECT_EQ (JournalSummary::localeFirstWeekday(), c.firstWeekday);
    }

    if (! absent.isEmpty())
        std::cout << "not on this machine, so not checked: " << absent.joinIntoString (", ") << std::endl;
}

TEST (JournalCalendar, PutsEachMonthOverItsFirstWeekWithTheYearAndRoomBetween)
{
    struct Case
    {
        const char* what;
        int year, month, day;   // the calendar's first day, the top of its first column
        std::vector<JournalCalendar::MonthLabel> labels;
    };

    constexpr auto pitch = JournalCalendar::pitch;

    const Case cases[] = {
        // September has one column, too narrow for its name: October's says the year.
        { "in one year", 2026, 9, 28,
          { { 1 * pitch, "Oct 2026" }, { 5 * pitch, "Nov" }, { 10 * pitch, "Dec" } } },
        // January begins in the last column: pulled in to end at the grid's edge, with its year.
        // October's name fits before November's, but not with the year: it is left out, and
        // November's says the year.
        { "across a new year", 2026, 10, 19,
          { { 2 * pitch, "Nov 2026" }, { 7 * pitch, "Dec" }, { JournalCalendar::gridWidth - 48, "Jan 2027" } } },
    };

    const auto names = JournalCalendar::namesIn ("C");

    for (const auto& c : cases)
    {
        const auto labels = JournalCalendar::monthLabels (JournalLine::daysFromCivil (c.year, c.month, c.day), names, sixPixelsEach);
        EXPECT_EQ (labels, c.labels) << c.what;

        for (size_t i = 0; i < labels.size(); ++i)
        {
            const auto end = labels[i].x + sixPixelsEach (labels[i].text);
            EXPECT_LE (end, i + 1 < labels.size() ? labels[i + 1].x : JournalCalendar::gridWidth) << c.what << ": " << labels[i].text;
        }
    }
}
