#pragma once
// The copier's windows: the progress window, titled with the job's title, centred on the
// work area, that has the job carried out on a thread of its own and shows, a few times a
// second, the line in hand and how far the job is by the bytes and the items done (closing
// it, or Stop, ends the job inside the file in hand), and the closing report of what could
// not be done.

#include "file-manager/sorvak/CopierJob.h"

#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <memory>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QThread;

namespace sorvak {

class TCopierWindow : public QWidget {
    Q_OBJECT
public:
    TCopierWindow(const QString& title, TCopier* copier, QWidget* parent = nullptr);
    // A job still running is stopped, and waited for.
    ~TCopierWindow() override;

    // Begins the work on the job's thread; the window shows itself once the job has run
    // `showAfterMs` (a job done within a moment needs none). `Done` follows once every line
    // is done or the user stopped it.
    void Start(int showAfterMs = 0);
    // The same for a job StartJob began already (it may even be done).
    void Watch(std::unique_ptr<QThread> job, int showAfterMs = 0);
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
    // The line in hand and the bar as the job has them now.
    void ShowProgress();
    void Finish();

    TCopier* m_copier;
    std::unique_ptr<QThread> m_job;
    QTimer m_progress;
    bool m_running = false;
    bool m_stopped = false;
    bool m_placed = false;
};

// The report: the job's title, the heading and one line a failure; OK closes it.
class TReportWindow : public QDialog {
    Q_OBJECT
public:
    TReportWindow(const QString& title, const QStringList& lines, QWidget* parent = nullptr);

    QPlainTextEdit* Lines;
    QPushButton* OkButton;
};

} // namespace sorvak
