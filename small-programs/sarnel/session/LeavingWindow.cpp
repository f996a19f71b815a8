/*
 * A top-level window, kept above others, tells the user what the session's end is doing and shows
 * its buttons only when asked to. Tell sets the status line; AskEndNow adds a question whose End
 * now or Wait emits answered. One Follow overload links it to a TCloseRequests: waiting shows or
 * hides End now for the program waited for, and a click calls EndAsked. The other links it to a
 * TPowerAction: cancellable shows Cancel, and a click calls Cancel. The user cannot close the
 * window; closing it only answers an open question.
 */
#include "small-programs/sarnel/session/LeavingWindow.h"

#include "small-programs/sarnel/session/CloseRequests.h"
#include "small-programs/sarnel/session/PowerAction.h"

#include "settings/Translate.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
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
    m_endProgram = new QPushButton(
        qor::Translate(QStringLiteral("sessionEndProgramNow"), QStringLiteral("End now")), this);
    m_endProgram->setObjectName(QStringLiteral("endProgram"));
    m_cancel = new QPushButton(qor::Translate(QStringLiteral("dlgCancelButton"), QStringLiteral("Cancel")), this);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    auto* line = new QHBoxLayout;
    line->addWidget(m_text, 1);
    line->addWidget(m_endProgram, 0, Qt::AlignTop);
    line->addWidget(m_cancel, 0, Qt::AlignTop);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_endNow);
    buttons->addWidget(m_wait);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(line);
    layout->addWidget(m_question);
    layout->addLayout(buttons);
    // Every button and the question start hidden; only the methods below show them.
    m_question->hide();
    m_endNow->hide();
    m_wait->hide();
    m_endProgram->hide();
    m_cancel->hide();
    connect(m_endNow, &QPushButton::clicked, this, [this] { answer(true); });
    connect(m_wait, &QPushButton::clicked, this, [this] { answer(false); });
    // The button hides itself before emitting, so a second click cannot end the next program too;
    // it comes back only when the asker emits waiting(true) again.
    connect(m_endProgram, &QPushButton::clicked, this, [this] {
        m_endProgram->hide();
        emit endProgram();
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_cancel->hide();
        emit cancelled();
    });
    setFixedWidth(460);
    // At the top of the screen: the programs' questions come in its middle.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // It is centred across the screen and 16 pixels from the top: with an area 1920 wide
        // starting at 0, x is (1920 - 460) / 2 = 730.
        move(area.left() + (area.width() - width()) / 2, area.top() + 16);
    }
}

void TLeavingWindow::Tell(const QString& text)
{
    m_text->setText(text);
    // The width is fixed, so new wrapped text changes only the height, and adjustSize refits it.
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
    // As the default button, End now takes Enter.
    m_endNow->setDefault(true);
    adjustSize();
    // Unlike Tell, this takes the keyboard: the question needs an answer, where a status line does
    // not.
    show();
    raise();
    activateWindow();
    m_endNow->setFocus();
}

bool TLeavingWindow::Asking() const
{
    // End now is visible exactly from AskEndNow until answer hides it, so this tells whether a
    // question is open.
    return m_endNow->isVisible();
}

void TLeavingWindow::OfferEndProgram(bool offered)
{
    m_endProgram->setVisible(offered);
    // Where the keyboard goes once the user comes to the window; it is not taken now.
    if (offered)
        m_endProgram->setFocus();
    adjustSize();
}

void TLeavingWindow::OfferCancel(bool offered)
{
    m_cancel->setVisible(offered);
    // Hiding Cancel leaves the window itself as it is.
    if (!offered)
        return;
    // No program is left to answer: the keyboard is the countdown's, Escape cancels it.
    show();
    raise();
    activateWindow();
    m_cancel->setFocus();
}

void TLeavingWindow::answer(bool endNow)
{
    // The question and both buttons go before answered is emitted, so a later Asking is false.
    m_question->hide();
    m_endNow->hide();
    m_wait->hide();
    adjustSize();
    emit answered(endNow);
}

void TLeavingWindow::Follow(TCloseRequests* asker)
{
    connect(asker, &TCloseRequests::waiting, this, &TLeavingWindow::OfferEndProgram);
    connect(this, &TLeavingWindow::endProgram, asker, &TCloseRequests::EndAsked);
}

void TLeavingWindow::Follow(TPowerAction* power)
{
    connect(power, &TPowerAction::cancellable, this, &TLeavingWindow::OfferCancel);
    connect(this, &TLeavingWindow::cancelled, power, &TPowerAction::Cancel);
}

void TLeavingWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && m_cancel->isVisible()) {
        // click runs the same handler as the button: Cancel hides and cancelled is emitted once.
        m_cancel->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TLeavingWindow::closeEvent(QCloseEvent* event)
{
    // It goes when the session's end is over; closing it answers a question it asks.
    event->ignore();
    if (Asking())
        answer(false);
}

} // namespace sarnel
