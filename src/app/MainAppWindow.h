#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "app/MenuKeys.h"

class MainComponent;
class JournalWindow;
class BellsWindow;
class SecondaryWindow;

// The program's main window: title bar, the one-menu menu bar and the timer panel.
// Every key that reaches the window itself is handed on to the panel.
class MainAppWindow final : public juce::DocumentWindow,
                            public juce::MenuBarModel,
                            public juce::KeyListener
{
public:
    static constexpr const char* title = "Kalmora";
    static constexpr int preferencesMenuItemId = 8192;
    static constexpr int bellsMenuItemId = 8193;
    static constexpr int journalMenuItemId = 8194;
    static constexpr int saveSittingMenuItemId = 8195;
    static constexpr int sittingsMenuItemId = 8196;
    static constexpr int routineMenuItemId = 8197;
    static constexpr int firstSavedSittingMenuItemId = 8300;   // then one for each saved sitting
    static constexpr int quitItemId = 0;                       // a key only: the menu has no such item

    MainAppWindow();
    ~MainAppWindow() override;

    void closeButtonPressed() override;

    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex (int topLevelMenuIndex, const juce::String& menuName) override;
    void menuItemSelected (int menuItemID, int topLevelMenuIndex) override;

    using juce::DocumentWindow::keyPressed;
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;

    MainComponent* getMainComponent() const noexcept { return mainComponent; }

    // The window of a feature, made the first time it is asked for, so a person who never
    // looks pays nothing for it.
    SecondaryWindow& getFeatureWindow (int menuItemId);
    BellsWindow& getBellsWindow();
    JournalWindow& getJournalWindow();

    // Shows it above this window; one that changes what a sitting does pauses a running
    // sitting first, as the preferences do.
    void showFeatureWindow (int menuItemId);

private:
    // A line of the menu, or a key that chooses something without one.
    struct Item
    {
        enum class Place { first, afterTheSavedSittings, keyOnly };

        int menuItemId;
        const char* menuText;
        Place place;
        juce::KeyPress key;              // none: no shortcut
        const char* keyText;             // as the menu shows it
        bool pausesASitting = false;

        // A feature's window, made from the panel's models; none for an item of the window's own.
        std::function<std::unique_ptr<SecondaryWindow> (MainComponent&)> makeWindow;
        std::unique_ptr<SecondaryWindow> window;
    };

    static std::vector<Item> makeItems();
    Item* itemFor (int menuItemId);
    void showAbove (juce::DialogWindow&);

    MainComponent* mainComponent = nullptr; // owned as the content component

    // In menu order. Their windows work on the panel's models and play through its player, so
    // they go before the panel.
    std::vector<Item> items;

    // Added after the window's own listener, so it is asked first (JUCE asks the newest first).
    MenuKeys menuKeys;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainAppWindow)
};
