#include "support/AppProcess.h"
#include "support/TestDisplay.h"
#include "support/ChildEnvironment.h"
#include "support/MessageLoop.h"
#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

AppProcess::AppProcess (const Options& options)
{
    // Everything the child needs is prepared before fork: after it only exec-safe calls.
    auto set = options.environment;
    auto unset = options.unset;

    if (options.withoutHome)
        unset.add ("HOME");
    else if (! set.containsKey ("HOME"))
        set.set ("HOME", options.home.getFullPathName());

    auto env = environmentWith (set, unset);

    std::vector<std::string> args;

    for (auto& a : options.launcher)
        args.push_back (a.toStdString());

    args.push_back (options.program.isNotEmpty() ? options.program.toStdString() : std::string (KALMORA_APP_PATH));

    for (auto& a : options.arguments)
        args.push_back (a.toStdString());

    auto argv = pointersTo (args);
    auto envp = pointersTo (env);

    const auto dir = options.workingDirectory.getFullPathName().toStdString();

    pid = fork();

    if (pid == 0)
    {
        // Gone with the test process, also when a time-out kills it.
        prctl (PR_SET_PDEATHSIG, SIGKILL);

        if (chdir (dir.c_str()) == 0)
            execve (argv[0], argv.data(), envp.data());

        _exit (127);
    }
}

AppProcess::~AppProcess()
{
    if (! exitCode.has_value() && pid > 0)
    {
        ::kill (pid, SIGKILL);
        // Reaps the killed child, so no zombie is left behind.
        waitpid (pid, nullptr, 0);
    }
}

void AppProcess::kill (int signal)
{
    if (pid > 0 && ! exitCode.has_value())
        ::kill (pid, signal);
}

std::optional<int> AppProcess::waitForExit (int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! exitCode.has_value() && pid > 0)
    {
        int status = 0;

        // Polled before the clock is checked, so a timeout of 0 still looks once. A death by
        // signal reads as in a shell: SIGKILL (9) gives 137.
        if (waitpid (pid, &status, WNOHANG) == pid)
            exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
        else if (juce::Time::getMillisecondCounter() > end)
            break;
        else
            juce::Thread::sleep (20);
    }

    return exitCode;
}

double AppProcess::cpuSeconds() const
{
    // Fields 14 and 15 of /proc/PID/stat, after the command name in parentheses.
    const auto stat = juce::File ("/proc/" + juce::String (pid) + "/stat").loadFileAsString();
    // Cut at the last parenthesis, since the command name may contain some itself.
    const auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false), " ", {});
    return (fields[11].getDoubleValue() + fields[12].getDoubleValue()) / (double) sysconf (_SC_CLK_TCK);
}

long AppProcess::residentKilobytes() const
{
    const auto status = juce::StringArray::fromLines (juce::File ("/proc/" + juce::String (pid) + "/status").loadFileAsString());

    // The value parses up to its unit: "5120 kB" gives 5120.
    for (auto& line : status)
        if (line.startsWith ("VmRSS:"))
            return line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();

    return 0;
}

unsigned long AppProcess::waitForWindow (const juce::String& title, int timeoutMs) const
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    // Looked for at least once, so a timeout of 0 asks whether it is there now.
    for (;;)
    {
        juce::StringArray search { "xdotool", "search", "--all", "--onlyvisible", "--pid", juce::String (pid) };

        // Anchored because xdotool matches a pattern anywhere in the name; the title is itself
        // read as a regular expression.
        if (title.isNotEmpty())
            search.addArray (juce::StringArray { "--name", "^" + title + "$" });

        const auto found = TestDisplay::run (search).trim();

        if (found.isNotEmpty())
        {
            // A new window is given time to finish mapping and its first paint before it is
            // driven, so input does not race its start-up.
            juce::Thread::sleep (300);
            // xdotool prints one id per line; the first is taken.
            return (unsigned long) found.upToFirstOccurrenceOf ("\n", false, false).getLargeIntValue();
        }

        if (juce::Time::getMillisecondCounter() >= end)
            return 0;

        juce::Thread::sleep (50);
    }
}
