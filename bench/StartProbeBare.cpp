// A bare Qt window, the measure the editor's start is compared with.
#include "bench/FirstPaint.h"

#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const FirstPaint paint;
    QMainWindow window;
    window.resize(492, 392);
    window.show();
    return app.exec();
}
