// SPDX-License-Identifier: MIT
// Reaching a window's widgets by their object names, as a user finds them by their role.
#pragma once

#include <QObject>
#include <QtGlobal>

// The child of `parent` of type T named `name`, at any depth; a missing one ends the test run
// with the name, since every use after it would only crash.
template <typename T>
T *child(const QObject &parent, const char *name)
{
    T *found = parent.findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no %s named \"%s\" in %s", std::remove_pointer_t<T>::staticMetaObject.className(), name,
               qPrintable(parent.objectName()));
    return found;
}
