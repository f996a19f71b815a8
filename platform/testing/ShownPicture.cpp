/*
 * Reads back what a top-level widget's window actually shows, from its backing store, and judges
 * it. ShownPictureFault pumps the event loop until the window is exposed and its picture holds
 * more than one colour, or until the wait limit passes, then lists what is wrong. ScaledScreen
 * sets the platform and scale environment variables for as long as it lives.
 */
#include "platform/testing/ShownPicture.h"

#include "platform/testing/TestScreen.h"
#include "platform/testing/Waiting.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace qor::testing {

// Both variables are restored when the ScopedEnv members go with the object.
ScaledScreen::ScaledScreen(QSize pixels, const QByteArray& scale)
    : m_platform("QT_QPA_PLATFORM", TestScreenPlatform(pixels)), m_scale("QT_SCALE_FACTOR", scale)
{
}

QImage ShownPicture(const QWidget* window)
{
    // The window's backing store, which the platform shows: the screen's grab of a window
    // on the offscreen platform gives only as many of its pixels as the window has units.
    QBackingStore* store = window->windowHandle() ? window->backingStore() : nullptr;
    QPaintDevice* device = store ? store->paintDevice() : nullptr;
    // A window without a native handle, a store without a device, or a device that is not an image
    // all give a null picture.
    if (!device || device->devType() != QInternal::Image)
        return QImage();
    // A converted copy, so pixel comparisons see opaque 32-bit colours whatever the store's own
    // format.
    return static_cast<const QImage*>(device)->convertToFormat(QImage::Format_RGB32);
}

namespace {

bool oneColour(const QImage& picture)
{
    // Called only on non-null pictures; compares every pixel with the top-left one.
    const QRgb first = picture.pixel(0, 0);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != first)
                return false;
    return true;
}

} // namespace

QString ShownPictureFault(const QWidget* window)
{
    // The paint follows the exposure through the event loop.
    QImage picture;
    const QDeadlineTimer deadline(kWaitLimitMs);
    const QWindow* handle = window->windowHandle();
    while (!deadline.hasExpired()) {
        // Events are processed in slices of at most 50 ms, so the deadline is rechecked often.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (!handle || !handle->isExposed())
            continue;
        picture = ShownPicture(window);
        // A one-colour picture may be an exposure not yet painted, so the wait goes on until the
        // picture varies or time runs out.
        if (!picture.isNull() && !oneColour(picture))
            break;
    }
    const QScreen* screen = window->screen();
    const qreal ratio = window->devicePixelRatioF();
    QStringList faults;
    if (picture.isNull())
        faults << QStringLiteral("no picture");
    else if (oneColour(picture))
        faults << QStringLiteral("blank: %1 throughout").arg(QColor(picture.pixel(0, 0)).name());
    const QSize pixels = window->size() * ratio;
    // One pixel of slack for rounding: a 100x75 window at ratio 1.25 counts as 125x94 pixels
    // (93.75 rounds up), and a 125x93 picture still passes.
    if (!picture.isNull() && (picture.width() < pixels.width() - 1 || picture.height() < pixels.height() - 1))
        faults << QStringLiteral("picture %1x%2 for a window of %3x%4 pixels")
                      .arg(picture.width())
                      .arg(picture.height())
                      .arg(pixels.width())
                      .arg(pixels.height());
    // frameGeometry includes the decoration, so a frame sticking out past the screen's edge is
    // reported even if the client area fits.
    if (screen && !screen->geometry().contains(window->frameGeometry()))
        faults << QStringLiteral("frame %1x%2 at %3,%4 beyond the screen %5x%6")
                      .arg(window->frameGeometry().width())
                      .arg(window->frameGeometry().height())
                      .arg(window->frameGeometry().x())
                      .arg(window->frameGeometry().y())
                      .arg(screen->geometry().width())
                      .arg(screen->geometry().height());
    return faults.join(QStringLiteral("; "));
}

} // namespace qor::testing
