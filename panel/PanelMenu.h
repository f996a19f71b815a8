#pragma once
// The panel menu `TMMenu` (form name MMenu): a borderless window that the main button shows
// above the bar, with six captioned buttons (drives, programs, bookmarks, documents, find,
// help), the picture buttons run, reboot (never shown) and shut down, the smile picture
// whose double click reloads the panel, and the pop-up menus of the programs, bookmarks
// and documents folders. Created once, hidden, after the bar; the bar's loader sets its
// colour, pictures, captions and hints.

#include "platform/pm/Form.h"

#include <QImage>
#include <QLabel>

class QMenu;

namespace qor {
class TExplorerButton;
}

namespace tolvane {

class TMainForm;

// The class library's image as the panel menu uses it: a picture of its own and a double
// click.
class TPanelImage : public QLabel {
    Q_OBJECT
public:
    explicit TPanelImage(QWidget* parent);
    void SetPicture(const QImage& picture);
    const QImage& Picture() const { return m_picture; }

signals:
    void OnDblClick();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QImage m_picture;
};

class TMMenu : public pm::TForm {
    Q_OBJECT
public:
    explicit TMMenu(TMainForm* mainForm);
    ~TMMenu() override;

    TMainForm* const MainForm;

    // Components, in the form's order.
    qor::TExplorerButton* bHelp = nullptr;
    qor::TExplorerButton* bShutDown = nullptr;
    qor::TExplorerButton* bReboot = nullptr;
    qor::TExplorerButton* bRun = nullptr;
    QWidget* Bevel2 = nullptr;
    qor::TExplorerButton* bFind = nullptr;
    qor::TExplorerButton* bDocs = nullptr;
    qor::TExplorerButton* bFavor = nullptr;
    qor::TExplorerButton* bProgs = nullptr;
    qor::TExplorerButton* bDisks = nullptr;
    TPanelImage* bRefresh = nullptr;
    QMenu* pmProgs = nullptr;
    QMenu* pmFavor = nullptr;
    QMenu* pmDocs = nullptr;

private:
    qor::TExplorerButton* captionButton(int bottom, const QString& caption);
    qor::TExplorerButton* pictureButton(int left, const QString& hint);
};

} // namespace tolvane
