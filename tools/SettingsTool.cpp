// The settings file from outside, through the program's own settings code, for the scripts and
// the tests. HOME decides where the file lies.
//   kalmora_settings keys                 the stored names, as shell assignments to eval
//   kalmora_settings get KEY              prints what the file holds under KEY
//   kalmora_settings sitting LEAD_IN MEDITATION
//                                         stores the durations of a sitting, in seconds
//   kalmora_settings churn                writes the file again and again, each time a complete
//                                         set of values that agree with each other, until it
//                                         is killed (the fault tests kill it at random moments)
//   kalmora_settings journal FILE COUNT PLANNED
//                                         appends COUNT sittings of PLANNED seconds to a journal,
//                                         one at a time, as the program does when sittings end
#include "common/SettingsFile.h"
#include "journal/JournalFile.h"
#include <ctime>
#include <iostream>

namespace
{
    int printKeys()
    {
        const std::pair<const char*, const SettingsFile::Duration&> durations[] = {
            { "lead_in_minutes", SettingsFile::leadInMinutes }, { "lead_in_seconds", SettingsFile::leadInSeconds },
            { "hours", SettingsFile::hours }, { "minutes", SettingsFile::minutes }, { "seconds", SettingsFile::seconds },
        };

        for (auto& [name, duration] : durations)
            std::cout << "key_" << name << '=' << duration.key << '\n';

        std::cout << "key_alarm_file=" << SettingsFile::alarmFileKey << '\n'
                  << "default_alarm_name=" << SettingsFile::defaultAlarmName << '\n';
        return 0;
    }

    int get (const juce::String& key)
    {
        // Read only: nothing is changed, so nothing is written back.
        const auto options = SettingsFile::options();
        juce::PropertiesFile settings (options.getDefaultFile(), options);

        if (! settings.containsKey (key))
            return 1;

        std::cout << settings.getValue (key) << '\n';
        return 0;
    }

    int storeSitting (int leadInSeconds, int meditationSeconds)
    {
        auto settings = SettingsFile::open();

        if (settings == nullptr)
            return 1;

        SettingsFile::writeDurations (*settings, Durations::of (leadInSeconds, meditationSeconds));

        return settings->save() ? 0 : 1;
    }

    [[noreturn]] void churn()
    {
        auto settings = SettingsFile::open();

        if (settings == nullptr)
            std::exit (1);

        // A long path makes each write take a while, so kills land inside writes.
        const auto padding = juce::String::repeatedString ("/a-rather-long-folder-name", 400);

        for (int n = settings->getIntValue (SettingsFile::seconds.key, 0) + 1;; ++n)
        {
            for (auto& duration : SettingsFile::durations)
                settings->setValue (duration.key, n);

            settings->setValue (SettingsFile::alarmFileKey, padding + "/" + juce::String (n) + ".aif");
            settings->save();
        }
    }
}

namespace
{
    int appendSittings (const juce::File& file, int count, int planned)
    {
        for (int i = 0; i < count; ++i)
        {
            const JournalEntry entry { (juce::int64) std::time (nullptr), 0, planned, i % (planned + 1), false, {} };

            if (JournalFile::append (file, { entry }).failed())
                return 1;
        }

        return 0;
    }
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::String command (argc > 1 ? argv[1] : "");

    if (command == "keys" && argc == 2)
        return printKeys();

    if (command == "get" && argc == 3)
        return get (argv[2]);

    if (command == "sitting" && argc == 4)
        return storeSitting (juce::String (argv[2]).getIntValue(), juce::String (argv[3]).getIntValue());

    if (command == "churn" && argc == 2)
        churn();

    if (command == "journal" && argc == 5)
        return appendSittings (juce::File (argv[2]), juce::String (argv[3]).getIntValue(), juce::String (argv[4]).getIntValue());

    std::cerr << "usage: kalmora_settings keys | get KEY | sitting LEAD_IN_SECONDS MEDITATION_SECONDS | churn\n"
                 "       kalmora_settings journal FILE COUNT PLANNED_SECONDS\n";
    return 2;
}
