#include "journal/JournalFile.h"
#include <cerrno>
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include "common/Texts.h"

namespace
{
    // TRANSLATORS: the journal's errors, "Cannot write %s: %s": the file's path, and the system's
    // account of the failure, such as "No space left on device".
    juce::Result failure (const juce::File& file, const juce::String& format)
    {
        return juce::Result::fail (Texts::fill (format, { file.getFullPathName(), juce::String (std::strerror (errno)) }));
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
                return failure (file, tr ("Cannot open %s: %s"));

            while (flock (d.fd, LOCK_EX) != 0)
                if (errno != EINTR)
                    return failure (file, tr ("Cannot lock %s: %s"));

            struct stat opened {}, atPath {};

            if (fstat (d.fd, &opened) != 0)
                return failure (file, tr ("Cannot read %s: %s"));

            if (stat (file.getFullPathName().toRawUTF8(), &atPath) == 0 && atPath.st_ino == opened.st_ino && atPath.st_dev == opened.st_dev)
                return juce::Result::ok();

            ::close (d.fd);
            d.fd = -1;
        }
    }

    // Every byte, through short writes and signals; false with errno set otherwise.
    bool writeAll (int fd, std::string_view bytes)
    {
        while (! bytes.empty())
        {
            const auto written = ::write (fd, bytes.data(), bytes.size());

            if (written < 0 && errno == EINTR)
                continue;

            if (written <= 0)
            {
                if (written == 0)
                    errno = ENOSPC;

                return false;
            }

            bytes.remove_prefix ((size_t) written);
        }

        return true;
    }

    std::string contentsOf (int fd)
    {
        std::string bytes;
        char buffer[65536];

        for (ssize_t got;;)
        {
            got = pread (fd, buffer, sizeof (buffer), (off_t) bytes.size());

            if (got < 0 && errno == EINTR)
                continue;

            if (got <= 0)
                return bytes;

            bytes.append (buffer, (size_t) got);
        }
    }

    // The file a link names, so the link stays one when its file is replaced.
    juce::File targetOf (const juce::File& file)
    {
        auto* real = realpath (file.getFullPathName().toRawUTF8(), nullptr);

        if (real == nullptr)
            return file;

        const juce::File target (juce::String::fromUTF8 (real));
        free (real);
        return target;
    }

    // Written whole beside the file, flushed, and renamed over it: the old file or the new one,
    // never part of either. The new file takes the mode and owner of `like`.
    juce::Result replaceWhole (const juce::File& file, std::string_view bytes, const struct stat& like)
    {
        const auto temporary = file.getSiblingFile ("." + file.getFileName() + ".new");
        Descriptor d;
        d.fd = ::open (temporary.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);

        if (d.fd < 0)
            return failure (temporary, tr ("Cannot create %s: %s"));

        // The owner only where it may be given (root, or the person's own group).
        if (fchown (d.fd, like.st_uid, like.st_gid) != 0) {}

        if (fchmod (d.fd, like.st_mode & 07777) != 0 || ! writeAll (d.fd, bytes) || fsync (d.fd) != 0)
        {
            const auto result = failure (temporary, tr ("Cannot write %s: %s"));
            temporary.deleteFile();
            return result;
        }

        if (::rename (temporary.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()) != 0)
        {
            const auto result = failure (file, tr ("Cannot replace %s: %s"));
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

    bool endsWithCarriageReturn (std::string_view record)
    {
        return ! record.empty() && record.back() == '\r';
    }

    // Appends what choose picks, with the file's contents read first only when asked for.
    juce::Result appendChosen (const juce::File& file, bool readFirst,
                               const std::function<std::vector<JournalEntry> (const JournalFile::Contents&)>& choose)
    {
        // Another instance may make the folder at the same moment.
        if (const auto made = file.getParentDirectory().createDirectory(); made.failed() && ! file.getParentDirectory().isDirectory())
            return made;

        // Another Kalmora ending a sitting, an import, or a window changing the journal at the
        // same moment waits here, so the look at the file and the write that follows are one
        // step.
        Descriptor d;

        if (auto opened = openLocked (file, O_RDWR | O_APPEND | O_CREAT, d); opened.failed())
            return opened;

        struct stat status {};

        if (fstat (d.fd, &status) != 0)
            return failure (file, tr ("Cannot read %s: %s"));

        const auto entries = choose (readFirst ? JournalFile::parse (contentsOf (d.fd)) : JournalFile::Contents {});

        if (entries.empty())
            return juce::Result::ok();

        std::string text;

        if (status.st_size == 0)
        {
            text += JournalLine::header;
            text += '\n';
        }
        else
        {
            char last = '\n';

            if (pread (d.fd, &last, 1, status.st_size - 1) != 1)
                return failure (file, tr ("Cannot read %s: %s"));

            if (last != '\n')
                text += '\n';
        }

        for (const auto& entry : entries)
        {
            JournalLine::appendTo (text, entry);
            text += '\n';
        }

        // What the disk could not take whole is taken back: whole lines or nothing.
        if (! writeAll (d.fd, text))
        {
            const auto result = failure (file, tr ("Cannot write all of %s: %s"));

            if (ftruncate (d.fd, status.st_size) == 0)
                fsync (d.fd);

            return result;
        }

        if (fsync (d.fd) != 0)
            return failure (file, tr ("Cannot save %s: %s"));

        return juce::Result::ok();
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

    return appendChosen (file, false, [&entries] (const Contents&) { return entries; });
}

juce::Result JournalFile::append (const juce::File& file, const std::function<std::vector<JournalEntry> (const Contents&)>& choose)
{
    return appendChosen (file, true, choose);
}

juce::File JournalFile::beforeEditFile (const juce::File& file)
{
    return file.getSiblingFile (file.getFileName() + ".before-edit");
}

juce::Result JournalFile::rewrite (const juce::File& file, const Edit& edit, bool keepCopyFirst, Edit* undo)
{
    jassert (edit.from.has_value() || edit.to.has_value());
    Edit inverse;

    if (! edit.from.has_value() && file.getSize() == 0)
    {
        inverse.from = edit.to;

        if (undo != nullptr)
            *undo = inverse;

        return append (file, { *edit.to });
    }

    Descriptor d;

    if (auto opened = openLocked (file, O_RDWR, d); opened.failed())
        return opened;

    struct stat status {};

    if (fstat (d.fd, &status) != 0)
        return failure (file, tr ("Cannot read %s: %s"));

    // As it is now, with what other instances appended since the window read it.
    const auto before = contentsOf (d.fd);
    const auto found = records (before);
    std::vector<std::string> lines (found.begin(), found.end());
    std::optional<size_t> at;

    if (edit.from.has_value())
    {
        for (size_t i = 0; i < lines.size() && ! at.has_value(); ++i)
            if (JournalLine::parse (lines[i]) == edit.from)
                at = i;

        if (! at.has_value())
            return juce::Result::fail (Texts::fill (tr ("That sitting is no longer in %s."), { file.getFullPathName() }));
    }

    // A changed line keeps its line end; an undo puts back the bytes that were there.
    const auto recordOf = [&edit] (bool carriageReturn)
    {
        if (edit.record.has_value())
            return *edit.record;

        std::string record;
        JournalLine::appendTo (record, *edit.to);
        return carriageReturn ? record + "\r" : record;
    };

    if (edit.from.has_value() && edit.to.has_value())
    {
        inverse = { edit.to, edit.from };
        inverse.record = lines[*at];
        inverse.at = at;
        lines[*at] = recordOf (endsWithCarriageReturn (lines[*at]));
    }
    else if (edit.to.has_value())
    {
        inverse.from = edit.to;
        const auto where = juce::jmin (edit.at.value_or (lines.size()), lines.size());
        lines.insert (lines.begin() + (std::ptrdiff_t) where, recordOf (false));
    }
    else
    {
        inverse = { std::nullopt, edit.from };
        inverse.record = lines[*at];
        inverse.at = at;
        lines.erase (lines.begin() + (std::ptrdiff_t) *at);
    }

    // The header names the note column once there is a note; an undo puts back the one before.
    if (! lines.empty() && JournalLine::isHeader (lines[0]))
    {
        const auto plain = lines[0] == JournalLine::header || lines[0] == std::string (JournalLine::header) + "\r";
        inverse.header = lines[0];

        if (edit.header.has_value())
            lines[0] = *edit.header;
        else if (plain && edit.to.has_value() && edit.to->note.isNotEmpty())
            lines[0] = std::string (JournalLine::headerWithNote) + (endsWithCarriageReturn (lines[0]) ? "\r" : "");
    }

    // A file whose last line had no newline keeps it so, unless that would hide an empty line.
    const auto hadNewline = before.empty() || before.back() == '\n';
    inverse.endsWithNewline = hadNewline;
    const auto newline = edit.endsWithNewline.value_or (hadNewline || (! lines.empty() && lines.back().empty()));

    std::string after;
    after.reserve (before.size() + 256);

    for (size_t i = 0; i < lines.size(); ++i)
        after.append (lines[i]).append (i + 1 < lines.size() || newline ? "\n" : "");

    if (keepCopyFirst)
        if (auto kept = replaceWhole (beforeEditFile (file), before, status); kept.failed())
            return kept;

    if (auto replaced = replaceWhole (targetOf (file), after, status); replaced.failed())
        return replaced;

    if (undo != nullptr)
        *undo = inverse;

    return juce::Result::ok();
}

std::vector<std::string_view> JournalFile::records (std::string_view bytes)
{
    std::vector<std::string_view> result;
    const auto lineEnd = [bytes] (size_t from) { return juce::jmin (bytes.find ('\n', from), bytes.size()); };
    const auto oddQuotes = [bytes] (size_t from, size_t to) { return (std::count (bytes.begin() + (std::ptrdiff_t) from, bytes.begin() + (std::ptrdiff_t) to, '"') & 1) != 0; };

    for (size_t start = 0; start < bytes.size();)
    {
        auto end = lineEnd (start);

        // A quote left open: the record may be a note with line breaks, up to the line that
        // closes it. Taken so only when it then reads as a sitting; otherwise the line alone,
        // so a stray quote hides nothing after it. Each scan ends at the next line with an odd
        // count of quotes, so the file is read in one pass.
        if (oddQuotes (start, end))
        {
            auto open = true;
            auto to = end;

            while (open && to < bytes.size())
            {
                const auto next = lineEnd (to + 1);
                open = oddQuotes (to + 1, next) ? ! open : open;
                to = next;
            }

            if (! open && JournalLine::parse (bytes.substr (start, to - start)).has_value())
                end = to;
        }

        result.push_back (bytes.substr (start, end - start));
        start = end + 1;
    }

    return result;
}

JournalFile::Contents JournalFile::parse (std::string_view bytes)
{
    Contents contents;

    for (const auto& record : records (bytes))
    {
        if (record.empty() || record == "\r" || JournalLine::isHeader (record))
            continue;

        if (const auto entry = JournalLine::parse (record))
            contents.entries.push_back (*entry);
        else
            ++contents.unreadableLines;
    }

    return contents;
}

std::optional<std::string> JournalFile::bytesOf (const juce::File& file, juce::String& whyNot)
{
    // Not blocking on a pipe that nobody writes to: what is opened is looked at first.
    Descriptor d;
    d.fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat status {};

    if (d.fd < 0 || fstat (d.fd, &status) != 0)
    {
        whyNot = errno == ENOENT ? Texts::fill (tr ("%s does not exist"), { file.getFullPathName() })
                                 : Texts::fill (tr ("cannot read %s: %s"), { file.getFullPathName(), juce::String (std::strerror (errno)) });
        return std::nullopt;
    }

    if (! S_ISREG (status.st_mode))
    {
        const auto format = S_ISDIR (status.st_mode) ? tr ("%s is a folder, not a file")
                          : S_ISFIFO (status.st_mode) ? tr ("%s is a pipe, not a file")
                          : S_ISSOCK (status.st_mode) ? tr ("%s is a socket, not a file") : tr ("%s is a device, not a file");
        whyNot = Texts::fill (format, { file.getFullPathName() });
        return std::nullopt;
    }

    errno = 0;
    auto bytes = contentsOf (d.fd);

    if (errno != 0 && (off_t) bytes.size() < status.st_size)
    {
        whyNot = Texts::fill (tr ("cannot read %s: %s"), { file.getFullPathName(), juce::String (std::strerror (errno)) });
        return std::nullopt;
    }

    return bytes;
}

JournalFile::Contents JournalFile::read (const juce::File& file)
{
    juce::String whyNot;
    return parse (bytesOf (file, whyNot).value_or (std::string()));
}
