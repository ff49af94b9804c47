// SPDX-License-Identifier: MIT
#include "support/pdfreader.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

namespace {

// Runs poppler's command-line tools on a PDF and returns their output as text: a page's or the
// whole document's text, one pdfinfo field, or pdffonts' rows. Each tool runs to completion
// through run(); a failed or timed-out tool yields a message naming it with its stderr, which a
// test then sees in place of the text it expected.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    // Waits up to one minute; a timeout and a nonzero exit both give the failure message.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("%1 failed: %2").arg(program, QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

QString pdfText(const QString &file, int page)
{
    QStringList arguments{QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (page > 0)
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    // "-" sends the text to standard output, where run() reads it.
    return run(QStringLiteral("pdftotext"), arguments << file << QStringLiteral("-"));
}

QString pdfInfo(const QString &file, const char *field)
{
    const QRegularExpression line(QStringLiteral("^%1:\\s*(.*)$").arg(QLatin1String(field)),
                                  QRegularExpression::MultilineOption);
    return line.match(run(QStringLiteral("pdfinfo"), {file})).captured(1).trimmed();
}

QStringList pdfFonts(const QString &file)
{
    // Two lines of captions and rules before the fonts.
    return run(QStringLiteral("pdffonts"), {file}).split(u'\n', Qt::SkipEmptyParts).mid(2);
}
