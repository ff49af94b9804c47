// SPDX-License-Identifier: MIT
#include "app/calculationpage.h"

#include "core/base/cp936.h"
#include "core/base/error.h"
#include "core/base/safefile.h"

#include <QUrl>

#include <stdexcept>

QStringList calculationPageLines()
{
    // The meta tag names gb2312 because calculationPageBytes encodes each line in code page 936,
    // and PageBrowser decodes local HTML the same way. The page's examples work out as (40 × 100)
    // ÷ (600 − 100) = 8.0 and ((30 + 50) × 100) ÷ (1100 − 100) = 8.0.
    return {
        QStringLiteral("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">"),
        QStringLiteral("<title>计算方法</title></head><body><pre>"),
        QStringLiteral("<font color=#9900FF>总耗油量 ＝ 所有记录的加油量 － 第一次的加油量 "),
        QStringLiteral("总油费 ＝ 所有记录的加油金额 － 第一次的加油金额"),
        QStringLiteral("总里程 ＝ 最后一条记录的里程 － 第一条记录的里程"),
        QStringLiteral("总天数 ＝ 最后一条记录的日期 － 第一条记录的日期"),
        QStringLiteral("平均油耗 ＝ （总耗油量 × 100） ÷ 总里程</font><br><br>"),
        QStringLiteral("如果某次加油满，且下次也加满，则："),
        QStringLiteral("<font color=#9900FF>本箱百公里油耗 ＝ （下次加油量 × 100） ÷ （下次加满时的里程 － "
                       "本次加油时里程）</font>"),
        QStringLiteral(
            "例如：100公里时加满，到600公里时加油40升满，则第一箱油的油耗是：（40 × 100） ÷ （600 － 100） ＝ 8.0  "),
        QStringLiteral("解释：在100公里到600公里这一阶段使用的油是第一次加的，使用量等于第二次的加油量40升。<br><br>"),
        QStringLiteral("如果某次加油满，下次没加满，但若干次后又有一次加满，则："),
        QStringLiteral("<font color=#9900FF>两次加满之间的油耗 ＝ （两次加满之间的加油量（含后一次不含前一次） × 100） "
                       "÷ （后一次加满时里程 － 前一次加满时里程）</font>"),
        QStringLiteral(
            "例如：100公里时加满，到500公里时加油30升不满，到1100公里时加油50升满，则第一箱油和第二箱油的平均油耗是："),
        QStringLiteral("（（30 ＋ 50） × 100） ÷ （1100 － 100） ＝ 8.0"),
        QStringLiteral(
            "解释：在100公里到1100公里这一阶段使用的油是第一次和第二次加的，使用量等于第二次和第三次的加油量共80升。"),
        QStringLiteral("</pre></body></html> "),
    };
}

QByteArray calculationPageBytes()
{
    QByteArray out;
    // Every line gets its own CR LF, including the last, so the file ends with one after the
    // closing tag.
    for (const QString &line : calculationPageLines())
        out += *toCodePage936(line) + "\r\n";
    return out;
}

QString calculationPagePath()
{
    // In the shared temporary folder anyone could have put a link or a file of their own under
    // this fixed name; a folder of this user's alone has neither.
    const QString folder = SafeFile::privateFolder();
    // An empty result makes writeCalculationPage refuse to write, instead of falling back to a
    // shared folder.
    return folder.isEmpty() ? QString() : folder + QLatin1String("RedUdiRavo.htm");
}

void writeCalculationPage(const QString &path)
{
    if (path.isEmpty())
        throw AppError(
            QStringLiteral("无法写入计算方法页面：找不到只有当前用户能进入的临时文件夹，请检查临时文件夹的设置"));
    // The bytes are built afresh on every call; ReplaceAny lets an existing file or link under the
    // name be replaced.
    const FileOutcome written = SafeFile::writeAtomically(path, calculationPageBytes(), SafeFile::Existing::ReplaceAny);
    if (!written.ok())
        throw AppError(QStringLiteral("无法写入 %1：%2").arg(path, written.reason()));
}

QVariant PageBrowser::loadResource(int type, const QUrl &name)
{
    // Local files are read here and only here: a FIFO or a device behind a link is never waited on.
    if (name.isLocalFile()) {
        QByteArray bytes;
        // Reads at most MaxLocalResourceBytes (16 MiB). On any failure an empty QVariant is
        // returned, which leaves that resource unloaded.
        if (!SafeFile::read(name.toLocalFile(), bytes, MaxLocalResourceBytes).ok())
            return {};
        // Only HTML is decoded from code page 936; images and other resource types are handed back
        // as raw bytes.
        if (type == QTextDocument::HtmlResource)
            return fromCodePage936(bytes);
        return bytes;
    }
    // Anything that is not a local file goes to QTextBrowser's own loader.
    return QTextBrowser::loadResource(type, name);
}
