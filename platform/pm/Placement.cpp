/*
 * Keeps aligned child widgets in place across resizes, and converts between PM bottom-up positions
 * and Qt's top-down ones. Each parent gets one AlignKeeper, a QObject child found by its object
 * name, which lists its children's alignments and edge distances and filters the parent's and the
 * children's events. A parent resize makes realign lay out fixed, framed and docked children; a
 * move or resize made by other code recaptures that child's distances. SetWindowPos and
 * SetBoundsLeftTop give a fixed default alignment only to children that have none yet.
 */
#include "platform/pm/Placement.h"

#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QVector>
#include <QWidget>

namespace pm {

namespace {

// Keeps the aligned children of one parent where their alignment says, whenever the
// parent or the child changes size. One keeper per parent, as the parent's child.
class AlignKeeper : public QObject {
public:
    // left/top/right/bottom are the child's distances from the parent's four edges, as captured
    // last.
    struct Entry {
        QPointer<QWidget> child;
        TAlign align = alNone;
        int left = 0, top = 0, right = 0, bottom = 0;
    };

    // The object name that of looks for before the costlier dynamic_cast.
    static constexpr QLatin1StringView Name{"pm::AlignKeeper"};

    explicit AlignKeeper(QWidget* parent) : QObject(parent), m_parent(parent)
    {
        setObjectName(Name);
        parent->installEventFilter(this);
    }

    static AlignKeeper* of(QWidget* parent, bool create)
    {
        // The name first: a form has many children, and the type test is the costly one.
        for (QObject* o : parent->children())
            if (o->objectName() == Name)
                if (auto* k = dynamic_cast<AlignKeeper*>(o))
                    return k;
        // With create false, a parent without a keeper yields null.
        return create ? new AlignKeeper(parent) : nullptr;
    }

    void set(QWidget* child, TAlign align)
    {
        Entry* e = find(child);
        if (!e) {
            m_entries.append(Entry{child});
            e = &m_entries.last();
            child->installEventFilter(this);
        }
        e->align = align;
        // The distances are taken from the child's current geometry, so it must already be placed
        // where its alignment should keep it.
        capture(*e);
        // Only the alTop..alClient values relayout at once; the others just recorded distances and
        // act on the parent's next resize.
        if (align >= alTop && align <= alClient)
            realign();
    }

    TAlign alignOf(const QWidget* child) const
    {
        for (const Entry& e : m_entries)
            if (e.child == child)
                return e.align;
        return alNone;
    }

    void realign()
    {
        // Destroyed children are dropped; m_busy keeps the resulting Move and Resize events from
        // recapturing distances.
        m_entries.removeIf([](const Entry& e) { return e.child.isNull(); });
        m_busy = true;
        const int W = m_parent->width();
        const int H = m_parent->height();
        QRect free(0, 0, W, H);
        for (Entry& e : m_entries) {
            QWidget* c = e.child;
            if (!c)
                continue;
            const int w = c->width();
            const int h = c->height();
            switch (e.align) {
            case alNone:
            case alFixedLeftTop:
                break;
            case alFixedLeftBottom:
                // Parent height 300, bottom 10, child height 20 put the child at y 270.
                c->move(e.left, H - e.bottom - h);
                break;
            case alFixedRightTop:
                c->move(W - e.right - w, e.top);
                break;
            case alFixedRightBottom:
                c->move(W - e.right - w, H - e.bottom - h);
                break;
            case alFrame:
                // Width and height clamp to 0 when the margins exceed the parent.
                c->setGeometry(e.left, e.top, std::max(0, W - e.left - e.right), std::max(0, H - e.top - e.bottom));
                break;
            // Docked children take space from the free rect in list order; in a 400x300 parent an
            // alTop child 30 high gets (0,0,400,30) and free starts at y 30, then an alBottom
            // child 20 high gets y 299+1-20 = 280 and free ends at 279.
            case alTop:
                c->setGeometry(free.left(), free.top(), free.width(), h);
                free.setTop(free.top() + h);
                break;
            case alBottom:
                c->setGeometry(free.left(), free.bottom() + 1 - h, free.width(), h);
                free.setBottom(free.bottom() - h);
                break;
            case alLeft:
                c->setGeometry(free.left(), free.top(), w, free.height());
                free.setLeft(free.left() + w);
                break;
            case alRight:
                c->setGeometry(free.right() + 1 - w, free.top(), w, free.height());
                free.setRight(free.right() - w);
                break;
            case alClient:
                break;
            }
        }
        // Client children are placed after every docked one, so each gets the remaining rect
        // wherever it stands in the list; in the example above that is (0,30,400,250).
        for (Entry& e : m_entries)
            if (e.child && e.align == alClient)
                e.child->setGeometry(free);
        m_busy = false;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type t = event->type();
        if (watched == m_parent) {
            if (t == QEvent::Resize)
                realign();
        } else if (!m_busy && (t == QEvent::Move || t == QEvent::Resize)) {
            // Moved or sized by other code: the distances to keep are the new ones.
            if (Entry* e = find(static_cast<QWidget*>(watched))) {
                capture(*e);
                if (t == QEvent::Resize && e->align >= alTop && e->align <= alClient)
                    realign();
            }
        }
        // Events are only observed, never consumed.
        return false;
    }

private:
    Entry* find(const QWidget* child)
    {
        for (Entry& e : m_entries)
            if (e.child == child)
                return &e;
        return nullptr;
    }

    void capture(Entry& e) const
    {
        const QRect g = e.child->geometry();
        e.left = g.x();
        e.top = g.y();
        // A child at x 350, 40 wide, in a 400-wide parent keeps right = 10.
        e.right = m_parent->width() - (g.x() + g.width());
        e.bottom = m_parent->height() - (g.y() + g.height());
    }

    // Raw pointer: the keeper is a QObject child of this parent and is destroyed with it.
    QWidget* m_parent;
    QVector<Entry> m_entries;
    bool m_busy = false;
};

// Windows and controls without a parent count from the screen's height.
int parentHeight(const QWidget* control)
{
    if (const QWidget* p = control->parentWidget(); p && !control->isWindow())
        return p->height();
    return ScreenHeight();
}

void placeDefault(QWidget* control, TAlign align)
{
    QWidget* parent = control->isWindow() ? nullptr : control->parentWidget();
    if (!parent)
        return;
    AlignKeeper* keeper = AlignKeeper::of(parent, true);
    const TAlign current = keeper->alignOf(control);
    // An alignment already set explicitly is kept; only alNone takes the default.
    keeper->set(control, current == alNone ? align : current);
}

} // namespace

void SetWindowPos(QWidget* control, int left, int bottom, int width, int height)
{
    // PM counts bottom upwards: parent height 300, bottom 10, height 20 gives y 270.
    control->setGeometry(left, parentHeight(control) - bottom - height, width, height);
    placeDefault(control, alFixedLeftBottom);
}

void SetBoundsLeftTop(QWidget* control, int left, int top, int width, int height)
{
    control->setGeometry(left, top, width, height);
    placeDefault(control, alFixedLeftTop);
}

int Left(const QWidget* control)
{
    return control->x();
}

int Bottom(const QWidget* control)
{
    // The inverse of SetWindowPos: y 270, height 20 in a 300-high parent gives 10.
    return parentHeight(control) - control->y() - control->height();
}

void SetAlign(QWidget* control, TAlign align)
{
    QWidget* parent = control->isWindow() ? nullptr : control->parentWidget();
    if (!parent)
        return;
    // Windows and parentless controls are ignored.
    AlignKeeper::of(parent, true)->set(control, align);
}

TAlign Align(const QWidget* control)
{
    QWidget* parent = control->isWindow() ? nullptr : control->parentWidget();
    if (!parent)
        return alNone;
    // Asks without creating, so a query never adds a keeper or an event filter.
    AlignKeeper* keeper = AlignKeeper::of(parent, false);
    return keeper ? keeper->alignOf(control) : alNone;
}

void Realign(QWidget* parent)
{
    if (AlignKeeper* keeper = AlignKeeper::of(parent, false))
        keeper->realign();
}

} // namespace pm
