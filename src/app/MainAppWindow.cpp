#include "app/MainAppWindow.h"
#include "desktop/AppIcon.h"
#include "timer/MainComponent.h"
#include "journal/JournalWindow.h"
#include "bells/BellsWindow.h"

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
    // They work on the panel's sitting, and play through its player.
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
        auto& sitting = mainComponent->getSitting();
        journalWindow = std::make_unique<JournalWindow> (sitting.getJournal(), sitting.getPracticeSettings(),
                                                         &mainComponent->getTooltips());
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
        bellsWindow = std::make_unique<BellsWindow> (mainComponent->getSitting(), mainComponent->getTooltips());

    return *bellsWindow;
}

void MainAppWindow::showBells()
{
    mainComponent->getSitting().requestPause();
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
