/*
 * Runs the main window: its menu, its shortcut keys and the secondary windows opened from it. One
 * table of items serves all three: the menu is built from it, a key is looked up in it, and the
 * chosen id leads back through menuItemSelected to what the item does. A secondary window is made
 * at its first use from objects the panel hands out, then kept in its item and shown again later.
 * The panel therefore has to exist before any of them is made, and it outlives them in the
 * destructor.
 */
#include "app/MainAppWindow.h"
#include "desktop/AppIcon.h"
#include "timer/MainComponent.h"
#include "journal/JournalWindow.h"
#include "bells/BellsWindow.h"
#include "routine/RoutineWindow.h"
#include "saved/SittingsWindow.h"
#include "saved/SittingDialogs.h"
#include "common/Texts.h"

// An entry gives its id, menu text, place, key, the key's text, whether opening it pauses a
// sitting, the function that makes its window, and the window itself, empty until first use.
// Without a making function, as for preferences, the id is handled by a branch of its own. N_
// marks a text for the translators; tr translates it when the menu is built.
std::vector<MainAppWindow::Item> MainAppWindow::makeItems()
{
    using Place = Item::Place;
    const auto ctrl = juce::ModifierKeys::ctrlModifier;
    std::vector<Item> all;

    // GNOME's key for preferences; B and J for the windows named so; Q quits.
    all.push_back ({ preferencesMenuItemId, N_ ("Preferences"), Place::first, juce::KeyPress (',', ctrl, 0), "Ctrl+,", false, {}, {} });

    all.push_back ({ bellsMenuItemId, N_ ("Bells..."), Place::first, juce::KeyPress ('b', ctrl, 0), "Ctrl+B", true,
                     [] (MainComponent& panel) -> std::unique_ptr<SecondaryWindow>
                     { return std::make_unique<BellsWindow> (panel.getPlan(), panel.getPlayer(), panel.getTooltips()); }, {} });

    all.push_back ({ journalMenuItemId, N_ ("Journal..."), Place::first, juce::KeyPress ('j', ctrl, 0), "Ctrl+J", false,
                     [] (MainComponent& panel) -> std::unique_ptr<SecondaryWindow>
                     { return std::make_unique<JournalWindow> (panel.getJournal(), panel.getPracticeSettings(), panel.getTooltips()); }, {} });

    all.push_back ({ routineMenuItemId, N_ ("Quiet and Reminder..."), Place::first, {}, "", false,
                     [] (MainComponent& panel) -> std::unique_ptr<SecondaryWindow>
                     { return std::make_unique<RoutineWindow> (panel.getQuiet(), panel.getReminder(), panel.getTooltips()); }, {} });

    all.push_back ({ sittingsMenuItemId, N_ ("Sittings..."), Place::afterTheSavedSittings, {}, "", false,
                     [] (MainComponent& panel) -> std::unique_ptr<SecondaryWindow>
                     { return std::make_unique<SittingsWindow> (panel.getSavedSittings(), panel.getTooltips()); }, {} });

    // The menu asks for the other two places only, so this entry is found by its key but not
    // listed.
    all.push_back ({ quitItemId, "", Place::keyOnly, juce::KeyPress ('q', ctrl, 0), "Ctrl+Q", false, {}, {} });
    return all;
}

// menuKeys gets three functions: one opens the menu, one finds the item id for a key, one acts on
// that id. They work on this window and its items, so menuKeys is taken off again first thing in
// the destructor.
MainAppWindow::MainAppWindow()
    : juce::DocumentWindow (title, juce::Colours::ivory, juce::DocumentWindow::allButtons, true),
      items (makeItems()),
      menuKeys ([this]
                {
                    if (auto* bar = dynamic_cast<juce::MenuBarComponent*> (getMenuBarComponent()))
                        bar->showMenu (0);
                },
                [this] (const juce::KeyPress& key) -> std::optional<int>
                {
                    // Items without a shortcut hold an invalid key and are passed over.
                    for (const auto& item : items)
                        if (item.key.isValid() && item.key == key)
                            return item.menuItemId;

                    return std::nullopt;
                },
                [this] (int menuItemId)
                {
                    // Quit goes the way of the close button, as menuItemSelected has no branch for
                    // it.
                    if (menuItemId == quitItemId)
                        closeButtonPressed();
                    else
                        menuItemSelected (menuItemId, 0);
                })
{
    setResizable (true, false);
    setTitleBarHeight (20);
    setMenuBar (this, 20);

    mainComponent = new MainComponent();
    // JUCE asks the listener added last first, so menuKeys sees a key before the window hands it
    // to the panel. In the other order the panel could take a menu shortcut.
    addKeyListener (this);
    addKeyListener (&menuKeys);
    // The window owns the panel from here on; false means it does not resize itself to fit the
    // panel.
    setContentOwned (mainComponent, false);

    AppIcon::applyTo (*this);
}

MainAppWindow::~MainAppWindow()
{
    removeKeyListener (&menuKeys);

    // These were made with the panel's journal, plan, tooltips and the like, so they go while the
    // panel still exists.
    for (auto& item : items)
        item.window.reset();

    setMenuBar (nullptr);
    // Deletes the panel. The pointer is cleared next, so that a late key or menu choice stops at
    // its null check.
    clearContentComponent();
    mainComponent = nullptr;
}

// Deletes nothing itself: it asks the application to quit, and the application's shutdown then
// deletes this window.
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
    // Built anew at each call, so the names, the tick and whether a sitting can be chosen are
    // those of the moment.
    juce::PopupMenu menu;

    if (topLevelMenuIndex == 0)
    {
        const auto addItems = [this, &menu] (Item::Place place)
        {
            for (const auto& item : items)
            {
                if (item.place != place)
                    continue;

                juce::PopupMenu::Item line (tr (item.menuText));
                line.itemID = item.menuItemId;
                // Only shown beside the text; the key itself is acted on by menuKeys.
                line.shortcutKeyDescription = item.keyText;
                menu.addItem (line);
            }
        };

        addItems (Item::Place::first);

        // The saved sittings, the one in force ticked; none can be chosen while one counts.
        menu.addSeparator();
        const auto& saved = mainComponent->getSavedSittings();
        const auto inForce = saved.inForceFor (mainComponent->getPlan().get());

        // The id carries the sitting's index: the third gets firstSavedSittingMenuItemId + 2, and
        // menuItemSelected subtracts the base to get 2 back.
        for (int i = 0; i < (int) saved.getAll().size(); ++i)
            menu.addItem (firstSavedSittingMenuItemId + i, saved.getAll()[(size_t) i].name, ! mainComponent->isRunning(), i == inForce);

        menu.addItem (saveSittingMenuItemId, tr ("Save as a sitting..."), true, false);

        addItems (Item::Place::afterTheSavedSittings);
    }

    return menu;
}

void MainAppWindow::menuItemSelected (int menuItemID, int)
{
    if (mainComponent == nullptr)
        return;

    // The fixed ids are tried first, because the last branch takes any remaining id from the base
    // upwards as a saved sitting. It asks isRunning again, since a sitting may have started while
    // the menu stood open.
    if (menuItemID == preferencesMenuItemId)
        mainComponent->showPreferences();
    else if (auto* item = itemFor (menuItemID); item != nullptr && item->makeWindow != nullptr)
        showFeatureWindow (menuItemID);
    else if (menuItemID == saveSittingMenuItemId)
        SittingDialogs::askToSave (mainComponent->getSavedSittings(), mainComponent->getPlan(), *this);
    else if (menuItemID >= firstSavedSittingMenuItemId && ! mainComponent->isRunning())
        mainComponent->getSavedSittings().choose (menuItemID - firstSavedSittingMenuItemId, mainComponent->getPlan());
}

// Gives nullptr for an id outside the table. The pointer leads into the vector itself, so a window
// stored through it stays with its item; adding or removing items would make it invalid.
MainAppWindow::Item* MainAppWindow::itemFor (int menuItemId)
{
    for (auto& item : items)
        if (item.menuItemId == menuItemId)
            return &item;

    return nullptr;
}

SecondaryWindow& MainAppWindow::getFeatureWindow (int menuItemId)
{
    auto* item = itemFor (menuItemId);
    jassert (item != nullptr && item->makeWindow != nullptr);

    // Made once; later calls return the same window, whether it is showing or hidden.
    if (item->window == nullptr)
        item->window = item->makeWindow (*mainComponent);

    return *item->window;
}

BellsWindow& MainAppWindow::getBellsWindow()
{
    // Makes the window if need be, but neither shows it nor pauses a sitting. The cast throws
    // std::bad_cast if the item's function makes another type of window.
    return dynamic_cast<BellsWindow&> (getFeatureWindow (bellsMenuItemId));
}

JournalWindow& MainAppWindow::getJournalWindow()
{
    return dynamic_cast<JournalWindow&> (getFeatureWindow (journalMenuItemId));
}

void MainAppWindow::showFeatureWindow (int menuItemId)
{
    // The id must be in the table. With a sitting running, Ctrl+B pauses it before the bells
    // window is made or shown.
    if (itemFor (menuItemId)->pausesASitting)
        mainComponent->pauseIfRunning();

    showAbove (getFeatureWindow (menuItemId));
}

void MainAppWindow::showAbove (juce::DialogWindow& window)
{
    // Only a hidden window is centred; one already open stays where the user moved it.
    if (! window.isVisible())
        window.centreAroundComponent (this, window.getWidth(), window.getHeight());

    // Made visible first, because a component that isn't showing cannot take the keyboard focus
    // toFront asks for.
    window.setVisible (true);
    window.toFront (true);
}

bool MainAppWindow::keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent)
{
    // After a click JUCE leaves the keyboard focus on the window, so the panel's keys come here.
    return mainComponent != nullptr && mainComponent->keyPressed (key, originatingComponent);
}
