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

    // Opens the file and takes its lock. A rewrite renames a new file over the one a writer
    // may be waiting on: whoever gets the lock on a file no longer at the path opens it again.
    juce::Result openLocked (const juce::File& file, int flags, Descriptor& d)
    {
        for (;;)
        {
            d.fd = ::open (file.getFullPathName().toRawUTF8(), flags | O_CLOEXEC, 0644);

            if (d.fd < 0)
                return failure (file, "Cannot open");

            while (flock (d.fd, LOCK_EX) != 0)
                if (errno != EINTR)
                    return failure (file, "Cannot lock");

            struct stat opened {}, atPath {};

            if (fstat (d.fd, &opened) != 0)
                return failure (file, "Cannot read");

            if (stat (file.getFullPathName().toRawUTF8(), &atPath) == 0 && atPath.st_ino == opened.st_ino && atPath.st_dev == opened.st_dev)
                return juce::Result::ok();

            ::close (d.fd);
            d.fd = -1;
        }
    }

    bool writeAll (int fd, const juce::String& text)
    {
        const auto size = text.getNumBytesAsUTF8();
        return ::write (fd, text.toRawUTF8(), size) == (ssize_t) size;
    }

    // Written whole beside the file, flushed, and renamed over it: the old file or the new one,
    // never part of either.
    juce::Result replaceWhole (const juce::File& file, const juce::String& text)
    {
        const auto temporary = file.getSiblingFile ("." + file.getFileName() + ".new");
        Descriptor d;
        d.fd = ::open (temporary.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);

        if (d.fd < 0)
            return failure (temporary, "Cannot create");

        if (! writeAll (d.fd, text) || fsync (d.fd) != 0)
        {
            const auto result = failure (temporary, "Cannot write");
            temporary.deleteFile();
            return result;
        }

        if (::rename (temporary.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()) != 0)
        {
            const auto result = failure (file, "Cannot replace");
            temporary.deleteFile();
            return result;
        }

        // The rename itself on the disk.
        Descriptor folder;
        folder.fd = ::open (file.getParentDirectory().getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

        if (folder.fd >= 0)
            fsync (folder.fd);

        return juce::Result::ok();
    }

    juce::String contentsOf (int fd)
    {
        juce::MemoryOutputStream out;
        char buffer[65536];
        off_t at = 0;

        for (ssize_t got; (got = pread (fd, buffer, sizeof (buffer), at)) > 0; at += got)
            out.write (buffer, (size_t) got);

        return out.toUTF8();
    }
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

    // Another Kalmora ending a sitting, or a window changing the journal, at the same moment
    // waits here, so the check for a new file or a cut line below and the write that follows
    // it are one step.
    Descriptor d;

    if (auto opened = openLocked (file, O_RDWR | O_APPEND | O_CREAT, d); opened.failed())
        return opened;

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

juce::File JournalFile::beforeEditFile (const juce::File& file)
{
    return file.getSiblingFile (file.getFileName() + ".before-edit");
}

juce::Result JournalFile::rewrite (const juce::File& file, const Edit& edit, bool keepCopyFirst)
{
    jassert (edit.from.has_value() || edit.to.has_value());

    if (! edit.from.has_value() && ! file.existsAsFile())
        return append (file, { *edit.to });

    Descriptor d;

    if (auto opened = openLocked (file, O_RDWR, d); opened.failed())
        return opened;

    // As it is now, with what other instances appended since the window read it.
    const auto before = contentsOf (d.fd);
    auto records = JournalFile::records (before);
    auto at = -1;

    if (edit.from.has_value())
    {
        for (int i = 0; i < records.size() && at < 0; ++i)
            if (JournalLine::parse (records[i]) == edit.from)
                at = i;

        if (at < 0)
            return juce::Result::fail ("That sitting is no longer in " + file.getFullPathName() + ".");
    }

    if (edit.to.has_value() && at >= 0)
        records.set (at, JournalLine::format (*edit.to));
    else if (edit.to.has_value())
        records.add (JournalLine::format (*edit.to));
    else
        records.remove (at);

    // The header names the note column once there is a note.
    auto anyNote = false;

    for (const auto& record : records)
        if (const auto entry = JournalLine::parse (record); entry.has_value() && entry->note.isNotEmpty())
            anyNote = true;

    if (anyNote && records.size() > 0 && records[0].trimCharactersAtEnd ("\r") == JournalLine::header)
        records.set (0, JournalLine::headerWithNote);

    if (keepCopyFirst)
        if (auto kept = replaceWhole (beforeEditFile (file), before); kept.failed())
            return kept;

    return replaceWhole (file, records.joinIntoString ("\n") + "\n");
}

juce::StringArray JournalFile::records (const juce::String& text)
{
    juce::StringArray result;

    // Without a quote, every line is a record: most journals, read as fast as lines are (a
    // carriage return kept, for a rewrite to put back).
    if (! text.containsChar ('"'))
    {
        result.addTokens (text, "\n", "");

        if (result.size() > 0 && result[result.size() - 1].isEmpty())
            result.remove (result.size() - 1);

        return result;
    }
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
