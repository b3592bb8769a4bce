#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "journal/JournalSummary.h"

// Twelve weeks, a column each, the locale's first weekday at the top; a day is darker the
// longer it was sat, up to an hour.
class JournalCalendar final : public juce::Component
{
public:
    static constexpr int square = 14, gap = 2;
    static constexpr int width = JournalSummary::calendarWeeks * (square + gap), height = 7 * (square + gap);

    explicit JournalCalendar (const JournalSummary::Summary& s) : summary (s) {}

    void paint (juce::Graphics&) override;

private:
    const JournalSummary::Summary& summary;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JournalCalendar)
};
