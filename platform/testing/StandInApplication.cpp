#include "platform/testing/StandInApplication.h"

#include "platform/os/DesktopApps.h"
#include "platform/testing/Waiting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <gtest/gtest.h>

#include <algorithm>

namespace qor::testing {

namespace {

QString ApplicationsFolder()
{
    return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications");
}

bool Listed(const QString& id, const QString& type)
{
    // Whatever AppsForType returns for the type, matched by desktop id.
    const QVector<os2::TDesktopApp> apps = os2::AppsForType(type);
    return std::any_of(apps.begin(), apps.end(), [&](const os2::TDesktopApp& app) { return app.Id == id; });
}

// Declared ahead because WriteMimeInfoCache, defined first, calls it.
void WriteWhole(const QString& path, const QByteArray& data, QFileDevice::Permissions permissions = {});

// The applications installed, in order, with their types: GIO finds an application for a
// type through the folder's mimeinfo.cache, which update-desktop-database writes on a
// system and the stand-ins write here.
QList<std::pair<QString, QStringList>>& Installed()
{
    static QList<std::pair<QString, QStringList>> installed;
    return installed;
}

void WriteMimeInfoCache()
{
    QMap<QString, QByteArray> byType;
    for (const auto& [id, types] : Installed()) {
        for (const QString& type : types)
            byType[type] += id.toUtf8() + ';';
    }
    QByteArray text = "[MIME Cache]\n";
    for (auto it = byType.cbegin(); it != byType.cend(); ++it)
        text += it.key().toUtf8() + '=' + it.value() + '\n';
    WriteWhole(ApplicationsFolder() + QStringLiteral("/mimeinfo.cache"), text);
}

void WriteWhole(const QString& path, const QByteArray& data, QFileDevice::Permissions permissions)
{
    QFile file(path);
    // On failure the ASSERT returns from this function, leaving the file unwritten.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(data);
    file.close();
    // Applied only when some permission is asked for, as for the recorder, which must be
    // executable.
    if (permissions)
        file.setPermissions(permissions);
}

} // namespace

QString StandInApplication::userMimeAppsList()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/mimeapps.list");
}

StandInApplication::StandInApplication(const QString& name, const QStringList& mimeTypes,
                                       const QStringList& defaultFor, const QString& exec)
    : m_id(QStringLiteral("qor-stand-in-") + name + QStringLiteral(".desktop"))
{
    QDir().mkpath(m_folder.filePath(QStringLiteral("starts")));
    // The recorder: each start's arguments, NUL after each, in a file of its own.
    WriteWhole(recorder(),
               "#!/bin/sh\nout='" + QFile::encodeName(m_folder.filePath(QStringLiteral("starts"))) + "'/start-$$\n"
               "printf '%s' \"${DBUS_SESSION_BUS_ADDRESS-unset}\" > '" + QFile::encodeName(m_folder.filePath(QStringLiteral("bus"))) + "'\n"
               "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$out.part\" && mv \"$out.part\" \"$out\"\n",
               QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The recorder's path is quoted and `exec` follows it, for example " %F"; the MimeType line
    // ends with ';'.
    m_entry = "[Desktop Entry]\nType=Application\nName=" + name.toUtf8() + "\nIcon=qor-stand-in-" + name.toUtf8()
        + "\nExec=\"" + QFile::encodeName(recorder()) + "\"" + exec.toUtf8() + "\nMimeType=" + mimeTypes.join(u';').toUtf8()
        + ";\n";
    m_entryPath = ApplicationsFolder() + u'/' + m_id;
    WriteWhole(m_entryPath, m_entry);
    // Registered before the cache is rewritten, so the new id appears in it.
    Installed().append({m_id, mimeTypes});
    WriteMimeInfoCache();

    QFile list(userMimeAppsList());
    // The old list is kept so the destructor can restore it exactly, or remove the file if there
    // was none.
    m_hadList = list.exists();
    if (m_hadList && list.open(QIODevice::ReadOnly))
        m_oldList = list.readAll();
    list.close();
    if (!defaultFor.isEmpty()) {
        // The new section is appended after the old text, so entries already there stay.
        QByteArray text = m_oldList + "\n[Default Applications]\n";
        for (const QString& type : defaultFor)
            text += type.toUtf8() + '=' + m_id.toUtf8() + '\n';
        WriteWhole(userMimeAppsList(), text);
    }
    // GIO follows both folders on a thread of its own: the application is there once it
    // says so.
    EXPECT_TRUE(WaitUntil([&] {
        // Only the first MIME type is checked for the listing, while every defaultFor type must
        // resolve to this id.
        if (!mimeTypes.isEmpty() && !Listed(m_id, mimeTypes.first()))
            return false;
        for (const QString& type : defaultFor) {
            const std::optional<os2::TDesktopApp> app = os2::DefaultAppForType(type);
            if (!app || app->Id != m_id)
                return false;
        }
        return true;
    })) << m_id.toStdString();
    // Set after the wait; the destructor waits for removal only when there is a type to look the
    // app up by.
    m_startTypes = mimeTypes;
}

StandInApplication::~StandInApplication()
{
    QFile::remove(m_entryPath);
    Installed().removeIf([&](const std::pair<QString, QStringList>& app) { return app.first == m_id; });
    WriteMimeInfoCache();
    if (m_hadList)
        WriteWhole(userMimeAppsList(), m_oldList);
    else
        QFile::remove(userMimeAppsList());
    if (!m_startTypes.isEmpty()) {
        EXPECT_TRUE(WaitUntil([&] { return !Listed(m_id, m_startTypes.first()); })) << m_id.toStdString();
    }
}

QString StandInApplication::recorder() const
{
    return m_folder.filePath(QStringLiteral("recorder"));
}

QList<QList<QByteArray>> StandInApplication::starts() const
{
    QFileInfoList files = QDir(m_folder.filePath(QStringLiteral("starts")))
                              .entryInfoList({QStringLiteral("start-*")}, QDir::Files, QDir::Time | QDir::Reversed);
    QList<QList<QByteArray>> result;
    for (const QFileInfo& info : files) {
        // A start still being written; its final name appears after the rename.
        if (info.fileName().endsWith(QStringLiteral(".part")))
            continue;
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QByteArray data = file.readAll();
        QList<QByteArray> arguments;
        if (!data.isEmpty()) {
            // Dropping the last NUL keeps split from giving a trailing empty piece: "a\0b\0"
            // becomes "a" and "b", and an empty file is a start without arguments.
            data.chop(1);
            arguments = data.split('\0');
        }
        result << arguments;
    }
    return result;
}

QByteArray StandInApplication::busAddress() const
{
    QFile file(m_folder.filePath(QStringLiteral("bus")));
    // Empty until a start has written the file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool StandInApplication::waitForStarts(int count) const
{
    // True once at least `count` starts are recorded, not only exactly that many.
    return WaitUntil([&] { return starts().size() >= count; });
}

} // namespace qor::testing
