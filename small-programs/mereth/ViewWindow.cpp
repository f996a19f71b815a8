/*
 * Builds a window that shows one word and its senses. A bold label holding the word sits above a
 * read-only, frameless text that shows the senses one to a line, and a vertical layout places the
 * two. Each paint then draws a frame round the text's rectangle.
 */
#include "small-programs/mereth/ViewWindow.h"

#include "small-programs/mereth/FormParts.h"

#include "platform/pm/SysColors.h"
#include "settings/Translate.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace mereth {

TViewForm::TViewForm(const QString& word, const QStringList& senses)
{
    setObjectName(QStringLiteral("ViewForm"));
    // The window deletes itself when closed, so the caller keeps no owner for it and may open as
    // many as it likes.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(qor::Translate("MerethViewCaption", "Просмотр: ") + word);
    SetClientSize(284, 155);

    LabWord = new QLabel(word, this);
    LabWord->setObjectName(QStringLiteral("LabWord"));
    pm::SetPenColor(LabWord, 32768);
    QFont bold = LabWord->font();
    bold.setBold(true);
    LabWord->setFont(bold);

    mWord = new QPlainTextEdit(this);
    mWord->setObjectName(QStringLiteral("mWord"));
    mWord->setReadOnly(true);
    mWord->setFrameShape(QFrame::NoFrame);
    mWord->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pm::SetColor(mWord, pm::clWhite);
    pm::SetPenColor(mWord, 32896);
    mWord->setFont(bold);
    // Joining with line feeds makes each sense one line of the text, so the caller must already
    // have split the translation into senses.
    mWord->setPlainText(senses.join(u'\n'));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 8);
    layout->setSpacing(6);
    layout->addWidget(LabWord);
    layout->addWidget(mWord, 1);
}

TViewForm::~TViewForm() = default;

void TViewForm::paintEvent(QPaintEvent* event)
{
    pm::TForm::paintEvent(event);
    // The base form paints first, so the frame is drawn over its result, round the text's geometry
    // in this window's coordinates.
    DrawBlueFrame(this, mWord->geometry());
}

} // namespace mereth
