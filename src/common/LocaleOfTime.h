#pragma once

#include <juce_core/juce_core.h>
#include <ctime>
#include <langinfo.h>
#include <locale.h>
#include <optional>

// The LC_TIME of a locale, for as long as it is used; none where it is not installed.
class LocaleOfTime final
{
public:
    explicit LocaleOfTime (const char* name) : locale (newlocale (LC_TIME_MASK, name, (locale_t) 0)) {}
    ~LocaleOfTime() { if (locale != (locale_t) 0) freelocale (locale); }
    LocaleOfTime (const LocaleOfTime&) = delete;
    LocaleOfTime& operator= (const LocaleOfTime&) = delete;

    bool exists() const noexcept { return locale != (locale_t) 0; }

    // Without the locale, the journal's own form.
    juce::String write (const std::tm& local, const char* format, const char* fallback) const
    {
        char text[128] = {};

        if (exists())
            strftime_l (text, sizeof (text), format, &local, locale);
        else
            strftime (text, sizeof (text), fallback, &local);

        return juce::String (juce::CharPointer_UTF8 (text));
    }

    juce::String formatOf (nl_item item) const   { return exists() ? juce::String (juce::CharPointer_UTF8 (nl_langinfo_l (item, locale))) : juce::String(); }

    // The whole text read in this form, or nothing.
    std::optional<std::tm> readWhole (const juce::String& text, const juce::String& format) const
    {
        if (format.isEmpty())
            return std::nullopt;

        std::tm read {};
        const auto utf8 = text.trim().toStdString();
        const char* rest = exists() ? strptime_l (utf8.c_str(), format.toRawUTF8(), &read, locale)
                                    : strptime (utf8.c_str(), format.toRawUTF8(), &read);

        if (rest == nullptr || juce::String (juce::CharPointer_UTF8 (rest)).trim().isNotEmpty())
            return std::nullopt;

        return read;
    }

private:
    locale_t locale;
};

// The locale's time of day spelled out: glibc writes some as %r, %T or %R.
inline juce::String clockFormatOf (const LocaleOfTime& locale)
{
    return locale.formatOf (T_FMT).replace ("%r", locale.formatOf (T_FMT_AMPM)).replace ("%T", "%H:%M:%S").replace ("%R", "%H:%M");
}
