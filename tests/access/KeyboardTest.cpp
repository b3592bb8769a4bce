// A window used with the keyboard alone: Tab enters it and walks its controls, the focused
// control shows a ring, Space presses buttons, and sliders take the keys other toolkits' do.
// Keys and clicks go in through the window's peer, as the display delivers them.
#include <gtest/gtest.h>
#include "access/FocusRing.h"
#include "support/MessageLoop.h"

namespace
{
    // Two buttons and a slider in a window of their own, with a ring over them.
    class Controls final : public juce::Component
    {
    public:
        Controls()
        {
            for (auto* c : { (juce::Component*) &first, (juce::Component*) &second, (juce::Component*) &slider })
                addAndMakeVisible (*c);

            first.onClick = [this] { ++firstPresses; };
            slider.setSliderStyle (juce::Slider::IncDecButtons);
            slider.setRange (0.0, 59.0, 1.0);
            slider.setValue (20.0);
            slider.setWantsKeyboardFocus (true);
            setSize (300, 120);
        }

        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::ivory); }

        void resized() override
        {
            first.setBounds (20, 20, 100, 30);
            second.setBounds (160, 20, 100, 30);
            slider.setBounds (20, 70, 150, 30);
        }

        juce::TextButton first { "first" }, second { "second" };
        juce::Slider slider;
        int firstPresses = 0;
        FocusRing ring { *this };
    };

    class Keyboard : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            window.setUsingNativeTitleBar (true);
            window.setContentNonOwned (&controls, true);
            window.setVisible (true);
            window.toFront (true);
            ASSERT_TRUE (MessageLoop::runUntil ([this] { return window.getPeer() != nullptr && window.isShowing(); }));
            MessageLoop::run (200);
        }

        void press (int keyCode, juce::ModifierKeys modifiers = {})
        {
            window.getPeer()->handleKeyPress (juce::KeyPress (keyCode, modifiers, 0));
            MessageLoop::run (50);
        }

        void click (juce::Component& target)
        {
            auto* peer = window.getPeer();
            const auto at = peer->getComponent().getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat();
            const auto time = juce::Time::currentTimeMillis();

            for (int buttons : { (int) juce::ModifierKeys::leftButtonModifier, 0 })
                peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, juce::ModifierKeys (buttons),
                                        juce::MouseInputSource::defaultPressure, 0.0f, time);

            MessageLoop::run (50);
        }

        juce::Image picture() { return controls.createComponentSnapshot (controls.getLocalBounds()); }

        // Whether the ring's blue is drawn just outside the control's left edge.
        bool ringAround (juce::Component& control)
        {
            const auto image = picture();
            const auto edge = control.getBounds().getX() - 1;
            const auto middle = control.getBounds().getCentreY();

            return image.getPixelAt (edge, middle).getBlue() > 150 && image.getPixelAt (edge, middle).getRed() < 100;
        }

        Controls controls;
        juce::DocumentWindow window { "Keyboard", juce::Colours::ivory, 0 };
    };
}

TEST_F (Keyboard, TabEntersTheWindowAndTheRingShowsOnlyWhileTheKeyboardIsUsed)
{
    // The mouse alone: focused by a click, nothing drawn around it.
    click (controls.second);
    EXPECT_TRUE (controls.second.hasKeyboardFocus (false));
    EXPECT_FALSE (controls.ring.isShowingRing());
    EXPECT_FALSE (ringAround (controls.second));

    // From the window itself, Tab goes to the first control, Shift+Tab to the last.
    window.grabKeyboardFocus();
    press (juce::KeyPress::tabKey);
    EXPECT_TRUE (controls.first.hasKeyboardFocus (false));
    EXPECT_TRUE (controls.ring.isShowingRing());
    EXPECT_TRUE (ringAround (controls.first));

    press (juce::KeyPress::tabKey);
    EXPECT_TRUE (controls.second.hasKeyboardFocus (false));
    EXPECT_TRUE (ringAround (controls.second));
    EXPECT_FALSE (ringAround (controls.first)) << "the ring stayed where the focus was";

    // Past the slider's own buttons and text box, straight to the slider.
    press (juce::KeyPress::tabKey);
    EXPECT_TRUE (controls.slider.hasKeyboardFocus (false));

    window.grabKeyboardFocus();
    press (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier);
    EXPECT_TRUE (controls.slider.hasKeyboardFocus (false));

    click (controls.first);
    EXPECT_FALSE (controls.ring.isShowingRing());
    EXPECT_FALSE (ringAround (controls.first)) << "the ring outlived the click";
}

TEST_F (Keyboard, SpaceAndReturnPressButtonsAndASliderTakesArrowsPagesHomeAndEnd)
{
    controls.first.grabKeyboardFocus();
    press (juce::KeyPress::spaceKey);
    press (juce::KeyPress::returnKey);
    EXPECT_TRUE (MessageLoop::runUntil ([this] { return controls.firstPresses == 2; }));

    controls.slider.grabKeyboardFocus();

    const struct { int key; double value; } keys[]
    {
        { juce::KeyPress::upKey,       21.0 },
        { juce::KeyPress::pageUpKey,   27.0 },  // a tenth of 0-59, rounded to the step
        { juce::KeyPress::downKey,     26.0 },
        { juce::KeyPress::pageDownKey, 20.0 },
        { juce::KeyPress::endKey,      59.0 },
        { juce::KeyPress::homeKey,      0.0 },
    };

    for (const auto& k : keys)
    {
        press (k.key);
        EXPECT_EQ (controls.slider.getValue(), k.value) << "key " << k.key;
    }
}
