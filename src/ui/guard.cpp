// SPDX-License-Identifier: MIT
#include "ui/guard.h"

#include "core/error.h"
#include "ui/desktop.h"

#include <exception>

bool runGuarded(const std::function<void()> &handler)
{
    try {
        handler();
        return true;
    } catch (const AppError &e) {
        Desktop::instance().errorBox(e.message());
    } catch (const std::exception &e) {
        Desktop::instance().errorBox(QString::fromUtf8(e.what()));
    } catch (...) {
        Desktop::instance().errorBox(QStringLiteral("未知错误"));
    }
    return false;
}
