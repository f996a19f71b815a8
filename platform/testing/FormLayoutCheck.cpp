/*
 * Checks a shown form for what a user would see wrong in its layout. LayoutFaults first compares a
 * top-level window's title with its width, then walk() goes through the children. For each visible
 * child, walk() clips its rectangle by every parent up to the form and checks its own text against
 * that part (checkText), a table's header and cell texts against their columns (checkTable), and
 * overlap with earlier controls under the same parent. It descends only into plain containers. All
 * coordinates stay in the form's frame, and each fault is appended as one line of text.
 */
#include "platform/testing/FormLayoutCheck.h"

#include "platform/pm/TextFit.h"
#include "platform/pm/TitleBar.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableWidget>
#include <QWidget>

namespace qor::testing {

namespace {

QString nameOf(const QWidget* w)
{
    const QString name = w->objectName();
    // Unnamed controls show as "?", followed by their class name.
    return QStringLiteral("%1 (%2)").arg(name.isEmpty() ? QStringLiteral("?") : name,
                                         QString::fromLatin1(w->metaObject()->className()));
}

// The part of a control that shows: its rectangle cut by every parent up to the form, in
// the form's coordinates.
QRect visibleBox(const QWidget* w, const QWidget* form)
{
    // For example, a label 100 wide at x 80 in a parent 150 wide keeps only 70 of its width here.
    QRect box(w->mapTo(form, QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p && p != form; p = p->parentWidget())
        box &= QRect(p->mapTo(form, QPoint(0, 0)), p->size());
    return box & form->rect();
}

// Plain containers whose children are the form's controls.
bool isContainer(const QWidget* w)
{
    // Scroll areas, labels and buttons are never walked into, even when they are bare QWidget or
    // QFrame children.
    if (qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QLabel*>(w)
        || qobject_cast<const QAbstractButton*>(w))
        return false;
    const QMetaObject* m = w->metaObject();
    // Only exact QWidget or QFrame objects count, so their subclasses (Qt's compound controls) are
    // left alone; group boxes count with any subclass.
    return m == &QWidget::staticMetaObject || m == &QFrame::staticMetaObject || qobject_cast<const QGroupBox*>(w);
}


bool showsNothing(const QWidget* w)
{
    const auto* label = qobject_cast<const QLabel*>(w);
    // An empty label without a pixmap draws nothing, so it may lie under other controls.
    return label && label->text().isEmpty() && label->pixmap().isNull();
}

void fault(QStringList& faults, const QWidget* w, const QString& text, QSize need, const QRect& box)
{
    faults << QStringLiteral("%1: \"%2\" needs %3 x %4, shows %5 x %6")
                  .arg(nameOf(w), text)
                  .arg(need.width())
                  .arg(need.height())
                  .arg(box.width())
                  .arg(box.height());
}

// The room a control's text needs, and the part of the control that holds it; an empty
// size when the control shows no text of its own.
void checkText(const QWidget* w, const QRect& box, QStringList& faults)
{
    const QFontMetrics fm(w->font());
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        if (label->text().isEmpty())
            return;
        QSize need = label->sizeHint();
        // A word-wrapped label may wrap to any width, so only its height at the width it shows is
        // compared; the width of 0 never faults.
        if (label->wordWrap())
            need = QSize(0, label->heightForWidth(box.width()));
        if (need.width() > box.width() || need.height() > box.height())
            fault(faults, w, label->text(), need, box);
    } else if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
        const auto* button = static_cast<const QAbstractButton*>(w);
        const QSize need = button->sizeHint();
        // The width must hold the whole hint, indicator and text; the height only one line of the
        // font.
        if (!button->text().isEmpty() && (need.width() > box.width() || fm.height() > box.height()))
            fault(faults, w, button->text(), need, box);
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
        // Push buttons between the style's margins, the suite's flat buttons inside their frame.
        QString text = button->text();
        // The '&' mnemonic markers are not drawn, so they take no room.
        text.remove(QLatin1Char('&'));
        // Push buttons use the style's button margin on each side, other buttons 1 pixel: text 60
        // wide with margin 6 needs 72.
        const int margin = qobject_cast<const QPushButton*>(w) ? w->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, w) : 1;
        const QSize need(fm.horizontalAdvance(text) + 2 * margin, fm.height());
        if (!text.isEmpty() && (need.width() > box.width() || need.height() > box.height()))
            fault(faults, w, button->text(), need, box);
    } else if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        // The edit field is in the combo's own coordinates, so the reported box is the field cut
        // by the visible box moved to the combo's origin.
        const QRect field = w->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, w);
        const QSize need(fm.horizontalAdvance(combo->currentText()), fm.height());
        if (need.width() > qMin(field.width(), box.width()))
            fault(faults, w, combo->currentText(), need, field & box.translated(-box.topLeft()));
    } else if (const auto* group = qobject_cast<const QGroupBox*>(w)) {
        // The title needs its advance plus two average character widths of room.
        const QSize need(fm.horizontalAdvance(group->title()) + 2 * fm.averageCharWidth(), fm.height());
        if (!group->title().isEmpty() && need.width() > box.width())
            fault(faults, w, group->title(), need, box);
    }
}

// The header texts and the cell texts of a table: each within its column. A table widget's
// column without a header item shows its number, and a cell without an item nothing.
void checkTable(const QTableView* table, QStringList& faults)
{
    const QAbstractItemModel* model = table->model();
    const auto* widget = qobject_cast<const QTableWidget*>(table);
    // The focus frame's horizontal margin plus one, on each side of a cell's text.
    const int margin = 2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1);
    const QFontMetrics cellFont(table->font());
    const QFontMetrics headerFont(table->horizontalHeader()->font());
    for (int col = 0; col < model->columnCount(); ++col) {
        if (table->isColumnHidden(col))
            continue;
        const int width = table->columnWidth(col);
        const QString where = QStringLiteral("%1 column %2").arg(nameOf(table)).arg(col);
        // A QTableWidget's columns are checked only where they have a header item; any other
        // view's headers are always checked.
        if (!widget || widget->horizontalHeaderItem(col)) {
            const QString header = model->headerData(col, Qt::Horizontal).toString();
            const int need = headerFont.horizontalAdvance(header) + 2 * table->style()->pixelMetric(QStyle::PM_HeaderMargin);
            if (!header.isEmpty() && need > width)
                faults << QStringLiteral("%1: header \"%2\" needs %3, shows %4").arg(where, header).arg(need).arg(width);
        }
        for (int row = 0; row < model->rowCount(); ++row) {
            const QVariant cell = model->index(row, col).data();
            // A cell with no data needs 0, so it never faults.
            const int need = cell.isValid() ? cellFont.horizontalAdvance(cell.toString()) + margin : 0;
            if (need > width)
                faults << QStringLiteral("%1: \"%2\" needs %3, shows %4").arg(where, cell.toString()).arg(need).arg(width);
        }
    }
}

void walk(const QWidget* parent, const QWidget* form, QStringList& faults)
{
    QList<const QWidget*> controls;
    for (const QObject* o : parent->children()) {
        const auto* w = qobject_cast<const QWidget*>(o);
        // Top-level windows, controls hidden within the form and menu bars are skipped.
        if (!w || w->isWindow() || !w->isVisibleTo(form) || qobject_cast<const QMenuBar*>(w))
            continue;
        const QRect box = visibleBox(w, form);
        if (box.isEmpty())
            continue;
        checkText(w, box, faults);
        if (const auto* table = qobject_cast<const QTableView*>(w))
            checkTable(table, faults);
        // Decorations and empty labels neither fault for overlap nor are kept to be compared with
        // later controls.
        if (!pm::IsDecoration(w) && !showsNothing(w)) {
            // Only earlier controls under the same parent are compared, so each overlapping pair
            // is reported once, the later one named first.
            for (const QWidget* other : controls) {
                if (visibleBox(other, form).intersects(box))
                    faults << QStringLiteral("%1 overlaps %2").arg(nameOf(w), nameOf(other));
            }
            controls << w;
        }
        // Recursing with the same form keeps every box in the form's coordinates.
        if (isContainer(w))
            walk(w, form, faults);
    }
}

} // namespace

QStringList LayoutFaults(const QWidget* form)
{
    QStringList faults;
    // Only a top-level window has a title bar to measure.
    if (form->isWindow()) {
        const int need = pm::TitleBarWidth(form);
        if (need > form->width())
            faults << QStringLiteral("%1: title \"%2\" needs %3, shows %4")
                          .arg(nameOf(form), form->windowTitle())
                          .arg(need)
                          .arg(form->width());
    }
    walk(form, form, faults);
    return faults;
}

} // namespace qor::testing
