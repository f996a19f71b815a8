/*
 * Looks up a Presentation Manager system value: an override set by WinSetSysValue comes first,
 * then the screen's size, the style's scroll-bar width, or a fixed size. Overrides live in one
 * table for the process, which ResetSysValues empties.
 */
#include "platform/pm/SysValues.h"

#include "platform/pm/Geometry.h"

#include <QApplication>
#include <QHash>
#include <QStyle>

namespace pm {

namespace {

QHash<int, int>& overrides()
{
    static QHash<int, int> values;
    return values;
}

int scrollBarExtent()
{
    // Only a widget application has a style to ask; in a core application, or before one exists,
    // the width is 16.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return 16;
}

} // namespace

int WinQuerySysValue(int sysValue)
{
    // An override also wins for an index the switch does not know, which would otherwise give 0.
    if (const auto it = overrides().constFind(sysValue); it != overrides().constEnd())
        return it.value();
    switch (sysValue) {
    case SV_CXSCREEN: return ScreenWidth();
    case SV_CYSCREEN: return ScreenHeight();
    case SV_CXICON:
    case SV_CYICON:
    case SV_CXPOINTER:
    case SV_CYPOINTER: return 32;
    case SV_CXVSCROLL:
    case SV_CYHSCROLL: return scrollBarExtent();
    case SV_CXSIZEBORDER:
    case SV_CYSIZEBORDER:
    case SV_CXDLGFRAME:
    case SV_CYDLGFRAME: return 4;
    case SV_CXBORDER:
    case SV_CYBORDER: return 1;
    case SV_CYTITLEBAR:
    case SV_CYMENU: return 18;
    default: return 0;
    }
}

bool WinSetSysValue(int sysValue, int value)
{
    // The screen's size is refused; any other index is stored as given.
    if (sysValue == SV_CXSCREEN || sysValue == SV_CYSCREEN)
        return false;
    overrides().insert(sysValue, value);
    return true;
}

void ResetSysValues()
{
    overrides().clear();
}

} // namespace pm
