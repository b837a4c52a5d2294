/*
 * Keeps the one pointer that decides whether instance() gives the installed platform or the
 * CorePlatform fallback.
 */
#include "Platform.h"

#include "CorePlatform.h"

namespace {
Platform *installedPlatform = nullptr;
}

Platform &Platform::instance()
{
    static CorePlatform core;
    return installedPlatform ? *installedPlatform : core;
}

void Platform::install(Platform *platform)
{
    installedPlatform = platform;
}
