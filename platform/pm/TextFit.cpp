/*
 * Fits forms designed for narrower fonts to the fonts in use. ScaleForm records each control's
 * design rectangle, recursing only into plain containers, then resizes the form, places every
 * control from its record and realigns docked children. FitLabels later walks visible controls,
 * moves a label that overlaps a non-label control to the side where its text still fits, and grows
 * any text that does not fit into the free room around it. Widgets marked with a dynamic property,
 * and plain frames, count as decorations that never bound that room.
 */
#include "platform/pm/TextFit.h"

#include "platform/pm/Placement.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <cmath>

namespace pm {

namespace {

// A dynamic property read by IsDecoration; through takesRoom a marked widget never limits growth
// or moves a label.
const char* const kDecoration = "pmDecoration";

// The design faces' average character width and line height, in pixel sizes.
constexpr double kDesignAverage = 0.5;
constexpr double kDesignAverageBold = 0.55;
constexpr double kDesignLine = 1.2;
// Between a grown label and the control beside it.
constexpr int kGap = 2;

// Controls that place their own parts; their children are not the form's controls.
bool placesItsOwnParts(const QWidget* w)
{
    // Children of these widgets are their own internal parts, so collect and fitBelow do not
    // descend into them.
    return w->layout() || qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QComboBox*>(w)
        || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QLineEdit*>(w)
        || qobject_cast<const QTabBar*>(w) || qobject_cast<const QTabWidget*>(w)
        || qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w)
        || qobject_cast<const QMenuBar*>(w) || qobject_cast<const QAbstractSlider*>(w);
}

QList<QWidget*> controlsOf(const QWidget* parent)
{
    QList<QWidget*> controls;
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        // Windows and menu bars are skipped, so they are neither scaled nor counted as room taken.
        if (w && !w->isWindow() && !qobject_cast<QMenuBar*>(w))
            controls << w;
    }
    return controls;
}

QString textOf(const QWidget* w)
{
    if (const auto* label = qobject_cast<const QLabel*>(w))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        return button->text();
    return QString();
}

bool hasOwnText(const QWidget* w)
{
    // Editors, combo boxes, scroll areas and tab bars count as having text even when empty, so a
    // square one is scaled rather than kept at its size.
    return !textOf(w).isEmpty() || qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w)
        || qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QTabBar*>(w);
}

// A picture, an icon or the colour wheel: drawn at its own size whatever the font.
bool keepsItsSize(const QWidget* w, const QRect& design)
{
    // A square label with text is scaled; only a label that shows just a picture keeps its size.
    if (const auto* label = qobject_cast<const QLabel*>(w))
        return label->text().isEmpty() && !label->pixmap().isNull();
    return design.width() == design.height() && !hasOwnText(w) && controlsOf(w).isEmpty();
}

// A label sized to its text (the class library's auto-size labels).
bool sizedToText(const QWidget* w, const QRect& design)
{
    const auto* label = qobject_cast<const QLabel*>(w);
    // The design size must match the size hint exactly; any other label is scaled like a plain
    // control.
    return label && !label->text().isEmpty() && !label->wordWrap() && design.size() == label->sizeHint();
}

int scaled(int v, double factor)
{
    return int(std::lround(v * factor));
}

// Scales a span [from, from + length) and keeps what it shows: its own length when it keeps
// its size, about its start, centre or end as its text is aligned.
void scaleSpan(int from, int length, double factor, int ownLength, Qt::Alignment align, int& newFrom, int& newLength)
{
    // A negative ownLength scales both edges and takes the difference, so touching controls stay
    // touching: from 10, length 20, factor 1.25 gives 13 (12.5 rounded) and 38 - 13 = 25.
    if (ownLength < 0) {
        newFrom = scaled(from, factor);
        newLength = scaled(from + length, factor) - newFrom;
        return;
    }
    // The control keeps its own length and is anchored at its scaled end or centre: from 10,
    // length 20, factor 1.5, centred gives a centre of 30 and a new start of 20.
    newLength = ownLength;
    if (align & Qt::AlignRight)
        newFrom = scaled(from + length, factor) - ownLength;
    else if (align & Qt::AlignHCenter)
        newFrom = scaled(from + length / 2.0, factor) - ownLength / 2;
    else
        newFrom = scaled(from, factor);
}

struct Placed {
    QWidget* widget;
    QRect design;
};

void collect(QWidget* parent, QList<Placed>& placed)
{
    for (QWidget* w : controlsOf(parent)) {
        // Every rectangle is recorded before the form is resized or anything is placed, so each
        // control is scaled from its design and not from a place already changed.
        placed << Placed{w, w->geometry()};
        if (!placesItsOwnParts(w))
            collect(w, placed);
    }
}

void place(QWidget* w, const QRect& design, TFontScale scale)
{
    int x, y, width, height;
    // AlignHCenter only tells scaleSpan to centre, so a picture is centred on both axes.
    if (keepsItsSize(w, design)) {
        scaleSpan(design.x(), design.width(), scale.x, design.width(), Qt::AlignHCenter, x, width);
        scaleSpan(design.y(), design.height(), scale.y, design.height(), Qt::AlignHCenter, y, height);
    } else if (sizedToText(w, design)) {
        const auto* label = static_cast<const QLabel*>(w);
        // Only the horizontal alignment bits matter here; the height is scaled edge to edge.
        scaleSpan(design.x(), design.width(), scale.x, design.width(), label->alignment(), x, width);
        scaleSpan(design.y(), design.height(), scale.y, -1, {}, y, height);
    } else {
        w->setGeometry(ScaleRect(design, scale));
        return;
    }
    w->setGeometry(x, y, width, height);
}

// The room a control's text needs; an invalid size for controls that are no labels.
QSize textNeed(const QWidget* w, int width)
{
    // An empty QSize is invalid, and growToText leaves such controls alone.
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        if (label->text().isEmpty())
            return {};
        if (label->wordWrap())
            return {width, label->heightForWidth(width)};
        return label->sizeHint();
    }
    const auto* button = qobject_cast<const QAbstractButton*>(w);
    if (!button || button->text().isEmpty())
        return {};
    // Check boxes and radio buttons use their size hint, which includes the indicator.
    if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w))
        return w->sizeHint();
    // A push button's text between the style's margins; the suite's own buttons draw a
    // 1-pixel frame around it.
    QString text = button->text();
    // Every '&' is removed before measuring, because a mnemonic marker takes no room.
    text.remove(QLatin1Char('&'));
    const QFontMetrics fm(w->font());
    const int margin = qobject_cast<const QPushButton*>(w) ? w->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, w) : 2;
    // The height is never below the current one, so a button's height grows only when its font is
    // taller than the button.
    return {fm.horizontalAdvance(text) + 2 * margin, std::max(fm.height(), w->height())};
}

bool takesRoom(const QWidget* w)
{
    // Hidden widgets, decorations and labels that show nothing do not bound another control's
    // growth.
    if (!w->isVisibleTo(w->window()) || IsDecoration(w))
        return false;
    const auto* label = qobject_cast<const QLabel*>(w);
    return !label || !label->text().isEmpty() || !label->pixmap().isNull();
}

// The free room around a control along one axis: from the nearest control before it to the
// nearest control after it, among those that share its other axis.
void freeRoom(const QWidget* w, const QRect& r, bool horizontal, int& low, int& high)
{
    const QWidget* parent = w->parentWidget();
    low = 0;
    high = horizontal ? parent->width() : parent->height();
    for (const QWidget* other : controlsOf(parent)) {
        if (other == w || !takesRoom(other))
            continue;
        const QRect o = other->geometry();
        // Only controls overlapping on the other axis count. One starting at or after this
        // control's centre limits the far side; one ending at or before it limits the near side.
        // One straddling the centre limits neither. For example, a centre at x = 50 and a
        // neighbour at left 80 give high = 78.
        const bool shares = horizontal ? (o.top() <= r.bottom() && o.bottom() >= r.top())
                                       : (o.left() <= r.right() && o.right() >= r.left());
        if (!shares)
            continue;
        const int oLow = horizontal ? o.left() : o.top();
        const int oHigh = horizontal ? o.right() + 1 : o.bottom() + 1;
        const int mid = horizontal ? r.center().x() : r.center().y();
        if (oLow >= mid)
            high = std::min(high, oLow - kGap);
        else if (oHigh <= mid)
            low = std::max(low, oHigh + kGap);
    }
}

// Widens [from, from + length) to `need` within [low, high), first on the side the text is
// aligned away from.
void grow(int& from, int& length, int need, int low, int high, Qt::Alignment align)
{
    // Room beyond an existing bound counts as 0, and the control may stay short when room runs
    // out. When centred with missing 10, before 20 and after 2, it takes 5 before and 2 after,
    // then 8 before, which gives 10 in all.
    int missing = need - length;
    if (missing <= 0)
        return;
    const int before = std::max(0, from - low);
    const int after = std::max(0, high - (from + length));
    int takeBefore = 0, takeAfter = 0;
    if (align & Qt::AlignHCenter) {
        takeBefore = std::min(before, missing / 2);
        takeAfter = std::min(after, missing - takeBefore);
        takeBefore = std::min(before, missing - takeAfter);
    } else if (align & Qt::AlignRight) {
        takeBefore = std::min(before, missing);
        takeAfter = std::min(after, missing - takeBefore);
    } else {
        takeAfter = std::min(after, missing);
        takeBefore = std::min(before, missing - takeAfter);
    }
    from -= takeBefore;
    length += takeBefore + takeAfter;
}

Qt::Alignment alignmentOf(const QWidget* w)
{
    if (const auto* label = qobject_cast<const QLabel*>(w))
        return label->alignment();
    // Buttons count as left-aligned, so they grow rightward first.
    return Qt::AlignLeft;
}

void growToText(QWidget* w)
{
    QRect r = w->geometry();
    QSize need = textNeed(w, r.width());
    if (!need.isValid())
        return;
    int low, high;
    if (need.width() > r.width()) {
        freeRoom(w, r, true, low, high);
        int x = r.x(), width = r.width();
        grow(x, width, need.width(), low, high, alignmentOf(w));
        r.setX(x);
        r.setWidth(width);
        // The need is asked again after widening, because a word-wrapped label needs less height
        // at a greater width.
        need = textNeed(w, r.width());
    }
    if (need.height() > r.height()) {
        freeRoom(w, r, false, low, high);
        int y = r.y(), height = r.height();
        const Qt::Alignment vertical = alignmentOf(w) & Qt::AlignVertical_Mask;
        grow(y, height, need.height(), low, high,
             vertical & Qt::AlignBottom ? Qt::AlignRight : vertical & Qt::AlignTop ? Qt::AlignLeft : Qt::AlignHCenter);
        r.setY(y);
        r.setHeight(height);
    }
    if (r != w->geometry())
        w->setGeometry(r);
}

// A label that runs under another control ends before it, on the side where that costs
// the least, as long as its text still fits.
void endBeforeOthers(QLabel* label)
{
    // The label's rectangle is read again for each other control, because an earlier pass may
    // already have moved it.
    for (const QWidget* other : controlsOf(label->parentWidget())) {
        if (other == label || !takesRoom(other) || qobject_cast<const QLabel*>(other))
            continue;
        const QRect r = label->geometry();
        const QRect o = other->geometry();
        if (!r.intersects(o))
            continue;
        // Each candidate is the part of the label on one side of the other control, kGap away. For
        // a label spanning y 0 to 19 and a control starting at y 12, the part above is 10 high.
        const QRect candidates[] = {
            QRect(r.left(), r.top(), r.width(), o.top() - kGap - r.top()),                  // above it
            QRect(r.left(), o.bottom() + 1 + kGap, r.width(), r.bottom() - o.bottom() - kGap), // below it
            QRect(r.left(), r.top(), o.left() - kGap - r.left(), r.height()),                // before it
            QRect(o.right() + 1 + kGap, r.top(), r.right() - o.right() - kGap, r.height()),  // after it
        };
        QRect best;
        for (const QRect& c : candidates) {
            // A candidate with no room, or one still touching the control, is skipped. The largest
            // candidate that holds the text wins. If none fits, the label stays where it is.
            if (c.width() <= 0 || c.height() <= 0 || c.intersects(o))
                continue;
            const QSize need = textNeed(label, c.width());
            if (need.width() <= c.width() && need.height() <= c.height()
                && c.width() * c.height() > best.width() * best.height())
                best = c;
        }
        if (!best.isEmpty())
            label->setGeometry(best);
    }
}

void fitBelow(QWidget* parent)
{
    for (QWidget* w : controlsOf(parent)) {
        // A hidden control is skipped together with everything inside it.
        if (!w->isVisibleTo(w->window()))
            continue;
        // The label is moved first so that growth starts from the place where it no longer runs
        // under the other control.
        if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty())
            endBeforeOthers(label);
        growToText(w);
        if (!placesItsOwnParts(w))
            fitBelow(w);
    }
}

} // namespace

TFontScale FontScale(const QFont& font)
{
    const QFontMetricsF fm(font);
    // A point-sized font's pixel size comes from QFontInfo; with no usable size the scale stays at
    // 1 on both axes.
    const double pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    if (pixels <= 0)
        return {};
    const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const double average = fm.horizontalAdvance(alphabet) / alphabet.size();
    const double designAverage = pixels * (font.bold() ? kDesignAverageBold : kDesignAverage);
    // Neither ratio falls below 1. For example, 10 pixels with an average width of 6 give x = 6 /
    // 5 = 1.2, and a 14-pixel line gives y = 14 / 12 ≈ 1.17.
    return {std::max(1.0, average / designAverage), std::max(1.0, fm.height() / (pixels * kDesignLine))};
}

QRect ScaleRect(const QRect& design, TFontScale scale)
{
    int x, y, width, height;
    scaleSpan(design.x(), design.width(), scale.x, -1, {}, x, width);
    scaleSpan(design.y(), design.height(), scale.y, -1, {}, y, height);
    return QRect(x, y, width, height);
}

void ScaleForm(QWidget* form, TFontScale scale)
{
    QList<Placed> placed;
    collect(form, placed);
    const QSize size = ScaleRect(form->rect(), scale).size();
    // A form whose minimum equals its maximum is fixed again at the new size, because resize alone
    // cannot go beyond the maximum.
    if (form->minimumSize() == form->maximumSize())
        form->setFixedSize(size);
    else
        form->resize(size);
    for (const Placed& p : placed)
        place(p.widget, p.design, scale);
    // Docked controls take their places from their parents' new sizes.
    Realign(form);
    // Records run from parents to children, so each child is realigned after its parent has its
    // new size.
    for (const Placed& p : placed) {
        if (!placesItsOwnParts(p.widget))
            Realign(p.widget);
    }
}

void FitLabels(QWidget* root)
{
    fitBelow(root);
}

void SetDecoration(QWidget* widget)
{
    widget->setProperty(kDecoration, true);
}

bool IsDecoration(const QWidget* widget)
{
    // Only the exact QFrame class counts, not subclasses such as QLabel that derive from it.
    return widget->metaObject() == &QFrame::staticMetaObject || widget->property(kDecoration).toBool();
}

} // namespace pm
