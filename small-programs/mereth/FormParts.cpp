#include "small-programs/mereth/FormParts.h"

#include "controls/XplorBtn.h"
#include "platform/pm/Placement.h"
#include "platform/pm/SysColors.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPushButton>

namespace mereth {

QAction* AddMenuItem(QMenu* menu, const char* name, const QString& caption, bool checkable)
{
    if (!menu->actions().isEmpty())
        menu->addSeparator();
    QAction* item = menu->addAction(caption);
    item->setObjectName(QLatin1String(name));
    item->setCheckable(checkable);
    return item;
}

qor::TExplorerButton* NewExplorerButton(QWidget* parent, const char* name, const QRect& bounds, const QString& hint,
                                        TPicture picture)
{
    auto* button = new qor::TExplorerButton(parent);
    button->setObjectName(QLatin1String(name));
    pm::SetBoundsLeftTop(button, bounds.left(), bounds.top(), bounds.width(), bounds.height());
    button->setToolTip(hint);
    // Drawn for a light face: its strokes seen on a dark palette's too.
    button->SetGlyph(pm::SeenGlyphs(Picture(picture), parent->palette().color(QPalette::Window)));
    // Reached by Tab as the window's other controls are; a click leaves the focus where it is.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

QPushButton* NewEnterButton(QWidget* parent, const char* name)
{
    auto* button = new QPushButton(QStringLiteral("..."), parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(-100, -100, 20, 20);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

void DrawBlueFrame(QWidget* window, const QRect& inner)
{
    QPainter p(window);
    // Blue where it is seen on the window's background.
    p.setPen(pm::SeenInk(window->palette().color(window->backgroundRole()), pm::ToQColor(255)));
    p.drawRect(inner.adjusted(-1, -1, 0, 0));
}

} // namespace mereth
