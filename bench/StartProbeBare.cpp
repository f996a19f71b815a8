// A bare Qt window, the measure the programs' starts are compared with; with --text, the
// same window showing one line of text, which the bare one paints without loading any font.
#include "bench/FirstPaint.h"

#include <QLabel>
#include <QMainWindow>

#include <cstring>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const FirstPaint paint;
    QMainWindow window;
    window.resize(492, 392);
    if (argc > 1 && std::strcmp(argv[1], "--text") == 0)
        new QLabel(QStringLiteral("Text"), &window);
    window.show();
    return app.exec();
}
