/*
 * Locates the program's data and delivered files and offers two text cutters. getpath and
 * resourcePath both look beside the executable: a help entry there marks a build, and a
 * ../share/velmora sibling marks an installation. prepareDataFolder joins the two, copying the
 * delivered database into getpath's syslib folder when it is missing. copyab and dels1tos2 work
 * only on strings and hold no state.
 */
#include "mylib.h"

#include "textforms.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

QString withSeparator(QString path)
{
    // Every path handed out here ends in '/', so callers append file names directly.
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

} // namespace

QString Tmylib::getpath()
{
    QString path = qEnvironmentVariable("VELMORA_HOME");
    if (path.isEmpty()) {
        // An installed copy (its files under <prefix>/share/velmora) never writes beside its
        // executable, whoever runs it; a build keeps its data in its own folder.
        const QString exe = withSeparator(QCoreApplication::applicationDirPath());
        const bool installed = !QFileInfo::exists(exe + QLatin1String("help"))
                               && QFileInfo::exists(exe + QLatin1String("../share/velmora"));
        // An unwritable executable folder also sends the data to the user's folder, even for a
        // build.
        path = installed || !QFileInfo(exe).isWritable() ? userDataFolder() : exe;
    }
    return withSeparator(path);
}

QString Tmylib::resourcePath()
{
    const QString exe = withSeparator(QCoreApplication::applicationDirPath());
    if (QFileInfo::exists(exe + QLatin1String("help")))
        return exe;
    return withSeparator(QDir::cleanPath(exe + QLatin1String("../share/velmora")));
}

bool Tmylib::prepareDataFolder()
{
    const QString data = getpath();
    const QString database = data + QLatin1String("syslib/syslib.mdb");
    if (QFileInfo::exists(database))
        return true;
    const QString delivered = resourcePath() + QLatin1String("syslib/syslib.mdb");
    // When both paths are the same there is no separate source to copy from.
    if (delivered == database || !QFileInfo::exists(delivered))
        return false;
    // The copy is made readable and writable by its owner, whatever mode the delivered file had.
    return QDir().mkpath(data + QLatin1String("syslib")) && QFile::copy(delivered, database)
           && QFile::setPermissions(database, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void Tmylib::mycreate(const QString &s, const QString &sub)
{
    // Hidden and system entries are listed too, and the walk does not go into subfolders.
    QDirIterator it(s, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        if (it.fileInfo().isDir() && it.fileName() == sub)
            return; // exact match, letter case included
    }
    QDir().mkdir(s + sub);
}

// Positions below are 1-based, as the routines were defined; 0 means "not found".
QString Tmylib::copyab(const QString &Src, const QString &Before, const QString &After)
{
    if (After.isEmpty())
        return trimText(Src);
    QString s = Src;
    QString acc;
    do {
        // Example: s = "xx<a>yy</a>z", Before "<a>", After "</a>": i = 3, j = 8 + 4 = 12, count =
        // 9, the piece is s.mid(2, 9) = "<a>yy</a>", and s goes on from "z".
        const qsizetype i = s.indexOf(Before) + 1;
        const qsizetype j = s.indexOf(After) + 1 + After.size();
        const qsizetype count = j - i;
        const QString piece = count > 0 ? trimText(QStringView(s).mid(std::max<qsizetype>(i, 1) - 1, count)) : QString();
        acc = trimText(QString(acc + QLatin1String("\r\n\r\n") + piece));
        s = s.mid(std::max<qsizetype>(j, 1) - 1);
    } while (s.contains(After));
    return trimText(acc);
}

QString Tmylib::dels1tos2(const QString &Src, const QString &bef, const QString &ed)
{
    // An empty marker is found at every position and would keep the loop going forever, so the
    // text is only passed through trimText.
    if (bef.isEmpty() || ed.isEmpty())
        return trimText(Src);
    QString s = Src;
    do {
        const qsizetype i = s.indexOf(bef);
        if (i < 0)
            break;
        const QString tail = trimText(QStringView(s).mid(i + bef.size()));
        const qsizetype k = tail.indexOf(ed);
        if (k < 0)
            break;
        s = trimText(QString(s.left(i) + u' ' + QStringView(tail).mid(k + ed.size())));
    } while (s.contains(bef));
    return trimText(s);
}
