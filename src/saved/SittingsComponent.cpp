/*
 * Shows the store's sittings as a list and turns button clicks into dialogs or moves on the
 * selected row. The rows are read from the store whenever they are counted, painted or named, so
 * no copy here can go stale. A change message from the store refreshes the list, repairs the
 * selection and then the buttons; a new selection refreshes the buttons alone. The store is held
 * by reference and must outlive the panel.
 */
#include "saved/SittingsComponent.h"
#include "saved/SavedSittingStore.h"
#include "saved/SittingDialogs.h"
#include "desktop/Fonts.h"
#include "common/Texts.h"

SittingsComponent::SittingsComponent (SavedSittingStore& s)
    : store (s)
{
    emptyLabel.setJustificationType (juce::Justification::centred);
    addChildComponent (emptyLabel);

    list.setTitle (tr ("Saved sittings"));
    list.setRowHeight (50);
    list.setColour (juce::ListBox::backgroundColourId, juce::Colours::white);
    list.setColour (juce::ListBox::outlineColourId, juce::Colours::grey);
    list.setOutlineThickness (1);
    addAndMakeVisible (list);

    renameButton.setTooltip (tr ("click here to give the selected sitting another name"));
    deleteButton.setTooltip (tr ("click here to delete the selected sitting"));
    upButton.setTooltip (tr ("click here to move the selected sitting up in the menu"));
    downButton.setTooltip (tr ("click here to move the selected sitting down in the menu"));

    renameButton.onClick = [this] { SittingDialogs::askToRename (store, list.getSelectedRow(), *this); };
    deleteButton.onClick = [this] { SittingDialogs::askToDelete (store, list.getSelectedRow(), *this); };
    upButton.onClick = [this] { moveSelected (-1); };
    downButton.onClick = [this] { moveSelected (1); };

    for (auto* button : { &renameButton, &deleteButton, &upButton, &downButton })
        addAndMakeVisible (*button);

    store.addChangeListener (this);
    // Called by hand, as no message has come yet: it selects the first row, if there is one, and
    // sets the buttons.
    changeListenerCallback (nullptr);
}

SittingsComponent::~SittingsComponent()
{
    store.removeChangeListener (this);
}

void SittingsComponent::resized()
{
    auto area = getLocalBounds().reduced (10);
    auto buttonRow = area.removeFromBottom (24);
    area.removeFromBottom (8);
    list.setBounds (area);
    emptyLabel.setBounds (area.reduced (10));

    const auto widths = buttonWidths (getWidth());

    for (size_t i = 0; i < widths.size(); ++i)
    {
        buttons[i]->setBounds (buttonRow.removeFromLeft (widths[i]));
        buttonRow.removeFromLeft (6);
    }
}

// At 440 wide the row has 402 to give and each quarter is 100. At 520, 482 less 400 leaves 82, so
// each button gets 20 more. Texts needing more than the row make the rest negative, which is taken
// as 0 so that no button shrinks below its text.
std::array<int, 4> SittingsComponent::buttonWidths (int panelWidth)
{
    // A quarter of the row English has each, or what a button's text needs with its margins;
    // a wider row shares what is left among them, so the last keeps the right margin.
    const auto quarter = (440 - 20 - 3 * 6) / 4;
    std::array<int, 4> widths;
    auto left = juce::jmax (440, panelWidth) - 20 - 3 * 6;

    for (size_t i = 0; i < widths.size(); ++i)
        left -= widths[i] = juce::jmax (quarter, buttons[i]->getBestWidthForHeight (24));

    for (auto& width : widths)
        width += juce::jmax (0, left) / (int) widths.size();

    return widths;
}

int SittingsComponent::idealWidth()
{
    // Measured at the least width, so that hardly any spare room is counted as needed.
    const auto widths = buttonWidths (440);
    return juce::jmax (440, 20 + 3 * 6 + widths[0] + widths[1] + widths[2] + widths[3]);
}

int SittingsComponent::getNumRows()
{
    return (int) store.getAll().size();
}

void SittingsComponent::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    const auto& all = store.getAll();

    // A ListBox may ask for rows past the last one, to fill its height.
    if (! juce::isPositiveAndBelow (row, (int) all.size()))
        return;

    if (selected)
        g.fillAll (juce::Colour (0xffd0e4f5));

    // The name, and below it what it holds, on two lines where one is not enough.
    auto area = juce::Rectangle<int> (width, height).reduced (6, 3);
    g.setColour (juce::Colours::black);
    g.setFont (Fonts::ofHeight (15.0f, juce::Font::bold));
    g.drawFittedText (all[(size_t) row].name, area.removeFromTop (18), juce::Justification::centredLeft, 1);
    g.setColour (juce::Colours::darkgrey);
    g.setFont (Fonts::ofHeight (13.0f));
    // The scale of 1.0 keeps the letters from being squeezed, so a long text wraps instead.
    g.drawFittedText (SavedSittings::describe (all[(size_t) row]), area, juce::Justification::topLeft, 2, 1.0f);
}

juce::String SittingsComponent::getNameForRow (int row)
{
    const auto& all = store.getAll();

    if (! juce::isPositiveAndBelow (row, (int) all.size()))
        return {};

    return Texts::fill (tr ("%s: %s"), { all[(size_t) row].name, SavedSittings::describe (all[(size_t) row]) });
}

void SittingsComponent::selectedRowsChanged (int)
{
    updateButtons();
}

void SittingsComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    list.updateContent();
    list.repaint();

    const auto rows = getNumRows();
    emptyLabel.setVisible (rows == 0);

    // Selection goes by index: deleting a middle row selects the one that takes its place. With
    // none selected, -1 is raised to 0.
    if (rows > 0 && ! juce::isPositiveAndBelow (list.getSelectedRow(), rows))
        list.selectRow (juce::jmin (juce::jmax (0, list.getLastRowSelected()), rows - 1));

    // Needed even when the selection stays, since a changed row count can alter whether the row
    // may move down.
    updateButtons();
}

void SittingsComponent::moveSelected (int by)
{
    const auto row = list.getSelectedRow();
    const auto to = row + by;

    if (! juce::isPositiveAndBelow (to, getNumRows()))
        return;

    store.move (row, by);
    // The selection follows the sitting, so repeated clicks move the same one.
    list.selectRow (to);
}

void SittingsComponent::updateButtons()
{
    const auto row = list.getSelectedRow();
    const auto rows = getNumRows();
    // Without this test, -1 for no selection would pass as a row above the last and enable moving
    // down.
    const auto any = juce::isPositiveAndBelow (row, rows);

    renameButton.setEnabled (any);
    deleteButton.setEnabled (any);
    upButton.setEnabled (any && row > 0);
    downButton.setEnabled (any && row < rows - 1);
}
