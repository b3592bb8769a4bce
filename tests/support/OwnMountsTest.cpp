// Tests run six at a time, each with JACK servers of its own: that holds only while each test
// process has its own /dev/shm, where JACK registers its servers (eight for a whole machine).
#include <gtest/gtest.h>
#include "support/OwnMounts.h"
#include <unistd.h>

namespace
{
    std::string namespaceOf (pid_t pid)
    {
        char target[64] = {};
        const auto path = "/proc/" + std::to_string (pid) + "/ns/mnt";
        return readlink (path.c_str(), target, sizeof (target) - 1) > 0 ? target : "";
    }
}

TEST (OwnMounts, EachTestHasAPrivateSharedMemoryOfItsOwn)
{
    EXPECT_NE (namespaceOf (getpid()), namespaceOf (getppid())) << "the test shares ctest's mounts";

    // The last mount at /dev/shm is the one seen: a tmpfs that sends nothing to other namespaces.
    std::string last;

    for (const auto& m : OwnMounts::mounts())
        if (m.point == "/dev/shm")
            last = m.line;

    ASSERT_FALSE (last.empty()) << "no /dev/shm at all";
    const auto separator = last.find (" - ");
    ASSERT_NE (separator, std::string::npos);
    EXPECT_EQ (last.substr (separator + 3, 6), "tmpfs ") << last;
    EXPECT_EQ (last.substr (0, separator).find ("shared:"), std::string::npos) << "propagated: " << last;

    // Nothing another test or an earlier run left there is seen (this test starts no server).
    EXPECT_EQ (juce::File ("/dev/shm").getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}
