#include "linked-dialogs/KeysTypedAhead.h"

#include "settings/Translate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>

namespace qor {

TKeysTypedAhead::TKeysTypedAhead() : m_watch([this](uint32_t time) { return Take(time); })
{
    qApp->installEventFilter(this);
}

TKeysTypedAhead::~TKeysTypedAhead()
{
    qApp->removeEventFilter(this);
}

QWidget* TKeysTypedAhead::ShownQuestion()
{
    QWidget* question = QApplication::activeModalWidget();
    return question && question->isVisible() && question->isActiveWindow() ? question : nullptr;
}

bool TKeysTypedAhead::TypingKey(const QKeyEvent* key)
{
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = key->text();
    return !text.isEmpty() && (text.front().isPrint() || text.front() == u'\r');
}

bool TKeysTypedAhead::GoesOn(uint32_t time, QWidget* question) const
{
    // A key that answered a question ends the typing for the next one.
    if (!m_lastTyped || (m_lastPassed && m_lastQuestion != question))
        return false;
    // Server times wrap around; their difference does too.
    return time - *m_lastTyped < TypingGapMs;
}

bool TKeysTypedAhead::Take(uint32_t time)
{
    if (ShownQuestion())
        return false;
    Drop(time, QApplication::activeModalWidget());
    return true;
}

bool TKeysTypedAhead::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    QWidget* question = ShownQuestion();
    auto* widget = static_cast<QWidget*>(watched);
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (!question || widget->window() != question || !TypingKey(key))
        return false;
    // Once per press: where it arrives, not again as it goes up to the parents of a control
    // that left it alone.
    QWidget* const focus = question->focusWidget();
    if (widget != (focus ? focus : question))
        return false;
    const auto time = uint32_t(key->timestamp());
    if (GoesOn(time, question)) {
        Drop(time, question);
        return true;
    }
    m_lastTyped = time;
    m_lastPassed = true;
    m_lastQuestion = question;
    return false;
}

void TKeysTypedAhead::Drop(uint32_t time, QWidget* question)
{
    m_lastTyped = time;
    m_lastPassed = false;
    m_lastQuestion = question;
    if (question != m_question) {
        m_question = question;
        m_dropped = 0;
    }
    ++m_dropped;
    auto* label = question ? question->findChild<QLabel*>(QStringLiteral("MessageText")) : nullptr;
    if (!label)
        return;
    const char* const plain = "qorTextWithoutNote";
    if (!label->property(plain).isValid())
        label->setProperty(plain, label->text());
    label->setText(label->property(plain).toString() + QStringLiteral("\n\n")
                   + Translate(QStringLiteral("RecoveryKeysDropped"),
                               QStringLiteral("Keys typed as this question came up were dropped (%1): they answer "
                                              "nothing and went into no text."))
                         .arg(m_dropped));
    // The question keeps its size once shown: it grows by what the note adds, so that its text
    // shows whole rather than cut at the top and the bottom.
    const int missing = label->heightForWidth(label->width()) - label->height();
    if (missing > 0 && question->isWindow()) {
        const QSize size(question->width(), question->height() + missing);
        if (question->minimumSize() == question->maximumSize())
            question->setFixedSize(size);
        else
            question->resize(size);
    }
}

} // namespace qor
