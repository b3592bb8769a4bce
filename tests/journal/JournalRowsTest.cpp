// The journal's list of sittings in a window on the screen: a sitting without a note takes one
// line, one with a note keeps a second line for it, and the pointer, the keys, the scrolling and
// what a screen reader is told follow each row's own height.
#include <gtest/gtest.h>
#include "journal/JournalComponent.h"
#include "support/MessageLoop.h"
#include "support/TestDisplay.h"

namespace
{
    // Thirty sittings a day apart, more than the list shows at once; every third has a note.
    class JournalListRows : public ::testing::Test
    {
    protected:
        static constexpr int sittings = 30;

        void SetUp() override
        {
            const auto now = (juce::int64) std::time (nullptr);
            std::vector<JournalEntry> entries;

            for (int i = 0; i < sittings; ++i)
                entries.push_back ({ now - (sittings - i) * 86400, 0, 1200, 900 + i, true,
                                     i % 3 == 0 ? "a note on sitting " + juce::String (i) : juce::String() });

            ASSERT_TRUE (JournalFile::append (file.getFile(), entries).wasOk());
            journal = std::make_unique<Journal> (file.getFile());
            panel = std::make_unique<JournalComponent> (*journal, settings);
            panel->setSize (440, 560);
            panel->addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
            panel->setVisible (true);
            ASSERT_TRUE (TestDisplay::waitUntilDrawn (*panel));
            ASSERT_EQ ((int) panel->getSittings().size(), sittings);
        }

        void TearDown() override
        {
            panel.reset();
            journal.reset();
        }

        juce::ListBox& list() { return panel->getSittingsList(); }
        juce::Viewport& view() { return *list().getViewport(); }
        bool noted (int row) const { return panel->getSittings()[(size_t) row].note.isNotEmpty(); }

        // A row's place in the list as it is scrolled now.
        juce::Rectangle<int> shown (int row) { return list().getRowPosition (row, true); }
        bool wholeInView (int row) { return view().getBounds().contains (shown (row)); }

        // The rows wholly in the list as it is scrolled now.
        std::vector<int> rowsInView()
        {
            std::vector<int> rows;

            for (int row = 0; row < sittings; ++row)
                if (wholeInView (row))
                    rows.push_back (row);

            return rows;
        }

        juce::TemporaryFile file { ".csv" };
        juce::PropertySet settings;
        std::unique_ptr<Journal> journal;
        std::unique_ptr<JournalComponent> panel;
    };

    // Text, not the white of a row or the blue of the selected one.
    bool isRowText (juce::Colour c) { return juce::jmin (c.getRed(), c.getGreen(), c.getBlue()) < 150; }
}

TEST_F (JournalListRows, ASittingWithoutANoteIsOneLineTallAndOneWithANoteKeepsALineForIt)
{
    // Each kind of row has one height, the noted one taller by at least a line of the note's
    // text; the rows follow each other with no gap or overlap, down to the list's end.
    std::map<bool, std::set<int>> heights;

    for (int row = 0; row < sittings; ++row)
    {
        const auto at = list().getRowPosition (row, false);
        heights[noted (row)].insert (at.getHeight());

        if (row > 0)
        {
            EXPECT_EQ (at.getY(), list().getRowPosition (row - 1, false).getBottom()) << "row " << row;
        }
    }

    ASSERT_EQ (heights[false].size(), 1u);
    ASSERT_EQ (heights[true].size(), 1u);
    const auto plain = *heights[false].begin(), tall = *heights[true].begin();
    EXPECT_GE (tall - plain, 13);
    EXPECT_EQ (view().getViewedComponent()->getHeight(),
               list().getRowPosition (sittings - 1, false).getBottom() - list().getRowPosition (0, false).getY());

    // On the screen, in the rows wholly shown: text in both halves of every row (a plain row
    // has no empty line under its sitting, a noted row has its note below it), and none on
    // a row's edges.
    const auto picture = TestDisplay::screenshot (list().getScreenBounds());
    const auto visible = rowsInView();
    ASSERT_GE (visible.size(), 6u);

    for (const auto row : visible)
    {
        SCOPED_TRACE ("row " + std::to_string (row) + (noted (row) ? ", noted" : ""));
        const auto band = shown (row);
        std::vector<int> inkedLines;

        for (int y = band.getY(); y < band.getBottom(); ++y)
            for (int x = band.getX() + 4; x < band.getX() + 220; ++x)
                if (isRowText (picture.getPixelAt (x, y)))
                {
                    inkedLines.push_back (y - band.getY());
                    break;
                }

        ASSERT_FALSE (inkedLines.empty());
        EXPECT_GT (inkedLines.front(), 0);
        EXPECT_LT (inkedLines.back(), band.getHeight() - 1);

        const auto upper = std::count_if (inkedLines.begin(), inkedLines.end(), [&] (int y) { return y < band.getHeight() / 2; });
        const auto lower = (long) inkedLines.size() - upper;
        EXPECT_GT (upper, 3);
        EXPECT_GT (lower, 3);
    }
}

TEST_F (JournalListRows, ThePointerTheKeysAndAScreenReaderFindEachRowAtItsOwnHeight)
{
    // Scrolled to the middle: every line of the list belongs to the row drawn there.
    list().scrollToEnsureRowIsOnscreen (sittings / 2);
    ASSERT_TRUE (TestDisplay::waitUntilDrawn (*panel));
    ASSERT_GT (view().getViewPositionY(), 0);

    for (int y = view().getY(); y < view().getBottom(); ++y)
    {
        const auto row = list().getRowContainingPosition (20, y);
        ASSERT_TRUE (juce::isPositiveAndBelow (row, sittings)) << "y " << y;
        EXPECT_TRUE (shown (row).contains (20, y)) << "y " << y << ", row " << row;
    }

    // A click just inside a row's top and just inside its bottom selects that row.
    const auto visible = rowsInView();
    ASSERT_GE (visible.size(), 6u);

    for (const auto row : { visible.front(), visible[visible.size() / 2], visible.back() })
    {
        for (const auto y : { shown (row).getY() + 2, shown (row).getBottom() - 3 })
        {
            list().selectRow (row == 0 ? 1 : 0, true);
            const auto onScreen = list().localPointToGlobal (juce::Point<int> (60, y));
            TestDisplay::click (onScreen.x, onScreen.y);
            EXPECT_TRUE (MessageLoop::runUntil ([&] { return list().getSelectedRow() == row; }, 3000))
                << "row " << row << " clicked at " << y - shown (row).getY() << " of its " << shown (row).getHeight()
                << ", selected " << list().getSelectedRow();
        }
    }

    // A screen reader is given each row shown, where it is drawn, named as it reads.
    auto* handler = list().getAccessibilityHandler();
    ASSERT_NE (handler, nullptr);
    ASSERT_NE (handler->getTableInterface(), nullptr);

    for (const auto row : visible)
    {
        const auto* rowHandler = handler->getTableInterface()->getRowHandler (row);
        ASSERT_NE (rowHandler, nullptr) << "row " << row;
        EXPECT_EQ (rowHandler->getComponent().getScreenBounds(), shown (row) + list().getScreenPosition()) << "row " << row;
        EXPECT_EQ (rowHandler->getTitle(), panel->getRowText (row));
    }

    // The keys: End shows the last row whole at the list's bottom, Home the first at its top.
    const auto press = [this] (int key) { return list().keyPressed (juce::KeyPress (key)); };
    ASSERT_TRUE (press (juce::KeyPress::endKey));
    EXPECT_EQ (list().getSelectedRow(), sittings - 1);
    EXPECT_TRUE (wholeInView (sittings - 1));
    EXPECT_EQ (shown (sittings - 1).getBottom(), view().getBottom());

    ASSERT_TRUE (press (juce::KeyPress::homeKey));
    EXPECT_EQ (list().getSelectedRow(), 0);
    EXPECT_EQ (shown (0).getY(), view().getY());

    // Page Down goes to the row a screen further down, the one the list's bottom edge cut,
    // and shows it whole; Page Up goes back as far as a screen holds, to a row wholly inside
    // that screen, and the row above it would not have fitted.
    const auto top = [this] (int row) { return list().getRowPosition (row, false).getY(); };
    const auto screen = view().getHeight();
    ASSERT_TRUE (press (juce::KeyPress::pageDownKey));
    const auto down = list().getSelectedRow();
    EXPECT_LE (top (down) - top (0), screen);
    EXPECT_GT (list().getRowPosition (down, false).getBottom() - top (0), screen);
    EXPECT_TRUE (wholeInView (down));

    ASSERT_TRUE (press (juce::KeyPress::pageDownKey));
    const auto further = list().getSelectedRow();
    EXPECT_LE (top (further) - top (down), screen);
    EXPECT_GT (list().getRowPosition (further, false).getBottom() - top (down), screen);
    EXPECT_TRUE (wholeInView (further));

    ASSERT_TRUE (press (juce::KeyPress::pageUpKey));
    const auto up = list().getSelectedRow();
    ASSERT_GT (up, 0);
    EXPECT_LT (up, further);
    EXPECT_LE (top (further) - top (up), screen);
    EXPECT_GT (top (further) - top (up - 1), screen);
    EXPECT_TRUE (wholeInView (up));
}

TEST_F (JournalListRows, ANoteWrittenInTheWindowGivesItsRowASecondLineAndOneClearedTakesItAway)
{
    const auto row = 1;
    ASSERT_FALSE (noted (row));
    const auto plain = list().getRowPosition (row, false);
    const auto belowBefore = list().getRowPosition (row + 1, false).getY();

    list().selectRow (row);
    panel->getNoteEditor().setText ("Calm from the start");
    panel->getNoteEditor().onReturnKey();
    ASSERT_TRUE (noted (row));
    const auto withNote = list().getRowPosition (row, false);
    EXPECT_EQ (withNote.getY(), plain.getY());
    EXPECT_GE (withNote.getHeight() - plain.getHeight(), 13);
    EXPECT_EQ (list().getRowPosition (row + 1, false).getY() - belowBefore, withNote.getHeight() - plain.getHeight())
        << "the rows below move down by the note's line";

    // Drawn so: the note in the row's lower half.
    ASSERT_TRUE (TestDisplay::waitUntilDrawn (*panel));
    const auto picture = TestDisplay::screenshot (list().getScreenBounds());
    const auto band = shown (row);
    auto lowerInk = 0;

    for (int y = band.getCentreY() + 1; y < band.getBottom(); ++y)
        for (int x = band.getX() + 4; x < band.getX() + 220; ++x)
            lowerInk += isRowText (picture.getPixelAt (x, y)) ? 1 : 0;

    EXPECT_GT (lowerInk, 20);

    panel->getNoteEditor().setText ("");
    panel->getNoteEditor().onReturnKey();
    ASSERT_FALSE (noted (row));
    EXPECT_EQ (list().getRowPosition (row, false), plain);
    EXPECT_EQ (list().getRowPosition (row + 1, false).getY(), belowBefore);
}
