#include "Platform.h"

#include "QtPlatform.h"

namespace {
Platform *installedPlatform = nullptr;
}

Platform &Platform::instance()
{
    static QtPlatform real;
    return installedPlatform ? *installedPlatform : real;
}

void Platform::install(Platform *platform)
{
    installedPlatform = platform;
}
