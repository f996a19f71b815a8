#pragma once
// The colour wheel and its value bar as a screen reader reads them: the wheel a colour
// chooser named for what it picks, whose value and description read the hue in degrees and
// the saturation in percent; the bar a slider with the value interface, the brightness in percent. Both
// tell a reader when what they show changes.

#include <QAccessibleWidget>

namespace qor {

class TColorWheel;
class TValueBar;

class TColorWheelAccessible : public QAccessibleWidget {
public:
    explicit TColorWheelAccessible(TColorWheel* wheel);
    static QAccessibleInterface* Make(QObject* object);

    QString text(QAccessible::Text t) const override;
};

class TValueBarAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit TValueBarAccessible(TValueBar* bar);
    static QAccessibleInterface* Make(QObject* object);

    QString text(QAccessible::Text t) const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override { return 100; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }
};

// Registers both interfaces (once).
void RegisterColorWheelAccessible();
// Tells a reader that the wheel's or the bar's value changed.
void NotifyColorValueChanged(QWidget* control);

} // namespace qor
