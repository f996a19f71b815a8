#pragma once
// An icon theme of the test's own, the program's theme while the object lives: each named
// icon one colour, 16 pixels square, under "apps" for a stand-in application's icon
// ("qor-stand-in-NAME") and "mimetypes" for any other name.

#include <QColor>
#include <QIcon>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

#include <utility>

namespace qor::testing {

class StandInIconTheme {
public:
    explicit StandInIconTheme(const QList<std::pair<const char*, QColor>>& icons);
    ~StandInIconTheme();
    StandInIconTheme(const StandInIconTheme&) = delete;
    StandInIconTheme& operator=(const StandInIconTheme&) = delete;

    // The colour in the middle of an icon drawn 16 pixels square.
    static QColor MiddleColour(const QIcon& icon);

private:
    QTemporaryDir m_folder;
    QStringList m_paths;
    QString m_name;
};

} // namespace qor::testing
