// The program's questions as a person meets them on the display: their look, their title bar
// to move them by, the keys in their first box, Return's answer, and a wrong entry kept.
#include <gtest/gtest.h>
#include "desktop/AskingWindow.h"
#include "desktop/KalmoraLook.h"
#include "journal/JournalEntryDialog.h"
#include "journal/JournalText.h"
#include "support/InTimeZone.h"
#include "support/MessageLoop.h"
#include "support/TestDisplay.h"

namespace
{
    // A window of the program's for the questions to be asked over, on the screen and with the keys.
    struct AskingOwner final : public juce::Component
    {
        AskingOwner()
        {
            setBounds (100, 100, 500, 400);
            addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
            setVisible (true);
            TestDisplay::waitUntilDrawn (*this);
            grabKeyboardFocus();
        }

        ~AskingOwner() override
        {
            // Whatever is still asked goes first, from the message loop.
            while (auto* modal = juce::Component::getCurrentlyModalComponent())
            {
                modal->exitModalState (0);
                MessageLoop::run (20);
            }
        }

        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::ivory); }
    };

    AskingWindow* askingUp()
    {
        AskingWindow* up = nullptr;
        MessageLoop::runUntil ([&] { return (up = dynamic_cast<AskingWindow*> (juce::Component::getCurrentlyModalComponent())) != nullptr
                                            && up->isShowing(); }, 3000);
        return up;
    }

    bool gone (const juce::Component::SafePointer<AskingWindow>& window)
    {
        return MessageLoop::runUntil ([&] { return window == nullptr; }, 3000);
    }

    unsigned long xWindowOf (juce::Component& window)
    {
        return (unsigned long) (juce::pointer_sized_uint) window.getWindowHandle();
    }

    // Waits for the X server to say the window has the keys.
    bool hasTheKeys (juce::Component& window)
    {
        return MessageLoop::runUntil ([&] { return TestDisplay::run ({ "xdotool", "getwindowfocus" }).trim().getLargeIntValue()
                                                       == (juce::int64) xWindowOf (window); }, 3000);
    }
}

// Ivory like the other windows, with their 20-pixel title bar; the sign drawn whole, clear of
// the window's edges; moved by dragging the title bar, as the display sees the window.
TEST (AskingWindow, LooksLikeTheOtherWindowsAndMovesByItsTitleBar)
{
    AskingOwner owner;
    AskingWindow::tell (juce::MessageBoxIconType::WarningIcon, "Kalmora Journal Import", "Nothing was brought in:\nthe file is empty.", owner);
    auto* shown = askingUp();
    ASSERT_NE (shown, nullptr);
    const juce::Component::SafePointer<AskingWindow> window (shown);
    ASSERT_TRUE (TestDisplay::waitUntilDrawn (*window));

    EXPECT_EQ (window->getName(), "Kalmora Journal Import");
    EXPECT_EQ (window->getBackgroundColour(), juce::Colour (0xfffffff0));
    EXPECT_EQ (window->getTitleBarHeight(), 20);
    EXPECT_FALSE (window->isUsingNativeTitleBar());

    const auto before = TestDisplay::geometry (xWindowOf (*window));
    EXPECT_EQ (before.getWidth(), window->getWidth());
    const auto picture = TestDisplay::screenshot (before);
    TestDisplay::keepScreenshot ("asking-window-warning");

    // Below the title bar: ivory at the corners, the sign's red inside, clear of every edge.
    const juce::Colour ivory (0xfffffff0);
    EXPECT_EQ (picture.getPixelAt (3, 24), ivory);
    EXPECT_EQ (picture.getPixelAt (picture.getWidth() - 4, picture.getHeight() - 4), ivory);
    juce::Rectangle<int> sign;

    for (int y = 20; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth() / 3; ++x)
            if (const auto p = picture.getPixelAt (x, y); p.getRed() - p.getGreen() > 30 && p.getRed() - p.getBlue() > 30)
                sign = sign.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : sign.getUnion ({ x, y, 1, 1 });

    EXPECT_GE (sign.getWidth(), 30) << "the sign is there";
    EXPECT_GE (sign.getX(), 6);
    EXPECT_GE (sign.getY(), 20 + 6) << "below the title bar, whole";
    EXPECT_LT (sign.getBottom(), picture.getHeight() - 6);

    // Dragged by its title, beside the close button.
    const auto grab = before.getPosition() + juce::Point<int> (before.getWidth() / 2, 10);
    TestDisplay::run ({ "xdotool", "mousemove", "--sync", juce::String (grab.x), juce::String (grab.y), "mousedown", "1" });
    MessageLoop::run (100);

    for (int step = 1; step <= 4; ++step)
    {
        TestDisplay::run ({ "xdotool", "mousemove", "--sync", juce::String (grab.x + step * 15), juce::String (grab.y + step * 10) });
        MessageLoop::run (60);
    }

    TestDisplay::run ({ "xdotool", "mouseup", "1" });
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return TestDisplay::geometry (xWindowOf (*window)).getPosition() == before.getPosition() + juce::Point<int> (60, 40); }))
        << TestDisplay::geometry (xWindowOf (*window)).toString();

    // Return answers its one button.
    ASSERT_TRUE (hasTheKeys (*window));
    TestDisplay::keys ("Return");
    EXPECT_TRUE (gone (window));
}

// The add dialog as it opens: its first box has the keys, so what is typed at once goes there;
// a day that does not exist keeps the dialog open with what was typed and says why; typing the
// day right adds the sitting.
TEST (AskingWindow, TheJournalDialogTakesTypingAtOnceAndKeepsAWrongDay)
{
    const InTimeZone berlin ("Europe/Berlin");
    AskingOwner owner;
    std::vector<JournalEntry> added;
    const juce::Component::SafePointer<AskingWindow> window (&JournalEntryDialog::ask (std::nullopt, owner,
                                                                                        [&] (const JournalEntry& e) { added.push_back (e); }));
    ASSERT_TRUE (window->isShowing());

    // As it opens: the day's box focused and ringed, its hint saying the list's form and ISO.
    EXPECT_TRUE (window->getTextEditor ("date")->hasKeyboardFocus (false));
    EXPECT_EQ (window->getHint ("date")->getText(), JournalText::dayHint());
    EXPECT_TRUE (window->getHint ("date")->getText().contains ("2026-12-16"));
    ASSERT_TRUE (hasTheKeys (*window)) << "the X server gives the keys to the dialog";
    TestDisplay::keepScreenshot ("asking-window-journal-add");

    TestDisplay::type ("2026-02-30");
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return window->getTextEditorContents ("date") == "2026-02-30"; }))
        << window->getTextEditorContents ("date");
    TestDisplay::keys ("Tab");
    TestDisplay::type ("06:15");
    TestDisplay::keys ("Tab");
    TestDisplay::type ("45");
    TestDisplay::keys ("Return");
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return window->isMarkedWrong ("date"); }));

    MessageLoop::run (200);
    ASSERT_NE (window, nullptr) << "still open";
    EXPECT_TRUE (window->isShowing());
    EXPECT_EQ (window->getTextEditorContents ("date"), "2026-02-30");
    EXPECT_EQ (window->getTextEditorContents ("start"), "06:15");
    EXPECT_EQ (window->getTextEditorContents ("sat"), "45");
    EXPECT_FALSE (window->isMarkedWrong ("start"));
    EXPECT_EQ (window->getHint ("date")->getText(), "There is no such day.");
    EXPECT_TRUE (window->getTextEditor ("date")->hasKeyboardFocus (false)) << "back in the wrong box";
    EXPECT_TRUE (added.empty());
    TestDisplay::keepScreenshot ("asking-window-journal-wrong-day");

    // The wrong day's text is selected: typed over, and the mark goes with the first key.
    TestDisplay::type ("2026-02-28");
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return window->getTextEditorContents ("date") == "2026-02-28"; }));
    // The box tells of a change from the message loop, after the text is in.
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return ! window->isMarkedWrong ("date"); }));
    EXPECT_EQ (window->getHint ("date")->getText(), JournalText::dayHint());
    TestDisplay::keys ("Return");
    EXPECT_TRUE (gone (window));
    ASSERT_EQ (added.size(), 1u);
    EXPECT_EQ (JournalLine::format (added[0]), "2026-02-28T06:15:00+01:00,2700,2700,yes");
}

// Escape cancels the question from wherever the keys are, also from a text box that takes
// the key for itself, with what was typed left unused.
TEST (AskingWindow, EscapeCancelsFromATextBoxToo)
{
    const InTimeZone berlin ("Europe/Berlin");
    AskingOwner owner;

    for (const auto* focus : { "date", "sat", "add" })
    {
        SCOPED_TRACE (focus);
        std::vector<JournalEntry> added;
        const juce::Component::SafePointer<AskingWindow> window (&JournalEntryDialog::ask (std::nullopt, owner,
                                                                                            [&] (const JournalEntry& e) { added.push_back (e); }));
        ASSERT_TRUE (hasTheKeys (*window));

        if (auto* box = window->getTextEditor (focus))
            box->grabKeyboardFocus();
        else
            window->getButton (focus)->grabKeyboardFocus();

        TestDisplay::type ("3");
        TestDisplay::keys ("Escape");
        EXPECT_TRUE (gone (window)) << "still open";
        EXPECT_TRUE (added.empty());
    }
}

// A menu line's key shortcut keeps from the menu's right edge the room its text keeps from the left.
TEST (AskingWindow, AMenuShortcutKeepsTheMarginTheTextKeeps)
{
    KalmoraLook look;
    const int width = 260, height = 22;
    juce::Image image (juce::Image::RGB, width, height, true);

    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::white);
        look.drawPopupMenuItem (g, { width, height }, false, true, false, false, false, "Journal...", "Ctrl+J", nullptr, nullptr);
    }

    auto left = width, right = -1;

    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            if (image.getPixelAt (x, y).getBrightness() < 0.5f)
            {
                left = juce::jmin (left, x);
                right = juce::jmax (right, x);
            }

    ASSERT_GT (right, left);
    EXPECT_GE (width - 1 - right, KalmoraLook::menuMargin (height) - 2);
    EXPECT_NEAR (width - 1 - right, left, 4) << "left " << left << ", right " << width - 1 - right;

    // And the menu is made wide enough for the room.
    int measuredWidth = 0, measuredHeight = 0, plainWidth = 0;
    look.getIdealPopupMenuItemSize ("Journal...   Ctrl+J", false, height, measuredWidth, measuredHeight);
    look.juce::LookAndFeel_V2::getIdealPopupMenuItemSize ("Journal...   Ctrl+J", false, height, plainWidth, measuredHeight);
    EXPECT_EQ (measuredWidth, plainWidth + KalmoraLook::menuMargin (height));
}
