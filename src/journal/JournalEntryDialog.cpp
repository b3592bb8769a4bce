/*
 * Shows a window with three text boxes, filled from an existing sitting or from a default one, and
 * turns what is typed back into a JournalEntry. The check parses the boxes into a shared `typed`,
 * and the callback given to show reads it from there. If the check has not stored an entry by
 * then, nothing is handed on.
 */
#include "journal/JournalEntryDialog.h"
#include "journal/JournalText.h"
#include "desktop/AskingWindow.h"
#include "common/Texts.h"

AskingWindow& JournalEntryDialog::ask (const std::optional<JournalEntry>& base, juce::Component& asker,
                                       std::function<void (const JournalEntry&)> onEntry)
{
    const auto title = base.has_value() ? tr ("Change the sitting") : tr ("Add a sitting");
    // With no base, the boxes start from now at the current UTC offset, with 1200 seconds (20
    // minutes) sat.
    const auto shown = base.has_value() ? JournalText::typed (*base)
                                        : JournalText::typed ({ (juce::int64) std::time (nullptr), (int) (juce::Time::getCurrentTime().getUTCOffsetSeconds()),
                                                                1200, 1200, true, {} });
    auto* window = new AskingWindow (title, base.has_value() ? tr ("When it began, in local time, and how long you sat:")
                                                             : tr ("A sitting sat without Kalmora: when it began, in local time, and how long you sat:"),
                                     juce::MessageBoxIconType::NoIcon);
    // The check reads and marks the boxes by these names, so they must match there.
    window->addTextEditor ("date", shown.date, JournalText::dayHint(), tr ("Day"));
    window->addTextEditor ("start", shown.start, JournalText::startHint(), tr ("Began at"));
    window->addTextEditor ("sat", shown.sat, tr (JournalText::satHint), tr ("Minutes sat"));
    window->addButton (base.has_value() ? tr ("change") : tr ("add"), 1);
    window->addButton (tr ("cancel"), 0);

    // Read when answered: what cannot be a sitting keeps the window open, the wrong box marked.
    auto typed = std::make_shared<std::optional<JournalEntry>>();
    // `typed` is shared because both lambdas outlive this call.
    window->check = [window, base, typed] (int)
    {
        JournalText::Refusal refusal;
        *typed = JournalText::fromTyped ({ window->getTextEditorContents ("date"), window->getTextEditorContents ("start"),
                                           window->getTextEditorContents ("sat") }, base, refusal);

        if (! typed->has_value())
            window->markWrong (refusal.field == JournalText::Field::date ? "date" : refusal.field == JournalText::Field::start ? "start" : "sat",
                               refusal.why);

        return typed->has_value();
    };

    // `base` is copied, since the caller's reference may be gone when the answer comes.
    window->show (asker, [base, typed, onEntry, safe = juce::Component::SafePointer<juce::Component> (&asker)] (int result)
    {
        // With no base, an entry never equals the empty optional, so an added sitting always
        // passes this comparison.
        if (result == 1 && safe != nullptr && typed->has_value() && ! (*typed == base))
            onEntry (**typed);
    });

    return *window;
}
