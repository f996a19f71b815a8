#include "file-manager/sorvak/CopierWindow.h"

#include "platform/os/HostNames.h"
#include "settings/Translate.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace sorvak {

namespace {

// How often the window shows how far the job is.
constexpr int ProgressMs = 100;

QString Tr(const char* key, const char* text)
{
    return qor::Translate(QLatin1String(key), QString::fromUtf8(text));
}

} // namespace

TCopierWindow::TCopierWindow(const QString& title, TCopier* copier, QWidget* parent)
    : QWidget(parent)
    , m_copier(copier)
{
    setObjectName(QStringLiteral("CopierWindow"));
    setWindowTitle(title);
    ItemLabel = new QLabel(this);
    ItemLabel->setObjectName(QStringLiteral("ItemLabel"));
    ItemLabel->setMinimumWidth(360);
    ItemLabel->setTextFormat(Qt::PlainText);
    Progress = new QProgressBar(this);
    Progress->setObjectName(QStringLiteral("Progress"));
    Progress->setRange(0, 1000);
    Progress->setValue(0);
    StopButton = new QPushButton(Tr("sorvakStop", "Остановить"), this);
    StopButton->setObjectName(QStringLiteral("StopButton"));
    // The style's own size leaves a longer translation no margin at its sides.
    const int margin = StopButton->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, StopButton)
                       + StopButton->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, StopButton);
    StopButton->setMinimumWidth(StopButton->fontMetrics().horizontalAdvance(StopButton->text()) + 2 * margin);
    connect(StopButton, &QPushButton::clicked, this, &QWidget::close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ItemLabel);
    layout->addWidget(Progress);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(StopButton);
    layout->addLayout(buttons);

    m_progress.setInterval(ProgressMs);
    connect(&m_progress, &QTimer::timeout, this, &TCopierWindow::ShowProgress);
}

TCopierWindow::~TCopierWindow()
{
    if (m_job) {
        m_copier->RequestStop();
        m_job->wait();
    }
}

void TCopierWindow::Start(int showAfterMs)
{
    Watch(StartJob(m_copier), showAfterMs);
}

void TCopierWindow::Watch(std::unique_ptr<QThread> job, int showAfterMs)
{
    m_running = true;
    m_job = std::move(job);
    // The bar shown goes by the bytes.
    m_copier->MeasureSizes();
    connect(m_job.get(), &QThread::finished, this, &TCopierWindow::Finish);
    // A job done before it was watched has told no one.
    if (m_job->isFinished())
        QMetaObject::invokeMethod(this, &TCopierWindow::Finish, Qt::QueuedConnection);
    m_progress.start();
    QTimer::singleShot(showAfterMs, this, [this] {
        if (m_running)
            show();
    });
}

void TCopierWindow::ShowProgress()
{
    ItemLabel->setText(os2::ShownName(m_copier->Current()));
    // The job's share never goes back.
    Progress->setValue(m_copier->PerMille());
}

void TCopierWindow::Finish()
{
    if (!m_running)
        return; // told twice: by its end and by Watch
    m_job->wait();
    m_running = false;
    m_progress.stop();
    ShowProgress();
    emit Done();
}

void TCopierWindow::showEvent(QShowEvent* event)
{
    // In the middle of the work area: not under a panel, not over the desktop's icons at
    // the top left, where a window manager may put a window that asks for no place.
    if (!m_placed) {
        m_placed = true;
        const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
        if (shown) {
            const QRect area = shown->availableGeometry();
            const QSize size = sizeHint().expandedTo(minimumSizeHint());
            resize(size);
            move(area.center() - QPoint(size.width() / 2, size.height() / 2));
        }
    }
    QWidget::showEvent(event);
}

void TCopierWindow::closeEvent(QCloseEvent* event)
{
    // Closed while it works: the job ends inside the file in hand, the rest is left. The
    // window goes once it has.
    if (m_running) {
        m_stopped = true;
        m_copier->RequestStop();
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

TReportWindow::TReportWindow(const QString& title, const QStringList& lines, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ReportWindow"));
    // The copier's last window: without an owner a dialog would be kept above Qt's hidden
    // leader window, which no window manager shows.
    if (!parent)
        setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                       | Qt::WindowCloseButtonHint);
    setWindowTitle(title);
    auto* heading = new QLabel(Tr("sorvakNotDone", "Не выполнено:"), this);
    Lines = new QPlainTextEdit(this);
    Lines->setObjectName(QStringLiteral("Lines"));
    heading->setBuddy(Lines); // what a screen reader names the list by
    Lines->setReadOnly(true);
    // Never a line cut at the edge: the window is as wide as the longest line, up to two
    // thirds of the screen, and what is longer still wraps, a long path anywhere.
    Lines->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Lines->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    Lines->setPlainText(lines.join(u'\n'));
    int widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, Lines->fontMetrics().horizontalAdvance(line));
    const QScreen* shown = QGuiApplication::primaryScreen();
    const int room = shown ? shown->availableGeometry().width() * 2 / 3 : 800;
    const int frame = 2 * Lines->frameWidth() + 2 * int(Lines->document()->documentMargin())
        + Lines->verticalScrollBar()->sizeHint().width();
    Lines->setMinimumSize(std::clamp(widest + frame, 480, std::max(480, room)), 200);
    OkButton = new QPushButton(Tr("dlgOkButton", "ОК"), this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->setDefault(true);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(Lines);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkButton);
    layout->addLayout(buttons);
}

} // namespace sorvak
