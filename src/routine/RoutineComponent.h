#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "access/FocusRing.h"
#include "quiet/QuietWay.h"
#include "common/Texts.h"

class DailyReminder;
class NotificationQuiet;

// How sitting fits the day: the desktop's notifications silenced while sitting, and a daily
// reminder to sit at a time, on the weekdays ticked. Each control takes effect at once; a
// reminder time half typed is marked and the last good one stays.
class RoutineComponent final : public juce::Component,
                               private juce::ChangeListener
{
public:
    RoutineComponent (NotificationQuiet&, DailyReminder&);
    ~RoutineComponent() override;

    void resized() override;

    static constexpr auto noQuietText = N_ ("This desktop has no do-not-disturb that Kalmora knows of: notifications will still show.");
    static constexpr auto noManagerText = N_ ("Reminders need a systemd user instance, and none runs now: it comes once one does.");

    // What the note under the quiet option says: the way notifications are silenced here, or
    // that there is none; nothing until it is known.
    static juce::String quietText (std::optional<QuietWay>);

    // The day boxes along their row, each as wide as its name needs (`widths`), one `gap`
    // between every two: the same smaller one (down to none) where the row is short, and
    // what is left over at its end.
    static std::vector<juce::Rectangle<int>> dayBoxBounds (juce::Rectangle<int> row, const std::vector<int>& widths, int gap);

    // For tests.
    juce::ToggleButton& getQuietBox() noexcept      { return quietBox; }
    juce::ToggleButton& getReminderBox() noexcept   { return reminderBox; }
    juce::TextEditor& getTimeEditor() noexcept      { return timeEditor; }
    juce::ToggleButton& getDayBox (int isoWeekday)  { return dayBoxes[isoWeekday - 1]; }
    juce::Label& getQuietNote() noexcept            { return quietNote; }
    juce::Label& getReminderNote() noexcept         { return reminderNote; }

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    // The reminder as the controls show it, given to the model.
    void reminderChanged();
    int timeBoxWidth() const;
    void showNotes();

    // The time and the days take part only while the reminder is ticked.
    void showReminderControls();

    NotificationQuiet& quiet;
    DailyReminder& reminder;

    juce::ToggleButton quietBox { tr ("silence notifications while sitting") };
    juce::Label quietNote;
    juce::ToggleButton reminderBox { tr ("remind me to sit at") };
    juce::TextEditor timeEditor { "time" };
    juce::ToggleButton dayBoxes[7];
    // TRANSLATORS: between the reminder's time and its days: "remind me to sit at 07:30 on Mon Tue…".
    juce::Label daysLabel { "daysLabel", trContext ("days of the reminder", "on") };
    juce::Label reminderNote;

    FocusRing focusRing { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RoutineComponent)
};
