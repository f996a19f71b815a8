/*
 * Keeps a recovery copy of one changed document and deletes it once the document is saved or given
 * up. The owner's changes start the single-shot timer. When it fires, take() collects the content
 * through the Content callback, and the copy is written either on the TRecoveryCopyWriter, keyed
 * by this object, or on the calling thread when there is no writer. written() updates m_exists,
 * m_mayExist and m_changed and passes failures to the shared TRecoveryNotice. settle() must run
 * before the copy is written or deleted here, so a posted write cannot overtake it.
 */
#include "settings/DocumentRecovery.h"

#include "platform/os/Clock.h"
#include "platform/os/FileOps.h"
#include "platform/os/HostNames.h"
#include "settings/RecoveryCopyWriter.h"
#include "settings/Settings.h"
#include "settings/Translate.h"

namespace qor {

QString RecoveryFolder()
{
    return SettingsFolder() + QStringLiteral("Recovery");
}

QString RecoveryFailureText(os2::APIRET rc)
{
    switch (rc) {
    case os2::ERROR_DISK_FULL:
    case os2::ERROR_HANDLE_DISK_FULL:
        return Translate(QStringLiteral("RecoveryDiskFull"), QStringLiteral("the disk is full"));
    case os2::ERROR_ACCESS_DENIED:
        return Translate(QStringLiteral("RecoveryAccessDenied"), QStringLiteral("access is denied"));
    case os2::ERROR_INVALID_DATA:
        return Translate(QStringLiteral("RecoveryNotACopy"), QStringLiteral("it holds no recovery copy"));
    case os2::ERROR_PATH_NOT_FOUND:
    case os2::ERROR_INVALID_DRIVE:
        return Translate(QStringLiteral("RecoveryNoFolder"), QStringLiteral("its folder cannot be made"));
    default:
        // Any other code is shown as its number in the translated text.
        return Translate(QStringLiteral("RecoveryError"), QStringLiteral("error %1")).arg(rc);
    }
}

namespace {

QString NotWrittenHint()
{
    return Translate(QStringLiteral("RecoveryNotWrittenHint"),
                     QStringLiteral("Should the program end without asking you, the changes not yet saved are lost. "
                                    "Editing goes on; saving keeps them."));
}

// Writes the copy of a document; on any thread.
os2::APIRET WriteCopy(const QString& folder, const QString& name, const TRecoveryContent& content,
                      const std::atomic<bool>* stop)
{
    const qint64 size = content.text->Size();
    QByteArray header = os2::EncodeRecoveryCopyHeader(content.copy, size);
    // The copy falls back to just the text only when the lines as read make it too large.
    if (header.size() + size > MaxRecoveryCopySize && !content.copy.linesAsRead.isEmpty()) {
        // The text alone, as the lines typed in, rather than no copy.
        os2::RecoveryCopy plain = content.copy;
        plain.linesAsRead.clear();
        header = os2::EncodeRecoveryCopyHeader(plain, size);
    }
    if (header.size() + size > MaxRecoveryCopySize) {
        // The next start could not read it back; an older copy would tell an older text.
        os2::DeleteRecoveryCopy(folder, name);
        return RecoveryCopyTooLarge;
    }
    return os2::WriteRecoveryCopy(folder, name, header, *content.text, stop);
}

} // namespace

void TRecoveryNotice::Failed(const QString& document, os2::APIRET rc)
{
    // Only the first failure is told for the whole notice, however many documents fail.
    if (m_told)
        return;
    m_told = true;
    if (m_tell)
        m_tell(Translate(QStringLiteral("RecoveryNotWritten"), QStringLiteral("The recovery copy of %1 cannot be written: %2."))
                   .arg(os2::ShownName(document), RecoveryFailureText(rc))
               + u'\n' + NotWrittenHint());
}

void TRecoveryNotice::TooLarge(const QString& document)
{
    // The shift shows the limit in whole MiB, rounded down: 67108864 bytes shows as 64. This is
    // told on every call; the caller tells it only once per document.
    if (m_tell)
        m_tell(Translate(QStringLiteral("RecoveryTooLargeToWrite"),
                         QStringLiteral("%1 is larger than a recovery copy may be (%2 MiB): it has none."))
                   .arg(os2::ShownName(document), QString::number(MaxRecoveryCopySize >> 20))
               + u'\n' + NotWrittenHint());
}

std::chrono::milliseconds RecoveryCopyDue(std::chrono::milliseconds firstChange, std::chrono::milliseconds lastChange,
                                          std::chrono::milliseconds pause, std::chrono::milliseconds latest)
{
    // With the first change at 0 ms, the last at 9000, a pause of 2000 and a latest of 10000, the
    // copy is due at min(11000, 10000) = 10000.
    return std::min(lastChange + pause, firstChange + latest);
}

TDocumentRecovery::TDocumentRecovery(const QString& folder, const QString& program, Content content,
                                     std::shared_ptr<TRecoveryNotice> notice,
                                     std::shared_ptr<TRecoveryCopyWriter> writer, QObject* parent)
    : QObject(parent), m_folder(folder), m_program(program), m_content(std::move(content)),
      m_notice(std::move(notice)), m_writer(std::move(writer)), m_pause(int(os2::SystemSleepLength(DelayMs))),
      m_latest(int(os2::SystemSleepLength(LatestMs)))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &TDocumentRecovery::onTimer);
}

TDocumentRecovery::~TDocumentRecovery()
{
    // The preparation work is posted under its own key, so it is settled apart from this object's
    // writes.
    if (m_writer)
        m_writer->Settle(&m_preparation);
    settle();
    // Only KeepAtEnd leaves the copy on disk for the next start.
    if (!m_keep)
        remove();
}

std::chrono::milliseconds TDocumentRecovery::Now()
{
    // A steady clock keeps due times unaffected by changes to the wall clock.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

void TDocumentRecovery::prepare()
{
    m_prepared = true;
    if (!m_writer)
        return;
    // m_preparation() is called here to produce the work; only its result runs on the writer, and
    // it ignores the stop flag.
    m_writer->Post(
        &m_preparation,
        [work = m_preparation()](const std::atomic<bool>&) {
            work();
            return os2::NO_ERROR;
        },
        nullptr);
}

void TDocumentRecovery::Adopt(const QString& copyName, const os2::RecoveryCopy& copy)
{
    // Any copy of this object's own is deleted before it takes the adopted copy's name.
    remove();
    m_name = copyName;
    m_exists = m_mayExist = true;
    m_changed = false;
    m_fileSize = copy.fileSize;
    m_fileTime = copy.fileTime;
}

void TDocumentRecovery::Saved(const QString& file)
{
    m_timer.stop();
    m_changed = false;
    remove();
    os2::FileStatus status;
    const bool there = !file.isEmpty() && os2::DosQueryPathInfo(file, &status) == os2::NO_ERROR;
    // When the file cannot be queried, -1 marks its size and time as unknown.
    m_fileSize = there ? status.size : -1;
    m_fileTime = there ? status.lastWrite.toMSecsSinceEpoch() : -1;
}

bool TDocumentRecovery::WritePending() const
{
    return m_timer.isActive() || (m_writer && m_writer->Busy(this));
}

void TDocumentRecovery::onTimer()
{
    if (!m_changed)
        return;
    const auto due = RecoveryCopyDue(m_firstChange, m_lastChange, std::chrono::milliseconds(m_pause),
                                     std::chrono::milliseconds(m_latest));
    const auto now = Now();
    // Changes made after the timer started move the due time later, so the timer is restarted for
    // the rest of the wait.
    if (now < due) {
        m_timer.start(int((due - now).count()));
        return;
    }
    writeLater();
}

std::optional<TRecoveryContent> TDocumentRecovery::take()
{
    std::optional<TRecoveryContent> content = m_content();
    m_changed = false;
    // With no content there is nothing to recover, so any existing copy is deleted.
    if (!content) {
        remove();
        return std::nullopt;
    }
    content->copy.fileSize = m_fileSize;
    content->copy.fileTime = m_fileTime;
    if (!content->text)
        content->text = os2::RecoveryTextOf(content->copy.text);
    // The text is held only once, by content->text.
    content->copy.text.clear();
    if (m_name.isEmpty())
        m_name = os2::NewRecoveryCopyName(m_program);
    // This is set before writing, so remove() also deletes a copy that was only partly written.
    m_mayExist = true;
    return content;
}

void TDocumentRecovery::writeLater()
{
    if (!m_writer) {
        write(true);
        return;
    }
    std::optional<TRecoveryContent> content = take();
    if (!content)
        return;
    // The document name is taken before the content is moved into the lambda.
    const QString document = content->copy.document;
    m_writer->Post(
        this,
        [folder = m_folder, name = m_name, content = std::move(*content)](const std::atomic<bool>& stop) {
            return WriteCopy(folder, name, content, &stop);
        },
        [this, document](os2::APIRET rc) { written(rc, document, true); });
}

os2::APIRET TDocumentRecovery::WriteNow()
{
    return write(true);
}

os2::APIRET TDocumentRecovery::KeepAtEnd()
{
    const os2::APIRET rc = write(false);
    m_keep = true;
    return rc;
}

os2::APIRET TDocumentRecovery::write(bool tell)
{
    m_timer.stop();
    // A write still queued for this object is settled, then the content is taken and written again
    // here, so the copy matches the present text.
    if (m_writer && m_writer->Busy(this)) {
        // What the writer has not yet done is done here.
        settle();
        m_changed = true;
    }
    if (!m_changed)
        return os2::NO_ERROR;
    std::optional<TRecoveryContent> content = take();
    if (!content)
        return os2::NO_ERROR;
    // No stop flag is passed, so this write runs to the end on the calling thread.
    const os2::APIRET rc = WriteCopy(m_folder, m_name, *content, nullptr);
    written(rc, content->copy.document, tell);
    return rc;
}

void TDocumentRecovery::written(os2::APIRET rc, const QString& document, bool tell)
{
    if (rc == os2::NO_ERROR) {
        m_exists = true;
        if (m_notice)
            m_notice->Written();
        return;
    }
    // WriteCopy has already deleted the copy, so none exists.
    if (rc == RecoveryCopyTooLarge) {
        m_exists = m_mayExist = false;
        if (tell && !m_toldTooLarge && m_notice) {
            m_toldTooLarge = true;
            m_notice->TooLarge(document);
        }
        return;
    }
    // Still changed: the next change, or the program's end, tries again.
    if (!m_changed) {
        // take() cleared m_changed; setting it again, with the change times reset to now, makes
        // the next due time count from this failure.
        m_changed = true;
        m_firstChange = m_lastChange = Now();
    }
    if (tell && m_notice)
        m_notice->Failed(document, rc);
}

void TDocumentRecovery::settle()
{
    if (m_writer)
        m_writer->Settle(this);
}

void TDocumentRecovery::remove()
{
    settle();
    // The flags are cleared only when the delete succeeds, so a copy that could not be deleted is
    // tried again at the next remove().
    if (m_mayExist && os2::DeleteRecoveryCopy(m_folder, m_name) == os2::NO_ERROR)
        m_exists = m_mayExist = false;
}

} // namespace qor
