#pragma once
// A program's start offers what an earlier run of it left in recovery copies
// (settings/DocumentRecovery.h): one question a document, Yes to restore it, No to discard
// its copy, Cancel to be asked again at the next start. A copy that cannot be read is told
// and left as it is; the start goes on whatever it finds. Keys typed as the offer comes up
// answer nothing (KeysTypedAhead.h).

#include "platform/os/RecoveryCopies.h"

#include <QDateTime>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>

class QWidget;

namespace qor {

class TRecoveryNotice;

// The notice of copies that cannot be written (settings/DocumentRecovery.h) for a program
// with windows: a warning box owned by `owner`, shown once the write that failed is over;
// none at the session's end, which nobody would see.
std::shared_ptr<TRecoveryNotice> RecoveryNoticeBox(QWidget* owner);

struct TRecoveredDocument {
    QString copyName; // the copy, now the restoring program's (TDocumentRecovery::Adopt)
    os2::RecoveryCopy copy;
};

// The question for one document: what it is and when its copy was written. The offer adds
// what it knows of the copy and the file, and which button does what.
using TRecoveryQuestion = std::function<QString(const os2::RecoveryCopy& copy, const QDateTime& written)>;

// Offers the copies `program` left in the folder, oldest first, and returns those to
// restore. The session's end stops the offer: what was not answered stays for the next
// start.
QVector<TRecoveredDocument> OfferRecoveredDocuments(const QString& folder, const QString& program,
                                                    const TRecoveryQuestion& question, QWidget* owner);

// What the offer says of a copy's document besides the question: that the copy is cut
// short, that the file has changed or gone since; "" when nothing. (Without windows, for tests.)
QString RecoveryCopyNotes(const os2::RecoveryCopy& copy, bool incomplete);

} // namespace qor
