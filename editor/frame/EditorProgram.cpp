#include "editor/frame/EditorProgram.h"

#include "editor/frame/EditorFrame.h"
#include "editor/frame/FramePictures.h"

#include "settings/TranslateMessageBox.h"

#include <QApplication>
#include <QProxyStyle>

namespace editor {

namespace {

// The application's style, except the arrows of a menu or tool bar too narrow for its items:
// the style's own come from a picture file, and the first picture file read costs the start
// a good part of its time.
class TFrameStyle : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override
    {
        if (which == SP_ToolBarHorizontalExtensionButton)
            return FramePicture(TFramePicture::MoreRight);
        if (which == SP_ToolBarVerticalExtensionButton)
            return FramePicture(TFramePicture::MoreDown);
        return QProxyStyle::standardIcon(which, option, widget);
    }
};

} // namespace

int RunEditorProgram(QApplication& app, const QStringList& parameters)
{
    qor::InstallTranslateMessageBox();
    QApplication::setStyle(new TFrameStyle);
    TForm1 frame(QString(), parameters);
    frame.show();
    return app.exec();
}

} // namespace editor
