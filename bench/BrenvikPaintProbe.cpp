// The file manager as its program starts it, on a large folder: it says "painted" on its
// standard output once its window is first painted, and "listed" once the file list has
// been painted holding every item of the folder, then ends.
// Arguments: the number of items the folder lists, the program folder, the folder.
#include "file-manager/LibraryImports.h"
#include "file-manager/MainForm.h"

#include "settings/TranslateMessageBox.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <cstdio>

namespace {

void Say(const char* line)
{
    std::fputs(line, stdout);
    std::fflush(stdout);
}

class PaintWatch : public QObject {
public:
    PaintWatch(brenvik::TMainForm& form, int items) : m_form(form), m_items(items) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        // Each once the paint has been handled.
        if (!m_painted) {
            m_painted = true;
            QTimer::singleShot(0, [] { Say("painted\n"); });
        }
        if (!m_listed && watched == m_form.vFiles->viewport() && m_form.vFiles->GetCount() == m_items) {
            m_listed = true;
            QTimer::singleShot(0, [] {
                Say("listed\n");
                QApplication::quit();
            });
        }
        return false;
    }

private:
    brenvik::TMainForm& m_form;
    int m_items;
    bool m_painted = false;
    bool m_listed = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 4)
        return 2;
    // As the program's main does.
    qor::InstallTranslateMessageBox();
    if (!brenvik::BindLibraryImports())
        return 1;
    brenvik::TMainForm form(arguments.at(2), {arguments.at(3)});
    const PaintWatch watch(form, arguments.at(1).toInt());
    form.show();
    return app.exec();
}
