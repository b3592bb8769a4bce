// How long the Journal window takes to open on twenty years of daily sittings (7,300 lines):
// reading the file, working out the totals, and the window's first paint, in this process on
// the display. A frame is 16.7 ms at 60 Hz. And how long 10,000 sittings of Insight Timer's
// export take to come in, into an empty journal and again into the journal they made.
//   kalmora_journal_bench [--runs N]
#include <juce_gui_basics/juce_gui_basics.h>
#include "journal/JournalComponent.h"
#include "journal/JournalImport.h"
#include "journal/JournalWindow.h"
#include "desktop/TooltipsOnHover.h"
#include "support/ScratchHome.h"
#include <algorithm>
#include <cstdio>
#include <iostream>

namespace
{
    // Takes the vector by value, so sorting leaves the caller's samples in run order. With an even
    // count it returns the upper of the two middle values: of four samples, the one at index 2.
    // The vector must hold at least one sample, which main ensures by keeping runs at 1 or more.
    double median (std::vector<double> v)
    {
        std::sort (v.begin(), v.end());
        return v[v.size() / 2];
    }

    // Wall-clock time of work on the calling thread. What work builds as locals is also destroyed
    // before the second reading, so tearing down counts too.
    double millisecondsOf (const std::function<void()>& work)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        work();
        return juce::Time::getMillisecondCounterHiRes() - start;
    }
}

int main (int argc, char** argv)
{
    int runs = 15;

    // Stopping at i + 1 < argc keeps argv[i + 1] in range, so a --runs at the very end is ignored
    // and 15 stands. Text that is not a number reads as 0 and is raised to 1, which median needs.
    for (int i = 1; i + 1 < argc; ++i)
        if (juce::String (argv[i]) == "--runs")
            runs = juce::jmax (1, juce::String (argv[i + 1]).getIntValue());

    // Entered before the default journal's path is asked for, because the bench appends thousands
    // of made-up sittings to that file.
    const auto home = enterScratchHome ("kalmora-journal-bench");
    {
        // This block ends before the scratch home is deleted, so the windows, the journals and
        // JUCE itself are gone by the time their files are.
        juce::ScopedJuceInitialiser_GUI gui;

        // A sitting every morning for twenty years, one in ten stopped early.
        const auto now = (juce::int64) std::time (nullptr);
        std::vector<JournalEntry> entries;

        // Goes from the oldest day to the newest, as a journal grows. Day 1 starts 23 hours before
        // now, so no sitting lies in the future. Days divisible by 10, 730 of them, get 600
        // seconds instead of 1200 and false for the flag after it.
        for (int day = 7300; day > 0; --day)
            entries.push_back ({ now - day * 86400 + 3600, 3600, 1200, day % 10 == 0 ? 600 : 1200, day % 10 != 0, {} });

        const auto file = JournalFile::defaultFile();
        JournalFile::append (file, entries);
        std::cout << "journal: " << JournalFile::read (file).entries.size() << " sittings, "
                  << file.getSize() / 1024 << " KiB\n";

        std::vector<double> reading, summarising, opening;
        Journal journal;
        juce::PropertySet practiceSettings;
        TooltipsOnHover tooltips;

        for (int run = 0; run < runs; ++run)
        {
            // Lives outside the timed lambdas so that the totals are worked out on the very list
            // just read, and so that freeing it is charged to neither figure.
            std::vector<JournalEntry> read;
            reading.push_back (millisecondsOf ([&] { read = JournalFile::read (file).entries; }));
            summarising.push_back (millisecondsOf ([&] { JournalSummary::summarise (read, now, JournalSummary::localeFirstWeekday()); }));

            // Made, shown, and painted as the screen gets it.
            opening.push_back (millisecondsOf ([&]
            {
                // The window is a local of the lambda, so the figure holds its destruction as well
                // as its making.
                JournalWindow window (journal, practiceSettings, tooltips);
                window.setVisible (true);
                // The snapshot paints the whole component tree into an image at once. No message
                // loop runs here, so waiting for an ordinary repaint would measure nothing.
                window.createComponentSnapshot (window.getLocalBounds());
            }));
        }

        // Insight Timer's export of 10,000 sittings, two a day, half of them on the 12-hour clock.
        const auto exported = home.getChildFile ("insight.csv");
        {
            juce::String text ("Started At,Duration,Preset,Activity\n");

            for (int i = 0; i < 10000; ++i)
            {
                // Two rows share a day through i / 2, which gives 5,000 days from 1 January 2000.
                // juce::Time counts months from 0, hence the 0 here and the + 1 when the month is
                // written.
                const auto day = juce::Time (2000, 0, 1, 0, 0) + juce::RelativeTime::days (i / 2);
                const auto hour = i % 2 == 0 ? 7 : 19;
                // The clock style changes every two rows, so both sittings of a day share it. Row
                // 3 falls on 2 January at hour 19 and becomes "01/02/2000 7:03:00 PM" with the
                // duration 0:23:0.
                text << juce::String::formatted ("%02d/%02d/%04d ", day.getMonth() + 1, day.getDayOfMonth(), day.getYear())
                     << (i % 4 < 2 ? juce::String::formatted ("%02d:%02d:00", hour, i % 60)
                                   : juce::String::formatted ("%d:%02d:00 %s", hour > 12 ? hour - 12 : hour, i % 60, hour >= 12 ? "PM" : "AM"))
                     << ",0:" << (20 + i % 30) << ":0,,Meditation\n";
            }

            // Names "\n" because JUCE would otherwise end the lines with a carriage return and
            // line feed.
            exported.replaceWithText (text, false, false, "\n");
        }

        std::vector<double> importing, importingAgain;
        const auto imported = home.getChildFile ("imported.csv");
        int cameIn = 0;

        for (int run = 0; run < runs; ++run)
        {
            // Without this, the first import of a later run would meet the sittings of the run
            // before and measure the same case as the second.
            imported.deleteFile();
            JournalImport::Outcome first, again;
            importing.push_back (millisecondsOf ([&] { JournalImport::bringIn (exported, imported, first); }));
            importingAgain.push_back (millisecondsOf ([&] { JournalImport::bringIn (exported, imported, again); }));
            // Overwritten by each run, so the printed count is that of the last run. It is 10,000
            // if the second import adds nothing, and 20,000 if it adds every row again.
            cameIn = (int) first.added.size() + (int) again.added.size();
        }

        // The Journal window on what came in: 10,000 sittings in its list.
        std::vector<double> openingImported;
        Journal importedJournal (imported);

        for (int run = 0; run < runs; ++run)
            openingImported.push_back (millisecondsOf ([&]
            {
                JournalWindow window (importedJournal, practiceSettings, tooltips);
                window.setVisible (true);
                window.createComponentSnapshot (window.getLocalBounds());
            }));

        // Twenty times as many: 200,000 rows, one a day from 1500 on, brought in once; and one
        // export whose single row carries a 50-MB preset, and a journal with a 50-MB line.
        const auto big = home.getChildFile ("insight-200000.csv");
        {
            std::string text ("Started At,Duration,Preset,Activity\n");

            for (int i = 0; i < 200000; ++i)
            {
                int y, m, d;
                // Going through a day number gives a real calendar date for every row: i = 31 is 1
                // February 1500, and the last row falls in 2047.
                JournalLine::civilFromDays (JournalLine::daysFromCivil (1500, 1, 1) + i, y, m, d);
                char row[64];
                // A row is 39 characters long, well within the 64 of the buffer, so snprintf's
                // return value is exactly the number of characters to append.
                text.append (row, (size_t) std::snprintf (row, sizeof (row), "%02d/%02d/%04d 07:%02d:00,0:20:0,,Meditation\n", m, d, y, i % 60));
            }

            big.replaceWithData (text.data(), text.size());
        }

        const auto longLine = home.getChildFile ("insight-long-line.csv");
        const auto longJournal = home.getChildFile ("journal-long-line.csv");
        {
            const std::string megabytes (50 * 1000 * 1000, 'x');
            const auto row = "Started At,Duration,Preset,Activity\n07/30/2025 19:05:12,0:45:0,\"" + megabytes + "\",Meditation\n";
            longLine.replaceWithData (row.data(), row.size());
            const auto line = std::string (JournalLine::header) + "\n2025-07-30T19:05:12+02:00,2700,2700,yes,\"" + megabytes + "\"\n";
            longJournal.replaceWithData (line.data(), line.size());
        }

        std::vector<double> importingBig, importingLong, readingLong;
        const auto bigJournal = home.getChildFile ("imported-200000.csv");
        // The large imports run a third as often, 5 times for the default 15, and at least once so
        // that median has a sample.
        const auto bigRuns = juce::jmax (1, runs / 3);

        for (int run = 0; run < bigRuns; ++run)
        {
            bigJournal.deleteFile();
            // The long-row import reuses this file. The window timings on its 10,000 sittings have
            // been taken by now.
            imported.deleteFile();
            JournalImport::Outcome outcome;
            importingBig.push_back (millisecondsOf ([&] { JournalImport::bringIn (big, bigJournal, outcome); }));
            importingLong.push_back (millisecondsOf ([&] { JournalImport::bringIn (longLine, imported, outcome); }));
            readingLong.push_back (millisecondsOf ([&] { JournalFile::read (longJournal); }));
        }

        std::cout << "read the file:        " << median (reading) << " ms (median of " << runs << ")\n"
                  << "totals and calendar:  " << median (summarising) << " ms\n"
                  << "window made, shown and painted: " << median (opening) << " ms, "
                  << median (opening) / (1000.0 / 60.0) << " frames at 60 Hz\n"
                  << "Insight Timer export of 10,000 sittings brought in: " << median (importing) << " ms; again, all there already: "
                  << median (importingAgain) << " ms (" << cameIn << " came in in all)\n"
                  << "window on those 10,000 made, shown and painted: " << median (openingImported) << " ms\n"
                  << "Insight Timer export of 200,000 sittings brought in: " << median (importingBig) << " ms (median of " << bigRuns << ")\n"
                  << "an export row of 50 MB brought in: " << median (importingLong) << " ms; a journal with a 50-MB line read: "
                  << median (readingLong) << " ms\n";
    }

    home.deleteRecursively();
    return 0;
}
