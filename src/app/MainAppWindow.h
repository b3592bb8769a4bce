#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MainComponent;
class JournalWindow;
class BellsWindow;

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

    MainAppWindow();
    ~MainAppWindow() override;

    void closeButtonPressed() override;

    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex (int topLevelMenuIndex, const juce::String& menuName) override;
    void menuItemSelected (int menuItemID, int topLevelMenuIndex) override;

    using juce::DocumentWindow::keyPressed;
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;

    MainComponent* getMainComponent() const noexcept { return mainComponent; }

    // Made the first time it is asked for, so a person who never looks pays nothing for it.
    JournalWindow& getJournalWindow();
    void showJournal();

    // Made the first time it is asked for; opening it pauses a running sitting, as the
    // preferences do.
    BellsWindow& getBellsWindow();
    void showBells();

private:
    void showAbove (juce::DialogWindow&);

    MainComponent* mainComponent = nullptr; // owned as the content component
    std::unique_ptr<JournalWindow> journalWindow;
    std::unique_ptr<BellsWindow> bellsWindow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainAppWindow)
};
