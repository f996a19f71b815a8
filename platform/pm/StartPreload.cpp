#include "platform/pm/StartPreload.h"

#include <QCoreApplication>

#include <fontconfig/fontconfig.h>

#include <mutex>
#include <thread>

namespace pm {

namespace {

std::mutex preloadMutex;
// Never destroyed: a program that ends before its application object leaves it alone.
std::thread* fonts = nullptr;

void finishFonts()
{
    const std::lock_guard lock(preloadMutex);
    if (fonts && fonts->joinable())
        fonts->join();
}

} // namespace

void StartPreload()
{
    {
        const std::lock_guard lock(preloadMutex);
        if (fonts)
            return;
        fonts = new std::thread([] { FcInit(); });
    }
    // At the application object's end, before its font database goes.
    qAddPostRoutine(finishFonts);
}

void FinishFontPreload()
{
    finishFonts();
}

} // namespace pm
