/*
 * Turns the argument list, without the program's own name, into a single request, and supplies the
 * texts printed for help and version. Nothing is kept between calls: requestOf picks the request,
 * and importFiles reads the same list again for what stands after --import. Options are compared
 * exactly, case included, so "--Help" or "--import=a" counts as an unknown argument.
 */
#include "app/CommandLine.h"
#include "common/Texts.h"

namespace CommandLine
{
    Request requestOf (const juce::StringArray& arguments)
    {
        // The scan ends at the first option it knows and passes over what comes before it: "x
        // --version --help" gives version.
        for (int i = 0; i < arguments.size(); ++i)
        {
            const auto& argument = arguments[i];

            if (argument == "--help" || argument == "-h")
                return Request::help;

            if (argument == "--version")
                return Request::version;

            if (argument == "--remind")
                return Request::remind;

            // With nothing behind it, --import is a request of its own, so the caller can report
            // the mistake instead of importing an empty list. Whatever follows counts as a file,
            // even an option: "--import --help" gives import.
            if (argument == "--import")
                return i + 1 < arguments.size() ? Request::import : Request::importWithoutFile;
        }

        return Request::openWindow;
    }

    juce::StringArray importFiles (const juce::StringArray& arguments)
    {
        // indexOf gives -1 when there is no --import. The loop's test of `at` then leaves the list
        // empty; without it, i would start at 0 and take every argument.
        const auto at = arguments.indexOf ("--import");
        juce::StringArray files;

        for (int i = at + 1; at >= 0 && i < arguments.size(); ++i)
            files.add (arguments[i]);

        return files;
    }

    juce::String helpText()
    {
        // A paragraph a text, for the translators; the lines are at most 80 characters wide.
        // TRANSLATORS: the options and FILE stay as they are.
        return tr ("Usage: kalmora [--help | --version | --remind | --import FILE...]") + "\n\n"
             + tr ("Kalmora is a meditation timer: it counts down a lead-in and a meditation time in\n"
                   "its window, and a bell rings when the meditation begins and when it ends.\n"
                   "Started without an option it opens its window on the X display named by DISPLAY;\n"
                   "other arguments are ignored.") + "\n\n"
             + tr ("  --help       show this help and exit\n"
                   "  --version    show the version and exit\n"
                   "  --remind     remind to sit with a desktop notification, unless today has a\n"
                   "               sitting already; its button opens Kalmora (the daily reminder's\n"
                   "               timer runs this)\n"
                   "  --import FILE...\n"
                   "               add the sittings of each FILE to the journal and exit: Insight\n"
                   "               Timer's export (dates month or day first, as the file shows), or\n"
                   "               a journal of Kalmora's; sittings already in the journal are left\n"
                   "               out; exits 1 if any file could not be brought in") + "\n\n"
             + tr ("Settings and the journal are kept in ~/.Kalmora.") + "\n\n"
             // xgettext:no-c-format
             + tr ("Its windows follow the desktop's scale (XSETTINGS, the X resource Xft.dpi,\n"
                   "GDK_SCALE, GDK_DPI_SCALE, QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS), also when\n"
                   "it changes. KALMORA_SCALE sets the scale for Kalmora alone, from 0.5 to 8,\n"
                   "written as a factor or a percentage: KALMORA_SCALE=1.5 or KALMORA_SCALE=150%.") + "\n";
    }

    juce::String versionText()
    {
        return juce::String ("Kalmora ") + KALMORA_VERSION + "\n";
    }
}
