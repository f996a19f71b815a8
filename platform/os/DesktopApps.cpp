#include "platform/os/DesktopApps.h"

#include "platform/os/HostNames.h"
#include "platform/os/Paths.h"
#include "platform/os/RegularFile.h"

#include <QMimeDatabase>

// GIO names a member "signals", which Qt defines as a word of its own.
#pragma push_macro("signals")
#undef signals
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#pragma pop_macro("signals")

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace os2 {

namespace {

// What the MIME database's content rules look at: their longest reach is far shorter.
constexpr qint64 MimeHeadBytes = 16 * 1024;
// A launcher or a mimeapps.list longer than this is no one's own writing.
constexpr qint64 DesktopEntryBytes = 1024 * 1024;

struct GObjectRelease {
    void operator()(gpointer object) const
    {
        if (object)
            g_object_unref(object);
    }
};
using AppInfoRef = std::unique_ptr<GAppInfo, GObjectRelease>;

struct GErrorRelease {
    void operator()(GError* error) const { g_error_free(error); }
};
using ErrorRef = std::unique_ptr<GError, GErrorRelease>;

QString TextOf(const char* utf8)
{
    return utf8 ? QString::fromUtf8(utf8) : QString();
}

bool IsRegularHostFile(const char* hostPath)
{
    struct stat st {};
    return hostPath && stat(hostPath, &st) == 0 && S_ISREG(st.st_mode);
}

TDesktopApp AppOf(GAppInfo* info)
{
    TDesktopApp app;
    app.Id = TextOf(g_app_info_get_id(info));
    app.Name = TextOf(g_app_info_get_display_name(info));
    GIcon* icon = g_app_info_get_icon(info);
    if (icon && G_IS_THEMED_ICON(icon)) {
        if (const gchar* const* names = g_themed_icon_get_names(G_THEMED_ICON(icon))) {
            // A theme's name holds no "/": one that does ("../../../../tmp/trap") would lead
            // the theme's lookup out of its folders, to any file named so (a FIFO).
            for (int i = 0; names[i]; ++i) {
                const QString name = TextOf(names[i]);
                if (!name.contains(u'/') && name != u"." && name != u"..")
                    app.IconNames << name;
            }
        }
    } else if (icon && G_IS_FILE_ICON(icon)) {
        // A picture a stranger's entry names may be a FIFO: only a regular file is shown.
        char* path = g_file_get_path(g_file_icon_get_file(G_FILE_ICON(icon)));
        if (IsRegularHostFile(path))
            app.IconFile = HostNameFromBytes(path);
        g_free(path);
    }
    return app;
}

// GIO reads the user's lists with a plain open: a FIFO or a device in their place would hold
// the program for ever. Where one is no regular file, GIO is not asked at all.
bool UserListsReadable()
{
    const QByteArray config(g_get_user_config_dir());
    const QByteArray data = QByteArray(g_get_user_data_dir()) + "/applications";
    for (const QByteArray& path : {config + "/mimeapps.list", data + "/mimeapps.list", data + "/defaults.list",
                                   data + "/mimeinfo.cache"}) {
        struct stat st {};
        if (stat(path.constData(), &st) == 0 && !S_ISREG(st.st_mode))
            return false;
    }
    return true;
}

AppInfoRef InstalledApp(const QString& appId)
{
    if (appId.isEmpty() || !UserListsReadable())
        return nullptr;
    return AppInfoRef(G_APP_INFO(g_desktop_app_info_new(appId.toUtf8().constData())));
}

// An application entry from a file's bytes; none for any other entry or text.
AppInfoRef AppOfEntryBytes(const QByteArray& data)
{
    GKeyFile* keys = g_key_file_new();
    GAppInfo* info = nullptr;
    if (g_key_file_load_from_data(keys, data.constData(), static_cast<gsize>(data.size()), G_KEY_FILE_NONE, nullptr))
        info = G_APP_INFO(g_desktop_app_info_new_from_keyfile(keys));
    g_key_file_unref(keys);
    return AppInfoRef(info);
}

// The entry's name for a locale, as GIO would give it were the process's locale that one.
QString LocalName(const QByteArray& data, const QString& locale)
{
    GKeyFile* keys = g_key_file_new();
    QString name;
    // Without the flag only the translations for the process's own locale are kept.
    if (g_key_file_load_from_data(keys, data.constData(), static_cast<gsize>(data.size()), G_KEY_FILE_KEEP_TRANSLATIONS,
                                  nullptr)) {
        gchar* text = g_key_file_get_locale_string(keys, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_NAME,
                                                   locale.toUtf8().constData(), nullptr);
        name = TextOf(text);
        g_free(text);
    }
    g_key_file_unref(keys);
    return name;
}

// What the session bus address says where a session has none.
constexpr char NoSessionBus[] = "disabled:";

// GIO tells the session bus of every start, and where no address is set and no bus socket
// is in the runtime folder it starts one of its own (dbus-launch): a session without a bus
// keeps none. The address that says so is the program's own, never its children's.
bool KeepFromStartingABus()
{
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (address == NoSessionBus)
        return true;
    if (!address.isEmpty())
        return false;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    struct stat st {};
    if (!runtime.isEmpty() && stat((runtime + "/bus").constData(), &st) == 0 && S_ISSOCK(st.st_mode))
        return false;
    qputenv("DBUS_SESSION_BUS_ADDRESS", NoSessionBus);
    return true;
}

struct LaunchContextRelease {
    void operator()(GAppLaunchContext* context) const { g_object_unref(context); }
};

APIRET StartApp(GAppInfo* info, const QStringList& os2Paths, QString* message)
{
    const std::unique_ptr<GAppLaunchContext, LaunchContextRelease> context(g_app_launch_context_new());
    if (KeepFromStartingABus())
        g_app_launch_context_unsetenv(context.get(), "DBUS_SESSION_BUS_ADDRESS");
    GList* files = nullptr;
    for (const QString& path : os2Paths)
        files = g_list_append(files, g_file_new_for_path(HostNameToBytes(ToHostPath(path)).constData()));
    GError* failure = nullptr;
    // GIO splits the Exec line itself and starts the program with an argument list: the
    // files' names reach it whole, their "%" and blanks as they are.
    const bool started = g_app_info_launch(info, files, context.get(), &failure);
    g_list_free_full(files, g_object_unref);
    if (started)
        return NO_ERROR;
    const ErrorRef error(failure);
    if (message)
        *message = error ? TextOf(error->message) : QString();
    if (error && error->domain == G_SPAWN_ERROR) {
        switch (error->code) {
        case G_SPAWN_ERROR_NOENT:
        case G_SPAWN_ERROR_NOTDIR:
            return ERROR_FILE_NOT_FOUND;
        case G_SPAWN_ERROR_ACCES:
        case G_SPAWN_ERROR_PERM:
            return ERROR_ACCESS_DENIED;
        case G_SPAWN_ERROR_CHDIR:
            return ERROR_PATH_NOT_FOUND;
        default:
            break;
        }
    }
    return ERROR_BAD_EXE_FORMAT;
}

// A launcher runs unasked only when the user marked it so: their own file with the execute
// permission, named directly, that no one else may write (a group's or anyone's writable
// file, as every file of a stick formatted for another system is, may hold anyone's
// Exec line). Another user's file, or a link anyone could point elsewhere, is asked about
// first. `named` is what the name was before the file was opened, `opened` the file read:
// trust is decided on the very file whose bytes start, never on one put there since.
bool TrustedToRun(const struct stat& named, const struct stat& opened)
{
    return S_ISREG(named.st_mode) && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino
        && opened.st_uid == geteuid() && (opened.st_mode & S_IXUSR) != 0
        && (opened.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

QString NameInPath(const QString& os2Path)
{
    return os2Path.mid(os2Path.lastIndexOf(u'\\') + 1);
}

// GIO reads the user's mimeapps.list, changes one line and writes it back whole; what it
// could not read it would write anew, empty but for that line. So the file is first read
// here, as a regular file of bounded size that parses: else the user is told, and nothing
// is written.
bool UserMimeAppsListReadable(QString* message)
{
    const QByteArray path = QByteArray(g_get_user_config_dir()) + "/mimeapps.list";
    struct stat st {};
    if (stat(path.constData(), &st) != 0)
        return errno == ENOENT;
    const QString shown = HostNameFromBytes(path);
    QByteArray data;
    if (!S_ISREG(st.st_mode) || ReadRegularHostFile(HostNameFromBytes(path), DesktopEntryBytes + 1, &data) != NO_ERROR) {
        if (message)
            *message = shown;
        return false;
    }
    GKeyFile* keys = g_key_file_new();
    const bool parses = data.size() <= DesktopEntryBytes
        && g_key_file_load_from_data(keys, data.constData(), static_cast<gsize>(data.size()), G_KEY_FILE_KEEP_COMMENTS,
                                     nullptr);
    g_key_file_unref(keys);
    if (!parses && message)
        *message = shown;
    return parses;
}

} // namespace

QString MimeTypeOfFile(const QString& os2Path)
{
    const QMimeDatabase db;
    const QString name = NameInPath(os2Path);
    QByteArray head;
    if (ReadRegularFile(os2Path, MimeHeadBytes, &head) == NO_ERROR)
        return db.mimeTypeForFileNameAndData(name, head).name();
    return db.mimeTypeForFile(name, QMimeDatabase::MatchExtension).name();
}

QStringList MimeTypeIconNames(const QString& mimeType)
{
    const QMimeType type = QMimeDatabase().mimeTypeForName(mimeType);
    if (!type.isValid())
        return {QStringLiteral("application-x-generic")};
    QStringList names{type.iconName()};
    if (!names.contains(type.genericIconName()))
        names << type.genericIconName();
    return names;
}

std::optional<TDesktopApp> DefaultAppForType(const QString& mimeType)
{
    if (!UserListsReadable())
        return std::nullopt;
    const AppInfoRef info(g_app_info_get_default_for_type(mimeType.toUtf8().constData(), FALSE));
    if (!info)
        return std::nullopt;
    return AppOf(info.get());
}

QVector<TDesktopApp> AppsForType(const QString& mimeType)
{
    QVector<TDesktopApp> apps;
    if (!UserListsReadable())
        return apps;
    QStringList ids;
    if (std::optional<TDesktopApp> first = DefaultAppForType(mimeType)) {
        ids << first->Id;
        apps << *first;
    }
    GList* all = g_app_info_get_all_for_type(mimeType.toUtf8().constData());
    for (GList* item = all; item; item = item->next) {
        auto* info = G_APP_INFO(item->data);
        const TDesktopApp app = AppOf(info);
        if (ids.contains(app.Id) || !g_app_info_should_show(info))
            continue;
        ids << app.Id;
        apps << app;
    }
    g_list_free_full(all, g_object_unref);
    return apps;
}

APIRET SetDefaultAppForType(const QString& appId, const QString& mimeType, QString* message)
{
    if (!UserMimeAppsListReadable(message) || !UserListsReadable())
        return ERROR_ACCESS_DENIED;
    const AppInfoRef info = InstalledApp(appId);
    if (!info)
        return ERROR_FILE_NOT_FOUND;
    GError* failure = nullptr;
    if (g_app_info_set_as_default_for_type(info.get(), mimeType.toUtf8().constData(), &failure))
        return NO_ERROR;
    const ErrorRef error(failure);
    if (message)
        *message = error ? TextOf(error->message) : QString();
    return ERROR_WRITE_FAULT;
}

APIRET LaunchApp(const QString& appId, const QStringList& os2Paths, QString* message)
{
    const AppInfoRef info = InstalledApp(appId);
    if (!info)
        return ERROR_FILE_NOT_FOUND;
    return StartApp(info.get(), os2Paths, message);
}

bool IsLauncherName(const QString& name)
{
    return name.size() > 8 && name.endsWith(QStringLiteral(".desktop"), Qt::CaseInsensitive);
}

TLauncher ReadLauncher(const QString& os2Path, const QString& locale)
{
    TLauncher launcher;
    const QByteArray host = HostNameToBytes(ToHostPath(os2Path));
    if (host.isEmpty())
        return launcher;
    // What the name is, then the file opened through it: the bytes and the trust come from
    // one open file.
    struct stat named {};
    if (lstat(host.constData(), &named) != 0)
        return launcher;
    struct stat opened {};
    APIRET rc = NO_ERROR;
    const int fd = OpenRegularFileAt(AT_FDCWD, host.constData(), SeenKind::Nothing, &rc, &opened);
    if (fd < 0)
        return launcher;
    QByteArray data;
    rc = ReadOpenFile(fd, DesktopEntryBytes + 1, &data, &opened);
    close(fd);
    if (rc != NO_ERROR)
        return launcher;
    launcher.Launch = TLauncher::Other;
    if (data.size() > DesktopEntryBytes)
        return launcher;
    const AppInfoRef info = AppOfEntryBytes(data);
    if (!info)
        return launcher;
    launcher.Launch = TLauncher::Application;
    launcher.App = AppOf(info.get());
    if (!locale.isEmpty()) {
        if (const QString name = LocalName(data, locale); !name.isEmpty())
            launcher.App.Name = name;
    }
    launcher.Executable = TrustedToRun(named, opened);
    launcher.Command = TextOf(g_app_info_get_commandline(info.get()));
    launcher.Entry = data;
    return launcher;
}

APIRET StartLauncher(const TLauncher& launcher, QString* message)
{
    const AppInfoRef info = launcher.Launch == TLauncher::Application ? AppOfEntryBytes(launcher.Entry) : nullptr;
    if (!info)
        return ERROR_BAD_EXE_FORMAT;
    return StartApp(info.get(), {}, message);
}

} // namespace os2
