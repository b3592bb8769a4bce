#pragma once

#include <juce_core/juce_core.h>
#include <cstdlib>

// Locales of other countries for the journal's texts, compiled once into a folder of the
// test's own (a machine has few installed) and found there through LOCPATH while it lives.
class TimeLocales
{
public:
    static constexpr const char* names[] = { "de_DE.UTF-8", "en_US.UTF-8", "en_GB.UTF-8", "ja_JP.UTF-8" };

    TimeLocales() : TimeLocales (juce::StringArray (names, (int) std::size (names))) {}

    // Other UTF-8 locales, such as "pl_PL.UTF-8", compiled side by side.
    explicit TimeLocales (const juce::StringArray& wanted)
    {
        if (const auto* old = std::getenv ("LOCPATH"))
            previous = old;

        juce::OwnedArray<juce::ChildProcess> running;
        juce::StringArray made;

        for (const auto& name : wanted)
        {
            const auto language = name.upToFirstOccurrenceOf (".", false, false);

            if (folder().getChildFile (name).isDirectory())
                continue;

            auto* localedef = running.add (new juce::ChildProcess());
            made.add (name);

            if (! localedef->start (juce::StringArray { "localedef", "-i", language, "-f", "UTF-8",
                                                        folder().getChildFile (name).getFullPathName() }))
                failed.add (name);
        }

        for (int i = 0; i < running.size(); ++i)
            if (! failed.contains (made[i])
                 && (! running[i]->waitForProcessToFinish (60000) || running[i]->getExitCode() != 0))
                failed.add (made[i]);

        setenv ("LOCPATH", folder().getFullPathName().toRawUTF8(), 1);
    }

    ~TimeLocales()
    {
        if (previous.isNotEmpty())
            setenv ("LOCPATH", previous.toRawUTF8(), 1);
        else
            unsetenv ("LOCPATH");
    }

    // Those that could not be made: the machine lacks localedef's sources (Debian's "locales").
    juce::StringArray failed;

private:
    static juce::File folder()
    {
        static const auto made = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                     .getChildFile ("kalmora-test-locales-" + juce::String (juce::Time::currentTimeMillis()));
        made.createDirectory();
        return made;
    }

    juce::String previous;
};
