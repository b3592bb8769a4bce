#include "reminder/DailyReminder.h"
#include "reminder/UserManager.h"

DailyReminder::DailyReminder (juce::PropertySet& practiceSettings, juce::File unitFolder, juce::File executable)
    : settings (practiceSettings),
      folder (std::move (unitFolder)),
      program (std::move (executable)),
      reminder (Reminder::read (settings))
{
    bringInLine();
}

DailyReminder::~DailyReminder()
{
    // A bus that never answers must not hold up quitting.
    stopping = true;
    pool.removeAllJobs (true, 6000);
}

void DailyReminder::set (const Reminder& newReminder)
{
    if (newReminder == reminder)
        return;

    reminder = newReminder;
    reminder.write (settings);
    bringInLine();
    sendChangeMessage();
}

void DailyReminder::bringInLine()
{
    auto changed = false;
    const auto written = ReminderUnits::bringInLine (reminder, folder, program, juce::File::getCurrentWorkingDirectory(), changed);
    unitError = written.failed() ? written.getErrorMessage() : juce::String();

    pool.addJob ([this, changed, on = reminder.isOn(), weak = juce::WeakReference<DailyReminder> (this)]
    {
        const auto running = UserManager::isRunning (stopping);

        if (running && changed)
            UserManager::reload (on, stopping);

        juce::MessageManager::callAsync ([weak, running]
        {
            if (auto* self = weak.get())
            {
                self->userManager = running;
                self->sendChangeMessage();
            }
        });
    });
}
