#include "app/MainAppWindow.h"
#include "desktop/AppIcon.h"
#include "timer/MainComponent.h"

MainAppWindow::MainAppWindow()
    : juce::DocumentWindow (title, juce::Colours::ivory, juce::DocumentWindow::allButtons, true)
{
    setResizable (true, false);
    setTitleBarHeight (20);
    setMenuBar (this, 20);

    mainComponent = new MainComponent();
    addKeyListener (this);
    setContentOwned (mainComponent, false);

    AppIcon::applyTo (*this);
}

MainAppWindow::~MainAppWindow()
{
    setMenuBar (nullptr);
    clearContentComponent();
    mainComponent = nullptr;
}

void MainAppWindow::closeButtonPressed()
{
    // Also reached by the window manager's close request, through userTriedToCloseWindow.
    if (auto* app = juce::JUCEApplication::getInstance())
        app->systemRequestedQuit();
}

juce::StringArray MainAppWindow::getMenuBarNames()
{
    return { "Kalmora" };
}

juce::PopupMenu MainAppWindow::getMenuForIndex (int topLevelMenuIndex, const juce::String&)
{
    juce::PopupMenu menu;

    if (topLevelMenuIndex == 0)
        menu.addItem (preferencesMenuItemId, "Preferences", true, false);

    return menu;
}

void MainAppWindow::menuItemSelected (int menuItemID, int)
{
    if (menuItemID == preferencesMenuItemId && mainComponent != nullptr)
        mainComponent->showPreferences();
}

bool MainAppWindow::keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent)
{
    // After a click JUCE leaves the keyboard focus on the window, so the panel's keys come here.
    return mainComponent != nullptr && mainComponent->keyPressed (key, originatingComponent);
}
