// SPDX-License-Identifier: MIT
// The calculation-method page: seventeen lines of HTML in code page 936, written afresh each time.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTextBrowser>

QStringList calculationPageLines();
// The file's bytes: every line in code page 936 ended by CR LF.
QByteArray calculationPageBytes();
// RedUdiRavo.htm in a folder only this user can enter (see SafeFile::privateFolder); empty when
// there is none.
QString calculationPagePath();
// Creates or replaces the file whole (a link there is replaced, never followed); raises
// AppError when it cannot.
void writeCalculationPage(const QString &path);

// The browser of page 4: reads local pages in the code page their meta tag names (gb2312).
class PageBrowser : public QTextBrowser {
    Q_OBJECT
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int type, const QUrl &name) override;

    static constexpr qint64 MaxLocalResourceBytes = 16 * 1024 * 1024;
};
