#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "desktop/KalmoraLook.h"

class MainAppWindow;
class Practice;
class ScaleFollower;

// The application object: creates the practice and the main window at start-up and deletes
// them at shut-down.
// Quit handling, instances and exceptions keep the library's defaults.
class AppClass final : public juce::JUCEApplication
{
public:
    AppClass();
    ~AppClass() override;

    void initialise (const juce::String& commandLineParameters) override;
    void shutdown() override;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;

    // The classic look draws dark text on light fills, which the program's ivory windows and
    // white buttons were chosen for; the default dark scheme would hide the texts.
    using LookAndFeel = KalmoraLook;

private:
    LookAndFeel lookAndFeel;
    // Made before the window and gone after it.
    std::unique_ptr<ScaleFollower> scale;
    std::unique_ptr<juce::SharedResourcePointer<Practice>> practice;
    std::unique_ptr<MainAppWindow> mainWindow;

    JUCE_DECLARE_NON_COPYABLE (AppClass)
};
