/*
 * Reads and writes one boolean GSettings key as a do-not-disturb switch, with silentValue saying
 * which of its two states means silence. The constructor leaves settings null unless the schema,
 * the key and a lasting backend are all found, and the other methods check that pointer before
 * use. isSilent has to run before the first setSilent, because it records whether the key had a
 * value of its own.
 */
#include "quiet/GSettingsSwitch.h"
#include <gio/gio.h>
#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gsettingsbackend.h>
#include <cstring>

std::unique_ptr<GSettingsSwitch> GSettingsSwitch::gnome()
{
    return std::make_unique<GSettingsSwitch> ("gnome", "org.gnome.desktop.notifications", "show-banners", false);
}

std::unique_ptr<GSettingsSwitch> GSettingsSwitch::cinnamon()
{
    return std::make_unique<GSettingsSwitch> ("cinnamon", "org.cinnamon.desktop.notifications", "display-notifications", false);
}

std::unique_ptr<GSettingsSwitch> GSettingsSwitch::mate()
{
    return std::make_unique<GSettingsSwitch> ("mate", "org.mate.NotificationDaemon", "do-not-disturb", true);
}

GSettingsSwitch::GSettingsSwitch (const char* noteName, const char* schemaId, const char* keyName, bool silent)
    : SilentSetting (noteName), key (keyName), silentValue (silent)
{
    // GSettings aborts on a schema it does not know: it is looked up first.
    auto* source = g_settings_schema_source_get_default();
    auto* schema = source != nullptr ? g_settings_schema_source_lookup (source, schemaId, TRUE) : nullptr;

    if (schema == nullptr)
        return;

    // GLib also aborts on a key the schema lacks, so settings stays null without it.
    if (g_settings_schema_has_key (schema, key))
    {
        auto* backend = g_settings_backend_get_default();

        if (std::strcmp (G_OBJECT_TYPE_NAME (backend), "GMemorySettingsBackend") != 0)
            settings = g_settings_new_full (schema, backend, nullptr);

        g_object_unref (backend);
    }

    g_settings_schema_unref (schema);
}

GSettingsSwitch::~GSettingsSwitch()
{
    if (settings != nullptr)
        g_object_unref (settings);
}

std::optional<bool> GSettingsSwitch::isSilent()
{
    if (settings == nullptr)
        return std::nullopt;

    // The user value is null while the key is at its default; only the first such reading counts.
    auto* own = g_settings_get_user_value (settings, key);
    readExistence (own != nullptr);

    if (own != nullptr)
        g_variant_unref (own);

    // With silentValue false, as for show-banners, a stored false gives true here.
    return (g_settings_get_boolean (settings, key) != FALSE) == silentValue;
}

bool GSettingsSwitch::setSilent (bool silent)
{
    if (settings == nullptr)
        return false;

    // A reset lets the key follow its default again, where writing a value would pin it.
    if (! silent && ! existed)
        g_settings_reset (settings, key);
    else if (! g_settings_set_boolean (settings, key, silent == silentValue ? TRUE : FALSE))
        return false;

    // Written through before a quit or a crash can lose it.
    g_settings_sync();
    return true;
}
