#include "mylib.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>

QString Tmylib::getpath()
{
    QString path = qEnvironmentVariable("VELMORA_HOME");
    if (path.isEmpty())
        path = QCoreApplication::applicationDirPath();
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

void Tmylib::mycreate(const QString &s, const QString &sub)
{
    QDirIterator it(s, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        if (it.fileInfo().isDir() && it.fileName() == sub)
            return; // exact match, letter case included
    }
    QDir().mkdir(s + sub);
}
