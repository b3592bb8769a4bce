/*
 * Puts a question, notice or small form in a modal window and reports the chosen result as a
 * number. The owner adds boxes and buttons, each addition laying the panel out anew through fit(),
 * and then calls show(). Buttons, Return, Escape and the close button end in answer(), which lets
 * the owner's check refuse a result, leaves the modal state and brings the asking window back to
 * the front. The callback handed to show() then gets the result and JUCE deletes the window, so it
 * has to be created with new.
 */
#include "desktop/AskingWindow.h"
#include "desktop/AppIcon.h"
#include "desktop/DialogLook.h"
#include "desktop/Fonts.h"
#include "access/FocusRing.h"
#include "common/Texts.h"

namespace
{
    constexpr int askingMargin = 14, askingSign = 44, askingBox = 24, askingButtonHeight = 26;
    constexpr float askingTextHeight = 15.0f, askingHintHeight = 13.0f;

    // Wraps the text as paint() does, so the height reserved matches what is drawn. An empty text
    // still counts as one line, which keeps a row for a hint that is blank.
    int askingLinesOf (const juce::String& text, const juce::Font& font, int width)
    {
        juce::AttributedString attributed (Fonts::wrapped (text, font, (float) width));
        attributed.setFont (font);
        juce::TextLayout layout;
        layout.createLayout (attributed, (float) width);
        return juce::jmax (1, layout.getNumLines());
    }
}

//==============================================================================
class AskingWindow::Panel final : public juce::Component
{
public:
    Panel (AskingWindow& w, const juce::String& m, juce::MessageBoxIconType s)
        : window (w), message (m), sign (s)
    {
        setWantsKeyboardFocus (false);
    }

    // One text box and the line under it. The line shows the hint, or the reason while the box is
    // marked wrong; hint keeps the text to go back to, and markedText what the box held when it
    // was marked.
    struct Field
    {
        juce::String name, hint;
        juce::TextEditor editor;
        juce::Label line;
        bool wrong = false;
        juce::String markedText;
    };

    Field* find (const juce::String& name) const
    {
        for (auto* field : fields)
            if (field->name == name)
                return field;

        return nullptr;
    }

    void paint (juce::Graphics& g) override
    {
        DialogLook::drawSign (g, signArea().toFloat(), sign);
        g.setColour (juce::Colours::black);
        const auto font = Fonts::ofHeight (askingTextHeight);
        juce::AttributedString attributed (Fonts::wrapped (message, font, (float) messageArea.getWidth()));
        attributed.setFont (font);
        attributed.setColour (juce::Colours::black);
        juce::TextLayout layout;
        layout.createLayout (attributed, (float) messageArea.getWidth());
        layout.draw (g, messageArea.toFloat());
    }

    juce::Rectangle<int> signArea() const
    {
        return sign == juce::MessageBoxIconType::NoIcon ? juce::Rectangle<int>()
                                                       : juce::Rectangle<int> (askingMargin, askingMargin, askingSign, askingSign);
    }

    // Places everything for this width; the height it takes.
    int layOut (int width)
    {
        // With a sign the message starts at 14 + 44 + 14 = 72, without one at 14.
        auto left = askingMargin + (sign == juce::MessageBoxIconType::NoIcon ? 0 : askingSign + askingMargin);
        const auto textWidth = width - left - askingMargin;
        const auto textFont = Fonts::ofHeight (askingTextHeight);
        const auto messageHeight = (int) std::ceil ((float) askingLinesOf (message, textFont, textWidth) * textFont.getHeight()) + 2;
        messageArea = { left, askingMargin, textWidth, messageHeight };

        auto y = juce::jmax (messageArea.getBottom(), signArea().getBottom()) + 10;
        const auto hintFont = Fonts::ofHeight (askingHintHeight);

        for (auto* field : fields)
        {
            const auto lineWidth = width - 2 * askingMargin;
            field->editor.setBounds (askingMargin, y, lineWidth, askingBox);
            y += askingBox + 2;
            // The 6 is the label's border, 3 on each side, set in addTextEditor().
            const auto lines = askingLinesOf (field->line.getText(), hintFont, lineWidth - 6);
            const auto lineHeight = (int) std::ceil ((float) lines * hintFont.getHeight()) + 2;
            field->line.setBounds (askingMargin, y, lineWidth, lineHeight);
            y += lineHeight + 6;
        }

        y += 8;
        // Starts one gap short, as n buttons have n - 1 gaps: two of width 80 give -8 + 88 + 88 =
        // 168, and in a width of 400 the row starts at 116.
        auto buttonsWidth = -8;

        for (auto* button : buttons)
        {
            button->changeWidthToFitText (askingButtonHeight);
            button->setSize (juce::jmax (80, button->getWidth() + 16), askingButtonHeight);
            buttonsWidth += button->getWidth() + 8;
        }

        auto x = (width - buttonsWidth) / 2;

        for (auto* button : buttons)
        {
            button->setTopLeftPosition (x, y);
            x += button->getWidth() + 8;
        }

        return y + askingButtonHeight + askingMargin;
    }

    AskingWindow& window;
    juce::String message;
    juce::MessageBoxIconType sign;
    juce::Rectangle<int> messageArea;
    juce::OwnedArray<Field> fields;
    juce::OwnedArray<juce::TextButton> buttons;
    // Runs parallel to buttons: the result at an index belongs to the button at that index.
    juce::Array<int> results;
    int returnAnswer = 0;
    // Set when the owner has named the Return answer before the first button came, so that button
    // does not replace it.
    bool returnNamed = false;
    std::function<void (int)> onAnswer;

    // Over every other child: the focused control while the keyboard is in use.
    FocusRing focusRing { *this };
};

//==============================================================================
AskingWindow::AskingWindow (const juce::String& title, const juce::String& message, juce::MessageBoxIconType sign)
    : juce::DialogWindow (title, juce::Colour (DialogLook::background), true, false),
      panel (std::make_unique<Panel> (*this, message, sign))
{
    setLookAndFeel (&look.get());
    setDescription (message);
    setContentNonOwned (panel.get(), false);
    setResizable (false, false);
    setTitleBarHeight (20);
}

AskingWindow::~AskingWindow()
{
    // The window only borrows the panel, so it lets go of it before the panel is destroyed; the
    // look is taken off while it still exists.
    clearContentComponent();
    panel.reset();
    setLookAndFeel (nullptr);
}

juce::TextEditor& AskingWindow::addTextEditor (const juce::String& name, const juce::String& text, const juce::String& hint,
                                               const juce::String& accessibleTitle)
{
    // Each field is a heap object of its own, so its address holds when more are added. The
    // callback below and the returned reference depend on that.
    auto* field = panel->fields.add (new Panel::Field());
    field->name = name;
    field->hint = hint;
    field->editor.setName (name);
    field->editor.setTitle (accessibleTitle);
    field->editor.setText (text, false);
    field->editor.setSelectAllWhenFocused (true);
    field->editor.setFont (Fonts::ofHeight (askingTextHeight));
    // The answer is looked up when the key is pressed, so a later addButton() or setReturnAnswer()
    // counts.
    field->editor.onReturnKey = [this] { answer (panel->returnAnswer); };
    // A text box takes Escape for itself: told to the box, it still cancels the question.
    field->editor.onEscapeKey = [this] { answer (0); };
    field->editor.onTextChange = [this, field]
    {
        // Told after the change, from the message loop: a change made before the mark is no typing.
        if (! field->wrong || field->editor.getText() == field->markedText)
            return;

        field->wrong = false;

        field->editor.removeColour (juce::TextEditor::outlineColourId);
        field->editor.removeColour (juce::TextEditor::focusedOutlineColourId);
        field->editor.setHelpText ({});
        field->line.removeColour (juce::Label::textColourId);
        field->line.setText (field->hint, juce::dontSendNotification);
        field->editor.repaint();
        fit();
    };
    field->line.setText (hint, juce::dontSendNotification);
    field->line.setFont (Fonts::ofHeight (askingHintHeight));
    field->line.setJustificationType (juce::Justification::topLeft);
    field->line.setBorderSize ({ 0, 3, 0, 3 });
    field->line.setMinimumHorizontalScale (1.0f);
    panel->addAndMakeVisible (field->editor);
    panel->addAndMakeVisible (field->line);
    fit();
    return field->editor;
}

juce::TextEditor* AskingWindow::getTextEditor (const juce::String& name) const
{
    auto* field = panel->find (name);
    return field != nullptr ? &field->editor : nullptr;
}

juce::String AskingWindow::getTextEditorContents (const juce::String& name) const
{
    auto* editor = getTextEditor (name);
    return editor != nullptr ? editor->getText() : juce::String();
}

juce::Label* AskingWindow::getHint (const juce::String& name) const
{
    auto* field = panel->find (name);
    return field != nullptr ? &field->line : nullptr;
}

bool AskingWindow::isMarkedWrong (const juce::String& name) const
{
    auto* field = panel->find (name);
    return field != nullptr && field->wrong;
}

juce::TextButton& AskingWindow::addButton (const juce::String& text, int result)
{
    auto* button = panel->buttons.add (new juce::TextButton (text));
    panel->results.add (result);
    button->onClick = [this, result] { answer (result); };
    panel->addAndMakeVisible (button);

    if (! panel->returnNamed && panel->buttons.size() == 1)
        panel->returnAnswer = result;

    // Called to put the Return mark on the buttons, the new one included. It raises returnNamed,
    // which is lowered again as the owner named nothing here.
    setReturnAnswer (panel->returnAnswer);
    panel->returnNamed = false;
    fit();
    return *button;
}

juce::TextButton* AskingWindow::getButton (const juce::String& text) const
{
    for (auto* button : panel->buttons)
        if (button->getButtonText() == text)
            return button;

    return nullptr;
}

// The marking compares results, so a result no button has yet leaves them all unmarked until
// addButton() applies it again.
void AskingWindow::setReturnAnswer (int result)
{
    panel->returnAnswer = result;
    panel->returnNamed = true;

    for (int i = 0; i < panel->buttons.size(); ++i)
    {
        panel->buttons[i]->getProperties().set (DialogLook::returnButtonProperty, panel->results[i] == result);
        panel->buttons[i]->repaint();
    }
}

int AskingWindow::getReturnAnswer() const noexcept
{
    return panel->returnAnswer;
}

void AskingWindow::markWrong (const juce::String& name, const juce::String& why)
{
    auto* field = panel->find (name);

    if (field == nullptr)
        return;

    const auto red = juce::Colour (DialogLook::wrongRed);
    field->line.setText (why, juce::dontSendNotification);
    field->line.setColour (juce::Label::textColourId, red);
    field->editor.setColour (juce::TextEditor::outlineColourId, red);
    field->editor.setColour (juce::TextEditor::focusedOutlineColourId, red);
    // The reason also goes into the help text, so that assistive technology can tell it where the
    // colour says nothing.
    field->editor.setHelpText (why);
    field->wrong = true;
    field->markedText = field->editor.getText();
    fit();

    field->editor.grabKeyboardFocus();
    field->editor.selectAll();
    field->editor.repaint();
}

void AskingWindow::fit()
{
    // A message as wide as its longest line, within bounds; a form as wide as its boxes want.
    auto longest = 0.0f;

    for (const auto& line : juce::StringArray::fromLines (panel->message))
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (Fonts::ofHeight (askingTextHeight), line, 0.0f, 0.0f);
        longest = juce::jmax (longest, glyphs.getBoundingBox (0, -1, true).getWidth());
    }

    // The fixed part is 42 + 44 + 4 = 90: a longest line of 300 gives 390, one of 200 is raised to
    // 340, and one above 470 stops at 560 and wraps. It counts the sign even when none is shown.
    const auto width = panel->fields.isEmpty() ? juce::jlimit (340, 560, 3 * askingMargin + askingSign + 4 + (int) std::ceil (longest)) : 400;
    const auto height = panel->layOut (width);
    panel->setSize (width, height);
    setContentComponentSize (width, height);
}

void AskingWindow::show (juce::Component& over, std::function<void (int)> onAnswer)
{
    asker = &over;
    panel->onAnswer = std::move (onAnswer);
    fit();

    // The icon goes to the native peer, which exists only from here on.
    addToDesktop (getDesktopWindowStyleFlags());
    AppIcon::applyTo (*this);
    centreAroundComponent (over.getTopLevelComponent(), getWidth(), getHeight());
    setVisible (true);
    toFront (true);

    // The last argument has JUCE delete the window once the callback has run. The panel goes with
    // its window, so self is tested before safePanel is touched.
    enterModalState (true, juce::ModalCallbackFunction::create ([safePanel = panel.get(), self = juce::Component::SafePointer<AskingWindow> (this)] (int result)
    {
        if (self != nullptr && safePanel->onAnswer)
            safePanel->onAnswer (result);
    }), true);

    giveTheKeys();
}

void AskingWindow::tell (juce::MessageBoxIconType sign, const juce::String& title, const juce::String& message, juce::Component& over)
{
    // show() leaves the deletion to the modal state, so the pointer is not kept. The empty
    // callback means that the answer is not reported.
    auto* window = new AskingWindow (title, message, sign);
    window->addButton (tr ("ok"), 1);
    window->show (over, {});
}

void AskingWindow::giveTheKeys()
{
    // The first box; with none, the button Return presses, so a key answers what it shows.
    juce::Component* first = nullptr;

    // If no button has the Return answer, first stays null and the focus is left alone.
    if (! panel->fields.isEmpty())
        first = &panel->fields.getFirst()->editor;
    else
        for (int i = 0; i < panel->buttons.size(); ++i)
            if (panel->results[i] == panel->returnAnswer)
                first = panel->buttons[i];

    if (first != nullptr)
        first->grabKeyboardFocus();
}

// Keys already inside the panel stay where they are, so a person typing in the second box is not
// thrown back to the first.
void AskingWindow::broughtToFront()
{
    juce::DialogWindow::broughtToFront();

    // A window manager maps the window after it is shown, and X only gives the keys to a mapped
    // window: taken again once it is.
    if (isShowing() && ! panel->isParentOf (juce::Component::getCurrentlyFocusedComponent()))
        giveTheKeys();
}

// hasKeyboardFocus (false) leaves children out, so focus that has already reached a box or button
// is not moved again.
void AskingWindow::focusGained (FocusChangeType cause)
{
    juce::DialogWindow::focusGained (cause);

    // The keys come to the window itself when the display first gives them to it.
    if (hasKeyboardFocus (false))
        giveTheKeys();
}

void AskingWindow::answer (int result)
{
    // Once an answer has ended the modal state, a second one, such as a further key press, does
    // nothing.
    if (! isCurrentlyModal (false))
        return;

    // A refusal leaves the window open, for instance after markWrong(). Cancelling, result 0, is
    // not checked, so there is a way out whatever the boxes hold.
    if (result != 0 && check && ! check (result))
        return;

    // Hidden only once the answer is given: a modal window hidden is cancelled.
    exitModalState (result);
    setVisible (false);

    // The keys back to the window that asked.
    if (asker != nullptr)
        if (auto* window = asker->getTopLevelComponent(); window != nullptr && window->isShowing())
            window->toFront (true);
}

void AskingWindow::closeButtonPressed()
{
    answer (0);
}

bool AskingWindow::escapeKeyPressed()
{
    answer (0);
    return true;
}

bool AskingWindow::keyPressed (const juce::KeyPress& key)
{
    // Only a bare Return counts; held mouse buttons are ignored, while Shift or Ctrl passes the
    // key on. A focused button takes Return first and presses itself, so its own result is given
    // and not returnAnswer.
    if (key.isKeyCode (juce::KeyPress::returnKey) && key.getModifiers().withoutMouseButtons() == juce::ModifierKeys())
    {
        answer (panel->returnAnswer);
        return true;
    }

    return juce::DialogWindow::keyPressed (key);
}
