#include "saved/SittingDialogs.h"
#include "saved/SavedSittingStore.h"

namespace
{
    using Asker = juce::Component::SafePointer<juce::Component>;

    // A window with a name box; `onName` gets the name typed when the first button is pressed.
    void askForName (const juce::String& title, const juce::String& message, const juce::String& offered,
                     const juce::String& action, Asker asker, std::function<void (const juce::String&)> onName)
    {
        auto* window = new juce::AlertWindow (title, message, juce::MessageBoxIconType::NoIcon, asker.getComponent());
        window->addTextEditor ("name", offered, "name");

        if (auto* editor = window->getTextEditor ("name"))
        {
            editor->setTitle ("Sitting name");
            editor->selectAll();
        }

        window->addButton (action, 1, juce::KeyPress (juce::KeyPress::returnKey));
        window->addButton ("cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

        // The window is deleted after the callback, so its text can still be read there.
        window->enterModalState (true, juce::ModalCallbackFunction::create ([window, asker, onName] (int result)
        {
            if (result == 1 && asker != nullptr)
                onName (window->getTextEditorContents ("name").trim());
        }), true);
    }

    void refuse (const juce::String& title, const juce::String& why, Asker asker, std::function<void()> thenAskAgain)
    {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, why, "ok", asker.getComponent(),
                                                juce::ModalCallbackFunction::create ([asker, thenAskAgain] (int)
                                                {
                                                    if (asker != nullptr)
                                                        thenAskAgain();
                                                }));
    }

    void askToSaveAs (SavedSittingStore& store, const SittingPlan& plan, Asker asker, const juce::String& offered)
    {
        askForName (SittingDialogs::saveTitle, "A name for what is set now:", offered, "save", asker,
                    [&store, &plan, asker] (const juce::String& name)
        {
            if (name.isEmpty())
                return refuse (SittingDialogs::saveTitle, SavedSittings::whyNotAName (name, {}), asker,
                               [&store, &plan, asker] { askToSaveAs (store, plan, asker, {}); });

            if (store.indexOf (name) < 0)
                return store.saveAs (name, plan.get());

            juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, SittingDialogs::saveTitle,
                                                "There is already a sitting called \"" + name + "\". Replace it with what is set now?",
                                                "replace", "cancel", asker.getComponent(),
                                                juce::ModalCallbackFunction::create ([&store, &plan, asker, name] (int result)
                                                {
                                                    if (result == 1 && asker != nullptr)
                                                        store.saveAs (name, plan.get());
                                                    else if (result == 0 && asker != nullptr)
                                                        askToSaveAs (store, plan, asker, name);
                                                }));
        });
    }

    void askToRenameAs (SavedSittingStore& store, int index, Asker asker, const juce::String& offered)
    {
        askForName (SittingDialogs::renameTitle, "A new name for \"" + store.getAll()[(size_t) index].name + "\":",
                    offered, "rename", asker, [&store, index, asker] (const juce::String& name)
        {
            if (! juce::isPositiveAndBelow (index, (int) store.getAll().size()))
                return;

            if (const auto why = SavedSittings::whyNotAName (name, store.getNames(), index); why.isNotEmpty())
                return refuse (SittingDialogs::renameTitle, why, asker,
                               [&store, index, asker, name] { askToRenameAs (store, index, asker, name); });

            store.rename (index, name);
        });
    }
}

void SittingDialogs::askToSave (SavedSittingStore& store, const SittingPlan& plan, juce::Component& asker)
{
    askToSaveAs (store, plan, &asker, SavedSittings::suggestedName (plan.get()));
}

void SittingDialogs::askToRename (SavedSittingStore& store, int index, juce::Component& asker)
{
    if (juce::isPositiveAndBelow (index, (int) store.getAll().size()))
        askToRenameAs (store, index, &asker, store.getAll()[(size_t) index].name);
}

void SittingDialogs::askToDelete (SavedSittingStore& store, int index, juce::Component& asker)
{
    if (! juce::isPositiveAndBelow (index, (int) store.getAll().size()))
        return;

    const auto name = store.getAll()[(size_t) index].name;
    const Asker safe (&asker);
    juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, "Delete the sitting",
                                        "Delete the sitting \"" + name + "\"?", "delete", "cancel", &asker,
                                        juce::ModalCallbackFunction::create ([&store, safe, name] (int result)
                                        {
                                            // By name: the list may have changed meanwhile.
                                            if (result == 1 && safe != nullptr && store.indexOf (name) >= 0)
                                                store.remove (store.indexOf (name));
                                        }));
}
