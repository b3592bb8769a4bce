/*
 * Holds the saved sittings in memory and writes each change through to the settings file. Saving,
 * renaming, removing and moving end in store(), which writes the whole list and calls the
 * listeners before it returns; setInForce() writes the name alone. Callers point to a sitting by
 * its index, which may shift when the list changes, while the one in force is kept by name.
 */
#include "saved/SavedSittingStore.h"

SavedSittingStore::SavedSittingStore()
    : sittings (SavedSittings::readAll (file.get())),
      inForce (file.get().getValue (SavedSittings::inForceKey))
{
}

juce::StringArray SavedSittingStore::getNames() const
{
    juce::StringArray names;

    for (const auto& s : sittings)
        names.add (s.name);

    return names;
}

int SavedSittingStore::indexOf (const juce::String& name) const
{
    return getNames().indexOf (name);
}

void SavedSittingStore::setInForce (const juce::String& name)
{
    inForce = name;
    file.get().setValue (SavedSittings::inForceKey, name);
    sendSynchronousChangeMessage();
}

void SavedSittingStore::save (const SavedSitting& sitting)
{
    const auto at = indexOf (sitting.name);

    if (at >= 0)
        sittings[(size_t) at] = sitting;
    else
        sittings.push_back (sitting);

    inForce = sitting.name;
    store();
}

void SavedSittingStore::saveAs (const juce::String& name, const Plan& plan)
{
    SavedSitting s;
    static_cast<Plan&> (s) = plan;
    s.name = name;
    save (s);
}

void SavedSittingStore::choose (int index, SittingPlan& plan)
{
    if (! juce::isPositiveAndBelow (index, (int) sittings.size()))
        return;

    // Copied first: the plan's listeners may change the list.
    const auto chosen = sittings[(size_t) index];
    // The name goes first, so that the plan's listeners already find it through inForceFor().
    setInForce (chosen.name);
    plan.set (chosen);
}

int SavedSittingStore::inForceFor (const Plan& plan) const
{
    const auto at = indexOf (inForce);
    // A removed sitting's name may still be in force; it isn't found, and gives -1 as a changed
    // plan does.
    return at >= 0 && sittings[(size_t) at].setsTheSameAs (plan) ? at : -1;
}

void SavedSittingStore::rename (int index, const juce::String& newName)
{
    if (! juce::isPositiveAndBelow (index, (int) sittings.size()))
        return;

    // The tick follows the sitting it was on.
    if (inForce == sittings[(size_t) index].name)
        inForce = newName;

    sittings[(size_t) index].name = newName;
    store();
}

void SavedSittingStore::remove (int index)
{
    if (! juce::isPositiveAndBelow (index, (int) sittings.size()))
        return;

    sittings.erase (sittings.begin() + index);
    store();
}

void SavedSittingStore::move (int index, int by)
{
    const auto to = index + by;

    if (! juce::isPositiveAndBelow (index, (int) sittings.size()) || ! juce::isPositiveAndBelow (to, (int) sittings.size()))
        return;

    // A step of 1 or -1 swaps neighbours; a longer one trades two places without shifting those
    // between.
    std::swap (sittings[(size_t) index], sittings[(size_t) to]);
    store();
}

void SavedSittingStore::store()
{
    SavedSittings::writeAll (file.get(), sittings);
    file.get().setValue (SavedSittings::inForceKey, inForce);
    sendSynchronousChangeMessage();
}
