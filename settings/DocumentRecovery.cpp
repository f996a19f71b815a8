#include "settings/DocumentRecovery.h"

#include "platform/os/FileOps.h"
#include "platform/os/HostNames.h"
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
        return Translate(QStringLiteral("RecoveryError"), QStringLiteral("error %1")).arg(rc);
    }
}

int RecoveryDelayMs()
{
    bool number = false;
    const int delay = qEnvironmentVariableIntValue("QOR_RECOVERY_DELAY_MS", &number);
    if (!number || delay <= 0 || qEnvironmentVariableIsEmpty("QOR_TEST"))
        return TDocumentRecovery::DelayMs;
    return delay;
}

void TRecoveryNotice::Failed(const QString& document, os2::APIRET rc)
{
    if (m_told)
        return;
    m_told = true;
    if (m_tell)
        m_tell(Translate(QStringLiteral("RecoveryNotWritten"), QStringLiteral("The recovery copy of %1 cannot be written: %2."))
                   .arg(os2::ShownName(document), RecoveryFailureText(rc))
               + u'\n'
               + Translate(QStringLiteral("RecoveryNotWrittenHint"),
                           QStringLiteral("Should the program end without asking you, the changes not yet saved are "
                                          "lost. Editing goes on; saving keeps them.")));
}

TDocumentRecovery::TDocumentRecovery(const QString& folder, const QString& program, Content content,
                                     std::shared_ptr<TRecoveryNotice> notice, QObject* parent)
    : QObject(parent), m_folder(folder), m_program(program), m_content(std::move(content)), m_notice(std::move(notice))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(RecoveryDelayMs());
    connect(&m_timer, &QTimer::timeout, this, &TDocumentRecovery::onTimer);
}

TDocumentRecovery::~TDocumentRecovery()
{
    if (!m_keep)
        remove();
}

void TDocumentRecovery::Adopt(const QString& copyName, const os2::RecoveryCopy& copy)
{
    remove();
    m_name = copyName;
    m_exists = true;
    m_changed = false;
    m_fileSize = copy.fileSize;
    m_fileTime = copy.fileTime;
}

void TDocumentRecovery::Saved(const QString& file)
{
    m_timer.stop();
    m_changed = m_changedWhileWaiting = false;
    remove();
    os2::FileStatus status;
    const bool there = !file.isEmpty() && os2::DosQueryPathInfo(file, &status) == os2::NO_ERROR;
    m_fileSize = there ? status.size : -1;
    m_fileTime = there ? status.lastWrite.toMSecsSinceEpoch() : -1;
}

void TDocumentRecovery::onTimer()
{
    // A change came while the timer ran: the copy waits for a pause again.
    if (m_changedWhileWaiting) {
        m_changedWhileWaiting = false;
        m_timer.start();
        return;
    }
    WriteNow();
}

os2::APIRET TDocumentRecovery::WriteNow()
{
    m_timer.stop();
    m_changedWhileWaiting = false;
    if (!m_changed)
        return os2::NO_ERROR;
    std::optional<os2::RecoveryCopy> copy = m_content();
    if (!copy) {
        m_changed = false;
        remove();
        return os2::NO_ERROR;
    }
    copy->fileSize = m_fileSize;
    copy->fileTime = m_fileTime;
    if (m_name.isEmpty())
        m_name = os2::NewRecoveryCopyName(m_program);
    const os2::APIRET rc = os2::WriteRecoveryCopy(m_folder, m_name, os2::EncodeRecoveryCopy(*copy));
    if (rc != os2::NO_ERROR) {
        // Still changed: the next change, or the session's end, tries again.
        if (m_notice)
            m_notice->Failed(copy->document, rc);
        return rc;
    }
    m_exists = true;
    m_changed = false;
    if (m_notice)
        m_notice->Written();
    return rc;
}

void TDocumentRecovery::remove()
{
    if (m_exists && os2::DeleteRecoveryCopy(m_folder, m_name) == os2::NO_ERROR)
        m_exists = false;
}

} // namespace qor
