/*
 * Looks texts up in the gettext catalogue and fills their formats. start() has to run before the
 * first lookup for the translations to be found, as it sets the locale and binds the domain to its
 * folder. The lookups give the English where no translation exists; fill() then puts values into a
 * format, in the order the format asks for.
 */
#include "common/Texts.h"
#include <clocale>
#include <libintl.h>

void Texts::start()
{
    std::setlocale (LC_ALL, "");
    // Has to follow the LC_ALL call, which sets the number format too.
    std::setlocale (LC_NUMERIC, "C");

    const auto programFolder = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
    const auto folder = localeFolder (programFolder.getChildFile ("locale"), programFolder.getChildFile (KALMORA_LOCALE_FROM_PROGRAM));
    bindtextdomain (domain, folder.getFullPathName().toRawUTF8());
    bind_textdomain_codeset (domain, "UTF-8");
}

juce::File Texts::localeFolder (const juce::File& besideProgram, const juce::File& installed)
{
    // An installed program's folder holds no locale folder: /usr/bin/locale is a program.
    return besideProgram.isDirectory() ? besideProgram : installed;
}

juce::String Texts::fill (const juce::String& format, const juce::StringArray& values)
{
    juce::String out;
    auto next = 0;

    for (auto p = format.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (c != '%')
        {
            out += juce::String::charToString (c);
            continue;
        }

        if (*p == '%')
        {
            ++p;
            out += "%";
            continue;
        }

        auto index = next++;
        auto q = p;
        // Digits are first read through q as a place number. In %2$s the $ confirms it and index
        // becomes 1; in %02d there is none, so p stays and the digits are read again as a width.
        auto number = 0;

        while (q.isDigit())
            number = number * 10 + (int) (q.getAndAdvance() - '0');

        if (number > 0 && *q == '$')
        {
            index = number - 1;
            p = q + 1;
        }

        // A width, such as the 02 of %02d: numbers padded with noughts, texts with spaces.
        const auto nought = *p == '0';
        auto width = 0;

        while (p.isDigit())
            width = width * 10 + (int) (p.getAndAdvance() - '0');

        const auto conversion = *p;

        if (conversion == 's' || conversion == 'd')
            ++p;

        out += values[index].paddedLeft (nought && conversion == 'd' ? '0' : ' ', width);
    }

    return out;
}

bool Texts::isTranslated()
{
    // A catalogue in use answers the empty msgid with its header.
    return *dgettext (domain, "") != 0;
}

juce::String tr (const char* english)
{
    return juce::String::fromUTF8 (dgettext (Texts::domain, english));
}

juce::String trContext (const char* context, const char* english)
{
    // gettext keeps a text with a context as "context\4text".
    const auto key = std::string (context) + '\4' + english;
    // Without a translation gettext returns the very pointer it was given, so comparing addresses
    // tells that case apart and keeps the joined key off the screen.
    const auto* found = dgettext (Texts::domain, key.c_str());
    return juce::String::fromUTF8 (found == key.c_str() ? english : found);
}

juce::String trPlural (const char* one, const char* many, unsigned long n)
{
    return juce::String::fromUTF8 (dngettext (Texts::domain, one, many, n));
}
