/*
 * Gathers or deletes the stretches of text that run from a start marker through an end marker.
 * collectSpans walks the text from left to right and joins each stretch it finds with a blank line
 * ("\r\n\r\n"). removeSpans puts a single space in place of each stretch and stops at the first
 * start marker that has no end marker after it.
 */
#include "core/textspans.h"

#include "core/textforms.h"

#include <algorithm>

// Positions below are 1-based, as the routines were defined; 0 means "not found".
QString collectSpans(const QString &Src, const QString &Before, const QString &After)
{
    if (After.isEmpty())
        return trimText(Src);
    QString s = Src;
    QString acc;
    do {
        // i is the 1-based start of Before and j the 1-based position just past After; for
        // "a<x>b<y>" with "<" and ">", i=2 and j=5, so count=3 cuts "<x>".
        const qsizetype i = s.indexOf(Before) + 1;
        const qsizetype j = s.indexOf(After) + 1 + After.size();
        // When Before lies after After, count is zero or negative and that round adds an empty
        // piece.
        const qsizetype count = j - i;
        const QString piece = count > 0 ? trimText(QStringView(s).mid(std::max<qsizetype>(i, 1) - 1, count)) : QString();
        acc = trimText(QString(acc + QLatin1String("\r\n\r\n") + piece));
        // The rest of the text resumes just past After: "a<x>b<y>" leaves "b<y>", which gives
        // "<y>", so the result is "<x>\r\n\r\n<y>".
        s = s.mid(std::max<qsizetype>(j, 1) - 1);
    } while (s.contains(After));
    return trimText(acc);
}

QString removeSpans(const QString &Src, const QString &bef, const QString &ed)
{
    if (bef.isEmpty() || ed.isEmpty())
        return trimText(Src);
    QString s = Src;
    do {
        const qsizetype i = s.indexOf(bef);
        if (i < 0)
            break;
        // The end marker is searched only after the start marker, in the trimmed remainder.
        const QString tail = trimText(QStringView(s).mid(i + bef.size()));
        const qsizetype k = tail.indexOf(ed);
        if (k < 0)
            break;
        // The stretch from bef through ed collapses to one space, and the loop repeats while bef
        // is still present.
        s = trimText(QString(s.left(i) + u' ' + QStringView(tail).mid(k + ed.size())));
    } while (s.contains(bef));
    return trimText(s);
}
