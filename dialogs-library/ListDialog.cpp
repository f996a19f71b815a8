/*
 * Builds the list dialog form by hand and runs it modally for ordinal 13. ListDialog creates a
 * fresh TListForm, publishes it in ListForm for the run, fills the label and the list and, once
 * the form closes however it closed, returns the text of the selected line. The export first
 * copies the caller's open array of short strings into a QStringList, then writes the answer into
 * the caller's buffer, or empties it when the call fails.
 */
#include "dialogs-library/ListDialog.h"

#include "dialogs-library/Components.h"
#include "dialogs-library/Frame.h"

#include "platform/pm/Placement.h"
#include "platform/pm/PmFonts.h"
#include "platform/pm/SysColors.h"
#include "settings/Translate.h"

#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyledItemDelegate>

#include <memory>

namespace qordlgs {

using namespace dialogs;

TListForm* ListForm = nullptr;

namespace {

// The list box's fixed item height.
class FixedHeightDelegate : public QStyledItemDelegate {
public:
    FixedHeightDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), m_height(height) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The style's width is kept and only the height is replaced, so every row is m_height
        // pixels high; the list passes 14.
        return {QStyledItemDelegate::sizeHint(option, index).width(), m_height};
    }

private:
    int m_height;
};

// The form's own 32 x 32 icon: a sheet with lines, one of them chosen.
QIcon listFormIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(pm::ToQColor(pm::clBlack));
    p.setBrush(pm::ToQColor(pm::clWhite));
    p.drawRect(4, 2, 23, 27);
    // Five rows at y = 7, 12, 17, 22 and 27. Row 2 at y 17 is a filled bar from y 15 to 19
    // standing for the chosen line; the others are lines from x 8 to 23.
    for (int i = 0; i < 5; ++i) {
        const int y = 7 + i * 5;
        if (i == 2)
            p.fillRect(6, y - 2, 20, 5, pm::ToQColor(pm::clNavy));
        else
            p.drawLine(8, y, 23, y);
    }
    return QIcon(pixmap);
}

} // namespace

TListForm::TListForm() : pm::TForm(nullptr)
{
    setObjectName(QStringLiteral("ListForm"));
    SetTextFit(true);
    setWindowTitle(QStringLiteral("ListForm"));
    SetPosition(pm::poScreenCenter);
    setFont(pm::PmFont(QStringLiteral("WarpSans"), 9));
    pm::SetColor(this, pm::clDlgWindow);
    setWindowIcon(listFormIcon());
    SetClientSize(300, 300);

    bOK = new QPushButton(QStringLiteral("OK"), this);
    bOK->setObjectName(QStringLiteral("bOK"));
    pm::SetWindowPos(bOK, 210, 10, 80, 26);
    // Each control gets an align value so that the form's layout can place it when the form is
    // resized; the list takes alFrame and the label alFixedLeftTop.
    pm::SetAlign(bOK, pm::alFixedRightBottom);
    SetDefaultButton(bOK);
    // OK is both the default and the cancel button, so Enter, Esc and a click all close the form
    // the same way, and the selection alone decides the answer.
    SetCancelButton(bOK);
    connect(bOK, &QPushButton::clicked, this, [this] { bOKOnClick(); });

    List = new QListWidget(this);
    List->setObjectName(QStringLiteral("List"));
    pm::SetWindowPos(List, 11, 50, 280, 220);
    pm::SetAlign(List, pm::alFrame);
    List->setSelectionMode(QAbstractItemView::SingleSelection);
    List->setSortingEnabled(false);
    List->setUniformItemSizes(true);
    List->setItemDelegate(new FixedHeightDelegate(14, List));
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(pm::PmFont(QStringLiteral("WarpSans Bold"), 9));
    // The label starts at 10 x 10; AutoSizeLabel in ListDialog sizes it to the prompt once the
    // text is set.
    pm::SetWindowPos(Label1, 12, 276, 10, 10);
    pm::SetAlign(Label1, pm::alFixedLeftTop);

    setTabOrder(bOK, List);
    ListFormOnCreate();
}

void TListForm::ListFormOnCreate()
{
    bOK->setText(qor::Translate(QStringLiteral("dlgOkButton"), QStringLiteral("OK")));
}

void TListForm::bOKOnClick()
{
    close();
}

QString ListDialog(const QString& Caption, const QString& Prompt, const QStringList& Items)
{
    auto form = std::make_unique<TListForm>();
    const auto restore = qScopeGuard([outer = ListForm] { ListForm = outer; });
    ListForm = form.get();
    form->setWindowTitle(Caption);
    form->Label1->setText(Prompt);
    AutoSizeLabel(form->Label1);
    form->List->addItems(Items);
    // No row is made current at the start, so unless the user picks a line, selectedItems is empty
    // and the answer is "".
    form->List->setCurrentRow(-1);
    form->bOK->setFocus();
    form->ShowModal();
    const QList<QListWidgetItem*> selected = form->List->selectedItems();
    // Single selection allows at most one selected item, so first() is the only one.
    return selected.isEmpty() ? QString() : selected.first()->text();
}

} // namespace qordlgs

extern "C" QorShortString* QORLISTDIALOG(const QorShortString* Caption, const QorShortString* Prompt, int32_t ItemsHigh,
                                         const QorShortString* Items, QorShortString* Result)
{
    const bool answered = qordlgs::Guarded(false, [&] {
        QStringList items;
        // No array, or a highest index below -1, is an empty list. A failure while copying
        // leaves the lines copied so far.
        if (Items) {
            try {
                // The counter is 64 bits wide so that i <= ItemsHigh ends even when ItemsHigh is
                // the largest int32_t. For example, ItemsHigh 2 copies Items[0] to Items[2], three
                // lines, and -1 copies none.
                for (int64_t i = 0; i <= int64_t(ItemsHigh); ++i)
                    items.append(qordlgs::FromShort(&Items[i]));
            } catch (...) {
            }
        }
        const QString text = qordlgs::ListDialog(qordlgs::FromShort(Caption), qordlgs::FromShort(Prompt), items);
        // Without a buffer the answer is dropped but the dialog has still run; the buffer pointer
        // is returned as given either way.
        if (Result)
            qordlgs::ToShort(text, Result);
        return true;
    });
    if (!answered && Result)
        Result->Length = 0;
    return Result;
}
