#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "journal/JournalSummary.h"
#include <functional>

// Twelve weeks, a column each, the locale's first weekday at the top; a day is darker the
// longer it was sat, up to an hour. The days' names run down the left, in the locale's words,
// and each month's name (with the year on the first and on January) over the column its
// first week begins.
class JournalCalendar final : public juce::Component
{
public:
    static constexpr int square = 14, gap = 2, pitch = square + gap;
    static constexpr int dayNamesWidth = 22, monthNamesHeight = 14;
    static constexpr int gridWidth = JournalSummary::calendarWeeks * pitch;
    static constexpr int width = dayNamesWidth + gridWidth, height = monthNamesHeight + 7 * pitch;

    // Short names of the days from Sunday and of the months from January, as a locale
    // (LC_TIME) writes them on their own; "" is the person's locale.
    struct Names
    {
        std::array<juce::String, 7> days;
        std::array<juce::String, 12> months;
    };

    static Names namesIn (const char* locale);

    // A month's name, `x` pixels from the grid's left edge.
    struct MonthLabel
    {
        int x;
        juce::String text;

        bool operator== (const MonthLabel& other) const { return x == other.x && text == other.text; }
    };

    // The months over the grid: each at the column whose top day is its first in the
    // calendar, the last pulled in to end at the grid's edge. A name with no room before the
    // next is left out, and the first one shown carries the year, as does January.
    static std::vector<MonthLabel> monthLabels (juce::int64 calendarStart, const Names&,
                                                const std::function<int (const juce::String&)>& widthOf);

    explicit JournalCalendar (const JournalSummary::Summary& s) : summary (s) {}

    void paint (juce::Graphics&) override;

private:
    const JournalSummary::Summary& summary;
    const Names names = namesIn ("");

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JournalCalendar)
};
