/*
 * Decides whether the program answers on the terminal or opens its window. The arguments become
 * one request, and help, version, reminder and import each return their exit status from here,
 * before JUCE's application starts. Only the request for a window goes on to the display probe
 * and, when that reports no problem, to JUCE's own main, which makes the application object
 * through createInstance.
 */
#include "app/AppClass.h"
#include "app/CommandLine.h"
#include "app/MainAppWindow.h"
#include "common/Texts.h"
#include "desktop/DisplayProbe.h"
#include "journal/JournalImport.h"
#include "reminder/RemindCommand.h"
#include <iostream>

namespace
{
    juce::JUCEApplicationBase* createApplication() { return new AppClass(); }

    // Each file brought in or refused, with a line of its own.
    int importSittings (const juce::StringArray& paths)
    {
        juce::Array<juce::File> files;

        // A relative path is taken from the directory the program was started in; getChildFile
        // gives an absolute path back as it is.
        for (const auto& path : paths)
            files.add (juce::File::getCurrentWorkingDirectory().getChildFile (path));

        auto status = 0;

        for (const auto& line : JournalImport::bringInEach (files, [] (const juce::File& from, JournalImport::Outcome& outcome)
                                                            { return JournalImport::bringIn (from, JournalFile::defaultFile(), outcome); }))
        {
            if (line.refused)
                std::cerr << "kalmora: " << line.text << std::endl;
            else
                std::cout << line.text << std::endl;

            // One refusal settles the status: a refused file followed by an accepted one still
            // gives 1.
            status = line.refused ? 1 : status;
        }

        return status;
    }
}

// JUCE's application entry, after the answers that need no window.
int main (int argc, char* argv[])
{
    // Before any text, the help's too.
    Texts::start();

    juce::StringArray arguments;

    // Starts at 1 because argv[0] is the program itself.
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    switch (CommandLine::requestOf (arguments))
    {
        case CommandLine::Request::help:    std::cout << CommandLine::helpText() << std::flush; return 0;
        case CommandLine::Request::version: std::cout << CommandLine::versionText() << std::flush; return 0;
        case CommandLine::Request::remind:  return RemindCommand::run (MainAppWindow::title);
        case CommandLine::Request::import:  return importSittings (CommandLine::importFiles (arguments));
        // A mistake in usage exits with 2, which a script can tell from the 1 of a refused file,
        // and its help goes to standard error.
        case CommandLine::Request::importWithoutFile:
            std::cerr << "kalmora: " << tr ("--import needs the file to bring in") << "\n" << CommandLine::helpText() << std::flush;
            return 2;
        case CommandLine::Request::openWindow: break;
    }

    if (const auto problem = DisplayProbe::problem(); problem.isNotEmpty())
    {
        std::cerr << "kalmora: " << problem << std::endl;
        return 1;
    }

    // Has to be set before main is called, since main uses it to make the application object.
    juce::JUCEApplicationBase::createInstance = &createApplication;
    return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
}
