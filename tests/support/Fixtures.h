#pragma once

#include <gtest/gtest.h>
#include "support/AppProcess.h"

// A home and a working directory of its own for each start of the real program, with the
// default gong beside it unless a test takes it away.
class RealProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = juce::File::createTempFile ("kalmora-e2e");
        home = root.getChildFile ("home");
        workingDirectory = root.getChildFile ("work");
        home.createDirectory();
        workingDirectory.createDirectory();
        juce::File (KALMORA_RESOURCES_DIR).getChildFile ("gongleaf.aif")
            .copyFileTo (workingDirectory.getChildFile ("gongleaf.aif"));
    }

    void TearDown() override { root.deleteRecursively(); }

    AppProcess::Options startOptions (const juce::StringArray& arguments = {},
                                      const juce::StringPairArray& environment = {}) const
    {
        AppProcess::Options options;
        options.home = home;
        options.workingDirectory = workingDirectory;
        options.arguments = arguments;
        options.environment = environment;
        return options;
    }

    std::unique_ptr<AppProcess> start (const juce::StringArray& arguments = {},
                                       const juce::StringPairArray& environment = {})
    {
        return std::make_unique<AppProcess> (startOptions (arguments, environment));
    }

    juce::File settingsFile() const { return home.getChildFile (".Kalmora/Kalmora.settings"); }

    // What the settings file holds under a key, or an empty text.
    juce::String storedValue (const juce::String& key) const
    {
        if (auto xml = juce::parseXML (settingsFile()))
            for (auto* e : xml->getChildWithTagNameIterator ("VALUE"))
                if (e->getStringAttribute ("name") == key)
                    return e->getStringAttribute ("val");

        return {};
    }

    // The five duration values for a lead-in and a meditation in seconds.
    static juce::StringPairArray durations (int leadInSeconds, int meditationSeconds)
    {
        juce::StringPairArray values;
        values.set ("preMinutesSlider", juce::String (leadInSeconds / 60));
        values.set ("preSecondsSlider", juce::String (leadInSeconds % 60));
        values.set ("hoursSlider", juce::String (meditationSeconds / 3600));
        values.set ("minutesSlider", juce::String (meditationSeconds / 60 % 60));
        values.set ("secondsSlider", juce::String (meditationSeconds % 60));
        return values;
    }

    // Writes the settings file as a person's earlier runs would have left it.
    void writeSettings (const juce::StringPairArray& values)
    {
        juce::XmlElement document ("PROPERTIES");

        for (auto& key : values.getAllKeys())
        {
            auto* e = document.createNewChildElement ("VALUE");
            e->setAttribute ("name", key);
            e->setAttribute ("val", values[key]);
        }

        settingsFile().getParentDirectory().createDirectory();
        document.writeTo (settingsFile());
    }

    // The main window's parts, from its outer frame: a 4-pixel border, the 20-pixel title
    // bar and the 20-pixel menu bar above the timer panel.
    static juce::Rectangle<int> panelArea (juce::Rectangle<int> frame)
    {
        return frame.reduced (4).withTrimmedTop (40);
    }

    static void clickStartStop (unsigned long window)
    {
        const auto panel = panelArea (TestDisplay::geometry (window));
        TestDisplay::click (panel.getCentreX(), panel.getY() + panel.getHeight() / 3);
    }

    juce::File root, home, workingDirectory;
};
