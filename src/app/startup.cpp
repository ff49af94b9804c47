// SPDX-License-Identifier: MIT
#include "app/startup.h"

#include "core/appsettings.h"
#include "core/passwords.h"
#include "ui/desktop.h"

bool acceptPasswordKey(const AppSettings &settings)
{
    const QString refusal = passwordKeyRefusal(settings);
    if (refusal.isEmpty())
        return true;
    Desktop::instance().errorBox(refusal);
    return false;
}
