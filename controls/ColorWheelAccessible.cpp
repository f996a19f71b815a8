/*
 * Screen-reader interfaces for the colour wheel and the value bar. Both are registered from each
 * control's constructor. The wheel reports hue and saturation as text, and the bar acts as a 0 to
 * 100 slider. NotifyColorValueChanged, called on every change, tells a reader the event that suits
 * each control.
 */
#include "controls/ColorWheelAccessible.h"

#include "controls/ColorHelpers.h"
#include "controls/ColorWheel.h"

#include "platform/pm/Accessibility.h"
#include "settings/Translate.h"

#include <algorithm>
#include <cmath>

namespace qor {

namespace {

int percent(double fraction)
{
    // Out-of-range fractions read as 0 or 100 percent: a bar value set to 1.3 reads as 100.
    return int(std::lround(std::clamp(fraction, 0.0, 1.0) * 100));
}

} // namespace

TColorWheelAccessible::TColorWheelAccessible(TColorWheel* wheel) : QAccessibleWidget(wheel, QAccessible::ColorChooser) {}

QAccessibleInterface* TColorWheelAccessible::Make(QObject* object)
{
    auto* wheel = qobject_cast<TColorWheel*>(object);
    return wheel ? new TColorWheelAccessible(wheel) : nullptr;
}

QString TColorWheelAccessible::text(QAccessible::Text t) const
{
    const auto* wheel = static_cast<const TColorWheel*>(widget());
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
        return Translate(QStringLiteral("accColorWheel"), QStringLiteral("Оттенок и насыщенность"));
    // Read in the description too: readers that follow no value interface read that.
    if (t == QAccessible::Value || t == QAccessible::Description) {
        // Hue 1535 gives 359.77, which rounds to 360; the modulo reads it as 0.
        const long hueDegrees = std::lround(wheel->Hue() * 360.0 / HueSteps) % 360;
        return Translate(QStringLiteral("accColorWheelValue"), QStringLiteral("оттенок %1 градусов, насыщенность %2 процентов"))
            .arg(hueDegrees)
            .arg(percent(wheel->Saturation()));
    }
    return QAccessibleWidget::text(t);
}

TValueBarAccessible::TValueBarAccessible(TValueBar* bar) : QAccessibleWidget(bar, QAccessible::Slider) {}

QAccessibleInterface* TValueBarAccessible::Make(QObject* object)
{
    auto* bar = qobject_cast<TValueBar*>(object);
    return bar ? new TValueBarAccessible(bar) : nullptr;
}

QString TValueBarAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
        return Translate(QStringLiteral("accValueBar"), QStringLiteral("Яркость"));
    if (t == QAccessible::Value)
        return QString::number(currentValue().toInt());
    return QAccessibleWidget::text(t);
}

void* TValueBarAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QVariant TValueBarAccessible::currentValue() const
{
    return percent(static_cast<const TValueBar*>(widget())->Value());
}

void TValueBarAccessible::setCurrentValue(const QVariant& value)
{
    // Readers set percent, which is clamped to 0..100 and turned into the bar's 0..1 value.
    static_cast<TValueBar*>(widget())->SetValue(std::clamp(value.toDouble(), 0.0, 100.0) / 100);
}

void RegisterColorWheelAccessible()
{
    pm::RegisterAccessibleOnce<TColorWheel, &TColorWheelAccessible::Make>();
    pm::RegisterAccessibleOnce<TValueBar, &TValueBarAccessible::Make>();
}

void NotifyColorValueChanged(QWidget* control)
{
    // Skips building events when no reader is listening, since each pick or key press calls here.
    if (!pm::ReaderListens())
        return;
    if (auto* bar = qobject_cast<TValueBar*>(control)) {
        QAccessibleValueChangeEvent event(bar, percent(bar->Value()));
        pm::TellReader(&event);
    } else {
        // The wheel's value is carried in its description text, so a change of description is what
        // a reader is told about.
        QAccessibleEvent event(control, QAccessible::DescriptionChanged);
        pm::TellReader(&event);
    }
}

} // namespace qor
