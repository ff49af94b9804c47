// SPDX-License-Identifier: MIT
#include "core/base/apppaths.h"

#include "core/base/textforms.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

QString withSeparator(QString path)
{
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

QString userDataFolder()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QLatin1String("/.local/share");
    return base + QLatin1String("/velmora");
}

// An installed copy's delivered files (<prefix>/share/velmora, ending in a separator) when the
// executable in `programFolder` is one; empty for a build, which keeps its help beside it.
QString installedShare(const QString &programFolder)
{
    if (QFileInfo::exists(programFolder + QLatin1String("help")))
        return {};
    const QString share = withSeparator(QDir::cleanPath(programFolder + QLatin1String("../share/velmora")));
    return QFileInfo(share).isDir() ? share : QString();
}

QString dataFolderFor(const QString &programFolder)
{
    const QString home = qEnvironmentVariable("VELMORA_HOME");
    if (!home.isEmpty())
        return withSeparator(home);
    // An installed copy never writes beside its executable, whoever runs it; a build keeps its
    // data in its own folder.
    if (!installedShare(programFolder).isEmpty() || !QFileInfo(programFolder).isWritable())
        return withSeparator(userDataFolder());
    return programFolder;
}

} // namespace

QString AppPaths::dataFolder()
{
    return dataFolderFor(withSeparator(QCoreApplication::applicationDirPath()));
}

QString AppPaths::resourceFolder()
{
    const QString programFolder = withSeparator(QCoreApplication::applicationDirPath());
    if (QFileInfo::exists(programFolder + QLatin1String("help")))
        return programFolder;
    return withSeparator(QDir::cleanPath(programFolder + QLatin1String("../share/velmora")));
}

bool AppPaths::prepareDataFolder()
{
    return prepareDataFolder(QCoreApplication::applicationDirPath());
}

bool AppPaths::prepareDataFolder(const QString &executableFolder)
{
    const QString programFolder = withSeparator(executableFolder);
    const QString data = dataFolderFor(programFolder);
    const QString syslib = QLatin1String("syslib/syslib.mdb");
    if (QFileInfo::exists(data + syslib))
        return true;
    // A build's folder holds a live database, and VELMORA_HOME names a folder of the user's own:
    // neither is ever a source. Only the installation's delivered file is, and only while the
    // user's data folder does not exist yet; a database missing later is reported, not replaced.
    const QString share = installedShare(programFolder);
    if (share.isEmpty() || !qEnvironmentVariableIsEmpty("VELMORA_HOME"))
        return false;
    const QString folder = QDir::cleanPath(data);
    const QString delivered = share + syslib;
    if (QFileInfo::exists(folder) || !QFileInfo(delivered).isFile())
        return false;
    // Made aside and renamed into place: a first start that fails half-way leaves no data folder,
    // so the next start is a first start again.
    const QString parent = QFileInfo(folder).absolutePath();
    if (!QDir().mkpath(parent))
        return false;
    QTemporaryDir staging(parent + QLatin1String("/.velmora-XXXXXX"));
    if (!staging.isValid())
        return false;
    const QString made = withSeparator(staging.path()) + syslib;
    if (!QDir(staging.path()).mkdir(QStringLiteral("syslib")) || !QFile::copy(delivered, made)
        || !QFile::setPermissions(made, QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || !QDir().rename(staging.path(), folder))
        return false;
    staging.setAutoRemove(false);
    return true;
}

void AppPaths::ensureSubfolder(const QString &folder, const QString &name)
{
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        entries.next();
        if (entries.fileInfo().isDir() && entries.fileName() == name)
            return; // exact match, letter case included
    }
    QDir().mkdir(folder + name);
}

QString AppPaths::databaseFile()
{
    return dataFolder() + QLatin1String("syslib/syslib.mdb");
}
