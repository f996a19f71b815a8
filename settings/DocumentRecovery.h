#pragma once
// What a program keeps of a document changed and not saved, so that the work outlives an end
// nobody could be asked about (SIGTERM, SIGKILL, a crash, a lost display): a recovery copy
// (platform/os/RecoveryCopies.h) in the settings folder's "Recovery", written a few seconds
// after the last change and, by the program, at the session's end. It goes when the document
// is saved or its changes are given up; the program's next start offers what is left
// (linked-dialogs/RecoveryOffer.h).
//
// A program keeps one TDocumentRecovery per document, a child of the document's window, and
// tells it of every change; a copy that cannot be written is told to the user once
// (TRecoveryNotice), and editing goes on.

#include "platform/os/RecoveryCopies.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace qor {

// The settings folder's "Recovery" (an OS/2 path, without a final "\").
QString RecoveryFolder();

// The largest copy a start reads.
inline constexpr qint64 MaxRecoveryCopySize = qint64(256) << 20;

// A reason a copy could not be written or read, in the user's language.
QString RecoveryFailureText(os2::APIRET rc);

// Tells a program's user that a recovery copy cannot be written: the first failure, and again
// only after a copy has been written since.
class TRecoveryNotice {
public:
    using Tell = std::function<void(const QString& text)>;
    explicit TRecoveryNotice(Tell tell) : m_tell(std::move(tell)) {}

    // `document` as the user knows it (its path, or a caption).
    void Failed(const QString& document, os2::APIRET rc);
    void Written() { m_told = false; }
    bool Told() const { return m_told; }

private:
    Tell m_tell;
    bool m_told = false;
};

// How long after the last change a copy is written: TDocumentRecovery::DelayMs, or under
// tests (QOR_TEST) the milliseconds QOR_RECOVERY_DELAY_MS gives, so that a test can tell the
// copy after a pause from the one a program writes as it ends.
int RecoveryDelayMs();

class TDocumentRecovery : public QObject {
    Q_OBJECT
public:
    // How long after the last change the copy is written.
    static constexpr int DelayMs = 3000;
    // The document as its copy keeps it; nothing when nothing of it is unsaved.
    using Content = std::function<std::optional<os2::RecoveryCopy>()>;

    TDocumentRecovery(const QString& folder, const QString& program, Content content,
                      std::shared_ptr<TRecoveryNotice> notice, QObject* parent = nullptr);
    // The document went with its user's leave: its copy goes too, unless kept (KeepAfterEnd).
    ~TDocumentRecovery() override;
    TDocumentRecovery(const TDocumentRecovery&) = delete;
    TDocumentRecovery& operator=(const TDocumentRecovery&) = delete;

    // A copy claimed at the start becomes this document's: the document shows what it holds.
    void Adopt(const QString& copyName, const os2::RecoveryCopy& copy);
    // The text changed: the copy is written DelayMs after the last change. Cheap enough for
    // every line of a large change.
    void Changed()
    {
        m_changed = true;
        if (m_timer.isActive())
            m_changedWhileWaiting = true;
        else
            m_timer.start();
    }
    // The document now is what its file holds, read or just written (an OS/2 path; "" for
    // none): the copy goes, and the file's state is kept for the next copy.
    void Saved(const QString& file);
    // Writes the copy now when the document changed since the last one, and removes it when
    // nothing is unsaved (what the timer does; the program calls it at the session's end).
    // NO_ERROR, or why the copy could not be written (told through the notice).
    os2::APIRET WriteNow();
    // The program ends without its user's leave: the copy stays for the next start.
    void KeepAfterEnd() { m_keep = true; }

    bool WritePending() const { return m_timer.isActive(); }
    // The copy's name in the folder; "" while there is none.
    QString CopyName() const { return m_exists ? m_name : QString(); }

private:
    void onTimer();
    void remove();

    QString m_folder;
    QString m_program;
    Content m_content;
    std::shared_ptr<TRecoveryNotice> m_notice;
    QTimer m_timer;
    QString m_name;
    qint64 m_fileSize = -1;
    qint64 m_fileTime = -1;
    bool m_exists = false;
    bool m_changed = false;
    bool m_changedWhileWaiting = false;
    bool m_keep = false;
};

} // namespace qor
