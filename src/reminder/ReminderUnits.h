#pragma once

#include "reminder/Reminder.h"

// The reminder as a systemd user timer and the service it starts (`kalmora --remind`), in
// ~/.config/systemd/user, enabled by the timers.target.wants link as `systemctl --user enable`
// would: a user instance reads them whenever it starts, so the reminder comes after a reboot
// with nothing of Kalmora's running.
namespace ReminderUnits
{
    inline constexpr const char* timerName = "kalmora-reminder.timer";
    inline constexpr const char* serviceName = "kalmora-reminder.service";

    // $XDG_CONFIG_HOME/systemd/user, by default ~/.config/systemd/user.
    juce::File defaultFolder();

    // Started in the folder Kalmora was started in, which it opens again from. Nothing for a
    // program whose path systemd will not start (one with a quote or a backslash in it).
    std::optional<juce::String> serviceText (const juce::File& executable, const juce::File& workingDirectory);
    juce::String timerText (const Reminder&);

    // The program's path as the first word of an ExecStart line, which systemd reads back as
    // exactly this path; nothing for a path it refuses there.
    std::optional<juce::String> execPath (const juce::String&);

    // Writes the units and the link for a reminder that is on, and takes away the three for
    // one that is off; files already as they should be are left untouched. `changed` says
    // whether anything was written or taken away.
    juce::Result bringInLine (const Reminder&, const juce::File& folder, const juce::File& executable,
                              const juce::File& workingDirectory, bool& changed);
}
