// Writes the settings file again and again through the program's own settings object, each
// time a complete set of values that agree with each other, until it is killed:
//   kalmora_settings_writer      (HOME decides where the file lies)
// The fault tests kill it at random moments and read what it left.
#include "preferences/SettingsFile.h"

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto settings = SettingsFile::open();

    if (settings == nullptr)
        return 1;

    // A long path makes each write take a while, so kills land inside writes.
    const auto padding = juce::String::repeatedString ("/a-rather-long-folder-name", 400);

    for (int n = settings->getIntValue ("secondsSlider", 0) + 1;; ++n)
    {
        for (auto* key : { "preMinutesSlider", "preSecondsSlider", "hoursSlider", "minutesSlider", "secondsSlider" })
            settings->setValue (key, juce::String (n));

        settings->setValue ("audioFile", padding + "/" + juce::String (n) + ".aif");
        settings->save();
    }
}
