#pragma once

#include <juce_core/juce_core.h>
#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// An ordinary busy afternoon beside a sitting: C++ compiles, one after another, in as many
// loops as asked, at normal priority. A compile is what breaks sound up where plain busy loops
// do not: it forks, faults in memory and reads headers as well as computing. Stopped, with
// whatever compile is under way, when it goes.
class BusyMachine final
{
public:
    BusyMachine (const juce::File& folder, int compiles)
    {
        const auto source = folder.getChildFile ("busy.cpp");
        source.replaceWithText ("#include <regex>\n#include <map>\n#include <iostream>\n#include <sstream>\n"
                                "int busy (const std::string& s) { std::map<std::string, int> m; std::regex r (\"(a+)(b*)\");\n"
                                "  std::smatch x; if (std::regex_search (s, x, r)) m[x.str (1)]++; std::ostringstream o; o << m.size();\n"
                                "  return (int) o.str().size(); }\n");
        const auto loop = "while :; do g++ -O2 -c " + source.getFullPathName().quoted ('\'')
                        + " -o /dev/null 2>/dev/null; done";

        for (int i = 0; i < compiles; ++i)
        {
            const auto pid = fork();

            if (pid == 0)
            {
                // A group of its own, so the compile under way goes with its loop.
                setpgid (0, 0);
                prctl (PR_SET_PDEATHSIG, SIGKILL);
                execlp ("bash", "bash", "-c", loop.toRawUTF8(), (char*) nullptr);
                _exit (127);
            }

            if (pid > 0)
            {
                setpgid (pid, pid); // also here: it may be stopped before it ran at all
                loops.push_back (pid);
            }
        }
    }

    ~BusyMachine()
    {
        for (auto pid : loops)
            kill (-pid, SIGKILL);

        for (auto pid : loops)
            waitpid (pid, nullptr, 0);
    }

private:
    std::vector<pid_t> loops;

    JUCE_DECLARE_NON_COPYABLE (BusyMachine)
};
