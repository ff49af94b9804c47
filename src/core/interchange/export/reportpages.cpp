// SPDX-License-Identifier: MIT
// Everything is laid out in points from one set of font metrics taken at a large size, so that the
// PDF and the printout break their pages alike whatever the device's resolution; only the drawing
// turns points into the device's pixels.
#include "core/interchange/export/reportpages.h"

#include "core/base/error.h"
#include "core/interchange/export/xlswriter.h"

#include <QFontMetricsF>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double BodyPt = 9, SmallestPt = 5, TitlePt = 16, FooterPt = 8;
constexpr double PaddingPt = 3, RowPaddingPt = 1.5, GapPt = 8, RulePt = 0.5;
constexpr double MarginMm = 12;
// A column of long texts (notes, a station's name) wraps them rather than crowding out the others.
constexpr double WidestColumnPt = 170;
// Metrics are taken at this many pixels to the em: far from the rounding of small sizes.
constexpr int ReferencePixels = 1000;

const QColor RuleColour(0x9A, 0xA9, 0xB2), HeaderFill(0xE3, 0xE9, 0xEC);

// WenQuanYi Micro Hei's outlines are TrueType, which a PDF embeds with a map back to the characters,
// so the text can be searched and copied; Noto's CJK outlines are not, and come back garbled.
QFont reportFont(double points, bool bold = false)
{
    QFont font;
    font.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")});
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Widths and heights in points of text set at a given size.
class Measure {
public:
    explicit Measure(bool bold) : m_font(reportFont(BodyPt, bold)), m_metrics(pixelFont(m_font)) {}

    double width(const QString &text, double points) const
    {
        return m_metrics.horizontalAdvance(text) * points / ReferencePixels;
    }
    double lineHeight(double points) const { return m_metrics.lineSpacing() * points / ReferencePixels; }
    // Lines the text takes wrapped within `widthPt`; a little narrower than drawn, so that a device
    // whose wrap falls slightly otherwise still has the room.
    int lines(const QString &text, double widthPt, double points) const
    {
        const double scale = ReferencePixels / points;
        const QRectF bounds =
            m_metrics.boundingRect(QRectF(0, 0, widthPt * 0.97 * scale, 1e9), Qt::TextWrapAnywhere, text);
        return std::max(1, int(std::lround(bounds.height() / m_metrics.lineSpacing())));
    }

private:
    static QFont pixelFont(QFont font)
    {
        font.setPixelSize(ReferencePixels);
        return font;
    }
    QFont m_font;
    QFontMetricsF m_metrics;
};

// A header broken before its unit: "行驶里程(公里)" over two lines keeps the column narrow.
QString headerText(const QString &caption)
{
    QString text = caption;
    return text.replace(u'(', QLatin1String("\n("));
}

QSizeF a4Points(QPageLayout::Orientation orientation)
{
    const QSizeF mm = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
    const QSizeF upright((mm.width() - 2 * MarginMm) * 72 / 25.4, (mm.height() - 2 * MarginMm) * 72 / 25.4);
    return orientation == QPageLayout::Portrait ? upright : upright.transposed();
}

// The columns' widest texts per point of type size: header and cells alike.
std::vector<double> naturalWidths(const TextTable &table)
{
    const Measure plain(false), bold(true);
    std::vector<double> widths(std::size_t(table.columnCount()), 0.0);
    for (int c = 0; c < table.columnCount(); ++c) {
        double widest = 0;
        for (const QString &line : headerText(table.header(c)).split(u'\n'))
            widest = std::max(widest, bold.width(line, 1));
        for (int r = 0; r < table.rowCount(); ++r)
            widest = std::max(widest, plain.width(table.text(c, r), 1));
        widths[std::size_t(c)] = widest;
    }
    return widths;
}

struct Columns {
    double points = BodyPt;     // the table's type size
    std::vector<double> widths; // in points, padding included
    double total() const
    {
        double sum = 0;
        for (double w : widths)
            sum += w;
        return sum;
    }
};

Columns columnsAt(const std::vector<double> &natural, double points)
{
    Columns columns{points, {}};
    for (double n : natural)
        columns.widths.push_back(std::min(n * points, WidestColumnPt) + 2 * PaddingPt);
    return columns;
}

// The largest type, down to the smallest, at which the columns fit `width`; past that the columns
// share the width by their own, and their texts wrap.
Columns fitColumns(const std::vector<double> &natural, double width)
{
    Columns columns = columnsAt(natural, BodyPt);
    for (double points = BodyPt - 0.5; columns.total() > width && points >= SmallestPt; points -= 0.5)
        columns = columnsAt(natural, points);
    if (const double total = columns.total(); total > width)
        for (double &w : columns.widths)
            w *= width / total;
    return columns;
}

// A fact's place in the heading: the facts of a section flow across the page three to a line, as
// the fuel page sets out its statistics, a long one taking as many places as it needs.
struct PlacedFact {
    QString text;
    double x, y;
};

struct Heading {
    QString title;
    std::vector<PlacedFact> facts;
    double height = 0; // title and facts, and the gap under them
};

Heading layHeading(const ReportHeading &heading, double width)
{
    const Measure plain(false), bold(true);
    Heading laid{heading.title, {}, 0};
    double y = bold.lineHeight(TitlePt) + GapPt / 2;
    const double line = plain.lineHeight(BodyPt);
    constexpr int slots = 3;
    const double slot = width / slots;
    for (const QList<ReportFact> &section : heading.sections()) {
        int at = 0;
        for (const ReportFact &fact : section) {
            const QString text = fact.caption + u'：' + fact.value;
            const int wide = std::clamp(int(std::ceil((plain.width(text, BodyPt) + PaddingPt * 2) / slot)), 1, slots);
            if (at + wide > slots) {
                at = 0;
                y += line;
            }
            laid.facts.push_back({text, at * slot, y});
            at += wide;
        }
        y += line + GapPt / 2;
    }
    laid.height = y + GapPt / 2;
    return laid;
}

struct Pages {
    Columns columns;
    double headerHeight = 0;
    std::vector<double> rowHeights;
    std::vector<int> firstRows; // each page's first row; one past the last row ends the list
    Heading heading;
    double tableBottom = 0;
};

Pages layPages(const ReportHeading &heading, const TextTable &table, QSizeF area)
{
    Pages pages;
    pages.columns = fitColumns(naturalWidths(table), area.width());
    const double points = pages.columns.points;
    const Measure plain(false), bold(true);
    auto cellHeight = [&](const Measure &measure, const QString &text, double width) {
        const double room = width - 2 * PaddingPt;
        const int lines =
            measure.width(text, points) <= room ? int(text.count(u'\n')) + 1 : measure.lines(text, room, points);
        return lines * measure.lineHeight(points) + 2 * RowPaddingPt;
    };
    for (int c = 0; c < table.columnCount(); ++c)
        pages.headerHeight = std::max(
            pages.headerHeight, cellHeight(bold, headerText(table.header(c)), pages.columns.widths[std::size_t(c)]));
    pages.heading = layHeading(heading, area.width());
    pages.tableBottom = area.height() - plain.lineHeight(FooterPt) - GapPt;
    // A row taller than a page is cut at its foot rather than pushed on for ever.
    const double tallest = pages.tableBottom - pages.headerHeight;
    pages.rowHeights.reserve(std::size_t(table.rowCount()));
    double y = pages.heading.height + pages.headerHeight;
    pages.firstRows.push_back(0);
    for (int r = 0; r < table.rowCount(); ++r) {
        double height = plain.lineHeight(points) + 2 * RowPaddingPt;
        for (int c = 0; c < table.columnCount(); ++c)
            height = std::max(height, cellHeight(plain, table.text(c, r), pages.columns.widths[std::size_t(c)]));
        height = std::min(height, tallest);
        pages.rowHeights.push_back(height);
        if (y + height > pages.tableBottom && r > pages.firstRows.back()) {
            pages.firstRows.push_back(r);
            y = pages.headerHeight;
        }
        y += height;
    }
    pages.firstRows.push_back(table.rowCount());
    return pages;
}

class PagePainter {
public:
    PagePainter(QPainter &painter, double pixelsPerPoint)
        : m_painter(painter), m_unit(pixelsPerPoint), m_rule(RuleColour, RulePt * pixelsPerPoint)
    {}

    QRectF rect(double x, double y, double w, double h) const
    {
        return {x * m_unit, y * m_unit, w * m_unit, h * m_unit};
    }

    void text(const QRectF &area, int flags, const QString &text, const QFont &font)
    {
        m_painter.setPen(Qt::black);
        m_painter.setFont(font);
        m_painter.drawText(area, flags, text);
    }

    // One row of cells with their rules; the header's filled.
    void row(const Columns &columns, double y, double height, const QStringList &texts, bool header)
    {
        const QFont font = reportFont(columns.points, header);
        m_painter.setFont(font);
        double x = 0;
        for (std::size_t c = 0; c < columns.widths.size(); ++c) {
            const double w = columns.widths[c];
            const QRectF cell = rect(x, y, w, height);
            if (header)
                m_painter.fillRect(cell, HeaderFill);
            m_painter.setPen(m_rule);
            m_painter.drawRect(cell);
            m_painter.setPen(Qt::black);
            const QString &text = texts[qsizetype(c)];
            int flags = Qt::AlignVCenter | Qt::TextWrapAnywhere;
            flags |= header ? Qt::AlignHCenter : (sheetNumber(text) ? Qt::AlignRight : Qt::AlignLeft);
            m_painter.drawText(rect(x + PaddingPt, y + RowPaddingPt, w - 2 * PaddingPt, height - 2 * RowPaddingPt),
                               flags, text);
            x += w;
        }
    }

private:
    QPainter &m_painter;
    double m_unit;
    QPen m_rule;
};

QStringList rowTexts(const TextTable &table, int row)
{
    QStringList texts;
    for (int c = 0; c < table.columnCount(); ++c)
        texts << (row < 0 ? headerText(table.header(c)) : table.text(c, row));
    return texts;
}

} // namespace

QPageLayout reportPageLayout(const TextTable &table)
{
    const bool fits = columnsAt(naturalWidths(table), BodyPt).total() <= a4Points(QPageLayout::Portrait).width();
    return QPageLayout(QPageSize(QPageSize::A4), fits ? QPageLayout::Portrait : QPageLayout::Landscape,
                       QMarginsF(MarginMm, MarginMm, MarginMm, MarginMm), QPageLayout::Millimeter);
}

int paintReport(QPagedPaintDevice &device, const ReportHeading &heading, const TextTable &table)
{
    const double unit = device.logicalDpiY() / 72.0;
    const QRect paintArea = device.pageLayout().paintRectPixels(device.logicalDpiY());
    const QSizeF area(paintArea.width() / unit, paintArea.height() / unit);
    const Pages pages = layPages(heading, table, area);
    const int pageCount = int(pages.firstRows.size()) - 1;

    QPainter painter;
    if (!painter.begin(&device))
        throw AppError(QStringLiteral("无法绘制报告的页面"));
    PagePainter draw(painter, unit);
    const QStringList header = rowTexts(table, -1);
    for (int page = 0; page < pageCount; ++page) {
        if (page > 0)
            device.newPage();
        double y = 0;
        if (page == 0) {
            draw.text(draw.rect(0, 0, area.width(), pages.heading.height), Qt::AlignHCenter | Qt::AlignTop,
                      pages.heading.title, reportFont(TitlePt, true));
            for (const PlacedFact &fact : pages.heading.facts)
                draw.text(draw.rect(fact.x, fact.y, area.width() - fact.x, pages.heading.height - fact.y),
                          Qt::AlignLeft | Qt::AlignTop, fact.text, reportFont(BodyPt));
            y = pages.heading.height;
        }
        draw.row(pages.columns, y, pages.headerHeight, header, true);
        y += pages.headerHeight;
        for (int r = pages.firstRows[std::size_t(page)]; r < pages.firstRows[std::size_t(page) + 1]; ++r) {
            const double height = pages.rowHeights[std::size_t(r)];
            draw.row(pages.columns, y, height, rowTexts(table, r), false);
            y += height;
        }
        draw.text(draw.rect(0, pages.tableBottom + GapPt, area.width(), area.height() - pages.tableBottom - GapPt),
                  Qt::AlignHCenter | Qt::AlignBottom,
                  QStringLiteral("第 %1 页 / 共 %2 页").arg(page + 1).arg(pageCount), reportFont(FooterPt));
    }
    painter.end();
    return pageCount;
}
