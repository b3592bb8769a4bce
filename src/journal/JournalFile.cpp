#include "journal/JournalFile.h"
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    juce::Result failure (const juce::File& file, const char* what)
    {
        return juce::Result::fail (juce::String (what) + " " + file.getFullPathName() + ": " + juce::String (std::strerror (errno)));
    }

    // Closes the descriptor, and with it the lock, whichever way append leaves.
    struct Descriptor
    {
        ~Descriptor() { if (fd >= 0) ::close (fd); }
        int fd = -1;
    };
}

juce::File JournalFile::defaultFile()
{
    return juce::File ("~/.Kalmora/Journal.csv");
}

juce::Result JournalFile::append (const juce::File& file, const std::vector<JournalEntry>& entries)
{
    if (entries.empty())
        return juce::Result::ok();

    // Another instance may make the folder at the same moment.
    if (const auto made = file.getParentDirectory().createDirectory(); made.failed() && ! file.getParentDirectory().isDirectory())
        return made;

    Descriptor d;
    d.fd = ::open (file.getFullPathName().toRawUTF8(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);

    if (d.fd < 0)
        return failure (file, "Cannot open");

    // Another Kalmora ending a sitting at the same moment waits here, so the check for a new
    // file or a cut line below and the write that follows it are one step.
    while (flock (d.fd, LOCK_EX) != 0)
        if (errno != EINTR)
            return failure (file, "Cannot lock");

    struct stat status {};

    if (fstat (d.fd, &status) != 0)
        return failure (file, "Cannot read");

    juce::String text;

    if (status.st_size == 0)
    {
        text << JournalLine::header << "\n";
    }
    else
    {
        char last = '\n';

        if (pread (d.fd, &last, 1, status.st_size - 1) != 1)
            return failure (file, "Cannot read");

        if (last != '\n')
            text << "\n";
    }

    for (const auto& entry : entries)
        text << JournalLine::format (entry) << "\n";

    const auto size = text.getNumBytesAsUTF8();
    const auto written = ::write (d.fd, text.toRawUTF8(), size);

    if (written < 0)
        return failure (file, "Cannot write to");

    if ((size_t) written != size)
    {
        errno = ENOSPC;
        return failure (file, "Cannot write all of");
    }

    if (fsync (d.fd) != 0)
        return failure (file, "Cannot save");

    return juce::Result::ok();
}

juce::StringArray JournalFile::records (const juce::String& text)
{
    juce::StringArray result;
    auto start = text.getCharPointer();
    auto quoted = false;

    for (auto p = text.getCharPointer(); ; ++p)
    {
        const auto c = *p;

        if (c == 0 || (c == '\n' && ! quoted))
        {
            const auto record = juce::String (start, p);

            // A quote never closed (a hand edit) would swallow the rest of the file: such a
            // record is taken line by line instead.
            if (record.containsChar ('\n') && ! JournalLine::parse (record).has_value())
                result.addLines (record);
            else
                result.add (record);

            if (c == 0)
                break;

            start = p + 1;
            quoted = false;
        }
        else if (c == '"')
        {
            quoted = ! quoted;
        }
    }

    // The newline that ends the file ends its last record; it starts no other.
    if (result.size() > 0 && result[result.size() - 1].isEmpty())
        result.remove (result.size() - 1);

    return result;
}

JournalFile::Contents JournalFile::parse (const juce::String& text)
{
    Contents contents;

    for (const auto& record : records (text))
    {
        if (record.trimCharactersAtEnd ("\r").isEmpty() || JournalLine::isHeader (record))
            continue;

        if (const auto entry = JournalLine::parse (record))
            contents.entries.push_back (*entry);
        else
            ++contents.unreadableLines;
    }

    return contents;
}

JournalFile::Contents JournalFile::read (const juce::File& file)
{
    return parse (file.loadFileAsString());
}
