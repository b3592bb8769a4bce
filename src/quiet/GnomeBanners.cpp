/*
 * Treats GNOME's show-banners key as an inverted do-not-disturb switch: banners off means silent.
 * The constructor opens the settings only when the schema, the key and a lasting backend exist;
 * otherwise settings stays null, isSilent gives no answer and setSilent fails.
 */
#include "quiet/GnomeBanners.h"
#include <gio/gio.h>
#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gsettingsbackend.h>
#include <cstring>

namespace
{
    constexpr auto schemaId = "org.gnome.desktop.notifications";
    constexpr auto key = "show-banners";
}

GnomeBanners::GnomeBanners()
{
    // GSettings aborts on a schema it does not know: it is looked up first.
    auto* source = g_settings_schema_source_get_default();
    auto* schema = source != nullptr ? g_settings_schema_source_lookup (source, schemaId, TRUE) : nullptr;

    if (schema == nullptr)
        return;

    // GLib aborts on a key the schema lacks, so this is checked before any read or write.
    if (g_settings_schema_has_key (schema, key))
    {
        auto* backend = g_settings_backend_get_default();

        if (std::strcmp (G_OBJECT_TYPE_NAME (backend), "GMemorySettingsBackend") != 0)
            settings = g_settings_new_full (schema, backend, nullptr);

        // Drops only our own reference; a settings object made above holds its own.
        g_object_unref (backend);
    }

    g_settings_schema_unref (schema);
}

GnomeBanners::~GnomeBanners()
{
    if (settings != nullptr)
        g_object_unref (settings);
}

std::optional<bool> GnomeBanners::isSilent()
{
    if (settings == nullptr)
        return std::nullopt;

    return g_settings_get_boolean (settings, key) == FALSE;
}

bool GnomeBanners::setSilent (bool silent)
{
    if (settings == nullptr || ! g_settings_set_boolean (settings, key, silent ? FALSE : TRUE))
        return false;

    // Written through before a quit or a crash can lose it.
    g_settings_sync();
    return true;
}
