/*
 * Checks how saved sittings are read, written, described and named, first through plain functions
 * and then through the store that keeps them on disk. The reading test feeds an in-memory property
 * set, so damaged entries can be written out by hand, while the round trip and the store test go
 * through real files. In both of those, the writing object lives in an inner block and is gone
 * before a second one opens the same file, so what the second one holds came from disk. Sittings
 * are numbered from 1 in the keys but from 0 in the vectors.
 */
#include <gtest/gtest.h>
#include "saved/SavedSitting.h"
#include "saved/SavedSittingStore.h"
#include "common/SettingsFile.h"

namespace
{
    // Values are decoded as UTF-8, so an entry may hold more than ASCII. A key given twice keeps
    // its last value, as setValue replaces.
    juce::PropertySet fileOf (std::initializer_list<std::pair<const char*, const char*>> values)
    {
        juce::PropertySet file;

        for (const auto& [key, value] : values)
            file.setValue (key, juce::String (juce::CharPointer_UTF8 (value)));

        return file;
    }

    juce::StringArray namesOf (const std::vector<SavedSitting>& sittings)
    {
        juce::StringArray names;

        for (const auto& s : sittings)
            names.add (s.name);

        return names;
    }
}

// What a hand-edited or damaged file gives: every sitting it names stays listed, its missing or
// wrong entries at their defaults or brought into range, in the order of its numbers.
TEST (SavedSittings, ReadFromAFileAsGoodAsItIs)
{
    auto file = fileOf ({ { "sitting2.name", "Evening" }, { "sitting2.minutesSlider", "30" },
                          { "sitting2.intervalEverySeconds", "600" }, { "sitting2.endStrikes", "3" },
                          { "sitting2.openEnded", "1" }, { "sitting2.intervalTimes", "300,90,x" },
                          { "sitting10.name", "Long" }, { "sitting10.hoursSlider", "99" },
                          { "sitting10.startStrikes", "9" }, { "sitting10.endVolume", "-5" },
                          { "sitting10.intervalEverySeconds", "3" }, { "sitting10.preSecondsSlider", "75" },
                          { "sitting3.name", "  " }, { "sitting4.name", "Evening" }, { "sitting5.name", "Evening" },
                          { "sittingX.name", "not a sitting" }, { "inForce", "Evening" }, { "other", "1" } });

    const auto sittings = SavedSittings::readAll (file);
    // The order is by number, 2, 3, 4, 5, 10; sorted as text, sitting10 would come first. The
    // blank name of sitting3 becomes "Sitting 3", and the second and third "Evening" get a number
    // to stay unique. The keys sittingX.name, inForce and other make no sitting.
    ASSERT_EQ (namesOf (sittings), juce::StringArray ({ "Evening", "Sitting 3", "Evening (2)", "Evening (3)", "Long" }));

    const auto& evening = sittings[0];
    // The fields run lead-in minutes, lead-in seconds, hours, minutes, seconds. Only the fourth
    // was in the file.
    EXPECT_EQ (evening.durations, (Durations { 0, 20, 0, 30, 0 })) << "the others at their defaults";
    EXPECT_EQ (evening.bells.intervalEverySeconds, 600);
    EXPECT_EQ (evening.bells.endStrikes, 3);
    EXPECT_EQ (evening.bells.startStrikes, 1);
    // "300,90,x" comes back sorted, with the part that is no number dropped.
    EXPECT_EQ (evening.bells.intervalTimes, (std::vector<int> { 90, 300 }));
    EXPECT_TRUE (evening.openEnded);

    const auto& empty = sittings[1];
    // sitting3 has nothing but a blank name, so it must set the same as a sitting read from no
    // entries at all.
    EXPECT_TRUE (empty.setsTheSameAs (SavedSittings::read (juce::PropertySet())));
    EXPECT_FALSE (empty.openEnded);

    const auto& longOne = sittings[4];
    // Values out of range go to the nearest limit instead of the default: 99 hours to 24, 75
    // seconds to 59, 9 strikes to 3, volume -5 to 0.
    EXPECT_EQ (longOne.durations.hours, 24) << "hours brought into range";
    EXPECT_EQ (longOne.durations.leadInSeconds, 59);
    EXPECT_EQ (longOne.bells.startStrikes, 3);
    EXPECT_EQ (longOne.bells.endVolume, 0);
    EXPECT_EQ (longOne.bells.intervalEverySeconds, BellSettings::shortestEverySeconds);
}

// Through a real settings file on disk and back: names of every kind, the sittings in their
// order, and none left behind of a longer list written before.
TEST (SavedSittings, RoundTripThroughTheFile)
{
    const auto folder = juce::File::createTempFile ("sittings");
    folder.createDirectory();
    auto options = SettingsFile::sittingsOptions();
    // An absolute path here puts the file in the temporary folder instead of the usual settings
    // folder.
    options.folderName = folder.getFullPathName();

    std::vector<SavedSitting> sittings (4);
    sittings[0].name = "Morning, with \"bells\" & <more>";
    sittings[1].name = juce::String (juce::CharPointer_UTF8 ("Abendmeditation \xc3\xa4\xc3\xb6\xc3\xbc \xe9\x9d\x99\xe5\x9d\x90"));
    sittings[2].name = juce::String::repeatedString ("x", 200);
    sittings[3].name = "gone";
    sittings[0].durations = { 1, 0, 0, 30, 0 };
    sittings[0].bells.intervalEverySeconds = 600;
    sittings[0].bells.intervalTimes = { 60, 750 };
    sittings[0].bells.endStrikes = 3;
    // The comma and space in the path must survive, although interval times are stored as a
    // comma-separated list.
    sittings[0].bells.intervalFile = "/home/someone/bells, small/ting.wav";
    sittings[1].openEnded = true;
    sittings[1].durations = { 0, 5, 2, 0, 0 };

    {
        juce::PropertiesFile file (options);
        SavedSittings::writeAll (file, sittings);
        // Four sittings are written, then three over them, so the second call has to remove the
        // keys of the fourth. The shortened vector is also what the file is compared with below.
        sittings.pop_back();
        SavedSittings::writeAll (file, sittings);
        ASSERT_TRUE (file.save());
    }

    juce::PropertiesFile file (options);
    const auto back = SavedSittings::readAll (file);
    // Stops the test on a different size, since the loop indexes both vectors.
    ASSERT_EQ (back.size(), sittings.size());

    for (size_t i = 0; i < back.size(); ++i)
    {
        EXPECT_EQ (back[i].name, sittings[i].name);
        EXPECT_TRUE (back[i].setsTheSameAs (sittings[i])) << back[i].name;
    }

    EXPECT_FALSE (file.containsKey ("sitting4.name"));
    folder.deleteRecursively();
}

TEST (SavedSittings, SaysWhatASittingHolds)
{
    SavedSitting plain;
    plain.durations = { 0, 20, 0, 20, 0 };

    SavedSitting rich;
    rich.durations = { 1, 0, 0, 30, 0 };
    rich.bells.intervalEverySeconds = 600;
    rich.bells.endStrikes = 3;

    SavedSitting odd;
    odd.durations = { 0, 45, 1, 15, 30 };
    odd.bells.intervalTimes = { 300, 750 };
    odd.bells.startVolume = 80;

    SavedSitting both = rich;
    both.bells.intervalTimes = { 300 };

    SavedSitting open;
    open.durations = { 0, 10, 0, 20, 0 };
    open.openEnded = true;
    open.bells.intervalEverySeconds = 450;

    struct Case { const SavedSitting& sitting; const char* words; const char* offeredName; };
    // The description names strikes and volumes only where they differ from the defaults. The
    // offered name is shorter: it leaves out lead-in, strikes and volume, and the single times
    // when there is a regular interval. So 450 seconds reads "7 min 30 s" in one and "7:30" in the
    // other. An open-ended sitting shows no length, though 20 minutes are set.
    const Case cases[] {
        { plain, "lead-in 0:20 \xc2\xb7 20 min", "20 min" },
        { rich, "lead-in 1:00 \xc2\xb7 30 min \xc2\xb7 bells every 10 min \xc2\xb7 end 3 strikes", "30 min, bells every 10" },
        { odd, "lead-in 0:45 \xc2\xb7 1 h 15 min 30 s \xc2\xb7 bells at 5, 12:30 \xc2\xb7 start volume 80%", "1 h 15 min 30 s, bells at 5, 12:30" },
        { both, "lead-in 1:00 \xc2\xb7 30 min \xc2\xb7 bells every 10 min and at 5 \xc2\xb7 end 3 strikes", "30 min, bells every 10" },
        { open, "lead-in 0:10 \xc2\xb7 open-ended \xc2\xb7 bells every 7 min 30 s", "open-ended, bells every 7:30" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (SavedSittings::describe (c.sitting), juce::String (juce::CharPointer_UTF8 (c.words)));
        EXPECT_EQ (SavedSittings::suggestedName (c.sitting), juce::String (c.offeredName));
    }
}

TEST (SavedSittings, RefusesAnEmptyOrTakenName)
{
    const juce::StringArray names { "Morning", "Evening" };

    EXPECT_EQ (SavedSittings::whyNotAName ("", names), "A sitting needs a name.");
    EXPECT_EQ (SavedSittings::whyNotAName ("  ", names), "A sitting needs a name.");
    EXPECT_EQ (SavedSittings::whyNotAName ("Evening", names), "There is already a sitting called \"Evening\".");
    // The last argument is the index of the sitting being renamed, whose own name does not count
    // as taken. An empty answer means the name is accepted.
    EXPECT_EQ (SavedSittings::whyNotAName ("Evening", names, 1), "") << "renamed to its own name";
    // Names are compared with case.
    EXPECT_EQ (SavedSittings::whyNotAName ("evening", names), "") << "another name";
}

// An unreadable Sittings.settings is kept beside it before the next save replaces it.
TEST (SavedSittingStore, AnUnreadableFileIsKeptAsideAndANewOneWritten)
{
    // The store is made without a path, so the damaged file has to lie where the default options
    // point.
    const auto file = SettingsFile::sittingsOptions().getDefaultFile();
    file.getParentDirectory().createDirectory();
    // Cut off inside a tag, so it cannot be parsed as XML.
    file.replaceWithText ("<PROPERTIES><VALUE name=\"sitting1.name\" val=\"lost?\"");

    {
        SavedSittingStore store;
        EXPECT_TRUE (store.getAll().empty());
        SavedSitting s;
        s.name = "New";
        store.save (s);
    }

    // The extension .settings becomes .settings.unreadable, and the text kept must equal the
    // damaged one exactly.
    EXPECT_EQ (file.withFileExtension ("settings.unreadable").loadFileAsString(),
               "<PROPERTIES><VALUE name=\"sitting1.name\" val=\"lost?\"");

    SavedSittingStore again;
    EXPECT_EQ (again.getNames(), juce::StringArray ("New"));
    // Saving a sitting also puts it in force, and that is read back from the file too.
    EXPECT_EQ (again.getInForceName(), "New");
}
