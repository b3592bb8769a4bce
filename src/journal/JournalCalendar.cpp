/*
 * Paints the minutes sat each day as a grid of squares, under month names and beside weekday
 * names. The words come from the C library's locale data, and the month names are fitted by a
 * function that is handed a way to measure text, so it needs no Graphics. Days count on from
 * calendarStart, a week to a column, and week * 7 + day is both a square's offset from that day
 * and its index in calendarMinutes.
 */
#include "journal/JournalCalendar.h"
#include "desktop/Fonts.h"
#include <langinfo.h>
#include <locale.h>

JournalCalendar::Names JournalCalendar::namesIn (const char* locale)
{
    auto time = newlocale (LC_TIME_MASK, locale, (locale_t) 0);

    // A locale the machine lacks: glibc's own words.
    if (time == (locale_t) 0)
        time = newlocale (LC_TIME_MASK, "C", (locale_t) 0);

    // The wide forms, which read the same whatever the locale's codeset. A month stands
    // alone over the grid: the form a locale uses for it on its own, where it has one.
    const auto text = [time] (nl_item item)
    {
        // For these wide items the returned char pointer really points to wchar_t text, hence the
        // cast.
        return juce::String (reinterpret_cast<const wchar_t*> (nl_langinfo_l (item, time))).trim();
    };

    Names names;

    for (int day = 0; day < 7; ++day)
        names.days[(size_t) day] = text ((nl_item) (_NL_WABDAY_1 + day));

    for (int month = 0; month < 12; ++month)
        names.months[(size_t) month] = text ((nl_item) (_NL_WABALTMON_1 + month));

    // Freed only after the last call of text, which reads from it; the names are copies by now.
    freelocale (time);
    return names;
}

std::vector<JournalCalendar::MonthLabel> JournalCalendar::monthLabels (juce::int64 calendarStart, const Names& names,
                                                                       const std::function<int (const juce::String&)>& widthOf)
{
    struct Start { int week, year, month; };
    std::vector<Start> starts;

    // Only each column's top day is looked at: with tops on 27 January and 3 February, February
    // starts at the second column, though its 1st lies in the first.
    for (int week = 0; week < JournalSummary::calendarWeeks; ++week)
    {
        int year, month, day;
        JournalLine::civilFromDays (calendarStart + week * 7, year, month, day);

        if (starts.empty() || starts.back().month != month)
            starts.push_back ({ week, year, month });
    }

    constexpr int space = 6;   // at least, between one name's end and the next

    const auto textOf = [&names] (const Start& s, bool withYear)
    {
        const auto& name = names.months[(size_t) s.month - 1];
        return withYear || s.month == 1 ? name + " " + juce::String (s.year) : name;
    };

    // Placed from the right, where the month of today always has its name.
    struct Placed { size_t start; MonthLabel label; };
    std::vector<Placed> placed;

    // Here before is where the name to the right starts. With none there it is gridWidth + space,
    // which lets a name end exactly at the grid's edge: in a grid of 192, a name 24 wide in the
    // last column moves from 176 to 168, and 168 + 24 + 6 just fits 198.
    const auto place = [&] (size_t i, bool withYear, int before) -> std::optional<MonthLabel>
    {
        const auto text = textOf (starts[i], withYear);
        const auto x = juce::jmax (0, juce::jmin (starts[i].week * pitch, gridWidth - widthOf (text)));

        if (x + widthOf (text) + space > before)
            return std::nullopt;

        return MonthLabel { x, text };
    };

    // The test comes before the decrement, so the unsigned index stops at 0 without wrapping.
    // Since this runs right to left, placed.back() is the leftmost name so far.
    for (auto i = starts.size(); i-- > 0;)
        if (const auto label = place (i, false, placed.empty() ? gridWidth + space : placed.back().label.x))
            placed.push_back ({ i, *label });

    // The leftmost name says the year; if it has no room for it, the next one does.
    while (! placed.empty() && starts[placed.back().start].month != 1)
    {
        // Measured against the right-hand neighbour, since the year makes the name wider.
        const auto before = placed.size() > 1 ? placed[placed.size() - 2].label.x : gridWidth + space;

        if (const auto label = place (placed.back().start, true, before))
        {
            placed.back().label = *label;
            break;
        }

        // The last name left stays, even without its year.
        if (placed.size() == 1)
            break;

        placed.pop_back();
    }

    std::vector<MonthLabel> labels;

    for (auto p = placed.rbegin(); p != placed.rend(); ++p)
        labels.push_back (p->label);

    return labels;
}

void JournalCalendar::paint (juce::Graphics& g)
{
    const auto font = Fonts::ofHeight (10.0f);
    g.setFont (font);
    g.setColour (juce::Colours::dimgrey);

    // The first row is the weekday the calendar starts on, the locale's first.
    const auto firstWeekday = JournalSummary::weekday (summary.calendarStart);

    for (int day = 0; day < 7; ++day)
        g.drawFittedText (names.days[(size_t) ((firstWeekday + day) % 7)],
                          { 0, monthNamesHeight + day * pitch, dayNamesWidth - 2, square },
                          juce::Justification::centredLeft, 1, 0.8f);

    const auto widthOf = [&font] (const juce::String& text)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, text, 0.0f, 0.0f);
        return (int) std::ceil (glyphs.getBoundingBox (0, -1, true).getWidth());
    };

    for (const auto& label : monthLabels (summary.calendarStart, names, widthOf))
        g.drawSingleLineText (label.text, dayNamesWidth + label.x, monthNamesHeight - 3);

    for (int week = 0; week < JournalSummary::calendarWeeks; ++week)
    {
        for (int day = 0; day < 7; ++day)
        {
            const auto index = week * 7 + day;

            // Days of this week still to come get no square.
            if (summary.calendarStart + index > summary.currentDay)
                continue;

            const juce::Rectangle<float> r ((float) (dayNamesWidth + week * pitch), (float) (monthNamesHeight + day * pitch),
                                            (float) square, (float) square);
            const auto minutes = summary.calendarMinutes[(size_t) index];
            // Any time sat starts at a quarter, so one minute already differs from none: 30
            // minutes give 0.25 + 0.75 * 0.5 = 0.625, and 60 or more give 1.
            const auto depth = minutes <= 0 ? 0.0f : 0.25f + 0.75f * juce::jmin (1.0f, (float) minutes / 60.0f);

            g.setColour (juce::Colours::white.interpolatedWith (juce::Colours::darkslategrey, depth));
            g.fillRect (r);
            g.setColour (summary.calendarStart + index == summary.currentDay ? juce::Colours::black
                                                                         : juce::Colours::lightgrey);
            g.drawRect (r, 1.0f);
        }
    }
}
