#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

// Runs the test in a time zone of its own, and puts the process's back afterwards.
class InTimeZone
{
public:
    explicit InTimeZone (const char* zone)
    {
        if (const auto* old = std::getenv ("TZ"))
            previous = old;

        setenv ("TZ", zone, 1);
        tzset();
    }

    ~InTimeZone()
    {
        if (previous.has_value())
            setenv ("TZ", previous->c_str(), 1);
        else
            unsetenv ("TZ");

        tzset();
    }

private:
    std::optional<std::string> previous;
};
