// SPDX-License-Identifier: MIT
#include "core/base/textspans.h"

#include "core/base/textforms.h"

#include <algorithm>

// Positions below are 1-based, as the routines were defined; 0 means "not found".
QString collectSpans(const QString &text, const QString &before, const QString &after)
{
    // An empty `after` needs this early return, because QString::contains is true for an empty
    // string and the loop below would never end.
    if (after.isEmpty())
        return trimText(text);
    QString rest = text;
    QString collected;
    do {
        // indexOf gives -1 when the marker is missing, so start is 0 for "not found". For example,
        // `before` at index 4 gives start 5.
        const qsizetype start = rest.indexOf(before) + 1;
        // This is the 1-based position just past the `after` marker. With "]]" at index 10, end is
        // 10 + 1 + 2 = 13, so count 8 takes indexes 4 to 11, markers included.
        const qsizetype end = rest.indexOf(after) + 1 + after.size();
        const qsizetype count = end - start;
        const QString piece =
            count > 0 ? trimText(QStringView(rest).mid(std::max<qsizetype>(start, 1) - 1, count)) : QString();
        collected = trimText(QString(collected + QLatin1String("\r\n\r\n") + piece));
        // The next search begins right after this `after` marker. That index is at least
        // after.size(), so rest always shrinks.
        rest = rest.mid(std::max<qsizetype>(end, 1) - 1);
    } while (rest.contains(after));
    return trimText(collected);
}

QString removeSpans(const QString &text, const QString &before, const QString &after)
{
    // An empty marker would match at every position, so both markers are required.
    if (before.isEmpty() || after.isEmpty())
        return trimText(text);
    QString result = text;
    do {
        const qsizetype start = result.indexOf(before);
        if (start < 0)
            break;
        // `end` below is an index into this trimmed tail, not into result.
        const QString tail = trimText(QStringView(result).mid(start + before.size()));
        const qsizetype end = tail.indexOf(after);
        if (end < 0)
            break;
        // Only the ends of the joined text are trimmed. "a [x] b" with "[" and "]" becomes "a
        // b", with its inner blanks kept.
        result = trimText(QString(result.left(start) + u' ' + QStringView(tail).mid(end + after.size())));
    } while (result.contains(before));
    return trimText(result);
}
