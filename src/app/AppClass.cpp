#include "app/AppClass.h"
#include "app/MainAppWindow.h"
#include "desktop/Fonts.h"
#include "desktop/ScaleFollower.h"
#include "practice/Practice.h"

AppClass::AppClass() = default;

// The window is already gone: shutdown deleted it.
AppClass::~AppClass() = default;

void AppClass::initialise (const juce::String&)
{
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    Fonts::followLanguage (lookAndFeel);

    // The window's 600 by 200 are logical pixels: the desktop's scale is known before it opens.
    scale = std::make_unique<ScaleFollower>();
    practice = std::make_unique<juce::SharedResourcePointer<Practice>>();
    mainWindow = std::make_unique<MainAppWindow>();
    mainWindow->centreWithSize (600, 200);
    mainWindow->setVisible (true);
}

void AppClass::shutdown()
{
    mainWindow.reset();
    practice.reset();
    scale.reset();
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

const juce::String AppClass::getApplicationName()    { return "Kalmora"; }
const juce::String AppClass::getApplicationVersion() { return KALMORA_VERSION; }
