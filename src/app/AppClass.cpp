#include "app/AppClass.h"
#include "app/MainAppWindow.h"
#include "practice/Practice.h"

AppClass::AppClass() = default;

// The window is already gone: shutdown deleted it.
AppClass::~AppClass() = default;

void AppClass::initialise (const juce::String&)
{
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

    practice = std::make_unique<juce::SharedResourcePointer<Practice>>();
    mainWindow = std::make_unique<MainAppWindow>();
    mainWindow->centreWithSize (600, 200);
    mainWindow->setVisible (true);
}

void AppClass::shutdown()
{
    mainWindow.reset();
    practice.reset();
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

const juce::String AppClass::getApplicationName()    { return "Kalmora"; }
const juce::String AppClass::getApplicationVersion() { return KALMORA_VERSION; }
