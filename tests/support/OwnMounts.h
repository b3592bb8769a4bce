#pragma once

#include <juce_core/juce_core.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

// Filesystems a test mounts (its own /dev/shm, a small full disk, a read-only folder, another
// home) are seen by this process and what it starts, by nobody else, and go with it.
namespace OwnMounts
{
    // Each mount as /proc/self/mountinfo lists it: where this process sees it (the fifth field,
    // its \ooo escapes undone), and the whole line.
    struct Mount { std::string point, line; };

    inline std::vector<Mount> mounts()
    {
        std::vector<Mount> found;
        std::ifstream info ("/proc/self/mountinfo");
        std::string line;

        while (std::getline (info, line))
        {
            std::istringstream fields (line);
            std::string field, point;

            for (int i = 0; i < 5 && fields >> field; ++i)
                point = field;

            std::string decoded;

            for (size_t i = 0; i < point.size(); ++i)
            {
                if (point[i] == '\\' && i + 3 < point.size())
                {
                    decoded += (char) std::stoi (point.substr (i + 1, 3), nullptr, 8);
                    i += 3;
                }
                else
                {
                    decoded += point[i];
                }
            }

            if (! decoded.empty())
                found.push_back ({ decoded, line });
        }

        return found;
    }

    // Puts the process in a mount namespace of its own; as a user who is not root, in a user
    // namespace of its own too, where they keep their ids and may mount. Only while the
    // process has a single thread. Empty when done, otherwise why not.
    inline juce::String enter()
    {
        const auto why = [] (const char* what) { return juce::String (what) + ": " + juce::String (std::strerror (errno)); };
        const auto uid = geteuid();
        const auto gid = getegid();

        if (uid == 0)
        {
            if (unshare (CLONE_NEWNS) != 0)
                return why ("a mount namespace");
        }
        else
        {
            if (unshare (CLONE_NEWUSER | CLONE_NEWNS) != 0)
                return why ("a user namespace");

            // Written in place: these files take one write each and cannot be replaced.
            const auto write = [] (const char* file, const juce::String& text)
            {
                const auto fd = open (file, O_WRONLY | O_CLOEXEC);
                const auto length = (ssize_t) text.getNumBytesAsUTF8();
                const auto ok = fd >= 0 && ::write (fd, text.toRawUTF8(), (size_t) length) == length;

                if (fd >= 0)
                    close (fd);

                return ok;
            };

            if (! write ("/proc/self/setgroups", "deny")
                || ! write ("/proc/self/uid_map", juce::String (uid) + " " + juce::String (uid) + " 1")
                || ! write ("/proc/self/gid_map", juce::String (gid) + " " + juce::String (gid) + " 1"))
                return "the user namespace's ids could not be set";
        }

        if (mount (nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0)
            return {};

        // In a chroot (the Debian 13 root, a fresh machine's root) "/" is no mount point of its
        // own: each mount that can be reached is made private instead.
        if (errno != EINVAL)
            return why ("private mounts");

        for (const auto& m : mounts())
            if (mount (nullptr, m.point.c_str(), nullptr, MS_PRIVATE, nullptr) != 0)
                return why (("a private " + m.point).c_str());

        return {};
    }

    // An empty tmpfs at /dev/shm, once inside the namespace.
    inline juce::String ownSharedMemory()
    {
        if (mount ("tmpfs", "/dev/shm", "tmpfs", MS_NOSUID | MS_NODEV, "mode=1777") != 0)
            return "a tmpfs: " + juce::String (std::strerror (errno));

        return {};
    }

    // A folder of the test's own seen at the user database's home, for a program started
    // without HOME, for as long as this lives. Where the program itself lies in that home (a
    // clone in one's home), its tree is bound back in, read-only: it still starts, and nothing
    // of it can be changed through the test's folder.
    class ScopedHome final
    {
    public:
        ScopedHome (const juce::File& folder, const juce::File& userHome, const juce::File& program)
        {
            if (program.isAChildOf (userHome))
            {
                const auto top = userHome.getChildFile (program.getRelativePathFrom (userHome)
                                                               .upToFirstOccurrenceOf ("/", false, false));
                const auto inFolder = folder.getChildFile (top.getFileName());
                inFolder.createDirectory();

                if (! bind (top, inFolder, MS_BIND)
                    || mount (nullptr, inFolder.getFullPathName().toRawUTF8(), nullptr,
                              MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
                    return;
            }

            bound = bind (folder, userHome, MS_BIND | MS_REC);
        }

        ~ScopedHome()
        {
            for (auto it = mounts.rbegin(); it != mounts.rend(); ++it)
                umount2 (it->getFullPathName().toRawUTF8(), MNT_DETACH);
        }

        bool bound = false;

    private:
        bool bind (const juce::File& source, const juce::File& target, unsigned long flags)
        {
            if (mount (source.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8(), nullptr, flags, nullptr) != 0)
                return false;

            mounts.push_back (target);
            return true;
        }

        std::vector<juce::File> mounts;

        JUCE_DECLARE_NON_COPYABLE (ScopedHome)
    };
}
