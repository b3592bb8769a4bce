#pragma once

#include <juce_core/juce_core.h>
#include <string>
#include <vector>

extern char** environ;

// This process's environment with some variables set and some taken away, ready for execve:
// made before fork, since after it only exec-safe calls may run.
inline std::vector<std::string> environmentWith (const juce::StringPairArray& set, const juce::StringArray& unset = {})
{
    std::vector<std::string> env;

    for (auto** e = environ; *e != nullptr; ++e)
    {
        const juce::String entry (*e);
        const auto name = entry.upToFirstOccurrenceOf ("=", false, false);

        if (! set.containsKey (name) && ! unset.contains (name))
            env.push_back (*e);
    }

    for (auto& key : set.getAllKeys())
        env.push_back ((key + "=" + set[key]).toStdString());

    return env;
}

inline std::vector<char*> pointersTo (std::vector<std::string>& strings)
{
    std::vector<char*> pointers;

    for (auto& s : strings)
        pointers.push_back (s.data());

    pointers.push_back (nullptr);
    return pointers;
}
