#pragma once
// The picture converter in tests that record the sessions: a clock that stands still but
// for the waits, each of which it keeps, and that writes the converted bitmap (a picture
// of one colour) once `writeAt` milliseconds have been waited; never when negative.

#include "platform/os/Clock.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QString>

#include <cerrno>
#include <vector>

#include <sys/wait.h>

namespace wex::testing {

class ConverterClock : public os2::ManualClock {
public:
    ConverterClock(const QString& hostTarget, qint64 writeAt, QColor colour = Qt::magenta, QSize size = {8, 8})
        : os2::ManualClock(QDateTime(QDate(2026, 1, 1), QTime(12, 0))), m_target(hostTarget), m_writeAt(writeAt),
          m_colour(colour), m_size(size)
    {
    }
    void sleep(os2::ULONG milliseconds) override
    {
        os2::ManualClock::sleep(milliseconds);
        waits.push_back(milliseconds);
        if (m_writeAt < 0 || sleptMilliseconds() < m_writeAt || QFile::exists(m_target))
            return;
        QImage picture(m_size, QImage::Format_RGB32);
        picture.fill(m_colour);
        picture.save(m_target, "BMP");
    }
    std::vector<os2::ULONG> waits;

private:
    QString m_target;
    qint64 m_writeAt;
    QColor m_colour;
    QSize m_size;
};

// The real converter, started by the test: a clock that stands still but for the waits, each
// of which lasts until a child of this process has ended (left for the desktop to collect),
// and passes at once when there is none. However slowly a busy machine starts the converter,
// the desktop's waits for it end with it, never before.
class UntilTheConverterEnds : public os2::ManualClock {
public:
    UntilTheConverterEnds() : os2::ManualClock(QDateTime(QDate(2026, 1, 1), QTime(12, 0))) {}
    void sleep(os2::ULONG milliseconds) override
    {
        os2::ManualClock::sleep(milliseconds);
        siginfo_t ended{};
        while (::waitid(P_ALL, 0, &ended, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
        }
    }
};

} // namespace wex::testing
