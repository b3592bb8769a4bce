#pragma once

#include <juce_events/juce_events.h>
#include "reminder/Reminder.h"
#include "reminder/ReminderUnits.h"

// The daily reminder the person set: kept in Practice.settings, and made into systemd units
// whenever it changes and at each start, so a hand edit takes effect then. A running user
// instance is told to read them again, off the message thread; listeners hear when it is known
// whether one runs, and of every change.
class DailyReminder final : public juce::ChangeBroadcaster
{
public:
    DailyReminder (juce::PropertySet& practiceSettings,
                   juce::File unitFolder = ReminderUnits::defaultFolder(),
                   juce::File executable = juce::File::getSpecialLocation (juce::File::currentExecutableFile));
    ~DailyReminder() override;

    const Reminder& get() const noexcept   { return reminder; }
    void set (const Reminder&);

    // Whether a systemd user instance ran when last asked; nothing until it is known.
    std::optional<bool> hasUserManager() const noexcept   { return userManager; }

    // Why the units could not be written; empty when they were.
    const juce::String& getUnitError() const noexcept   { return unitError; }

    // Why the running user instance did not take them (refused them, or reads its units from
    // elsewhere); empty when it did, or when none runs.
    const juce::String& getManagerError() const noexcept   { return managerError; }

private:
    void bringInLine();

    juce::PropertySet& settings;
    const juce::File folder, program;
    Reminder reminder;
    std::optional<bool> userManager;
    juce::String unitError, managerError;

    std::atomic<bool> stopping { false };
    juce::ThreadPool pool { 1 };

    JUCE_DECLARE_WEAK_REFERENCEABLE (DailyReminder)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DailyReminder)
};
