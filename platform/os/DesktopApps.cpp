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
#include <dlfcn.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>

namespace os2 {

namespace {

// GIO is loaded at its first use, not with the program: its libraries and their start cost
// more than a window's first frame, and most runs never ask for an application.
struct TGio {
    decltype(&::g_object_unref) object_unref;
    decltype(&::g_error_free) error_free;
    decltype(&::g_free) free;
    decltype(&::g_list_append) list_append;
    decltype(&::g_list_free_full) list_free_full;
    decltype(&::g_key_file_new) key_file_new;
    decltype(&::g_key_file_get_locale_string) key_file_get_locale_string;
    decltype(&::g_key_file_load_from_data) key_file_load_from_data;
    decltype(&::g_key_file_unref) key_file_unref;
    decltype(&::g_get_user_config_dir) get_user_config_dir;
    decltype(&::g_get_user_data_dir) get_user_data_dir;
    decltype(&::g_spawn_error_quark) spawn_error_quark;
    decltype(&::g_type_check_instance_is_a) type_check_instance_is_a;
    decltype(&::g_themed_icon_get_type) themed_icon_get_type;
    decltype(&::g_themed_icon_get_names) themed_icon_get_names;
    decltype(&::g_file_icon_get_type) file_icon_get_type;
    decltype(&::g_file_icon_get_file) file_icon_get_file;
    decltype(&::g_file_get_path) file_get_path;
    decltype(&::g_file_new_for_path) file_new_for_path;
    decltype(&::g_app_info_get_id) app_info_get_id;
    decltype(&::g_app_info_get_display_name) app_info_get_display_name;
    decltype(&::g_app_info_get_commandline) app_info_get_commandline;
    decltype(&::g_app_info_get_icon) app_info_get_icon;
    decltype(&::g_app_info_should_show) app_info_should_show;
    decltype(&::g_app_info_get_default_for_type) app_info_get_default_for_type;
    decltype(&::g_app_info_get_all_for_type) app_info_get_all_for_type;
    decltype(&::g_app_info_set_as_default_for_type) app_info_set_as_default_for_type;
    decltype(&::g_app_info_launch) app_info_launch;
    decltype(&::g_app_launch_context_new) app_launch_context_new;
    decltype(&::g_app_launch_context_unsetenv) app_launch_context_unsetenv;
    decltype(&::g_desktop_app_info_new) desktop_app_info_new;
    decltype(&::g_desktop_app_info_new_from_keyfile) desktop_app_info_new_from_keyfile;
};

// Loaded once, found by the system's loader as a library the program links is; null when
// it, or one of its entry points, is missing: then no application is known.
const TGio* Gio()
{
    static const std::unique_ptr<TGio> gio = []() -> std::unique_ptr<TGio> {
        void* module = dlopen("libgio-2.0.so.0", RTLD_LAZY | RTLD_LOCAL);
        if (!module)
            return nullptr;
        auto table = std::make_unique<TGio>();
        bool complete = true;
        const auto bind = [&](auto& entry, const char* name) {
            void* address = dlsym(module, name);
            complete = complete && address;
            entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(address);
        };
        bind(table->object_unref, "g_object_unref");
        bind(table->error_free, "g_error_free");
        bind(table->free, "g_free");
        bind(table->list_append, "g_list_append");
        bind(table->list_free_full, "g_list_free_full");
        bind(table->key_file_new, "g_key_file_new");
        bind(table->key_file_get_locale_string, "g_key_file_get_locale_string");
        bind(table->key_file_load_from_data, "g_key_file_load_from_data");
        bind(table->key_file_unref, "g_key_file_unref");
        bind(table->get_user_config_dir, "g_get_user_config_dir");
        bind(table->get_user_data_dir, "g_get_user_data_dir");
        bind(table->spawn_error_quark, "g_spawn_error_quark");
        bind(table->type_check_instance_is_a, "g_type_check_instance_is_a");
        bind(table->themed_icon_get_type, "g_themed_icon_get_type");
        bind(table->themed_icon_get_names, "g_themed_icon_get_names");
        bind(table->file_icon_get_type, "g_file_icon_get_type");
        bind(table->file_icon_get_file, "g_file_icon_get_file");
        bind(table->file_get_path, "g_file_get_path");
        bind(table->file_new_for_path, "g_file_new_for_path");
        bind(table->app_info_get_id, "g_app_info_get_id");
        bind(table->app_info_get_display_name, "g_app_info_get_display_name");
        bind(table->app_info_get_commandline, "g_app_info_get_commandline");
        bind(table->app_info_get_icon, "g_app_info_get_icon");
        bind(table->app_info_should_show, "g_app_info_should_show");
        bind(table->app_info_get_default_for_type, "g_app_info_get_default_for_type");
        bind(table->app_info_get_all_for_type, "g_app_info_get_all_for_type");
        bind(table->app_info_set_as_default_for_type, "g_app_info_set_as_default_for_type");
        bind(table->app_info_launch, "g_app_info_launch");
        bind(table->app_launch_context_new, "g_app_launch_context_new");
        bind(table->app_launch_context_unsetenv, "g_app_launch_context_unsetenv");
        bind(table->desktop_app_info_new, "g_desktop_app_info_new");
        bind(table->desktop_app_info_new_from_keyfile, "g_desktop_app_info_new_from_keyfile");
        // Kept loaded: what it made lives on in GLib's tables.
        return complete ? std::move(table) : nullptr;
    }();
    return gio.get();
}

bool IsA(gpointer object, GType type)
{
    return object && Gio()->type_check_instance_is_a(static_cast<GTypeInstance*>(object), type);
}

// What the MIME database's content rules look at: their longest reach is far shorter.
constexpr qint64 MimeHeadBytes = 16 * 1024;
// A launcher or a mimeapps.list longer than this is no one's own writing.
constexpr qint64 DesktopEntryBytes = 1024 * 1024;

struct GObjectRelease {
    void operator()(gpointer object) const
    {
        if (object)
            Gio()->object_unref(object);
    }
};
using AppInfoRef = std::unique_ptr<GAppInfo, GObjectRelease>;

struct GErrorRelease {
    void operator()(GError* error) const { Gio()->error_free(error); }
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
    const TGio& gio = *Gio();
    app.Id = TextOf(gio.app_info_get_id(info));
    app.Name = TextOf(gio.app_info_get_display_name(info));
    GIcon* icon = gio.app_info_get_icon(info);
    if (IsA(icon, gio.themed_icon_get_type())) {
        if (const gchar* const* names = gio.themed_icon_get_names(reinterpret_cast<GThemedIcon*>(icon))) {
            // A theme's name holds no "/": one that does ("../../../../tmp/trap") would lead
            // the theme's lookup out of its folders, to any file named so (a FIFO).
            for (int i = 0; names[i]; ++i) {
                const QString name = TextOf(names[i]);
                if (!name.contains(u'/') && name != u"." && name != u"..")
                    app.IconNames << name;
            }
        }
    } else if (IsA(icon, gio.file_icon_get_type())) {
        // A picture a stranger's entry names may be a FIFO: only a regular file is shown.
        char* path = gio.file_get_path(gio.file_icon_get_file(reinterpret_cast<GFileIcon*>(icon)));
        if (IsRegularHostFile(path))
            app.IconFile = HostNameFromBytes(path);
        gio.free(path);
    }
    return app;
}

// GIO reads the user's lists with a plain open: a FIFO or a device in their place would hold
// the program for ever. Where one is no regular file, GIO is not asked at all; nor where it
// could not be loaded.
bool UserListsReadable()
{
    if (!Gio())
        return false;
    const QByteArray config(Gio()->get_user_config_dir());
    const QByteArray data = QByteArray(Gio()->get_user_data_dir()) + "/applications";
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
    return AppInfoRef(reinterpret_cast<GAppInfo*>(Gio()->desktop_app_info_new(appId.toUtf8().constData())));
}

// An application entry from a file's bytes; none for any other entry or text.
AppInfoRef AppOfEntryBytes(const QByteArray& data)
{
    const TGio* gio = Gio();
    if (!gio)
        return nullptr;
    GKeyFile* keys = gio->key_file_new();
    GAppInfo* info = nullptr;
    if (gio->key_file_load_from_data(keys, data.constData(), static_cast<gsize>(data.size()), G_KEY_FILE_NONE, nullptr))
        info = reinterpret_cast<GAppInfo*>(gio->desktop_app_info_new_from_keyfile(keys));
    gio->key_file_unref(keys);
    return AppInfoRef(info);
}

// The entry's name for a locale, as GIO would give it were the process's locale that one.
QString LocalName(const QByteArray& data, const QString& locale)
{
    const TGio* gio = Gio();
    if (!gio)
        return QString();
    GKeyFile* keys = gio->key_file_new();
    QString name;
    // Without the flag only the translations for the process's own locale are kept.
    if (gio->key_file_load_from_data(keys, data.constData(), static_cast<gsize>(data.size()),
                                     G_KEY_FILE_KEEP_TRANSLATIONS, nullptr)) {
        gchar* text = gio->key_file_get_locale_string(keys, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_NAME,
                                                      locale.toUtf8().constData(), nullptr);
        name = TextOf(text);
        gio->free(text);
    }
    gio->key_file_unref(keys);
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
    void operator()(GAppLaunchContext* context) const { Gio()->object_unref(context); }
};

APIRET StartApp(GAppInfo* info, const QStringList& os2Paths, QString* message)
{
    const TGio& gio = *Gio();
    const std::unique_ptr<GAppLaunchContext, LaunchContextRelease> context(gio.app_launch_context_new());
    if (KeepFromStartingABus())
        gio.app_launch_context_unsetenv(context.get(), "DBUS_SESSION_BUS_ADDRESS");
    GList* files = nullptr;
    for (const QString& path : os2Paths)
        files = gio.list_append(files, gio.file_new_for_path(HostNameToBytes(ToHostPath(path)).constData()));
    GError* failure = nullptr;
    // GIO splits the Exec line itself and starts the program with an argument list: the
    // files' names reach it whole, their "%" and blanks as they are.
    const bool started = gio.app_info_launch(info, files, context.get(), &failure);
    gio.list_free_full(files, gio.object_unref);
    if (started)
        return NO_ERROR;
    const ErrorRef error(failure);
    if (message)
        *message = error ? TextOf(error->message) : QString();
    if (error && error->domain == gio.spawn_error_quark()) {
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
    if (!Gio())
        return false;
    const TGio& gio = *Gio();
    const QByteArray path = QByteArray(gio.get_user_config_dir()) + "/mimeapps.list";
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
    GKeyFile* keys = gio.key_file_new();
    const bool parses = data.size() <= DesktopEntryBytes
        && gio.key_file_load_from_data(keys, data.constData(), static_cast<gsize>(data.size()), G_KEY_FILE_KEEP_COMMENTS,
                                       nullptr);
    gio.key_file_unref(keys);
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
    const AppInfoRef info(Gio()->app_info_get_default_for_type(mimeType.toUtf8().constData(), FALSE));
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
    const TGio& gio = *Gio();
    GList* all = gio.app_info_get_all_for_type(mimeType.toUtf8().constData());
    for (GList* item = all; item; item = item->next) {
        auto* info = static_cast<GAppInfo*>(item->data);
        const TDesktopApp app = AppOf(info);
        if (ids.contains(app.Id) || !gio.app_info_should_show(info))
            continue;
        ids << app.Id;
        apps << app;
    }
    gio.list_free_full(all, gio.object_unref);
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
    if (Gio()->app_info_set_as_default_for_type(info.get(), mimeType.toUtf8().constData(), &failure))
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
    launcher.Command = TextOf(Gio()->app_info_get_commandline(info.get()));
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
