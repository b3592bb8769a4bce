// A window used with the keyboard alone: Tab enters it and walks its controls, the focused
// control shows a ring, Space presses buttons, and sliders take the keys other toolkits' do.
// Keys and clicks go in through the window's peer, as the display delivers them.
#include <gtest/gtest.h>
#include "access/FocusRing.h"
#include "app/MainAppWindow.h"
#include "bells/BellsComponent.h"
#include "bells/BellsWindow.h"
#include "journal/JournalComponent.h"
#include "journal/JournalFile.h"
#include "journal/JournalWindow.h"
#include "preferences/PreferencesWindow.h"
#include "timer/MainComponent.h"
#include "support/Components.h"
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

namespace
{
    // A slider's or a file box's text, opened for typing as a click opens it.
    juce::TextEditor& editedTextOf (juce::Component& owner)
    {
        auto* label = descendantsOf<juce::Label> (owner).front();
        label->showEditor();
        return *label->getCurrentTextEditor();
    }

    juce::Slider& sliderIn (juce::Component& panel, const juce::String& name)
    {
        return *findChild<juce::Slider> (panel, name);
    }
}

// Escape hides the window with the focus in any of its text boxes, as it does elsewhere in it:
// the box gives the key to no one. A value half typed into a slider's box is put back.
TEST (WindowKeys, EscapeInATextBoxHidesItsWindowWithAnyModifiers)
{
    const auto journal = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".Kalmora/Journal.csv");
    journal.getParentDirectory().createDirectory();
    ASSERT_TRUE (JournalFile::append (journal, { JournalEntry { 1767250800, 3600, 1200, 1200, true, "calm" } }).wasOk());

    MainAppWindow main;
    main.setVisible (true);

    struct Case
    {
        const char* what;
        int menuItemId;
        // The window, and its text box with the keyboard focus in it.
        std::function<juce::DialogWindow& (MainAppWindow&)> window;
        std::function<juce::TextEditor& (juce::DialogWindow&)> box;
        // The slider whose half-typed value Escape puts back, if any.
        std::function<juce::Slider* (juce::DialogWindow&)> slider;
    };

    const auto bells = [] (MainAppWindow& m) -> juce::DialogWindow& { return m.getBellsWindow(); };
    const auto bellsPanel = [] (juce::DialogWindow& w) -> BellsComponent& { return static_cast<BellsWindow&> (w).getBellsComponent(); };
    const auto preferences = [] (MainAppWindow& m) -> juce::DialogWindow& { return m.getMainComponent()->getPreferencesWindow(); };

    const Case cases[] {
        { "Bells: when the interval bells fall", MainAppWindow::bellsMenuItemId, bells,
          [=] (juce::DialogWindow& w) -> juce::TextEditor& { return bellsPanel (w).getEveryEditor(); }, {} },
        { "Bells: the start bell's strikes, typed", MainAppWindow::bellsMenuItemId, bells,
          [=] (juce::DialogWindow& w) -> juce::TextEditor& { return editedTextOf (bellsPanel (w).getStrikes (BellsComponent::startRow)); },
          [=] (juce::DialogWindow& w) { return &bellsPanel (w).getStrikes (BellsComponent::startRow); } },
        { "Bells: the interval bells' sound file, typed", MainAppWindow::bellsMenuItemId, bells,
          [=] (juce::DialogWindow& w) -> juce::TextEditor& { return editedTextOf (bellsPanel (w).getSoundChooser()); }, {} },
        { "Preferences: the lead-in's minutes, typed", MainAppWindow::preferencesMenuItemId, preferences,
          [] (juce::DialogWindow& w) -> juce::TextEditor& { return editedTextOf (sliderIn (w, "preMinutes")); },
          [] (juce::DialogWindow& w) { return &sliderIn (w, "preMinutes"); } },
        { "Journal: the note on a sitting", MainAppWindow::journalMenuItemId,
          [] (MainAppWindow& m) -> juce::DialogWindow& { return m.getJournalWindow(); },
          [] (juce::DialogWindow& w) -> juce::TextEditor&
          {
              auto& panel = static_cast<JournalWindow&> (w).getJournalComponent();
              panel.getSittingsList().selectRow (0);
              return panel.getNoteEditor();
          }, {} },
    };

    const juce::ModifierKeys modifiers[] { {}, juce::ModifierKeys::shiftModifier, juce::ModifierKeys::ctrlModifier,
                                           juce::ModifierKeys::altModifier };

    for (const auto& c : cases)
    {
        for (const auto m : modifiers)
        {
            SCOPED_TRACE (juce::String (c.what) + ", modifiers " + juce::String (m.getRawFlags()));
            main.menuItemSelected (c.menuItemId, 0);
            auto& window = c.window (main);
            ASSERT_TRUE (MessageLoop::runUntil ([&] { return window.isShowing() && window.getPeer() != nullptr; }));
            MessageLoop::run (200);   // the display hands the window the keys

            auto& box = c.box (window);
            box.grabKeyboardFocus();
            ASSERT_TRUE (MessageLoop::runUntil ([&] { return box.hasKeyboardFocus (false); }));
            auto* slider = c.slider ? c.slider (window) : nullptr;
            const auto value = slider != nullptr ? slider->getValue() : 0.0;

            if (slider != nullptr)
                box.insertTextAtCaret ("7");

            MessageLoop::run (50);
            ASSERT_TRUE (box.hasKeyboardFocus (false));
            window.getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey, m, 0));
            MessageLoop::run (50);
            EXPECT_FALSE (window.isVisible());

            if (slider != nullptr)
            {
                EXPECT_EQ (slider->getValue(), value) << "the typed value was kept";
            }
        }
    }

    EXPECT_TRUE (main.isVisible());
}
