#pragma once
// For the start benchmark's probes: the program says "shown" on its standard output when
// its first window has been painted, and ends. With QOR_PROBE_EXIT_AT_SHOWN set it ends there
// and then, so that a profile of the probe holds only the start.

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

class FirstPaint : public QObject {
public:
    FirstPaint() { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() && !m_seen) {
            m_seen = true;
            // Once the paint event has been handled.
            QTimer::singleShot(0, [] {
                std::fputs("shown\n", stdout);
                std::fflush(stdout);
                if (qEnvironmentVariableIsSet("QOR_PROBE_EXIT_AT_SHOWN"))
                    std::_Exit(0);
                QApplication::quit();
            });
        }
        return false;
    }

private:
    bool m_seen = false;
};
