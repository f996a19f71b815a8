/*
 * A line edit that emits OnChange on each text change and OnResize after each resize. In
 * numbers-only mode it drops key presses whose text holds a printable non-digit.
 */
#include "file-manager/components/EntryField.h"

#include <QKeyEvent>

#include <algorithm>

namespace brenvik {

TEdit::TEdit(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, [this] { emit OnChange(this); });
}

TEdit::~TEdit() = default;

void TEdit::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    // Editing and moving keys carry no printable text, so they still pass in numbers-only mode.
    const bool other = std::any_of(typed.cbegin(), typed.cend(),
                                   [](QChar c) { return c.isPrint() && (c < u'0' || c > u'9'); });
    if (m_numbersOnly && other) {
        event->accept();  // swallowed: nothing is typed
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    emit OnResize(this);
}

} // namespace brenvik
