// SPDX-License-Identifier: MIT
#include "ui/guard.h"

#include "core/base/error.h"
#include "ui/desktop.h"

#include <exception>
#include <new>

// Returns false only when an exception was caught and shown.
bool runGuarded(const std::function<void()> &handler)
{
    try {
        handler();
        return true;
    } catch (const AppError &e) {
        Desktop::instance().errorBox(e.message());
    } catch (const std::bad_alloc &) {
        Desktop::instance().errorBox(QStringLiteral("内存不足，操作未完成；请关闭其他程序后再试。"));
    } catch (const std::exception &e) {
        Desktop::instance().errorBox(QStringLiteral("程序内部出错，操作未完成；请把下面的说明告诉系统管理员。（%1）")
                                         .arg(QString::fromUtf8(e.what())));
    } catch (...) {
        Desktop::instance().errorBox(QStringLiteral("程序内部出错，操作未完成；请重新启动程序后再试。"));
    }
    return false;
}
