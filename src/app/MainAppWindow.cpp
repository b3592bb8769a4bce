/*
 * Ties the timer panel, the menu and the secondary windows together. A table filled in the
 * constructor serves each feature three times: for its menu item, for the lookup when that item is
 * chosen, and for making its window on first use. Choices from the menu bar and from the shortcut
 * keys go through the same dispatch by item id, apart from quitting. The feature windows work on
 * objects that belong to the panel, so the destructor deletes them before it.
 */
#include "app/MainAppWindow.h"
#include "desktop/AppIcon.h"
#include "timer/MainComponent.h"
#include "journal/JournalWindow.h"
#include "bells/BellsWindow.h"
#include "sitting/SittingsWindow.h"
#include "sitting/SittingDialogs.h"

MainAppWindow::MainAppWindow()
    : juce::DocumentWindow (title, juce::Colours::ivory, juce::DocumentWindow::allButtons, true),
      menuKeys ([this]
                {
                    // The cast gives null when the menu bar is no such component, and the key then
                    // opens nothing.
                    if (auto* bar = dynamic_cast<juce::MenuBarComponent*> (getMenuBarComponent()))
                        bar->showMenu (0);
                },
                [this] (int menuItemId)
                {
                    // JUCE keeps id 0 for a menu dismissed without a choice, so no item can have
                    // it and the shortcut list can use it for quitting.
                    if (menuItemId == 0)
                        closeButtonPressed();
                    else
                        menuItemSelected (menuItemId, 0);
                })
{
    setResizable (true, false);
    setTitleBarHeight (20);
    setMenuBar (this, 20);

    mainComponent = new MainComponent();
    addKeyListener (this);
    addKeyListener (&menuKeys);
    // From here on the window deletes the panel, and the member is only a plain pointer to it.
    // With false, the window does not resize itself to follow the panel.
    setContentOwned (mainComponent, false);

    AppIcon::applyTo (*this);

    // Each feature of a sitting: its menu item and how its window is made.
    features.push_back ({ bellsMenuItemId, "Bells...", true, false, [] (Sitting& sitting, TooltipsOnHover& tooltips)
        -> std::unique_ptr<SecondaryWindow> { return std::make_unique<BellsWindow> (sitting, tooltips); }, {} });
    // The two flags are pausesASitting and afterTheSavedSittings: Bells sets the first, Sittings
    // the second, Journal neither. The empty braces leave the window null until getFeatureWindow
    // makes it.
    features.push_back ({ journalMenuItemId, "Journal...", false, false, [] (Sitting& sitting, TooltipsOnHover& tooltips)
        -> std::unique_ptr<SecondaryWindow> { return std::make_unique<JournalWindow> (sitting.getJournal(), sitting.getPracticeSettings(), &tooltips); }, {} });
    features.push_back ({ sittingsMenuItemId, "Sittings...", false, true, [] (Sitting& sitting, TooltipsOnHover& tooltips)
        -> std::unique_ptr<SecondaryWindow> { return std::make_unique<SittingsWindow> (sitting, tooltips); }, {} });
}

MainAppWindow::~MainAppWindow()
{
    removeKeyListener (&menuKeys);
    features.clear();

    // The menu bar points to this object as its model, so it goes before the object does.
    setMenuBar (nullptr);
    // Deletes the panel. The pointer is cleared next, since the null tests in the menu and key
    // handling go by it.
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
        // The item is built by hand to carry a shortcut text. That text is only a label; MenuKeys
        // acts on the key itself.
        const auto addItem = [&menu] (int id, const juce::String& text)
        {
            juce::PopupMenu::Item item (text);
            item.itemID = id;
            item.shortcutKeyDescription = MenuKeys::textFor (id);
            menu.addItem (item);
        };

        addItem (preferencesMenuItemId, "Preferences");

        for (const auto& feature : features)
            if (! feature.afterTheSavedSittings)
                addItem (feature.menuItemId, feature.menuText);

        // The saved sittings, the one in force ticked; none can be chosen while one counts.
        menu.addSeparator();
        auto& sitting = mainComponent->getSitting();
        const auto& saved = sitting.getSavedSittings().getAll();
        const auto inForce = sitting.inForce();

        // The id carries the index: the third saved sitting gets 8300 + 2 = 8302, and
        // menuItemSelected subtracts 8300 to choose index 2. When inForce matches no index,
        // nothing is ticked.
        for (int i = 0; i < (int) saved.size(); ++i)
            menu.addItem (firstSavedSittingMenuItemId + i, saved[(size_t) i].name, ! sitting.isRunning(), i == inForce);

        menu.addItem (saveSittingMenuItemId, "Save as a sitting...", true, false);

        for (const auto& feature : features)
            if (feature.afterTheSavedSittings)
                addItem (feature.menuItemId, feature.menuText);
    }

    return menu;
}

void MainAppWindow::menuItemSelected (int menuItemID, int)
{
    // The fixed ids all lie below 8300, so they cannot be mistaken for a saved sitting, whose test
    // has no upper bound. An id that fits no test does nothing.
    if (menuItemID == preferencesMenuItemId && mainComponent != nullptr)
        mainComponent->showPreferences();
    else if (featureFor (menuItemID) != nullptr)
        showFeatureWindow (menuItemID);
    else if (menuItemID == saveSittingMenuItemId && mainComponent != nullptr)
        SittingDialogs::askToSave (mainComponent->getSitting(), *this);
    else if (menuItemID >= firstSavedSittingMenuItemId && mainComponent != nullptr)
        mainComponent->getSitting().choose (menuItemID - firstSavedSittingMenuItemId);
}

// Null means that the id belongs to no feature, which menuItemSelected uses as its test. The
// pointer leads into the vector, so it holds only while no entry is added or removed.
MainAppWindow::Feature* MainAppWindow::featureFor (int menuItemId)
{
    for (auto& feature : features)
        if (feature.menuItemId == menuItemId)
            return &feature;

    return nullptr;
}

// The id must be one the constructor entered. The window stays in the table once made, so later
// calls return the same object.
SecondaryWindow& MainAppWindow::getFeatureWindow (int menuItemId)
{
    auto* feature = featureFor (menuItemId);
    jassert (feature != nullptr);

    if (feature->window == nullptr)
        feature->window = feature->makeWindow (mainComponent->getSitting(), mainComponent->getTooltips());

    return *feature->window;
}

BellsWindow& MainAppWindow::getBellsWindow()
{
    // The table knows only the base type; the cast to a reference throws if the entry made another
    // kind of window.
    return dynamic_cast<BellsWindow&> (getFeatureWindow (bellsMenuItemId));
}

JournalWindow& MainAppWindow::getJournalWindow()
{
    return dynamic_cast<JournalWindow&> (getFeatureWindow (journalMenuItemId));
}

void MainAppWindow::showFeatureWindow (int menuItemId)
{
    // The pause is requested before the window is made or shown. The id must be in the table,
    // which menuItemSelected checks before it calls.
    if (featureFor (menuItemId)->pausesASitting)
        mainComponent->getSitting().requestPause();

    showAbove (getFeatureWindow (menuItemId));
}

void MainAppWindow::showAbove (juce::DialogWindow& window)
{
    // Only a hidden window is centred, so one already open stays where the person moved it and
    // just comes to the front.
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
