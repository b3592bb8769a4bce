#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "desktop/DialogLook.h"

// A question or a message of the program in a window of its own, as its other windows look:
// ivory, a 20-pixel title bar with the program's icon to move it by. It holds a sign, a
// message, text boxes each with a line under it saying what it wants, and buttons. It is
// modal and deletes itself once answered. The first box has the keys when it shows (the
// button Return presses where there is none); Return presses that button wherever the focus
// is but on another button, Escape and the close button answer 0. A check may refuse an
// answer: the window then stays open with what was typed, the wrong box marked and why.
class AskingWindow final : public juce::DialogWindow
{
public:
    AskingWindow (const juce::String& title, const juce::String& message, juce::MessageBoxIconType sign);
    ~AskingWindow() override;

    juce::TextEditor& addTextEditor (const juce::String& name, const juce::String& text, const juce::String& hint,
                                     const juce::String& accessibleTitle);
    juce::TextEditor* getTextEditor (const juce::String& name) const;
    juce::String getTextEditorContents (const juce::String& name) const;

    // The line under a box: what it wants, or what was wrong with it.
    juce::Label* getHint (const juce::String& name) const;
    bool isMarkedWrong (const juce::String& name) const;

    // A button answering `result`; the first added is Return's unless another is named.
    juce::TextButton& addButton (const juce::String& text, int result);
    juce::TextButton* getButton (const juce::String& text) const;
    void setReturnAnswer (int result);
    int getReturnAnswer() const noexcept;

    // Asked before any answer but 0 closes the window; false keeps it open.
    std::function<bool (int result)> check;

    // Marks the box, says why under it and gives it the keys with its text selected; typing
    // in it takes the mark away.
    void markWrong (const juce::String& name, const juce::String& why);

    // Shows it over the window of `over`; `onAnswer` is called once it is answered.
    void show (juce::Component& over, std::function<void (int)> onAnswer);

    // A message with an "ok" button.
    static void tell (juce::MessageBoxIconType, const juce::String& title, const juce::String& message, juce::Component& over);

    // As its button does: checked, then closed.
    void answer (int result);

    void closeButtonPressed() override;
    bool escapeKeyPressed() override;
    bool keyPressed (const juce::KeyPress&) override;
    void broughtToFront() override;
    void focusGained (FocusChangeType) override;

private:
    class Panel;
    void giveTheKeys();
    void fit();

    juce::SharedResourcePointer<DialogLook> look;
    std::unique_ptr<Panel> panel;
    juce::Component::SafePointer<juce::Component> asker;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AskingWindow)
};
