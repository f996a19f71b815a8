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
#include "file-manager/InfoPanelRules.h"
#include "file-manager/LibraryImports.h"

#include "controls/CustomFileControls.h"
#include "controls/ListBox.h"
#include "platform/os/DirSearch.h"
#include "platform/os/ErrorOutput.h"
#include "platform/os/FileOps.h"
#include "platform/os/PrivateTempFiles.h"
#include "platform/os/RegularFile.h"
#include "platform/os/Sessions.h"
#include "platform/os/TextFile.h"
#include "platform/pm/Picture.h"
#include "settings/Settings.h"
#include "settings/Translate.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTimer>

#include <functional>
#include <list>
#include <memory>

namespace brenvik {

namespace {

// The most of a description file that is read.
constexpr qint64 MaxDescriptionBytes = 1024 * 1024;
// The largest bitmap previewed.
constexpr qint64 MaxPreviewBytes = 128 * 1024 * 1024;
// How long a converter that outlived its wait is still watched, to remove its picture.
constexpr int AbandonAfterMs = 60 * 1000;
// How often running converters are looked at.
constexpr int WatchEveryMs = 50;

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

// The converter sessions the window waits for. Each ends its wait when the session ends or
// its time is up; a session that outlived its wait is still watched for a while, so that
// the files it was given are removed once it is done with them.
class TConverterRuns : public QObject {
public:
    explicit TConverterRuns(QObject* parent) : QObject(parent)
    {
        m_timer.setInterval(WatchEveryMs);
        connect(&m_timer, &QTimer::timeout, this, &TConverterRuns::Watch);
    }
    ~TConverterRuns() override
    {
        for (const Run& run : m_runs)
            RemoveFiles(run);
    }

    // `done` learns whether the session ended with exit code 0 within `limitMs`; a session
    // without a process (none started, or nothing to wait for) has ended, not well.
    void Start(os2::ULONG processId, int limitMs, const QStringList& files, std::function<void(bool)> done)
    {
        Run run{processId, {}, limitMs, files, std::move(done), false};
        run.since.start();
        m_runs.push_back(std::move(run));
        if (!m_timer.isActive())
            m_timer.start();
        Watch();
    }

private:
    struct Run {
        os2::ULONG processId;
        QElapsedTimer since;
        int limitMs;
        QStringList files; // OS/2 paths, removed when the run is over
        std::function<void(bool)> done;
        bool answered;
    };

    static void RemoveFiles(const Run& run)
    {
        for (const QString& file : run.files)
            os2::DosDelete(file);
    }

    void Watch()
    {
        // An answer may list the folder, which lets timers run: one look at a time, and
        // after an answer the next tick goes on.
        if (m_watching)
            return;
        m_watching = true;
        for (auto it = m_runs.begin(); it != m_runs.end();) {
            int exitCode = -1;
            const bool ended = it->processId == 0 || os2::WaitForSession(it->processId, 0, &exitCode);
            const qint64 waited = it->since.elapsed();
            if (ended || waited >= it->limitMs + (it->answered ? AbandonAfterMs : 0)) {
                Run run = std::move(*it);
                it = m_runs.erase(it);
                if (!run.answered)
                    run.done(ended && exitCode == 0);
                RemoveFiles(run);
                if (!run.answered)
                    break;
                continue;
            }
            if (!it->answered && waited >= it->limitMs) {
                it->answered = true;
                const std::function<void(bool)> done = it->done;
                done(false);
                break;
            }
            ++it;
        }
        m_watching = false;
        if (m_runs.empty())
            m_timer.stop();
    }

    std::list<Run> m_runs;
    QTimer m_timer;
    bool m_watching = false;
};

void TMainForm::PrepareInfoPanel()
{
    m_converterRuns = new TConverterRuns(this);
    // The line under a description stands in front only while a description shows.
    Bevel3->show();
    Bevel3->lower();
}

void TMainForm::LayOutInfoPanel(bool tall)
{
    const TPanelLayout layout = PanelLayout(tall);
    const int treeHeight = std::max(0, InfoPanel->height() - layout.DirsTop);
    Dirs->setGeometry(0, layout.DirsTop, InfoPanelWidth, treeHeight);
    l_case->setGeometry(Dirs->geometry());
    Drives->setGeometry(0, layout.DrivesTop, InfoPanelWidth, Drives->sizeHint().height());
}

bool TMainForm::HasDescriptionFile() const
{
    const QString name = qor::ReadConfigValue(BrenvikCfgName(), QStringLiteral("id_diz"));
    QByteArray none;
    return !name.isEmpty() && os2::ReadRegularFile(CurrentFolder + name, 0, &none) == os2::NO_ERROR;
}

QString TMainForm::SelectedItemPath() const
{
    const int32_t index = vFiles->GetCount() > 0 ? vFiles->GetItemIndex() : -1;
    return index < 0 ? QString() : CurrentFolder + vFiles->GetItem(index)->Text;
}

void TMainForm::ShowPreviewPicture(const QImage& picture)
{
    m_previewImage = picture;
    InfoImage->setPixmap(QPixmap::fromImage(picture));
    InfoImage->setGeometry(FitPreview(picture.size()));
}

// Called at the end of every listing.
void TMainForm::ShowFolderDescription()
{
    const QString name = qor::ReadConfigValue(BrenvikCfgName(), QStringLiteral("id_diz"));
    if (!name.isEmpty()) {
        const QString path = CurrentFolder + name;
        QStringList lines;
        if (ReadDescription(path, &lines)) {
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
        PreviewShown = false;
        ++m_previewSerial; // a converter still at work is no longer waited for
        InfoScroll->hide();
        InfoLabel->setVisible(!DescriptionFile.isEmpty());
        Image1->show();
        if (!HasDescriptionFile())
            LayOutInfoPanel(false);
        return;
    }
    if (!PreviewShown) {
        PreviewShown = true;
        ++m_previewSerial;
        if (kind == pkBitmap) {
            ShowPreviewPicture(ReadBitmap(path));
        } else {
            // An empty picture until the converter's is there.
            ShowPreviewPicture(QImage());
            ConvertForPreview(path);
        }
    }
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
    m_converterRuns->Start(processId, PreviewWait() + PreviewGraceMs, files, [this, serial, source, target](bool ok) {
        if (ok && serial == m_previewSerial && PreviewShown && SelectedItemPath() == source)
            ShowPreviewPicture(ReadBitmap(target));
    });
}

int TMainForm::PreviewWait() const
{
    return std::max(0, int(qor::GetConfigInt(BrenvikCfgName(), QStringLiteral("WaitForPreview"), 1000)));
}

void TMainForm::mShowPreview2OnClick()
{
    mShowPreview2->setChecked(!mShowPreview2->isChecked());
    PreviewShown = false;
    ++m_previewSerial;
    InfoScroll->hide();
    InfoLabel->setVisible(!DescriptionFile.isEmpty());
    Image1->show();
    if (HasDescriptionFile())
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
                                   + QStringLiteral("\r\n") + path,
                               caption, nullptr)
            != 0)
        return;
    if (!pm::SaveBitmapFile(m_previewImage, path))
        ExecMsgDlgMainColor(qor::Translate(QStringLiteral("bkSaveFailed"), QStringLiteral("Файл не сохранён:"))
                                + QStringLiteral("\r\n") + path,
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
    // The new picture shows once the converter is done, or its time is up.
    const QString folder = CurrentFolder;
    m_converterRuns->Start(processId, PreviewWait(), {}, [this, folder, target, errors](bool ok) {
        if (CurrentFolder == folder)
            LoadList();
        const QString said = ok ? QString() : errors->text();
        if (said.isEmpty())
            return;
        const QString caption =
            qor::Translate(QStringLiteral("dlgPictureNotConverted"), QStringLiteral("Рисунок не преобразован"));
        ExecMsgDlgMainColor(target + QStringLiteral("\r\n") + said, caption, nullptr);
    });
}

} // namespace brenvik
