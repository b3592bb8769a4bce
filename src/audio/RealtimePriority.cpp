#include "audio/RealtimePriority.h"
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <systemd/sd-bus.h>
#include <thread>
#include <unistd.h>

namespace
{
    bool setDirectly (pid_t thread)
    {
        sched_param param {};
        param.sched_priority = RealtimePriority::priority;
        // Children started from this thread do not inherit it.
        return sched_setscheduler (thread, SCHED_RR | SCHED_RESET_ON_FORK, &param) == 0;
    }

    // RealtimeKit grants only to a process that limits how long a real-time thread may run
    // without sleeping; a thread that sleeps on its device every few milliseconds is far below.
    bool limitRealtimeRunning()
    {
        constexpr rlim_t limitMicroseconds = 200000;
        rlimit limit {};

        if (getrlimit (RLIMIT_RTTIME, &limit) == 0 && limit.rlim_max != RLIM_INFINITY && limit.rlim_max <= limitMicroseconds)
            return true;

        limit.rlim_cur = limit.rlim_max = limitMicroseconds;
        return setrlimit (RLIMIT_RTTIME, &limit) == 0;
    }

    void askRealtimeKit (pid_t thread)
    {
        sd_bus* bus = nullptr;

        if (sd_bus_open_system (&bus) < 0)
            return;

        // A bus that never answers keeps this thread, not the program, waiting: one second.
        sd_bus_set_method_call_timeout (bus, 1000000);

        if (limitRealtimeRunning())
        {
            sd_bus_error error = SD_BUS_ERROR_NULL;
            sd_bus_call_method (bus, "org.freedesktop.RealtimeKit1", "/org/freedesktop/RealtimeKit1",
                                "org.freedesktop.RealtimeKit1", "MakeThreadRealtime", &error, nullptr,
                                "tu", (uint64_t) thread, (uint32_t) RealtimePriority::priority);
            sd_bus_error_free (&error);
        }

        sd_bus_close_unref (bus);
    }
}

pid_t RealtimePriority::currentThread() noexcept
{
    return (pid_t) syscall (SYS_gettid);
}

void RealtimePriority::request (pid_t thread)
{
    if (thread <= 0 || setDirectly (thread))
        return;

    std::thread ([thread] { askRealtimeKit (thread); }).detach();
}

std::vector<pid_t> RealtimePriority::threadsNamed (const juce::String& name)
{
    std::vector<pid_t> threads;

    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        if (task.getChildFile ("comm").loadFileAsString().trimEnd() == name)
            threads.push_back ((pid_t) task.getFileName().getIntValue());

    return threads;
}

void RealtimePriority::dropForCurrentThread() noexcept
{
    sched_param param {};
    sched_setscheduler (0, SCHED_OTHER | SCHED_RESET_ON_FORK, &param);
}
