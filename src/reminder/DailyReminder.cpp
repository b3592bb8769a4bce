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
    // What the manager is told at a change just before quitting reaches it; a bus that never
    // answers must not hold up quitting for long.
    for (int waited = 0; pool.getNumJobs() > 0 && waited < 2000; waited += 10)
        juce::Thread::sleep (10);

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

    const auto timer = folder.getChildFile (ReminderUnits::timerName);

    pool.addJob ([this, changed, timer, on = reminder.isOn() && written.wasOk(), weak = juce::WeakReference<DailyReminder> (this)]
    {
        const auto running = UserManager::isRunning (stopping);
        juce::String refused;

        // Unchanged, the timer is still looked for where it was written: a manager that does
        // not read it there would never remind.
        if (running && changed)
            refused = UserManager::reload (on, timer, stopping);
        else if (running && on)
            refused = UserManager::readsTimer (timer, stopping);

        juce::MessageManager::callAsync ([weak, running, refused]
        {
            if (auto* self = weak.get())
            {
                self->userManager = running;
                self->managerError = refused;
                self->sendChangeMessage();
            }
        });
    });
}
