#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MainComponent;

// The program's only document window: title bar, the one-menu menu bar and the timer panel.
// Every key that reaches the window itself is handed on to the panel.
class MainAppWindow final : public juce::DocumentWindow,
                            public juce::MenuBarModel,
                            public juce::KeyListener
{
public:
    static constexpr const char* title = "Kalmora";
    static constexpr int preferencesMenuItemId = 8192;

    MainAppWindow();
    ~MainAppWindow() override;

    void closeButtonPressed() override;

    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex (int topLevelMenuIndex, const juce::String& menuName) override;
    void menuItemSelected (int menuItemID, int topLevelMenuIndex) override;

    using juce::DocumentWindow::keyPressed;
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;

    MainComponent* getMainComponent() const noexcept { return mainComponent; }

private:
    MainComponent* mainComponent = nullptr; // owned as the content component

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainAppWindow)
};
