// The desktop's whole repaint: the background and 44 icons, each icon painting the
// background under its picture again. Backgrounds: a 1 x 1 picture tiled (one tile a pixel:
// the desktop paints it with a brush, each icon only the tiles it covers), a picture
// stretched over the screen (scaled once, then copied), and the vertical gradient.
#include "desktop/DesktopWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <QPointer>

namespace {

// The icons form 4 columns of 11. For example, i=13 gives x = 40+1*80 = 120 and y = 20+2*64 = 148,
// and the last icon (i=43) sits at (280, 660).
constexpr int Icons = 44;

struct Desktop {
    Desktop()
    {
        const QString root = dir.path();
        QDir().mkpath(root + QStringLiteral("/qor/QORConf"));
        qputenv("QOR_DRIVES", QStringLiteral("C=%1").arg(root).toUtf8());
        qputenv("QOR_HOME", "C:\\qor");
        // The 1 x 1 picture is the tiled background and the 640 x 480 one the stretched
        // background.
        QImage dot(1, 1, QImage::Format_RGB32);
        dot.fill(QColor(10, 20, 30));
        QImage photo(640, 480, QImage::Format_RGB32);
        photo.fill(QColor(200, 100, 50));
        ok = dot.save(root + QStringLiteral("/qor/dot.bmp"), "BMP")
             && photo.save(root + QStringLiteral("/qor/photo.bmp"), "BMP");
        QByteArray progs = "//Objects on the Desktop, format of record is:\r\n//type, caption, icon, X, Y, filename, "
                           "path, parameters";
        for (int i = 0; i < Icons; ++i)
            progs += "\r\nAPP\r\nProgram " + QByteArray::number(i) + "\r\nnone.ico\r\n"
                     + QByteArray::number(40 + (i / 11) * 80) + "\r\n" + QByteArray::number(20 + (i % 11) * 64)
                     + "\r\nx.exe\r\n\r\n\r\n0";
        QFile file(root + QStringLiteral("/qor/QORConf/desktop.progs"));
        // ok stays false if either picture or desktop.progs could not be written, and Repaint then
        // skips.
        ok = ok && file.open(QIODevice::WriteOnly) && file.write(progs) == progs.size();
    }

    // Writes the style into wex.cfg and then calls the form's reload handler, so that the style is
    // in force before the timed loop starts. The form is built only on the first call and reused
    // by later calls.
    void setStyle(const QByteArray& wexCfg)
    {
        QFile file(dir.path() + QStringLiteral("/qor/QORConf/wex.cfg"));
        if (file.open(QIODevice::WriteOnly))
            file.write(wexCfg);
        file.close();
        // The QPointer becomes null if the window is destroyed, in which case a new one is built.
        if (!form) {
            form = new wex::TMainForm(wex::TDesktopImports{}, QStringLiteral("C:\\qor\\"));
            form->show();
            QElapsedTimer wait;
            wait.start();
            // If start-up has not ended after 5 s, the object count checked in Repaint catches it.
            while (!form->StartupDone() && wait.elapsed() < 5000)
                QApplication::processEvents();
        }
        form->mReloadSettingsOnClick();
        QApplication::processEvents();
    }

    QTemporaryDir dir;
    bool ok = false;
    // Shown, it goes with the other windows before the application does.
    QPointer<wex::TMainForm> form;
};

Desktop& TheDesktop()
{
    // One desktop is shared by all three benchmarks, each of which restyles the same form.
    static Desktop desktop;
    return desktop;
}

void Repaint(benchmark::State& state, const QByteArray& wexCfg)
{
    Desktop& desktop = TheDesktop();
    if (!desktop.ok) {
        state.SkipWithError("the desktop's files could not be written");
        return;
    }
    desktop.setStyle(wexCfg);
    // setStyle has just ensured form is non-null.
    if (desktop.form->ObjectCount() != Icons) {
        state.SkipWithError("the icons were not loaded");
        return;
    }
    for (auto _ : state)
        desktop.form->repaint();
    state.counters["icons"] = Icons;
}

void BM_DesktopRepaintTinyTile(benchmark::State& state)
{
    Repaint(state, "wallpaper=dot.bmp\r\nwallpaperstyle=tile\r\n");
}

void BM_DesktopRepaintStretch(benchmark::State& state)
{
    Repaint(state, "wallpaper=photo.bmp\r\nwallpaperstyle=stretch\r\n");
}

void BM_DesktopRepaintGradient(benchmark::State& state)
{
    // Gives the gradient's two end colours as decimal values.
    Repaint(state, "desktopcolor=255\r\nsecondcolor=16777215\r\nwallpaperstyle=vgradient\r\n");
}

} // namespace

// With no Arg set, the library picks the iteration count.
BENCHMARK(BM_DesktopRepaintTinyTile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DesktopRepaintStretch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DesktopRepaintGradient)->Unit(benchmark::kMillisecond);
