#pragma once

#include <juce_core/juce_core.h>
#include <cstdlib>

// Locales of other countries for the journal's texts, compiled once into a folder of the
// test's own (a machine has few installed) and found there through LOCPATH while it lives.
class TimeLocales
{
public:
    static constexpr const char* names[] = { "de_DE.UTF-8", "en_US.UTF-8", "en_GB.UTF-8", "ja_JP.UTF-8" };

    TimeLocales()
    {
        if (const auto* old = std::getenv ("LOCPATH"))
            previous = old;

        for (const auto* name : names)
        {
            const auto language = juce::String (name).upToFirstOccurrenceOf (".", false, false);

            if (folder().getChildFile (name).isDirectory())
                continue;

            juce::ChildProcess localedef;

            if (! localedef.start (juce::StringArray { "localedef", "-i", language, "-f", "UTF-8",
                                                       folder().getChildFile (name).getFullPathName() })
                || ! localedef.waitForProcessToFinish (60000) || localedef.getExitCode() != 0)
                failed.add (name);
        }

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
