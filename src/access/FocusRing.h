#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A ring around whichever control of a window has the keyboard focus, drawn while the
// keyboard is in use: from the first key press until the next mouse click. A window used with
// the mouse alone looks as it always has.
class FocusRing final : public juce::Component,
                        private juce::FocusChangeListener,
                        private juce::KeyListener
{
public:
    // Lies over the whole of `content`, a window's content component, as its topmost child.
    explicit FocusRing (juce::Component& content);
    ~FocusRing() override;

    bool isShowingRing() const noexcept { return keyboardInUse; }

    // The line the ring is drawn along around a control of this size and place: its stroke
    // lies just outside the control.
    static juce::Rectangle<float> ringAround (juce::Rectangle<int> control);

    void paint (juce::Graphics&) override;
    void parentSizeChanged() override;
    void parentHierarchyChanged() override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    void globalFocusChanged (juce::Component* focusedComponent) override;

    using juce::Component::keyPressed;
    bool keyPressed (const juce::KeyPress&, juce::Component*) override;

    // The focused control, if it lies in the window, in the ring's own coordinates.
    std::optional<juce::Rectangle<int>> focusedArea() const;
    void repaintRing();
    void listenToKeys();

    juce::Component& content;
    juce::Component::SafePointer<juce::Component> keysFrom;
    bool keyboardInUse = false;
    juce::Rectangle<int> drawnAround;

    JUCE_DECLARE_NON_COPYABLE (FocusRing)
};
