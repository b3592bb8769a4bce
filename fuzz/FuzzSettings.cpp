// Arbitrary bytes as the settings file, read the way the preferences panel reads it.
#include "preferences/DurationText.h"
#include "preferences/SettingsFile.h"
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const auto home = []
    {
        const auto dir = juce::File::createTempFile ("kalmora-fuzz-home");
        dir.getChildFile (".Kalmora").createDirectory();
        setenv ("HOME", dir.getFullPathName().toRawUTF8(), 1);
        return dir;
    }();

    home.getChildFile (".Kalmora/Kalmora.settings").replaceWithData (data, size);

    if (auto settings = SettingsFile::open())
    {
        const std::pair<const char*, int> sliders[] = {
            { "preMinutesSlider", 59 }, { "preSecondsSlider", 59 }, { "hoursSlider", 24 },
            { "minutesSlider", 59 }, { "secondsSlider", 59 },
        };

        for (auto& [key, maximum] : sliders)
        {
            const auto value = juce::jlimit (0, maximum, DurationText::parse (settings->getValue (key, "0")));

            if (value < 0 || value > maximum)
                std::abort();
        }

        settings->getValue ("audioFile", {});
        settings->setNeedsToBeSaved (false); // the next input is written by the harness, not by this
    }

    // A copy kept aside is the harness's to clean up.
    for (const auto& f : home.getChildFile (".Kalmora").findChildFiles (juce::File::findFiles, false, "*.unreadable*"))
        f.deleteFile();

    return 0;
}
