#include "journal/JournalEntryDialog.h"
#include "journal/JournalText.h"

void JournalEntryDialog::ask (const std::optional<JournalEntry>& base, juce::Component& asker,
                              std::function<void (const JournalEntry&)> onEntry)
{
    const auto title = base.has_value() ? "Change the sitting" : "Add a sitting";
    const auto shown = base.has_value() ? JournalText::typed (*base)
                                        : JournalText::typed ({ (juce::int64) std::time (nullptr), (int) (juce::Time::getCurrentTime().getUTCOffsetSeconds()),
                                                                1200, 1200, true, {} });
    auto* window = new juce::AlertWindow (title, base.has_value() ? "When it began, in local time, and how long you sat:"
                                                                  : "A sitting sat without Kalmora: when it began, in local time, and how long you sat:",
                                          juce::MessageBoxIconType::NoIcon, &asker);
    window->addTextEditor ("date", shown.date, "day (2026-12-16)");
    window->addTextEditor ("start", shown.start, "began at (07:30)");
    window->addTextEditor ("sat", shown.sat, "minutes sat (20 or 20:30)");

    for (auto [name, accessible] : { std::pair { "date", "Day" }, std::pair { "start", "Began at" }, std::pair { "sat", "Minutes sat" } })
        if (auto* editor = window->getTextEditor (name))
            editor->setTitle (accessible);

    window->addButton (base.has_value() ? "change" : "add", 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    // The window is deleted after the callback, so its texts can still be read there.
    window->enterModalState (true, juce::ModalCallbackFunction::create ([window, base, title, onEntry,
                                                                         safe = juce::Component::SafePointer<juce::Component> (&asker)] (int result)
    {
        if (result != 1 || safe == nullptr)
            return;

        juce::String whyNot;
        const auto typed = JournalText::fromTyped ({ window->getTextEditorContents ("date"), window->getTextEditorContents ("start"),
                                                     window->getTextEditorContents ("sat") }, base, whyNot);

        if (! typed.has_value())
        {
            juce::AlertWindow::showMessageBoxAsync (juce::AlertWindow::WarningIcon, title, whyNot, "ok", safe.getComponent());
            return;
        }

        if (! (typed == base))
            onEntry (*typed);
    }), true);
}
