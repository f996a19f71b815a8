#include "small-programs/sarnel/session/LeavingWindow.h"

#include "settings/Translate.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace sarnel {

TLeavingWindow::TLeavingWindow() : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("LeavingWindow"));
    setWindowTitle(qor::Translate(QStringLiteral("sessionEndTitle"), QStringLiteral("Leaving the session")));
    // Shown, it leaves the keyboard where it is: a program's question keeps it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("text"));
    m_text->setWordWrap(true);
    m_question = new QLabel(this);
    m_question->setWordWrap(true);
    m_endNow = new QPushButton(qor::Translate(QStringLiteral("sessionEndNow"), QStringLiteral("End now")), this);
    m_endNow->setObjectName(QStringLiteral("endNow"));
    m_wait = new QPushButton(qor::Translate(QStringLiteral("sessionEndWait"), QStringLiteral("Wait")), this);
    m_wait->setObjectName(QStringLiteral("wait"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_endNow);
    buttons->addWidget(m_wait);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(m_question);
    layout->addLayout(buttons);
    m_question->hide();
    m_endNow->hide();
    m_wait->hide();
    connect(m_endNow, &QPushButton::clicked, this, [this] { answer(true); });
    connect(m_wait, &QPushButton::clicked, this, [this] { answer(false); });
    setFixedWidth(460);
    // At the top of the screen: the programs' questions come in its middle.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.left() + (area.width() - width()) / 2, area.top() + 16);
    }
}

void TLeavingWindow::Tell(const QString& text)
{
    m_text->setText(text);
    adjustSize();
    if (!isVisible())
        show();
}

void TLeavingWindow::AskEndNow(const QString& waitingFor)
{
    m_question->setText(
        qor::Translate(QStringLiteral("sessionEndNowQuestion"),
                       QStringLiteral("The session waits for \"%1\". End the session now? The programs still open "
                                      "are ended; the editor and the address book keep unsaved texts for their "
                                      "next start."))
            .arg(waitingFor));
    m_question->show();
    m_endNow->show();
    m_wait->show();
    m_endNow->setDefault(true);
    adjustSize();
    show();
    raise();
    activateWindow();
    m_endNow->setFocus();
}

bool TLeavingWindow::Asking() const
{
    return m_endNow->isVisible();
}

void TLeavingWindow::answer(bool endNow)
{
    m_question->hide();
    m_endNow->hide();
    m_wait->hide();
    adjustSize();
    emit answered(endNow);
}

void TLeavingWindow::closeEvent(QCloseEvent* event)
{
    // It goes when the session's end is over; closing it answers a question it asks.
    event->ignore();
    if (Asking())
        answer(false);
}

} // namespace sarnel
