#include "journal/JournalCalendar.h"

void JournalCalendar::paint (juce::Graphics& g)
{
    for (int week = 0; week < JournalSummary::calendarWeeks; ++week)
    {
        for (int day = 0; day < 7; ++day)
        {
            const auto index = week * 7 + day;

            if (summary.calendarStart + index > summary.currentDay)
                continue;

            const juce::Rectangle<float> r ((float) (week * (square + gap)), (float) (day * (square + gap)),
                                            (float) square, (float) square);
            const auto minutes = summary.calendarMinutes[(size_t) index];
            const auto depth = minutes <= 0 ? 0.0f : 0.25f + 0.75f * juce::jmin (1.0f, (float) minutes / 60.0f);

            g.setColour (juce::Colours::white.interpolatedWith (juce::Colours::darkslategrey, depth));
            g.fillRect (r);
            g.setColour (summary.calendarStart + index == summary.currentDay ? juce::Colours::black
                                                                         : juce::Colours::lightgrey);
            g.drawRect (r, 1.0f);
        }
    }
}
