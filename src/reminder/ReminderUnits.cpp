/*
 * Keeps three things on disk in step with the reminder: a service unit, a timer unit and the link
 * that enables the timer. bringInLine() builds the wanted text and touches only what differs,
 * gathering in one flag whether anything had to change. DailyReminder passes that flag on to
 * decide between a reload of the user instance and a mere check. Nothing here speaks to systemd
 * itself.
 */
#include "reminder/ReminderUnits.h"
#include <unistd.h>
#include "common/Texts.h"

namespace ReminderUnits
{
    juce::File defaultFolder()
    {
        const auto configHome = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
        // An unset, empty or relative XDG_CONFIG_HOME falls back to ~/.config.
        const auto base = juce::File::isAbsolutePath (configHome) ? juce::File (configHome) : juce::File ("~/.config");
        return base.getChildFile ("systemd/user");
    }

    std::optional<juce::String> execPath (const juce::String& path)
    {
        // Quoted, so spaces stay in it; % is a specifier everywhere, while $ is expanded only in
        // the arguments. systemd refuses quotes, backslashes and control characters in the
        // program's own name however escaped.
        for (auto c : path)
            if (c == '"' || c == '\\' || c < 32 || c == 127)
                return std::nullopt;

        // A program at /opt/100%/kalmora is written as "/opt/100%%/kalmora", quotes included.
        return "\"" + path.replace ("%", "%%") + "\"";
    }

    std::optional<juce::String> serviceText (const juce::File& executable, const juce::File& workingDirectory)
    {
        const auto program = execPath (executable.getFullPathName());

        if (! program.has_value())
            return std::nullopt;

        // Kalmora looks for its default gong where it is started, as its desktop entry starts
        // it; a folder whose name would break the line is left out.
        const auto folder = workingDirectory.getFullPathName();
        // A line break in the folder's name would end the setting early and let the rest be read
        // as a line of its own. The value is not quoted, but % still has to be doubled.
        const auto startIn = folder.containsAnyOf ("\r\n") ? juce::String()
                                                             : "WorkingDirectory=" + folder.replace ("%", "%%") + "\n";

        // With Type=exec the service counts as started once the program has been executed, so the
        // long wait for an answer to the notification does not keep it in its starting state.
        return "[Unit]\n"
               "Description=Kalmora's reminder to sit\n"
               "\n"
               "[Service]\n"
               "Type=exec\n"
               + startIn +
               "ExecStart=" + *program + " --remind\n"
               "# Kalmora opened from the reminder stays when the reminder ends.\n"
               "KillMode=process\n";
    }

    juce::String timerText (const Reminder& reminder)
    {
        // The description is translated text and part of the file, so a change in its wording
        // alone makes the timer differ and be written again. WantedBy matters only to systemctl
        // enable and disable; here bringInLine() makes the link.
        return "[Unit]\n"
               "Description=Kalmora's daily reminder to sit (" + reminder.describe() + ")\n"
               "\n"
               "[Timer]\n"
               "OnCalendar=" + reminder.onCalendar() + "\n"
               "\n"
               "[Install]\n"
               "WantedBy=timers.target\n";
    }

    namespace
    {
        juce::Result writeIfDifferent (const juce::File& file, const juce::String& text, bool& changed)
        {
            if (file.existsAsFile() && file.loadFileAsString() == text)
                return juce::Result::ok();

            // Set before the attempt, so a failed write counts as a change too. It is never set
            // back to false here, which lets one flag serve several calls in a row.
            changed = true;

            // The "\n" keeps JUCE from writing its default "\r\n", with which the comparison above
            // would find a difference at every start.
            if (! file.getParentDirectory().createDirectory() || ! file.replaceWithText (text, false, false, "\n"))
                return juce::Result::fail (Texts::fill (tr ("could not write %s"), { file.getFullPathName() }));

            return juce::Result::ok();
        }

        juce::Result removeIfThere (const juce::File& file, bool& changed)
        {
            // existsAsFile() follows links, so a link whose target is gone needs the second test.
            // unlink() then removes the link itself, not what it points to.
            if (! file.existsAsFile() && ! file.isSymbolicLink())
                return juce::Result::ok();

            changed = true;
            return ::unlink (file.getFullPathName().toRawUTF8()) == 0
                       ? juce::Result::ok()
                       : juce::Result::fail (Texts::fill (tr ("could not remove %s"), { file.getFullPathName() }));
        }
    }

    juce::Result bringInLine (const Reminder& reminder, const juce::File& folder, const juce::File& executable,
                              const juce::File& workingDirectory, bool& changed)
    {
        changed = false;
        const auto timer = folder.getChildFile (timerName);
        const auto service = folder.getChildFile (serviceName);
        const auto link = folder.getChildFile ("timers.target.wants").getChildFile (timerName);
        const auto linkTarget = juce::String ("../") + timerName;

        if (! reminder.isOn())
        {
            auto result = removeIfThere (link, changed);

            // The removal stands in the if's initialiser, so it runs for both files even after a
            // failure; the condition only keeps the first error as the one returned.
            for (auto& file : { timer, service })
                if (const auto removed = removeIfThere (file, changed); result.wasOk())
                    result = removed;

            return result;
        }

        const auto serviceContent = serviceText (executable, workingDirectory);

        // Refused before anything is written: units from an earlier start stay as they are and
        // changed remains false.
        if (! serviceContent.has_value())
            return juce::Result::fail (Texts::fill (tr ("systemd cannot start a program from %s"), { executable.getFullPathName() }));

        if (auto result = writeIfDifferent (service, *serviceContent, changed); result.failed())
            return result;

        if (auto result = writeIfDifferent (timer, timerText (reminder), changed); result.failed())
            return result;

        // The link's own text is compared, not the file it leads to. It is relative to
        // timers.target.wants, so "../" leads back to the folder holding the timer.
        if (link.isSymbolicLink() && link.getNativeLinkedTarget() == linkTarget)
            return juce::Result::ok();

        // symlink() fails where something already has the name, so a link pointing elsewhere goes
        // first. The result of unlink() is not looked at, since usually there is nothing to
        // remove.
        changed = true;
        ::unlink (link.getFullPathName().toRawUTF8());

        if (! link.getParentDirectory().createDirectory()
             || ::symlink (linkTarget.toRawUTF8(), link.getFullPathName().toRawUTF8()) != 0)
            return juce::Result::fail (Texts::fill (tr ("could not enable %s"), { timer.getFullPathName() }));

        return juce::Result::ok();
    }
}
