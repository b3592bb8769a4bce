#include "app/MainAppWindow.h"
#include "desktop/AppIcon.h"
#include "timer/MainComponent.h"
#include "journal/JournalWindow.h"
#include "bells/BellsWindow.h"
#include "bells/BellsComponent.h"
#include "preferences/PreferencesWindow.h"
#include "preferences/PreferencesComponent.h"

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
    // They listen to the panel's journal, and play through its player.
    journalWindow.reset();
    bellsWindow.reset();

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
    {
        menu.addItem (preferencesMenuItemId, "Preferences", true, false);
        menu.addItem (bellsMenuItemId, "Bells...", true, false);
        menu.addItem (journalMenuItemId, "Journal...", true, false);
    }

    return menu;
}

void MainAppWindow::menuItemSelected (int menuItemID, int)
{
    if (menuItemID == preferencesMenuItemId && mainComponent != nullptr)
        mainComponent->showPreferences();
    else if (menuItemID == bellsMenuItemId)
        showBells();
    else if (menuItemID == journalMenuItemId)
        showJournal();
}

JournalWindow& MainAppWindow::getJournalWindow()
{
    if (journalWindow == nullptr)
    {
        journalWindow = std::make_unique<JournalWindow> (mainComponent->getJournal(), mainComponent->getPracticeSettings());
        mainComponent->getTooltips().watch (*journalWindow);
    }

    return *journalWindow;
}

void MainAppWindow::showJournal()
{
    showAbove (getJournalWindow());
}

BellsWindow& MainAppWindow::getBellsWindow()
{
    if (bellsWindow == nullptr)
    {
        auto& player = mainComponent->getPreferencesWindow().getPreferencesComponent().getAlarmPlayer();
        bellsWindow = std::make_unique<BellsWindow> (mainComponent->getBells(), player);
        bellsWindow->getBellsComponent().onChange = [this] { mainComponent->bellsChanged(); };
        mainComponent->getTooltips().watch (*bellsWindow);
    }

    return *bellsWindow;
}

void MainAppWindow::showBells()
{
    mainComponent->pauseForSettings();
    showAbove (getBellsWindow());
}

void MainAppWindow::showAbove (juce::DialogWindow& window)
{
    if (! window.isVisible())
        window.centreAroundComponent (this, window.getWidth(), window.getHeight());

    window.setVisible (true);
    window.toFront (true);
}

bool MainAppWindow::keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent)
{
    // After a click JUCE leaves the keyboard focus on the window, so the panel's keys come here.
    return mainComponent != nullptr && mainComponent->keyPressed (key, originatingComponent);
}
