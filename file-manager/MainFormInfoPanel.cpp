// The information panel's upper part: the folder's description file, the preview of the
// selected picture (converted by the picture converter), saving the preview and converting
// pictures.
//
// The converter runs as a hidden child session; the window waits for it from a timer, never
// by sleeping, up to WaitForPreview (a negative value counts as 0), and for a preview 1.5 s
// more. Each preview gets a picture of its own in the user's private temporary folder, which
// is read only after the converter ended well, and shown only while its item (by full path)
// is still the selected one.
#include "file-manager/MainForm.h"

#include "file-manager/BrenvikSettings.h"
#include "file-manager/FolderListing.h"
#include "file-manager/InfoPanelRules.h"
#include "file-manager/LibraryImports.h"
#include "file-manager/ListingRules.h"
#include "file-manager/SessionWaits.h"

#include "controls/CustomFileControls.h"
#include "controls/ListBox.h"
#include "platform/os/DirSearch.h"
#include "platform/os/ErrorOutput.h"
#include "platform/os/FileOps.h"
#include "platform/os/HostNames.h"
#include "platform/os/PrivateTempFiles.h"
#include "platform/os/RegularFile.h"
#include "platform/os/Sessions.h"
#include "platform/os/TextFile.h"
#include "platform/pm/Picture.h"
#include "settings/Settings.h"
#include "settings/Translate.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <memory>

namespace brenvik {

namespace {

// The most of a description file that is read.
constexpr qint64 MaxDescriptionBytes = 1024 * 1024;
// The largest bitmap previewed.
constexpr qint64 MaxPreviewBytes = 128 * 1024 * 1024;

// A bitmap file read whole (a regular file only, bounded); a null image when it cannot be
// read or holds no bitmap.
QImage ReadBitmap(const QString& os2Path)
{
    QByteArray data;
    if (os2::ReadRegularFile(os2Path, MaxPreviewBytes, &data) != os2::NO_ERROR)
        return QImage();
    try {
        return pm::LoadBitmapData(data, os2Path);
    } catch (const pm::Exception&) {
        return QImage();
    }
}

// The folder's description file, when `path` names a regular file: its lines, each cut at
// 255 characters.
bool ReadDescription(const QString& path, QStringList* lines)
{
    QByteArray data;
    if (os2::ReadRegularFile(path, MaxDescriptionBytes, &data) != os2::NO_ERROR)
        return false;
    os2::TextLineReader::Options options;
    options.encoding = os2::TextLineReader::Encoding::Utf8OrIbm866;
    os2::TextLineReader reader(options);
    reader.setData(data);
    QString line;
    while (reader.readLine(&line))
        lines->append(line);
    return true;
}

} // namespace

void TMainForm::PrepareInfoPanel()
{
    m_sessionWaits = new TSessionWaits(this);
    // The tree shows the listed folder with the folders its listing found: the folder it
    // starts with is not read when the window first shows, and the tree's lines are made
    // once, for the folder the window opens in.
    Dirs->SetDirectory(StartFolder(m_arguments), {});
    // The line under a description stands in front only while a description shows.
    Bevel3->show();
    Bevel3->lower();
}

void TMainForm::LayOutInfoPanel(bool tall)
{
    const TPanelLayout layout = PanelLayout(tall);
    const int treeHeight = std::max(0, InfoPanel->height() - layout.DirsTop);
    Dirs->setGeometry(0, layout.DirsTop, InfoPanelWidth, treeHeight);
    if (l_case)
        l_case->setGeometry(Dirs->geometry());
    Drives->setGeometry(0, layout.DrivesTop, InfoPanelWidth, Drives->sizeHint().height());
}

QString TMainForm::DescriptionFileName() const
{
    return qor::ReadConfigValue(BrenvikCfgName(), QStringLiteral("id_diz"));
}

QString TMainForm::SelectedItemPath() const
{
    const int32_t index = vFiles->GetCount() > 0 ? vFiles->GetItemIndex() : -1;
    return index < 0 ? QString() : CurrentFolder + vFiles->GetItem(index)->Text;
}

void TMainForm::ShowPreviewPicture(const QImage& picture)
{
    MakeInfoBoxes();
    m_previewImage = picture;
    InfoImage->setPixmap(QPixmap::fromImage(picture));
    InfoImage->setGeometry(FitPreview(picture.size()));
}

void TMainForm::ShowReadPreview(const QImage& picture)
{
    if (!picture.isNull()) {
        ShowPreviewPicture(picture);
        return;
    }
    ShowPreviewPicture(QImage());
    InfoImage->setText(qor::Translate(QStringLiteral("bkNoPreview"), QStringLiteral("Этот рисунок не может быть показан")));
    InfoImage->setAlignment(Qt::AlignCenter);
    InfoImage->setWordWrap(true);
    InfoImage->setGeometry(FitPreview(QSize(InfoPanelWidth, InfoPanelWidth)));
}

void TMainForm::ShowFolderDescription(const TFolderListing* listing)
{
    MakeInfoBoxes();
    const QString name = DescriptionFileName();
    if (!name.isEmpty()) {
        // A listing has seen every entry of the folder: the description file is the entry it
        // found for the name, or there is none. A name that holds a path, and a folder that
        // could not be listed, are looked up by their path.
        QString path = CurrentFolder + name;
        if (listing && listing->Found && !name.contains(u'\\') && !name.contains(u'/'))
            path = listing->EntryForName.isEmpty() ? QString() : CurrentFolder + listing->EntryForName;
        QStringList lines;
        if (!path.isEmpty() && ReadDescription(path, &lines)) {
            if (DescriptionFile.isEmpty())
                Bevel3->raise();
            DescriptionFile = path;
            InfoLabel->setPlainText(lines.join(u'\n'));
            InfoLabel->show();
        } else {
            if (!DescriptionFile.isEmpty())
                Bevel3->lower();
            InfoLabel->hide();
            DescriptionFile.clear();
        }
    }
    MainFormOnResize();
}

void TMainForm::HidePreview()
{
    MakeInfoBoxes();
    PreviewShown = false;
    ++m_previewSerial; // a converter still at work is no longer waited for
    InfoScroll->hide();
    InfoLabel->setVisible(!DescriptionFile.isEmpty());
    Image1->show();
}

// Called after every listing, before the description and the layout follow the folder.
void TMainForm::LeaveStalePreview()
{
    // The picture of an item of the folder listed before, or of one that is gone or no
    // longer selected, is not left on show.
    if (PreviewItemName.isEmpty() || PreviewItemName == SelectedItemPath())
        return;
    PreviewItemName.clear();
    if (PreviewShown)
        HidePreview();
}

// Called when another item is selected.
void TMainForm::ShowPreview()
{
    if (vFiles->GetCount() == 0 || !mShowPreview2->isChecked() || InfoPanel->width() == 0)
        return;
    const QString path = SelectedItemPath();
    if (path.isEmpty())
        return;
    const TPreviewKind kind = PreviewKindOf(path.mid(CurrentFolder.size()));
    if (kind == pkNone) {
        HidePreview();
        if (DescriptionFile.isEmpty())
            LayOutInfoPanel(false);
        return;
    }
    if (!PreviewShown) {
        PreviewShown = true;
        ++m_previewSerial;
        if (kind == pkBitmap) {
            ShowReadPreview(ReadBitmap(path));
        } else {
            // An empty picture until the converter's is there.
            ShowPreviewPicture(QImage());
            ConvertForPreview(path);
        }
    }
    MakeInfoBoxes();
    Image1->hide();
    InfoLabel->hide();
    InfoScroll->show();
    LayOutInfoPanel(true);
}

void TMainForm::ConvertForPreview(const QString& source)
{
    // A picture name of its own in the user's private folder; the reserved name stays
    // taken while the converter writes beside it, so no other preview takes it.
    os2::PrivateTempFile reserved;
    if (os2::CreatePrivateTempFile(QStringLiteral("bkview-XXXXXX"), &reserved) != os2::NO_ERROR)
        return;
    // A folder no drive holds cannot be named to the converter.
    if (reserved.os2Path.isEmpty()) {
        reserved.file.remove();
        return;
    }
    reserved.file.close();
    const QString target = reserved.os2Path + QStringLiteral(".bmp");
    const QStringList files{reserved.os2Path, target};
    const QString converter = m_programFolder + QStringLiteral("Utils\\gbmsize.exe");
    const std::optional<QString> params = StartParameters(
        converter, {QStringLiteral("-w"), QString::number(PreviewPictureWidth), QStringLiteral("-a"), source, target});
    os2::ULONG processId = 0;
    if (params)
        RunProgram(converter, m_programFolder + QStringLiteral("Utils\\"), *params, true, os2::SSF_FGBG_BACK,
                   os2::SSF_CONTROL_INVISIBLE, os2::SSF_RELATED_CHILD, &processId);
    const int serial = m_previewSerial;
    // A converter still at work when the preview is given up would go on for nothing (a
    // picture too large for it can take it many seconds): it is ended then.
    m_sessionWaits->Start(
        processId, PreviewWait() + PreviewGraceMs, files,
        [this, serial, source, target](bool ok) {
            // A converter that refused the picture, or did not end in time, shows none.
            if (serial == m_previewSerial && PreviewShown && SelectedItemPath() == source)
                ShowReadPreview(ok ? ReadBitmap(target) : QImage());
        },
        TSessionWaits::TOutlived::Ended);
}

int TMainForm::PreviewWait() const
{
    return std::max(0, int(qor::GetConfigInt(BrenvikCfgName(), QStringLiteral("WaitForPreview"), 1000)));
}

void TMainForm::mShowPreview2OnClick()
{
    mShowPreview2->setChecked(!mShowPreview2->isChecked());
    HidePreview();
    if (!DescriptionFile.isEmpty())
        return;
    LayOutInfoPanel(false);
    ShowPreview();
}

void TMainForm::mSavePreviewOnClick()
{
    const QString caption = qor::Translate(QStringLiteral("Vx3Str32"), QStringLiteral("Сохранение файла"));
    const QString path = QorOpenFileDialog(
        caption,
        qor::HomeFolder() + qor::ReadConfigValue(QStringLiteral("general.cfg"), QStringLiteral("userhome"))
            + u'\\',
        qor::Translate(QStringLiteral("wexcfgstr14"), QStringLiteral("Рисунки")) + QStringLiteral(" (*.bmp)|")
            + qor::Translate(QStringLiteral("Vx3Str35"), QStringLiteral("Все файлы")) + QStringLiteral(" (*.*)|"));
    if (path.isEmpty())
        return;
    // The dialog lists the pictures: the one picked may be the original.
    if (os2::IsPresent(path)
        && ExecMsgDlgMainColor(qor::Translate(QStringLiteral("bkReplaceFile"), QStringLiteral("Заменить файл?"))
                                   + QStringLiteral("\r\n") + os2::ShownName(path),
                               caption, nullptr)
            != 0)
        return;
    if (!pm::SaveBitmapFile(m_previewImage, path))
        ExecMsgDlgMainColor(qor::Translate(QStringLiteral("bkSaveFailed"), QStringLiteral("Файл не сохранён:"))
                                + QStringLiteral("\r\n") + os2::ShownName(path),
                            caption, nullptr);
}

void TMainForm::mConvertToOnClick(QAction* Sender)
{
    const QString source = SelectedItemPath();
    if (source.isEmpty())
        return;
    const QString name = source.mid(CurrentFolder.size());
    const QString target = CurrentFolder + ConversionTargetName(name, Sender->text().remove(u'&'));
    const QString converter = m_programFolder + QStringLiteral("Utils\\gbmsize.exe");
    const std::optional<QString> params = StartParameters(converter, {source, target});
    if (!params)
        return;
    // What the converter says when it refuses (a kind it cannot write) is shown.
    auto errors = std::make_shared<os2::SessionErrorOutput>();
    os2::ULONG processId = 0;
    RunProgram(converter, m_programFolder + QStringLiteral("Utils\\"), *params, true, os2::SSF_FGBG_BACK,
               os2::SSF_CONTROL_INVISIBLE, os2::SSF_RELATED_CHILD, &processId, errors->environment());
    // The new picture shows once the converter is done, or its time is up. What the
    // converter said is shown: why it refused, or what it did that the user should know
    // (transparent parts put on a white background).
    const QString folder = CurrentFolder;
    m_sessionWaits->Start(processId, PreviewWait(), {}, [this, folder, target, errors](bool ok) {
        if (CurrentFolder == folder)
            LoadList();
        const QString said = errors->text();
        if (said.isEmpty())
            return;
        const QString caption = ok
            ? qor::Translate(QStringLiteral("dlgPictureConverted"), QStringLiteral("Рисунок преобразован"))
            : qor::Translate(QStringLiteral("dlgPictureNotConverted"), QStringLiteral("Рисунок не преобразован"));
        ExecMsgDlgMainColor(os2::ShownName(target) + QStringLiteral("\r\n") + said, caption, nullptr);
    });
}

void TMainForm::OfferConversions()
{
    const QString path = SelectedItemPath();
    const QString name = path.mid(CurrentFolder.size());
    for (QAction* item : mConvert)
        item->setEnabled(path.isEmpty() || !IsOfConversionKind(name, item->text().remove(u'&')));
}

} // namespace brenvik
