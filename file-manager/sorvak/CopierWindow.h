#pragma once
// The copier's windows: the progress window, titled with the job's title, centred on the
// work area, that carries out the job while the user watches and shows how far it is by
// the bytes and the items done (closing it, or Stop, ends the job after the line in hand),
// and the closing report of what could not be done.

#include "file-manager/sorvak/CopierJob.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace sorvak {

class TCopierWindow : public QWidget {
    Q_OBJECT
public:
    TCopierWindow(const QString& title, TCopier* copier, QWidget* parent = nullptr);
    ~TCopierWindow() override;

    // Begins the work; `Done` follows once every line is done or the user stopped it.
    void Start();
    bool Stopped() const { return m_stopped; }

    QLabel* ItemLabel;
    QProgressBar* Progress;
    QPushButton* StopButton;

signals:
    void Done();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // A slice of lines, then the window's events, then the next slice.
    void Work();

    TCopier* m_copier;
    bool m_running = false;
    bool m_stopped = false;
    bool m_placed = false;
    QElapsedTimer m_barDrawn; // when the bar was last redrawn during a file
};

// The report: the job's title, the heading and one line a failure; OK closes it.
class TReportWindow : public QDialog {
    Q_OBJECT
public:
    TReportWindow(const QString& title, const QStringList& lines, QWidget* parent = nullptr);

    QPlainTextEdit* Lines;
    QPushButton* OkButton;
};

// What the report lists: the failures, and a last line when the user stopped the job.
QStringList ReportLines(const TCopier& copier, bool stopped);

} // namespace sorvak
