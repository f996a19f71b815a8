#include "platform/pm/ShownPath.h"

#include "platform/os/HostNames.h"

#include <QLineEdit>
#include <QVariant>

namespace pm {

namespace {

// Kept on the field itself, so that every code that fills the field and every code that
// reads it agree without knowing each other.
const char* const pathProperty = "qorShownPath";

} // namespace

void SetShownPath(QLineEdit* field, const QString& path)
{
    field->setProperty(pathProperty, path);
    field->setText(os2::ShownName(path));
}

QString ShownFieldPath(const QLineEdit* field)
{
    return os2::PathBehindShown(field->text(), field->property(pathProperty).toString());
}

QString ShownFieldName(const QLineEdit* field)
{
    const QString kept = field->property(pathProperty).toString();
    if (field->text() == os2::ShownName(kept))
        return kept;
    return os2::NameFromShown(field->text(), os2::ShownEscapes::ExceptControls);
}

} // namespace pm
