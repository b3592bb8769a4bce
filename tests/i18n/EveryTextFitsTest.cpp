// Every text of every window fits its place in each language of po/LINGUAS and in English:
// the program's own windows and questions, made here in each language's locale from the
// build's catalogues, each label, button, tick box, title, tip and menu line measured in the
// font the look draws it with against the room its widget gives it.
#include <gtest/gtest.h>
#include "app/MainAppWindow.h"
#include "bells/BellsWindow.h"
#include "desktop/AskingWindow.h"
#include "desktop/Fonts.h"
#include "desktop/SecondaryWindow.h"
#include "i18n/Catalogue.h"
#include "i18n/TextRoom.h"
#include "journal/JournalCalendar.h"
#include "journal/JournalComponent.h"
#include "journal/JournalEntryDialog.h"
#include "journal/JournalWindow.h"
#include "journal/TimeLocales.h"
#include "preferences/PreferencesWindow.h"
#include "routine/RoutineComponent.h"
#include "saved/SavedSittingStore.h"
#include "saved/SittingDialogs.h"
#include "support/Components.h"
#include "support/MessageLoop.h"
#include "timer/MainComponent.h"
#include <clocale>
#include <libintl.h>

namespace
{
    // One row of the table below: the name starts each line of the failure report, and the locale
    // is what TextRoomLocale hands to the C library.
    struct TextRoomLanguage
    {
        const char* name;
        const char* locale;
    };

    // Both the compiling of the locales and the measuring loop run over this table. A new row
    // needs its catalogue in the build's locale folder, as gettext hands back the English for a
    // text it cannot find.
    const TextRoomLanguage textRoomLanguages[] = {
        { "English", "C" }, { "de", "de_DE.UTF-8" }, { "fr", "fr_FR.UTF-8" }, { "es", "es_ES.UTF-8" },
        { "it", "it_IT.UTF-8" }, { "pt_BR", "pt_BR.UTF-8" }, { "nl", "nl_NL.UTF-8" }, { "pl", "pl_PL.UTF-8" },
        { "ru", "ru_RU.UTF-8" }, { "ja", "ja_JP.UTF-8" }, { "zh_CN", "zh_CN.UTF-8" },
    };

    // The whole locale, as the program takes it from the environment at start (Texts::start),
    // while this lives: its texts from the build's catalogues, its days' and months' names.
    struct TextRoomLocale
    {
        explicit TextRoomLocale (const char* locale)
        {
            // LC_ALL outranks LANG and the other LC_ variables, so the empty name given to
            // setlocale below means this locale whatever the environment held.
            setenv ("LC_ALL", locale, 1);
            ready = std::setlocale (LC_ALL, "") != nullptr;
            // Numbers go back to C after the whole locale is set: in German the C library would
            // otherwise write and read 0.5 as 0,5.
            std::setlocale (LC_NUMERIC, "C");
            bindtextdomain (Texts::domain, GermanCatalogue::folder().getFullPathName().toRawUTF8());
            bind_textdomain_codeset (Texts::domain, "UTF-8");
        }

        // The variable goes first, since setlocale reads the environment again and would otherwise
        // choose the same language once more.
        ~TextRoomLocale()
        {
            unsetenv ("LC_ALL");
            std::setlocale (LC_ALL, "");
        }

        // False when the C library has no such locale; setlocale then leaves the old one in force,
        // so the texts would be measured in the wrong language.
        bool ready = false;
    };

    // Finds words for a component in a report: its name, then its title, then a button's text, and
    // failing these its parent's, found the same way. A nameless label in a panel named "Bells" is
    // "an unnamed child of Bells". The climb ends at a component with no parent.
    juce::String textRoomNameOf (juce::Component& c)
    {
        if (c.getName().isNotEmpty())
            return c.getName();

        if (c.getTitle().isNotEmpty())
            return c.getTitle();

        if (auto* button = dynamic_cast<juce::Button*> (&c))
            return "button \"" + button->getButtonText() + "\"";

        return "an unnamed child of " + (c.getParentComponent() != nullptr ? textRoomNameOf (*c.getParentComponent()) : juce::String ("nothing"));
    }

    // Walks a window, noting each text that does not fit as "language: window: component: text (…)".
    struct TextRoomMeasure
    {
        juce::String language, window;
        // A reference, so that each measure, and each copy of one, adds to the one list the test
        // checks at its end.
        juce::StringArray& overflows;

        // Texts a label shows at other times than now.
        std::map<juce::Component*, juce::StringArray> alsoShows = {};

        // Takes what the TextRoom functions return: no value means that the text fits, and nothing
        // is added.
        void note (const juce::String& what, const std::optional<TextRoom::Overflow>& overflow)
        {
            if (! overflow.has_value())
                return;

            // A line break inside a text is written out as \n, which keeps each overflow on one
            // line of the report.
            overflows.add (language + ": " + window + ": " + what + ": " + overflow->text.replace ("\n", "\\n")
                           + " (needs " + juce::String (overflow->needs) + " px" + (overflow->high ? " of height" : "")
                           + ", has " + juce::String (overflow->has) + " px)");
        }

        // A text may fit its widget while the widget itself sticks out of its parent and is cut
        // off there. getBounds is in the parent's coordinates, so it compares directly with the
        // parent's local bounds. Hidden widgets are passed over here, though walk still measures
        // their texts.
        void within (juce::Component& c)
        {
            auto* parent = c.getParentComponent();

            if (parent != nullptr && c.isVisible() && ! parent->getLocalBounds().contains (c.getBounds()))
                note (textRoomNameOf (c) + " (past its parent's edge)",
                      TextRoom::Overflow { textRoomNameOf (c), juce::jmax (c.getRight(), c.getBottom()), juce::jmax (parent->getWidth(), parent->getHeight()) });
        }

        // Checks the title and the tip of whatever component it is given, then measures it by the
        // first kind that matches, then goes down into its children, hidden ones too.
        void walk (juce::Component& c)
        {
            if (auto* w = dynamic_cast<juce::DocumentWindow*> (&c))
                note ("title", TextRoom::title (*w));

            if (auto* client = dynamic_cast<juce::TooltipClient*> (&c); client != nullptr && client->getTooltip().isNotEmpty())
                note (textRoomNameOf (c) + " (tip)", TextRoom::tooltip (c.getLookAndFeel(), client->getTooltip(),
                                                                     juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea.getWidth()));

            // A combo box draws its text in a label that is its child. That label is measured here
            // with the text for no choice, and the next branch leaves it out when the walk reaches
            // it.
            if (auto* box = dynamic_cast<juce::ComboBox*> (&c))
            {
                for (auto* label : descendantsOf<juce::Label> (*box))
                    note (textRoomNameOf (c), TextRoom::label (*label, box->getTextWhenNothingSelected()));
            }
            else if (auto* label = dynamic_cast<juce::Label*> (&c); label != nullptr && dynamic_cast<juce::ComboBox*> (c.getParentComponent()) == nullptr)
            {
                // A number box's text at its longest, its largest value with its unit.
                if (auto* slider = dynamic_cast<juce::Slider*> (c.getParentComponent()))
                    note (textRoomNameOf (*slider), TextRoom::label (*label, slider->getTextFromValue (slider->getMaximum())));
                else
                    note (textRoomNameOf (c), TextRoom::label (*label, label->getText()));

                // Looking up a label that has no other texts puts an empty list in the map, and
                // the loop does nothing.
                for (const auto& text : alsoShows[&c])
                    note (textRoomNameOf (c), TextRoom::label (*label, text));

                within (c);
            }
            else if (auto* toggle = dynamic_cast<juce::ToggleButton*> (&c))
            {
                note (textRoomNameOf (c), TextRoom::toggleButton (*toggle));
                within (c);
            }
            // A number box's own + and - are JUCE's, the same in every language.
            else if (auto* button = dynamic_cast<juce::TextButton*> (&c); button != nullptr && button->getButtonText().isNotEmpty()
                                                                           && dynamic_cast<juce::Slider*> (c.getParentComponent()) == nullptr)
            {
                note (textRoomNameOf (c), TextRoom::textButton (*button));
                within (c);
            }
            else if (auto* calendar = dynamic_cast<JournalCalendar*> (&c))
            {
                // The calendar paints its names itself, so there are no labels for the walk to
                // find.
                measureCalendar (*calendar);
            }

            for (auto* child : c.getChildren())
                walk (*child);
        }

        // As JournalCalendar::paint draws the days' and the months' names.
        void measureCalendar (JournalCalendar& calendar)
        {
            const auto font = Fonts::ofHeight (10.0f);
            const auto names = JournalCalendar::namesIn ("");

            for (const auto& day : names.days)
                note ("calendar's day", TextRoom::fitted (font, day, { JournalCalendar::dayNamesWidth - 2, JournalCalendar::square }, 1, 0.8f));

            // Rounds up, so that a part of a pixel counts as a whole one: 23.2 becomes 24. The end
            // index of -1 takes in all glyphs, and true counts spaces too.
            const auto widthOf = [&font] (const juce::String& text)
            {
                juce::GlyphArrangement glyphs;
                glyphs.addLineOfText (font, text, 0.0f, 0.0f);
                return (int) std::ceil (glyphs.getBoundingBox (0, -1, true).getWidth());
            };

            // The first day shown comes from the journal panel, so months are measured only in a
            // calendar that sits directly in one. A label at x 360 that is 24 wide needs 384 px of
            // the grid's width.
            if (auto* panel = dynamic_cast<JournalComponent*> (calendar.getParentComponent()))
                for (const auto& month : JournalCalendar::monthLabels (panel->getSummary().calendarStart, names, widthOf))
                    if (month.x < 0 || month.x + widthOf (month.text) > JournalCalendar::gridWidth)
                        note ("calendar's month", TextRoom::Overflow { month.text, month.x + widthOf (month.text), JournalCalendar::gridWidth });
        }

        // A question's message, laid out as its panel lays it out (AskingWindow.cpp).
        void measureMessage (AskingWindow& asking, bool withSign)
        {
            auto* panel = asking.getContentComponent();
            // What is left for the message: a panel 400 wide gives 400 - 14 - 58 - 14 = 314 px
            // with a sign and 372 without. These numbers must follow the panel's own layout.
            const auto width = panel->getWidth() - 14 - (withSign ? 44 + 14 : 0) - 14;
            juce::AttributedString attributed (asking.getDescription());
            attributed.setFont (Fonts::ofHeight (15.0f));
            juce::TextLayout layout;
            layout.createLayout (attributed, (float) width);

            // The layout has already broken the text at this width, so a longer line is one it
            // could not break. Half a pixel is allowed for rounding: at a width of 314, a line of
            // 314.4 passes and one of 314.6 is noted as needing 315.
            for (int i = 0; i < layout.getNumLines(); ++i)
                if (const auto w = layout.getLine (i).getLineBoundsX().getLength(); w > (float) width + 0.5f)
                    note ("message", TextRoom::Overflow { asking.getDescription(), (int) std::ceil (w), width });
        }
    };

    // Runs the message loop until a question is the modal component, for at most three seconds,
    // and gives null if none came up.
    AskingWindow* questionUp()
    {
        AskingWindow* up = nullptr;
        MessageLoop::runUntil ([&] { return (up = dynamic_cast<AskingWindow*> (juce::Component::getCurrentlyModalComponent())) != nullptr; }, 3000);
        return up;
    }

    // Measures the question up now, then answers it.
    void measureAndAnswer (TextRoomMeasure measure, bool withSign, int answer = 0)
    {
        auto* asking = questionUp();
        // A failed ASSERT leaves only this function: the test goes on to its next question.
        ASSERT_NE (asking, nullptr) << measure.window;
        // Turns null when the window is deleted. The wait at the end needs that, since questionUp
        // could otherwise take this window for the next question.
        const juce::Component::SafePointer<AskingWindow> window (asking);
        measure.walk (*asking);
        measure.measureMessage (*asking, withSign);
        asking->answer (answer);
        MessageLoop::runUntil ([&] { return window == nullptr; }, 3000);
    }
}

// Overflows are gathered over all languages and checked once at the end, so one run lists every
// text found too long. A failed ASSERT in the test's own body stops it before that list is shown.
TEST (TextRoom, EveryTextOfEveryWindowFitsInEachLanguage)
{
    juce::StringArray locales;

    for (const auto& language : textRoomLanguages)
        if (juce::String (language.locale) != "C")
            locales.add (language.locale);

    // The locales must exist before the loop, because TextRoomLocale can only choose one the C
    // library finds. C is left out of the list, being built into the library.
    TimeLocales made (locales);
    ASSERT_TRUE (made.failed.isEmpty()) << made.failed.joinIntoString (", ");

    juce::StringArray overflows;

    for (const auto& language : textRoomLanguages)
    {
        SCOPED_TRACE (language.name);
        // Declared before the main window, so the windows are built with this language's texts,
        // and are destroyed before the locale is put back.
        TextRoomLocale spoken (language.locale);
        ASSERT_TRUE (spoken.ready);

        MainAppWindow main;
        auto& panel = *main.getMainComponent();
        main.setSize (600, 200);
        const auto measure = [&] (const char* window) { return TextRoomMeasure { language.name, window, overflows }; };

        {
            auto m = measure ("main window");
            m.walk (main);

            // A menu is as wide as its widest line: none may be wider than the screen.
            auto menu = main.getMenuForIndex (0, "Kalmora");
            const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea.getWidth();

            for (juce::PopupMenu::MenuItemIterator items (menu); items.next();)
            {
                const auto& item = items.getItem();

                if (item.isSeparator)
                    continue;

                // JUCE measures a menu line with its shortcut joined on by three spaces, so the
                // same text is made here.
                const auto text = item.shortcutKeyDescription.isNotEmpty() ? item.text + "   " + item.shortcutKeyDescription : item.text;
                int width = 0, height = 0;
                main.getLookAndFeel().getIdealPopupMenuItemSize (text, false, 0, width, height);

                if (width > screen)
                    m.note ("menu", TextRoom::Overflow { item.text, width, screen });
            }
        }

        auto& preferences = panel.getPreferencesWindow();
        // Sets the window's size, 420 by 270, as well as its place, so it must come before the
        // walk.
        preferences.centreAroundComponent (&main, 420, 270);
        measure ("Preferences").walk (preferences);

        measure ("Bells").walk (main.getBellsWindow());

        auto& journal = main.getJournalWindow();
        {
            auto m = measure ("Journal");
            auto& journalPanel = journal.getJournalComponent();

            // The walk sees only what a label says now, so texts that depend on the journal's
            // state are given here beforehand. The number also picks the plural form: 12 takes the
            // one for many in Polish and Russian.
            if (auto* note = findChild<juce::Label> (journalPanel, "noteLabel"))
                m.alsoShows[note] = { Texts::fill (trPlural ("%d line of the file could not be read and were left as they are.",
                                                             "%d lines of the file could not be read and were left as they are.", 12),
                                                   { "12" }) };

            m.alsoShows[&journalPanel.getStreakLabel()] = { Texts::fill (trPlural ("%d day in a row", "%d days in a row", 365), { "365" }) };
            m.walk (journal);
        }

        auto& store = panel.getSavedSittings();
        const auto suggested = SavedSittings::suggestedName (panel.getPlan().get());

        // The Sittings window and the last questions need a sitting of this name. It is saved only
        // if missing, so one already in the store is used as it is.
        if (store.indexOf (suggested) < 0)
            store.saveAs (suggested, panel.getPlan().get());

        measure ("Sittings").walk (main.getFeatureWindow (MainAppWindow::sittingsMenuItemId));

        auto& routine = main.getFeatureWindow (MainAppWindow::routineMenuItemId);
        {
            auto m = measure ("Quiet and Reminder");

            if (auto* routinePanel = dynamic_cast<RoutineComponent*> (routine.getContentComponent()))
            {
                // Which of these a note shows depends on the state of the panel, so the others are
                // measured as well.
                m.alsoShows[&routinePanel->getQuietNote()] = { tr (RoutineComponent::noQuietText), RoutineComponent::quietText (QuietWay::gnome) };
                m.alsoShows[&routinePanel->getReminderNote()] = { tr (RoutineComponent::noManagerText), tr ("Tick a day for the reminder.") };
            }

            m.walk (routine);
        }

        // The questions, each as it is asked.
        JournalEntryDialog::ask (std::nullopt, journal.getJournalComponent(), [] (const JournalEntry&) {});
        // The question is already asked and waits for the message loop, which measureAndAnswer
        // runs. The callback is empty, so no answer reaches the journal.
        measureAndAnswer (measure ("Add a sitting"), false);

        JournalEntryDialog::ask (JournalEntry { 1767000000, 3600, 1200, 1200, true, {} }, journal.getJournalComponent(), [] (const JournalEntry&) {});
        measureAndAnswer (measure ("Change the sitting"), false);

        AskingWindow::tell (juce::MessageBoxIconType::WarningIcon, tr (JournalComponent::importTitle),
                            tr ("There is no journal to export yet: it begins with the first sitting."), journal.getJournalComponent());
        measureAndAnswer (measure ("Journal import"), true);

        SittingDialogs::askToRename (store, store.indexOf (suggested), panel);
        // This question and the next are answered 0, which has to leave the sitting stored under
        // its name: the replace question comes up only if that name is taken.
        measureAndAnswer (measure ("Rename the sitting"), false);

        SittingDialogs::askToDelete (store, store.indexOf (suggested), panel);
        measureAndAnswer (measure ("Delete the sitting"), true);

        // Saving under the name offered, which is taken, asks whether to replace that sitting.
        SittingDialogs::askToSave (store, panel.getPlan(), panel);
        // The answer 1 accepts the offered name and so brings up the second question; with 0 the
        // next line would wait for it in vain.
        measureAndAnswer (measure ("Save as a sitting"), false, 1);
        measureAndAnswer (measure ("Replace the sitting"), true, 1);
        // Gives messages still queued by the last answer time to arrive while the panel and its
        // store exist, before the main window goes at the end of this round.
        MessageLoop::run (20);
    }

    EXPECT_TRUE (overflows.isEmpty()) << overflows.size() << " texts do not fit:\n" << overflows.joinIntoString ("\n");
}
