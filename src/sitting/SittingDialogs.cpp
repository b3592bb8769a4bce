/*
 * Puts up the save, rename and delete questions and passes the answers on to the sitting and its
 * saved list. The calls return while their window is still open, so the work is done in callbacks
 * that run later. These hold the asking component through a safe pointer and do nothing once it is
 * gone; the Sitting is held by plain reference and has to outlive that component. Saving and
 * renaming share one name box, and a refused name leads through a message back to that box.
 */
#include "sitting/SittingDialogs.h"
#include "sitting/Sitting.h"

namespace
{
    using Asker = juce::Component::SafePointer<juce::Component>;

    // A window with a name box; `onName` gets the name typed when the first button is pressed.
    void askForName (const juce::String& title, const juce::String& message, const juce::String& offered,
                     const juce::String& action, Asker asker, std::function<void (const juce::String&)> onName)
    {
        // Made with new because the window outlives this call; the last argument of
        // enterModalState has it deleted once dismissed, so nothing here deletes it.
        auto* window = new juce::AlertWindow (title, message, juce::MessageBoxIconType::NoIcon, asker.getComponent());
        window->addTextEditor ("name", offered, "name");

        if (auto* editor = window->getTextEditor ("name"))
        {
            editor->setTitle ("Sitting name");
            editor->selectAll();
        }

        // The numbers come back as result: Return gives 1, Escape 0, and just 1 leads to onName.
        window->addButton (action, 1, juce::KeyPress (juce::KeyPress::returnKey));
        window->addButton ("cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

        // The window is deleted after the callback, so its text can still be read there.
        window->enterModalState (true, juce::ModalCallbackFunction::create ([window, asker, onName] (int result)
        {
            if (result == 1 && asker != nullptr)
                onName (window->getTextEditorContents ("name").trim());
        }), true);
    }

    // The message has one button, so its result is ignored: closing it asks the question again,
    // unless the asker has gone meanwhile.
    void refuse (const juce::String& title, const juce::String& why, Asker asker, std::function<void()> thenAskAgain)
    {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, why, "ok", asker.getComponent(),
                                                juce::ModalCallbackFunction::create ([asker, thenAskAgain] (int)
                                                {
                                                    if (asker != nullptr)
                                                        thenAskAgain();
                                                }));
    }

    void askToSaveAs (Sitting& sitting, Asker asker, const juce::String& offered)
    {
        askForName (SittingDialogs::saveTitle, "A name for what is set now:", offered, "save", asker,
                    [&sitting, asker] (const juce::String& name)
        {
            // whyNotAName gets an empty list of names here, as a name in use is not refused when
            // saving but leads to the replace question below.
            if (name.isEmpty())
                return refuse (SittingDialogs::saveTitle, SavedSittings::whyNotAName (name, {}), asker,
                               [&sitting, asker] { askToSaveAs (sitting, asker, {}); });

            if (sitting.getSavedSittings().indexOf (name) < 0)
                return sitting.saveAs (name);

            juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, SittingDialogs::saveTitle,
                                                "There is already a sitting called \"" + name + "\". Replace it with what is set now?",
                                                "replace", "cancel", asker.getComponent(),
                                                juce::ModalCallbackFunction::create ([&sitting, asker, name] (int result)
                                                {
                                                    // Replacing saves under the same name; cancel goes
                                                    // back to the name box with that name still offered,
                                                    // so it can be altered rather than typed afresh.
                                                    if (result == 1 && asker != nullptr)
                                                        sitting.saveAs (name);
                                                    else if (result == 0 && asker != nullptr)
                                                        askToSaveAs (sitting, asker, name);
                                                }));
        });
    }

    void askToRenameAs (Sitting& sitting, int index, Asker asker, const juce::String& offered)
    {
        askForName (SittingDialogs::renameTitle, "A new name for \"" + sitting.getSavedSittings().getAll()[(size_t) index].name + "\":",
                    offered, "rename", asker, [&sitting, index, asker] (const juce::String& name)
        {
            auto& store = sitting.getSavedSittings();

            // Checked again, since the list may have shrunk while the window was open.
            if (! juce::isPositiveAndBelow (index, (int) store.getAll().size()))
                return;

            // An empty reason means the name can be used. Otherwise the reason is shown and the
            // box comes back with the refused name in it for correcting.
            if (const auto why = SavedSittings::whyNotAName (name, store.getNames(), index); why.isNotEmpty())
                return refuse (SittingDialogs::renameTitle, why, asker,
                               [&sitting, index, asker, name] { askToRenameAs (sitting, index, asker, name); });

            store.rename (index, name);
        });
    }
}

void SittingDialogs::askToSave (Sitting& sitting, juce::Component& asker)
{
    askToSaveAs (sitting, &asker, SavedSittings::suggestedName (sitting.current()));
}

void SittingDialogs::askToRename (Sitting& sitting, int index, juce::Component& asker)
{
    // A list with nothing selected gives -1, which stops here before the name is read.
    if (juce::isPositiveAndBelow (index, (int) sitting.getSavedSittings().getAll().size()))
        askToRenameAs (sitting, index, &asker, sitting.getSavedSittings().getAll()[(size_t) index].name);
}

void SittingDialogs::askToDelete (Sitting& sitting, int index, juce::Component& asker)
{
    auto& store = sitting.getSavedSittings();

    if (! juce::isPositiveAndBelow (index, (int) store.getAll().size()))
        return;

    // A copy, so the callback still has the name after this call has returned and the list has
    // changed.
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
