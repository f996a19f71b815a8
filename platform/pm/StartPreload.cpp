#include "platform/pm/StartPreload.h"

#include <QCoreApplication>
#include <QImageReader>

#include <fontconfig/fontconfig.h>

#include <mutex>
#include <thread>

namespace pm {

namespace {

std::mutex preloadMutex;
// Never destroyed: a program that ends before its application object leaves them alone.
std::thread* fonts = nullptr;
std::thread* pictures = nullptr;

void join(std::thread* thread)
{
    const std::lock_guard lock(preloadMutex);
    if (thread && thread->joinable())
        thread->join();
}

void finishAll()
{
    join(fonts);
    join(pictures);
}

// Once the application object is there: the plugins' objects belong to its thread.
void startPictures()
{
    const std::lock_guard lock(preloadMutex);
    if (!fonts || pictures)
        return;
    // The plugin loader keeps one instance of each plugin, whichever thread asks first.
    pictures = new std::thread([] { (void)QImageReader::supportedImageFormats(); });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startPictures)

void StartPreload()
{
    {
        const std::lock_guard lock(preloadMutex);
        if (fonts)
            return;
        fonts = new std::thread([] { FcInit(); });
    }
    // At the application object's end, before its font database goes.
    qAddPostRoutine(finishAll);
}

void FinishFontPreload()
{
    join(fonts);
}

} // namespace pm
