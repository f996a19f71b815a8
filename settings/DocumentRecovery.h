#pragma once
// What a program keeps of a document changed and not saved, so that the work outlives an end
// nobody could be asked about (SIGTERM, SIGKILL, a crash, a lost display): a recovery copy
// (platform/os/RecoveryCopies.h) in the settings folder's "Recovery", written a few seconds
// after the last change, at the latest half a minute after the oldest change not yet in a
// copy however steadily the user types, and, by the program, at the session's end. It goes
// when the document is saved or its changes are given up; the program's next start offers
// what is left (linked-dialogs/RecoveryOffer.h).
//
// A program keeps one TDocumentRecovery per document, a child of the document's window, and
// tells it of every change. At a pause the text is taken as it stands and written by the
// program's copy writer (RecoveryCopyWriter.h) on a thread of its own, so that the window
// never waits for a large text. A copy that cannot be written is told to the user once
// (TRecoveryNotice), and editing goes on; a text too large for a copy is told once for its
// document, and has none.

#include "platform/os/RecoveryCopies.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace qor {

class TRecoveryCopyWriter;

// The settings folder's "Recovery" (an OS/2 path, without a final "\").
QString RecoveryFolder();

// The largest copy a start reads: a larger text is not written.
inline constexpr qint64 MaxRecoveryCopySize = qint64(256) << 20;
// Why a copy was not written: the text is larger than a copy may be.
inline constexpr os2::APIRET RecoveryCopyTooLarge = os2::ERROR_BUFFER_OVERFLOW;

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
    // The document's text is too large for a copy: it has none (its owner tells it once).
    void TooLarge(const QString& document);
    void Written() { m_told = false; }
    bool Told() const { return m_told; }

private:
    Tell m_tell;
    bool m_told = false;
};

// A document as its copy keeps it: what the copy says of it (`copy`, its text left empty), and
// its text as it stands.
struct TRecoveryContent {
    os2::RecoveryCopy copy;
    std::shared_ptr<const os2::RecoveryText> text;
};

// When the copy of changes is due: a pause after the last change, at the latest a while after
// the first change not yet in a copy (times of a steady clock).
std::chrono::milliseconds RecoveryCopyDue(std::chrono::milliseconds firstChange, std::chrono::milliseconds lastChange,
                                          std::chrono::milliseconds pause, std::chrono::milliseconds latest);

class TDocumentRecovery : public QObject {
    Q_OBJECT
public:
    // How long after the last change the copy is written, and after the first change not yet
    // in a copy at the latest (both shorter on a fast clock, os2::SystemSleepLength).
    static constexpr int DelayMs = 3000;
    static constexpr int LatestMs = 30000;
    // The document as its copy keeps it; nothing when nothing of it is unsaved.
    using Content = std::function<std::optional<TRecoveryContent>()>;
    // Work for the writer's thread that readies what the document's next content needs (the
    // memory of a large text's snapshot), made on this thread.
    using Preparation = std::function<std::function<void()>()>;

    // Without a writer, the copies are written on the calling thread.
    TDocumentRecovery(const QString& folder, const QString& program, Content content,
                      std::shared_ptr<TRecoveryNotice> notice, std::shared_ptr<TRecoveryCopyWriter> writer,
                      QObject* parent = nullptr);
    // The document went with its user's leave: its copy goes too, unless kept (KeepAtEnd).
    ~TDocumentRecovery() override;
    TDocumentRecovery(const TDocumentRecovery&) = delete;
    TDocumentRecovery& operator=(const TDocumentRecovery&) = delete;

    // At the document's first change the writer's thread runs the preparation's work, so that
    // the first copy of a large text does not wait for fresh memory.
    void PrepareWith(Preparation preparation) { m_preparation = std::move(preparation); }
    // A copy claimed at the start becomes this document's: the document shows what it holds.
    void Adopt(const QString& copyName, const os2::RecoveryCopy& copy);
    // The text changed: the copy is written when due (RecoveryCopyDue). Cheap enough for
    // every line of a large change.
    void Changed()
    {
        const auto now = Now();
        if (!m_changed) {
            m_changed = true;
            m_firstChange = now;
            if (m_preparation && !m_prepared)
                prepare();
        }
        m_lastChange = now;
        if (!m_timer.isActive())
            m_timer.start(m_pause);
    }
    // The document now is what its file holds, read or just written (an OS/2 path; "" for
    // none): the copy goes, and the file's state is kept for the next copy.
    void Saved(const QString& file);
    // Writes the copy now, on this thread, when the document changed since the last one, and
    // removes it when nothing is unsaved. NO_ERROR, or why the copy could not be written
    // (told through the notice).
    os2::APIRET WriteNow();
    // The program ends without its user's leave (the session's end, a lost display): the copy
    // is written now as WriteNow does, without telling anyone, and stays for the next start.
    os2::APIRET KeepAtEnd();

    // A copy is due or being written.
    bool WritePending() const;
    // The copy's name in the folder; "" while there is none.
    QString CopyName() const { return m_exists ? m_name : QString(); }

private:
    static std::chrono::milliseconds Now();
    void prepare();
    void onTimer();
    // The document's content for its copy, the file's state and the copy's name added;
    // nothing (and no copy) when nothing of it is unsaved.
    std::optional<TRecoveryContent> take();
    // Takes the text as it stands and has it written on the writer's thread.
    void writeLater();
    // Takes the text as it stands and writes it on this thread.
    os2::APIRET write(bool tell);
    // What a write came to, for the document as the user knows it.
    void written(os2::APIRET rc, const QString& document, bool tell);
    // Stops what the writer does for this copy: it is this thread's again.
    void settle();
    void remove();

    QString m_folder;
    QString m_program;
    Content m_content;
    std::shared_ptr<TRecoveryNotice> m_notice;
    std::shared_ptr<TRecoveryCopyWriter> m_writer;
    Preparation m_preparation;
    bool m_prepared = false;
    QTimer m_timer;
    int m_pause;
    int m_latest;
    std::chrono::milliseconds m_firstChange{0}; // the oldest change not in a copy
    std::chrono::milliseconds m_lastChange{0};
    QString m_name;
    qint64 m_fileSize = -1;
    qint64 m_fileTime = -1;
    bool m_exists = false;   // written
    bool m_mayExist = false; // written, or handed to the writer
    bool m_changed = false;  // since the text was last taken for a copy
    bool m_keep = false;
    bool m_toldTooLarge = false;
};

} // namespace qor
