// SPDX-License-Identifier: MIT
// Handlers never let an error cross the event loop: the error ends the handler and its text goes
// to the general error box, and the window stays usable.
#pragma once

#include <QObject>

#include <functional>

// Runs `handler`; an error it raises is shown in Desktop's error box. True when it ran to its end.
bool runGuarded(const std::function<void()> &handler);

// Wraps a handler that takes no arguments for QObject::connect (to any signal).
template <typename F>
auto guarded(F handler)
{
    return [h = std::move(handler)]() { runGuarded(h); };
}

// Wraps a member slot, with whatever arguments its signal brings, for QObject::connect.
template <typename T, typename... Args>
auto guardedSlot(T *object, void (T::*slot)(Args...))
{
    return [object, slot](Args... args) { runGuarded([&] { (object->*slot)(args...); }); };
}
