// SPDX-License-Identifier: MIT
#include "core/base/safefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemWords(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

FileOutcome failed(const char *step, int error)
{
    return {FileProblem::Failed, QLatin1String(step), systemWords(error)};
}

// Why no new file could be made in `folder`, as the user would put it; the system's words follow.
// A folder that exists but takes no new files (/proc) fails with "No such file", which would
// otherwise name the wrong cause.
FileOutcome creationFailed(const QString &folder, int error)
{
    QString cause;
    switch (error) {
    case ENOENT: {
        struct stat st;
        const bool isFolder = ::stat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode);
        cause = isFolder ? QStringLiteral("该文件夹不允许新建文件") : QStringLiteral("文件夹不存在");
        break;
    }
    case ENOTDIR:
        cause = QStringLiteral("路径中有一段不是文件夹");
        break;
    case EACCES:
    case EPERM:
        cause = QStringLiteral("没有在该文件夹中新建文件的权限");
        break;
    case EROFS:
        cause = QStringLiteral("该文件夹所在的磁盘只能读取");
        break;
    case ENOSPC:
    case EDQUOT:
        cause = QStringLiteral("磁盘空间不足");
        break;
    default:
        return failed("create", error);
    }
    return {FileProblem::Failed, QStringLiteral("create"), cause + u'（' + systemWords(error) + u'）'};
}

// Closes a descriptor on every way out.
class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return m_fd; }
    void adopt(int fd)
    {
        reset();
        m_fd = fd;
    }
    void reset()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    // Closes and says whether the close itself went well (NFS reports write errors here).
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd < 0 || ::close(fd) == 0 || errno == EINTR;
    }

private:
    int m_fd;
};

int openNonBlocking(const QByteArray &path, int flags)
{
    int fd;
    do
        fd = ::open(path.constData(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    return fd;
}

FileOutcome openRegular(const QString &path, Fd &fd, struct stat &st)
{
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty())
        return {FileProblem::Missing, {}, {}};
    fd.adopt(openNonBlocking(name, O_RDONLY));
    if (fd.get() < 0)
        return errno == ENOENT ? FileOutcome{FileProblem::Missing, {}, {}} : failed("open", errno);
    if (::fstat(fd.get(), &st) != 0)
        return failed("fstat", errno);
    if (!S_ISREG(st.st_mode))
        return {FileProblem::NotRegular, {}, {}};
    // A regular file never blocks, but reads should not fail with EAGAIN on odd filesystems.
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags >= 0)
        ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    return {};
}

bool writeAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// A new file beside the target, made here and nowhere else: a name no one has, O_EXCL.
int createTemporary(const QString &folder, QByteArray &name, int mode = 0666)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray suffix(6, '\0');
        for (char &c : suffix)
            c = letters[QRandomGenerator::system()->bounded(int(sizeof letters - 1))];
        name = QFile::encodeName(folder) + "/.velmora-" + suffix;
        int fd;
        do
            fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        while (fd < 0 && errno == EINTR);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

bool isPrivateFolder(const QByteArray &path)
{
    struct stat st;
    return !path.isEmpty() && ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()
           && (st.st_mode & 0077) == 0;
}

} // namespace

QString FileOutcome::reason() const
{
    switch (problem) {
    case FileProblem::None:
        return {};
    case FileProblem::Missing:
        return QStringLiteral("文件不存在");
    case FileProblem::NotRegular:
        return QStringLiteral("不是普通文件");
    case FileProblem::NotWritable:
        return QStringLiteral("没有写入它的权限");
    case FileProblem::TooLarge:
        return QStringLiteral("文件过大");
    case FileProblem::Exists:
        return QStringLiteral("已有同名的文件");
    case FileProblem::Failed:
        return detail;
    }
    return detail;
}

namespace SafeFile {

FileOutcome read(const QString &path, QByteArray &bytes, qint64 maxBytes, Beyond beyond)
{
    bytes.clear();
    Fd fd;
    struct stat st;
    if (FileOutcome opened = openRegular(path, fd, st); !opened.ok())
        return opened;
    if (beyond == Beyond::Refuse && st.st_size > maxBytes)
        return {FileProblem::TooLarge, {}, {}};
    // One byte past the bound tells a file that grew meanwhile.
    const qint64 want = beyond == Beyond::Refuse ? maxBytes + 1 : maxBytes;
    QByteArray out;
    out.resize(qsizetype(std::min<qint64>(want, qint64(st.st_size) + 1)));
    qint64 got = 0;
    for (;;) {
        if (got == out.size()) {
            if (got >= want)
                break;
            out.resize(qsizetype(std::min<qint64>(want, got * 2 + 4096)));
        }
        const ssize_t n = ::read(fd.get(), out.data() + got, size_t(out.size() - got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return failed("read", errno);
        }
        if (n == 0)
            break;
        got += n;
    }
    if (beyond == Beyond::Refuse && got > maxBytes)
        return {FileProblem::TooLarge, {}, {}};
    out.truncate(qsizetype(std::min(got, maxBytes)));
    bytes = std::move(out);
    return {};
}

FileOutcome checkReadable(const QString &path)
{
    Fd fd;
    struct stat st;
    return openRegular(path, fd, st);
}

FileOutcome writeAtomically(const QString &path, const QByteArray &bytes, Existing existing)
{
    const QFileInfo info(path);
    if (path.isEmpty() || info.fileName().isEmpty())
        return {FileProblem::Missing, {}, {}};
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());

    struct stat old;
    const bool replacing = ::lstat(target.constData(), &old) == 0;
    if (!replacing && errno != ENOENT)
        return failed("lstat", errno);
    if (replacing) {
        if (S_ISDIR(old.st_mode) || (existing == Existing::ReplaceRegular && !S_ISREG(old.st_mode)))
            return {FileProblem::NotRegular, {}, {}};
        // What the user may not write is not theirs to replace either.
        if (existing == Existing::ReplaceRegular
            && ::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0)
            return errno == EACCES || errno == EPERM || errno == EROFS
                       ? FileOutcome{FileProblem::NotWritable, QStringLiteral("access"), systemWords(errno)}
                       : failed("access", errno);
    }

    QByteArray temporary;
    Fd fd(createTemporary(info.absolutePath(), temporary));
    if (fd.get() < 0)
        return creationFailed(info.absolutePath(), errno);
    auto fail = [&](const char *step) {
        const FileOutcome outcome = failed(step, errno);
        fd.reset();
        ::unlink(temporary.constData());
        return outcome;
    };
    if (!writeAll(fd.get(), bytes.constData(), bytes.size()))
        return fail("write");
    if (replacing && S_ISREG(old.st_mode)) {
        if (::fchmod(fd.get(), old.st_mode & 0777) != 0)
            return fail("chmod");
        // Root replacing another user's file leaves it theirs; for anyone else this is a no-op or refused.
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid())
            (void)!::fchown(fd.get(), old.st_uid, old.st_gid);
    }
    // A filesystem that cannot sync at all says so with EINVAL; any other refusal is a failure.
    if (::fsync(fd.get()) != 0 && errno != EINVAL && errno != ENOTSUP)
        return fail("fsync");
    if (!fd.close())
        return fail("close");
    if (::rename(temporary.constData(), target.constData()) != 0)
        return fail("rename");
    // The new name on the disk too; some filesystems cannot sync a folder, which loses nothing here.
    if (Fd folder(openNonBlocking(QFile::encodeName(info.absolutePath()), O_RDONLY | O_DIRECTORY)); folder.get() >= 0)
        ::fsync(folder.get());
    return {};
}

QString createTemporaryBeside(const QString &path, int mode, FileOutcome &outcome)
{
    QByteArray name;
    Fd fd(createTemporary(QFileInfo(path).absolutePath(), name, mode));
    if (fd.get() < 0) {
        outcome = creationFailed(QFileInfo(path).absolutePath(), errno);
        return {};
    }
    outcome = {};
    return QFile::decodeName(name);
}

FileOutcome publishNew(const QString &temporary, const QString &path)
{
    const QByteArray from = QFile::encodeName(temporary);
    const QByteArray to = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return {};
    if (errno == EEXIST)
        return {FileProblem::Exists, {}, {}};
    // Filesystems without the no-replace rename: a second link fails as well when the name is taken.
    if (errno != EINVAL && errno != ENOSYS)
        return failed("rename", errno);
    if (::link(from.constData(), to.constData()) != 0)
        return errno == EEXIST ? FileOutcome{FileProblem::Exists, {}, {}} : failed("link", errno);
    ::unlink(from.constData());
    return {};
}

bool sameFile(const QString &a, const QString &b)
{
    struct stat sa, sb;
    return !a.isEmpty() && !b.isEmpty() && ::stat(QFile::encodeName(a).constData(), &sa) == 0
           && ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

QString privateFolder()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.startsWith('/') && isPrivateFolder(runtime))
        return QFile::decodeName(runtime).chopped(runtime.endsWith('/') ? 1 : 0) + u'/';

    static QMutex mutex;
    static std::unique_ptr<QTemporaryDir> own;
    QMutexLocker lock(&mutex);
    if (!own || !isPrivateFolder(QFile::encodeName(own->path()))) {
        // A folder no longer ours is left alone, not removed on the way out.
        if (own)
            own->setAutoRemove(false);
        own = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/velmora-XXXXXX"));
        if (!own->isValid() || !isPrivateFolder(QFile::encodeName(own->path()))) {
            own.reset();
            return {};
        }
    }
    return own->path() + u'/';
}

} // namespace SafeFile
