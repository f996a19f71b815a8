// The desktop object table: loading it from desktop.progs, following the file as other
// programs write it, saving it, and building one object on the desktop.
#include "desktop/DesktopWindow.h"

#include "desktop/DesktopFiles.h"
#include "desktop/DesktopIcons.h"
#include "desktop/DesktopObjectsFile.h"
#include "desktop/DroppedObject.h"
#include "desktop/IconArrangement.h"
#include "desktop/WexSettings.h"

#include "controls/LauncherStart.h"
#include "platform/os/FileOps.h"
#include "platform/os/FileStamp.h"
#include "platform/os/FolderWatch.h"
#include "platform/pm/MessageBox.h"
#include "platform/pm/SysValues.h"
#include "platform/pm/ThemeIcons.h"
#include "settings/Translate.h"

#include <QHash>
#include <QPainter>

#include <algorithm>

namespace wex {

namespace {

// The field names the new-object dialog shows, for messages about a field.
struct FieldName {
    const char* key;
    const char* text;
};
constexpr FieldName fieldNames[DesktopObjectLineCount] = {
    {"wexCreate3", "Тип (APP/FOLDER)"},
    {"wexCreate4", "Текст под пиктограммой"},
    {"wexCreate5", "Пиктограмма (.ico)"},
    {"wexCreate6", "Координаты на Рабочем Столе"},
    {"wexCreate6", "Координаты на Рабочем Столе"},
    {"wexCreate7", "Полное Имя (Диск:\\Путь\\Имя)"},
    {"wexCreate8", "Путь"},
    {"wexCreate9", "Параметры запуска"},
    {"wexCreate10", "Тип сессии"},
};

} // namespace

void TMainForm::LoadPlaceholderPicture()
{
    // Read when an icon first needs it: most desktops never do.
    if (!imgNone.image.isNull())
        return;
    try {
        imgNone = pm::LoadIconFile(m_programFolder + QStringLiteral("bitmaps\\wex\\None.ico"));
        return;
    } catch (const pm::Exception&) {
    }
    // Without the shipped picture: a framed empty square, so that the icon still shows.
    QImage picture(32, 32, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QColor(255, 255, 255));
    painter.drawRect(3, 3, 25, 25);
    painter.end();
    imgNone = pm::TPicture{pm::PictureKind::Icon, picture, QIcon(QPixmap::fromImage(picture))};
}

pm::TPicture TMainForm::LoadIconPicture(const QString& iconPath, TIconReader reader)
{
    const QString path = ProgramFolderFile(m_programFolder, iconPath);
    try {
        return reader == TIconReader::IconImage ? pm::LoadIconFile(path) : pm::LoadPicture(path);
    } catch (const pm::Exception&) {
        LoadPlaceholderPicture();
        return imgNone;
    }
}

pm::TPicture TMainForm::ObjectPicture(const TDesktopObjectRecord& record, TIconReader reader, int side)
{
    if (const QString path = ObjectLauncher(m_programFolder, record); !path.isEmpty()) {
        const os2::TLauncher launcher = qor::ReadShownLauncher(path);
        if (launcher.Launch == os2::TLauncher::Application) {
            const QIcon icon = pm::DesktopAppIcon(launcher.App);
            // The picture inside the icon's one-pixel ring.
            const QImage image = pm::IconImage(icon, side - 2);
            if (!image.isNull())
                return pm::TPicture{pm::PictureKind::Icon, image, icon};
        }
    }
    return LoadIconPicture(record.IconPath, reader);
}

void TMainForm::LoadDesktopObjects(TIconReader reader)
{
    TDesktopObjectsFile file;
    const ReadResult result = ReadDesktopObjects(DesktopObjectsPath(m_programFolder), &file);
    m_objectsUnreadable = result == ReadResult::Unreadable;
    m_objectsEncoding = file.encoding;
    // The icon size once for the whole table: each look-up reads wex.cfg.
    const int side = IconSide(DesktopIconSize());
    // Each icon file is read once: a large table names the same few files again and again.
    QHash<QString, pm::TPicture> pictures;
    Objects.reserve(Objects.size() + file.objects.size());
    for (const TDesktopObjectLines& lines : file.objects) {
        const TDesktopObjectRecord record = RecordFromLines(lines);
        if (!ObjectLauncher(m_programFolder, record).isEmpty()) {
            AddObject(record, ObjectPicture(record, reader, side), side);
            continue;
        }
        auto known = pictures.constFind(record.IconPath);
        if (known == pictures.constEnd())
            known = pictures.insert(record.IconPath, LoadIconPicture(record.IconPath, reader));
        AddObject(record, *known, side);
    }
    // As the file holds them: a table the desktop wrote reads back the same.
    m_objectsFiled = {file.stamp, std::move(file.objects)};
    if (!m_objectsWatch) {
        m_objectsWatch = new os2::FolderWatch(this);
        connect(m_objectsWatch, &os2::FolderWatch::Changed, this, &TMainForm::FollowObjectsFile);
    }
    m_objectsWatch->Watch(os2::FolderPartOf(DesktopObjectsPath(m_programFolder)));
    // At start the Trash is looked into once the first frame is on the screen.
    if (m_startupRan)
        ShowTrashState();
    update();
}

void TMainForm::FollowObjectsFile(const os2::FolderChanges& changes)
{
    const QString path = DesktopObjectsPath(m_programFolder);
    const QString name = os2::NamePartOf(path);
    const bool touched = changes.Everything || std::any_of(changes.Names.cbegin(), changes.Names.cend(), [&](const QString& n) {
        return n.compare(name, Qt::CaseInsensitive) == 0;
    });
    // The desktop's own writes leave the state it knows.
    if (!touched || !os2::ChangedSince(m_objectsFiled.stamp, os2::StampOfPath(path)))
        return;
    if (!m_objectsUnreadable && ObjectsTable() != m_objectsFiled.content)
        return;
    m_mouseIcon.reset();
    m_mouseHit = {};
    Objects.clear();
    LoadDesktopObjects(TIconReader::IconImage);
}

TDesktopObject& TMainForm::AddDesktopObject(const TDesktopObjectRecord& record, TIconReader reader, int side)
{
    TDesktopObject& object = AddObject(record, ObjectPicture(record, reader, side), side);
    object.Icon->repaint();
    object.CaptionLabel->repaint();
    return object;
}

TDesktopObject& TMainForm::AddObject(const TDesktopObjectRecord& record, const pm::TPicture& picture, int side)
{
    // The caption is measured in the desktop's font.
    EnsureDesktopFont();
    TDesktopObject object;
    object.Icon = std::make_shared<TDImage>(this);
    object.Icon->ObjectIndex = int16_t(ObjectCount() + 1);
    object.Icon->WallpaperRef = WallpaperLoaded && WallpaperPicture ? WallpaperPicture.get() : nullptr;
    connect(object.Icon.get(), &TDImage::OnClick, this, &TMainForm::DIONCLICK);
    connect(object.Icon.get(), &TDImage::OnDblClick, this, &TMainForm::DIONDBLCLICK);
    object.CaptionLabel = std::make_shared<TDLabel>(this);
    object.CaptionLabel->SetPenColor(pm::RGBColor(255, 255, 255));
    object.ObjectType = record.ObjectType;
    object.CaptionLabel->setText(record.Caption);
    object.IconPath = record.IconPath;
    object.Icon->Picture = picture;
    object.Icon->setGeometry(record.X, record.Y, side, side);
    object.FileName = record.FileName;
    object.WorkFolder = record.WorkFolder;
    object.Parameters = record.Parameters;
    object.SessionType = record.SessionType;
    Objects << object;
    PlaceCaption(Objects.last());
    return Objects.last();
}

void TMainForm::PlaceCaption(TDesktopObject& object)
{
    object.CaptionLabel->adjustSize();
    const QRect icon = object.Icon->geometry();
    object.CaptionLabel->move(QPoint(CaptionLeft(icon.left(), icon.width(), object.CaptionLabel->width()),
                                     CaptionTop(icon.top(), icon.height())));
}

QVector<TDesktopObjectLines> TMainForm::ObjectsTable() const
{
    QVector<TDesktopObjectLines> table;
    table.reserve(Objects.size());
    for (const TDesktopObject& object : Objects) {
        TDesktopObjectRecord r;
        r.ObjectType = object.ObjectType;
        r.Caption = object.CaptionLabel->text();
        r.IconPath = object.IconPath;
        r.X = int16_t(object.Icon->x());
        r.Y = int16_t(object.Icon->y());
        r.FileName = object.FileName;
        r.WorkFolder = object.WorkFolder;
        r.Parameters = object.Parameters;
        r.SessionType = object.SessionType;
        table << LinesOfRecord(r);
    }
    return table;
}

os2::APIRET TMainForm::SaveDesktopObjects(QString* beside)
{
    if (m_objectsUnreadable)
        return os2::ERROR_ACCESS_DENIED;
    const QVector<TDesktopObjectLines> table = ObjectsTable();
    return m_objectsFiled.Write(DesktopObjectsPath(m_programFolder), DesktopObjectsBytes(table, m_objectsEncoding),
                                table, beside);
}

bool TMainForm::AddNewDesktopObject(const TDesktopObjectLines& lines, QWidget* messageOwner, os2::APIRET* appended)
{
    QWidget* const owner = messageOwner ? messageOwner : this;
    const int broken = LineWithLineBreak(lines);
    if (broken >= 0) {
        pm::MessageBox(qor::Translate("wexLineBreakInField", "Поле объекта содержит перевод строки, объект не создан:")
                           + u'\n' + qor::Translate(fieldNames[broken].key, fieldNames[broken].text),
                       pm::mtError, pm::mbOkButton, owner);
        return false;
    }
    // An object that names no icon shows the one its program gives; one that names no place
    // goes to the next free place in view, as one whose icon would lie off the desktop.
    TDesktopObjectLines placed = lines;
    if (placed[dolIconPath].trimmed().isEmpty())
        placed[dolIconPath] = NewObjectIcon(placed, m_programFolder, [this](const QString& relative) {
            os2::FileStatus status;
            return os2::DosQueryPathInfo(ProgramFolderFile(m_programFolder, relative), &status) == os2::NO_ERROR;
        });
    const int s = DesktopIconSize();
    const TDesktopObjectRecord record = RecordFromLines(placed);
    TDesktopObject& object = AddObject(record, ObjectPicture(record, TIconReader::IconImage, IconSide(s)), IconSide(s));
    // The desktop covers the screen, also before it is first shown.
    const QRect screen(0, 0, pm::WinQuerySysValue(pm::SV_CXSCREEN), pm::WinQuerySysValue(pm::SV_CYSCREEN));
    if ((placed[dolX].trimmed().isEmpty() && placed[dolY].trimmed().isEmpty())
        || !screen.contains(object.Icon->geometry())) {
        QVector<QRect> taken;
        for (const TDesktopObject& other : std::as_const(Objects)) {
            if (other.Icon != object.Icon)
                taken << (other.Icon->geometry() | other.CaptionLabel->geometry());
        }
        const QPoint at = FreePlace(taken, s, screen);
        object.Icon->move(at);
        PlaceCaption(object);
        placed[dolX] = QString::number(at.x());
        placed[dolY] = QString::number(at.y());
    }
    object.Icon->repaint();
    object.CaptionLabel->repaint();
    // At start the Trash is looked into once the first frame is on the screen.
    if (m_startupRan && IsTrash(ObjectCount()))
        ShowTrashState();

    const QString path = DesktopObjectsPath(m_programFolder);
    os2::FileStamp found;
    os2::FileStamp written;
    const os2::APIRET rc =
        m_objectsUnreadable ? os2::ERROR_ACCESS_DENIED : AppendDesktopObject(path, placed, &found, &written);
    if (appended)
        *appended = rc;
    else if (rc != os2::NO_ERROR)
        pm::MessageBox(qor::Translate("wexObjectNotWritten", "Объект не записан в файл") + u'\n' + path + u'\n'
                           + qor::Translate("dlgErrorCode", "Код ошибки:") + u' ' + QString::number(rc),
                       pm::mtError, pm::mbOkButton, owner);
    if (rc == os2::NO_ERROR) {
        // The file holds the new object now. Had someone else changed it before, the state
        // the desktop knew stays: its table lacks their change, and the close must not write
        // over it.
        m_objectsFiled.content << placed;
        if (!os2::ChangedSince(m_objectsFiled.stamp, found))
            m_objectsFiled.stamp = written;
    }
    return true;
}

void TMainForm::mRefreshOnClick()
{
    RepaintObjects();
}

} // namespace wex
