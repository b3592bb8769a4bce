#pragma once

#include "saved/SavedSitting.h"
#include "plan/SittingPlan.h"
#include "common/SettingsFile.h"
#include "common/SettingsStore.h"

// The saved sittings, in menu order, kept in ~/.Kalmora/Sittings.settings with the name of
// the one last chosen or saved. Every change is told to the listeners at once.
class SavedSittingStore final : public juce::ChangeBroadcaster
{
public:
    SavedSittingStore();

    const std::vector<SavedSitting>& getAll() const noexcept  { return sittings; }
    juce::StringArray getNames() const;
    int indexOf (const juce::String& name) const;

    // The one chosen or saved last, which the settings may since have left.
    juce::String getInForceName() const  { return inForce; }
    void setInForce (const juce::String& name);

    // Under its name: one of that name is replaced where it stands, a new one goes last.
    void save (const SavedSitting&);

    // What the plan holds now, kept under this name.
    void saveAs (const juce::String& name, const Plan&);

    // Sets the plan to the saved sitting's durations, bells and kind, and ticks it.
    void choose (int index, SittingPlan&);

    // The saved sitting in force: the one chosen or saved last, while the plan still sets
    // what it holds; -1 when none is.
    int inForceFor (const Plan&) const;

    void rename (int index, const juce::String& newName);
    void remove (int index);
    void move (int index, int by);

private:
    void store();

    SettingsStore file { SettingsFile::sittingsOptions() };
    std::vector<SavedSitting> sittings;
    juce::String inForce;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SavedSittingStore)
};
