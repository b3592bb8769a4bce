/*
 * Asks for a name or a confirmation before a saved sitting is added, replaced, renamed or deleted.
 * The windows don't block: the work goes on in the callback given to show(), which therefore
 * checks again that the asking component and the sitting are still there. Saving can go round, as
 * a name already taken leads to a second question, and declining it leads back to the name. The
 * store and the plan are captured by reference, so they must outlive an open window.
 */
#include "saved/SittingDialogs.h"
#include "saved/SavedSittingStore.h"
#include "desktop/AskingWindow.h"
#include "common/Texts.h"

namespace
{
    using Asker = juce::Component::SafePointer<juce::Component>;

    // A window with a name box; `onName` gets the name typed when the first button is pressed,
    // once `whyNot` finds nothing wrong with it (the window stays open, saying why, until then).
    AskingWindow& askForName (const juce::String& title, const juce::String& message, const juce::String& offered,
                              const juce::String& action, juce::Component& asker,
                              std::function<juce::String (const juce::String&)> whyNot,
                              std::function<void (const juce::String&)> onName)
    {
        auto* window = new AskingWindow (title, message, juce::MessageBoxIconType::NoIcon);
        window->addTextEditor ("name", offered, tr ("name"), tr ("Sitting name"));
        window->addButton (action, 1);
        window->addButton (tr ("cancel"), 0);

        // The window itself holds this check, so the bare pointer to it stays good for as long as
        // the check can run. The name is trimmed here and again on the answer, so the name checked
        // is the name handed on.
        window->check = [window, whyNot] (int)
        {
            const auto why = whyNot (window->getTextEditorContents ("name").trim());

            if (why.isNotEmpty())
                window->markWrong ("name", why);

            return why.isEmpty();
        };

        // The window is deleted after the answer, so its text can still be read there.
        window->show (asker, [window, safe = Asker (&asker), onName] (int result)
        {
            // If the asking component has gone meanwhile, the name is dropped.
            if (result == 1 && safe != nullptr)
                onName (window->getTextEditorContents ("name").trim());
        });

        return *window;
    }

    void askToSaveAs (SavedSittingStore& store, const SittingPlan& plan, juce::Component& asker, const juce::String& offered)
    {
        // Only an empty name is refused here. One already taken passes, unlike in askToRename(),
        // and brings up the question to replace it.
        askForName (tr (SittingDialogs::saveTitle), tr ("A name for what is set now:"), offered, tr ("save"), asker,
                    [] (const juce::String& name) { return name.isEmpty() ? SavedSittings::whyNotAName (name, {}) : juce::String(); },
                    [&store, &plan, safe = Asker (&asker)] (const juce::String& name)
        {
            // The plan is read when the answer comes, so what is saved is what is set then and not
            // when the window opened.
            if (store.indexOf (name) < 0)
                return store.saveAs (name, plan.get());

            auto* question = new AskingWindow (tr (SittingDialogs::saveTitle),
                                               Texts::fill (tr ("There is already a sitting called \"%s\". Replace it with what is set now?"), { name }),
                                               juce::MessageBoxIconType::QuestionIcon);
            question->addButton (tr ("replace"), 1);
            question->addButton (tr ("cancel"), 0);
            // askForName() has just found the same component alive before calling this, so the
            // pointer can be followed.
            question->show (*safe, [&store, &plan, safe, name] (int result)
            {
                if (safe == nullptr)
                    return;

                // Any other answer asks for the name again, now offering the one just typed
                // instead of the suggested one.
                if (result == 1)
                    store.saveAs (name, plan.get());
                else
                    askToSaveAs (store, plan, *safe, name);
            });
        });
    }
}

void SittingDialogs::askToSave (SavedSittingStore& store, const SittingPlan& plan, juce::Component& asker)
{
    askToSaveAs (store, plan, asker, SavedSittings::suggestedName (plan.get()));
}

void SittingDialogs::askToRename (SavedSittingStore& store, int index, juce::Component& asker)
{
    if (! juce::isPositiveAndBelow (index, (int) store.getAll().size()))
        return;

    const auto& name = store.getAll()[(size_t) index].name;
    askForName (tr (renameTitle), Texts::fill (tr ("A new name for \"%s\":"), { name }), name, tr ("rename"), asker,
                [&store, index] (const juce::String& typed)
                {
                    // Passing the index as the exception lets the sitting keep its own name. If
                    // the list has become too short for it, nothing is found wrong, so the window
                    // can close, and the same test below skips the rename.
                    return juce::isPositiveAndBelow (index, (int) store.getAll().size()) ? SavedSittings::whyNotAName (typed, store.getNames(), index)
                                                                                         : juce::String();
                },
                [&store, index] (const juce::String& typed)
                {
                    if (juce::isPositiveAndBelow (index, (int) store.getAll().size()))
                        store.rename (index, typed);
                });
}

void SittingDialogs::askToDelete (SavedSittingStore& store, int index, juce::Component& asker)
{
    if (! juce::isPositiveAndBelow (index, (int) store.getAll().size()))
        return;

    const auto name = store.getAll()[(size_t) index].name;
    auto* question = new AskingWindow (tr ("Delete the sitting"), Texts::fill (tr ("Delete the sitting \"%s\"?"), { name }),
                                       juce::MessageBoxIconType::QuestionIcon);
    question->addButton (tr ("delete"), 1);
    question->addButton (tr ("cancel"), 0);

    // Nothing brings a deleted sitting back: Return keeps it, and only the button deletes.
    question->setReturnAnswer (0);

    // Nothing is deleted if the asking component has gone, or if no sitting has that name any
    // more, as after a rename.
    question->show (asker, [&store, safe = Asker (&asker), name] (int result)
    {
        // By name: the list may have changed meanwhile.
        if (result == 1 && safe != nullptr && store.indexOf (name) >= 0)
            store.remove (store.indexOf (name));
    });
}
