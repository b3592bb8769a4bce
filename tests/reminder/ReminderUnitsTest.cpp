// The reminder's systemd units as files: written and enabled, taken away, left alone when
// right, and read by systemd without a complaint, whatever the program's path holds.
#include <gtest/gtest.h>
#include "reminder/ReminderUnits.h"
#include <sys/stat.h>

namespace
{
    Reminder weekdaysAt (int minute)
    {
        Reminder reminder;
        reminder.minuteOfDay = minute;
        reminder.days = { 1, 2, 3, 4, 5 };
        return reminder;
    }

    // What `systemd-analyze --user verify` says of the units: empty when it has nothing to say.
    juce::String verify (const juce::File& folder, const juce::File& runtime)
    {
        // The command goes through env so that the runtime folder is set for systemd-analyze alone
        // and this process keeps its own environment. Both output streams are read, since
        // complaints may come on stderr.
        juce::ChildProcess analyze;
        const juce::StringArray command { "env", "XDG_RUNTIME_DIR=" + runtime.getFullPathName(),
                                          "systemd-analyze", "--user", "verify",
                                          folder.getChildFile (ReminderUnits::timerName).getFullPathName(),
                                          folder.getChildFile (ReminderUnits::serviceName).getFullPathName() };

        if (! analyze.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
            return "systemd-analyze did not start";

        // The output is read to its end before the wait: a child blocked on a full pipe would
        // never finish. The wait then makes the exit code available.
        const auto said = analyze.readAllProcessOutput().trim();
        analyze.waitForProcessToFinish (20000);
        // A complaint with exit code 0 is still returned as text, and a failure gets its code in
        // front, so a silent failure can't pass for an empty answer.
        return analyze.getExitCode() == 0 ? said : "exit " + juce::String (analyze.getExitCode()) + ": " + said;
    }
}

// Each test gets a scratch folder of its own, so no unit is written to the real user's
// configuration.
class ReminderUnitFiles : public ::testing::Test
{
protected:
    // Not created by the fixture: the first test relies on its absence to see that a reminder that
    // is off creates nothing.
    juce::File folder() const { return scratch.getChildFile ("config/systemd/user"); }
    juce::File link() const { return folder().getChildFile ("timers.target.wants").getChildFile (ReminderUnits::timerName); }

    // Returns whether files were changed and expects success on the way, so a case in which
    // bringInLine should fail has to call ReminderUnits directly.
    bool bringInLine (const Reminder& reminder, const juce::File& executable, const juce::File& workingDirectory)
    {
        auto changed = false;
        EXPECT_TRUE (ReminderUnits::bringInLine (reminder, folder(), executable, workingDirectory, changed).wasOk());
        return changed;
    }

    // createTempFile only picks an unused name; the next member creates the folder. Members are
    // initialized in the order declared, so scratch has to stay before made.
    const juce::File scratch = juce::File::createTempFile ("kalmora-units");
    const bool made = scratch.createDirectory();
    const juce::File program { "/bin/true" };

    ~ReminderUnitFiles() override { scratch.deleteRecursively(); }
};

TEST_F (ReminderUnitFiles, WrittenAndEnabledWhenOnRewrittenOnlyWhenChangedAndTakenAwayWhenOff)
{
    // A default Reminder has no time and so is off.
    EXPECT_FALSE (bringInLine ({}, program, scratch)) << "nothing to take away";
    EXPECT_FALSE (folder().exists());

    EXPECT_TRUE (bringInLine (weekdaysAt (450), program, scratch));
    const auto timer = folder().getChildFile (ReminderUnits::timerName).loadFileAsString();
    EXPECT_TRUE (timer.contains ("\nOnCalendar=Mon..Fri *-*-* 07:30:00\n")) << timer;
    EXPECT_TRUE (timer.contains ("\nWantedBy=timers.target\n"));
    // The closing quote before the argument shows that the program's path is quoted and --remind
    // stands outside it.
    EXPECT_TRUE (folder().getChildFile (ReminderUnits::serviceName).loadFileAsString().contains ("\" --remind\n"));
    ASSERT_TRUE (link().isSymbolicLink());
    EXPECT_EQ (link().getLinkedTarget(), folder().getChildFile (ReminderUnits::timerName)) << "enabled as systemctl would";

    EXPECT_FALSE (bringInLine (weekdaysAt (450), program, scratch)) << "already so: a running instance is not told again";
    EXPECT_TRUE (bringInLine (weekdaysAt (451), program, scratch));
    EXPECT_TRUE (folder().getChildFile (ReminderUnits::timerName).loadFileAsString().contains ("07:31:00"));

    // A link gone stale (the person disabled it by hand) is made again.
    link().deleteFile();
    // The timer's text is the same as before, so the reported change comes from the missing link
    // alone.
    EXPECT_TRUE (bringInLine (weekdaysAt (451), program, scratch));
    EXPECT_TRUE (link().isSymbolicLink());

    folder().getChildFile ("someone-else.timer").replaceWithText ("[Timer]\n");
    EXPECT_TRUE (bringInLine ({}, program, scratch));
    // Both questions are needed: exists follows a link, so one left pointing at the deleted timer
    // would look absent to it.
    EXPECT_FALSE (link().isSymbolicLink() || link().exists());
    EXPECT_FALSE (folder().getChildFile (ReminderUnits::timerName).exists());
    EXPECT_FALSE (folder().getChildFile (ReminderUnits::serviceName).exists());
    EXPECT_TRUE (folder().getChildFile ("someone-else.timer").existsAsFile()) << "only our own units are taken away";
}

TEST_F (ReminderUnitFiles, SystemdReadsThemWithoutAComplaintWhateverThePathsHold)
{
    const auto runtime = scratch.getChildFile ("runtime");
    ASSERT_TRUE (runtime.createDirectory());
    // Open to its owner only, as the XDG base directory specification asks of a runtime folder.
    chmod (runtime.getFullPathName().toRawUTF8(), 0700);

    // A program and a folder whose names systemd would otherwise split or expand.
    const auto odd = scratch.getChildFile ("a 100% $HOME folder");
    // In a unit's command a space separates arguments, % starts a specifier and $ a variable, so
    // this one name tries all three.
    ASSERT_TRUE (odd.createDirectory());
    const auto oddProgram = odd.getChildFile ("kalmora");
    // A real executable is copied there because verify also checks that the program a service
    // names can be run.
    ASSERT_TRUE (juce::File ("/bin/true").copyFileTo (oddProgram));
    oddProgram.setExecutePermission (true);

    // Both rounds write to the same folder. The odd program comes last, and the check after the
    // loop depends on its units being the ones left there.
    for (const auto& [path, folderToStartIn] : { std::pair { program, scratch }, std::pair { oddProgram, odd } })
    {
        bringInLine (weekdaysAt (450), path, folderToStartIn);
        EXPECT_EQ (verify (folder(), runtime), "") << path.getFullPathName();
    }

    // The check itself: a path left unquoted is not the program systemd would find.
    const auto service = folder().getChildFile (ReminderUnits::serviceName);
    // The text searched for is the path as the unit holds it, in quotes and with % doubled. If
    // bringInLine wrote it otherwise, nothing would be replaced and the check below would fail.
    service.replaceWithText (service.loadFileAsString().replace ("\"" + oddProgram.getFullPathName().replace ("%", "%%") + "\"",
                                                                 oddProgram.getFullPathName()), false, false, "\n");
    EXPECT_NE (verify (folder(), runtime), "");

    // One systemd will not start from at all is said so, and nothing is enabled.
    folder().deleteRecursively();
    // Called directly because a refusal is expected here. The folder was emptied first, so a link
    // from the rounds above can't be taken for one made now.
    auto changed = false;
    const auto refused = ReminderUnits::bringInLine (weekdaysAt (450), folder(), juce::File ("/opt/say \"hi\"/kalmora"), scratch, changed);
    EXPECT_TRUE (refused.failed());
    // The message has to name the path, so that the person can tell which program is meant.
    EXPECT_TRUE (refused.getErrorMessage().contains ("say \"hi\"")) << refused.getErrorMessage();
    EXPECT_FALSE (link().exists());
}
