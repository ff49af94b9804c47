// SPDX-License-Identifier: MIT
#include "app/fuel/consumptiontrendchart.h"

#include "core/base/textforms.h"

#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QDateTimeAxis>
#include <QLegend>
#include <QLineSeries>
#include <QScatterSeries>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

#include <cmath>

namespace {

// Gives the local midnight as milliseconds since the epoch, the x unit that points on the
// QDateTimeAxis use.
qreal timeOf(QDate date)
{
    return qreal(date.startOfDay().toMSecsSinceEpoch());
}

} // namespace

ConsumptionTrendChart::ConsumptionTrendChart(QWidget *parent) : QWidget(parent)
{
    m_chart = new QChart;
    m_chart->setTitle(QStringLiteral("每箱油耗趋势（升/百公里）"));
    m_chart->setMargins(QMargins(4, 2, 4, 2));
    m_chart->setBackgroundRoundness(0);
    QFont title = m_chart->titleFont();
    title.setPixelSize(13);
    title.setBold(true);
    m_chart->setTitleFont(title);
    m_chart->legend()->setAlignment(Qt::AlignRight);

    m_estimates = new QLineSeries;
    m_estimates->setName(QStringLiteral("油耗"));
    m_estimates->setColor(QColor(0x2E, 0x8B, 0x57));
    // The line draws its own points: a scatter series would make an item for each of them, and a
    // vehicle's years hold thousands of tanks.
    m_estimates->setPointsVisible(true);
    m_estimates->setMarkerSize(4);
    // The marked tanks are drawn again at the same coordinates as on the line, with larger red
    // markers, so they stand out over the small points.
    m_above = new QScatterSeries;
    m_above->setName(QStringLiteral("超定额"));
    m_above->setMarkerSize(10);
    m_above->setColor(Qt::red);
    m_above->setBorderColor(Qt::red);
    m_norm = new QLineSeries;
    m_norm->setName(QStringLiteral("定额"));
    QPen dashed(QColor(0xB0, 0x00, 0x00));
    dashed.setStyle(Qt::DashLine);
    dashed.setWidth(2);
    m_norm->setPen(dashed);
    // The limit line gets its name only in draw, when the limit and tolerance are known.
    m_limit = new QLineSeries;
    QPen dotted(QColor(0xE0, 0x80, 0x00));
    dotted.setStyle(Qt::DotLine);
    dotted.setWidth(2);
    m_limit->setPen(dotted);

    m_dateAxis = new QDateTimeAxis;
    m_dateAxis->setFormat(QStringLiteral("yyyy-MM-dd"));
    m_dateAxis->setTickCount(5);
    m_litresAxis = new QValueAxis;
    m_litresAxis->setLabelFormat(QStringLiteral("%g"));
    m_litresAxis->setTickCount(3); // the tab is low: more labels would not fit
    QFont small;
    small.setPixelSize(10);
    m_dateAxis->setLabelsFont(small);
    m_litresAxis->setLabelsFont(small);
    m_chart->addAxis(m_dateAxis, Qt::AlignBottom);
    m_chart->addAxis(m_litresAxis, Qt::AlignLeft);
    // Each series is attached to both axes so that it maps onto the shared date and litre ranges.
    for (QXYSeries *series : std::initializer_list<QXYSeries *>{m_norm, m_limit, m_estimates, m_above}) {
        m_chart->addSeries(series);
        series->attachAxis(m_dateAxis);
        series->attachAxis(m_litresAxis);
    }
    // Hovering either a small point or a red marker leads to the same tooltip text.
    connect(m_estimates, &QLineSeries::hovered, this, &ConsumptionTrendChart::showPointText);
    connect(m_above, &QScatterSeries::hovered, this, &ConsumptionTrendChart::showPointText);

    m_view = new QChartView(m_chart);
    m_view->setRenderHint(QPainter::Antialiasing);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // Starts out empty, with nothing left to draw.
    clear();
}

void ConsumptionTrendChart::clear()
{
    // An empty trend marked as drawn means a later showEvent or query does nothing.
    m_trend = {};
    m_drawn = true;
    for (QXYSeries *series : std::initializer_list<QXYSeries *>{m_norm, m_limit, m_estimates, m_above})
        series->clear();
    const QDate today = QDate::currentDate();
    // With no data, the chart still frames the past month and 0 to 1 litre, so the axes have a
    // range.
    m_dateAxis->setRange(today.addMonths(-1).startOfDay(), today.startOfDay());
    m_litresAxis->setRange(0, 1);
    m_norm->setVisible(false);
    m_limit->setVisible(false);
}

// Clearing first means a shorter trend leaves none of the old points behind. The work is put off
// until the chart is visible, when showEvent draws it.
void ConsumptionTrendChart::showTrend(const ConsumptionTrend &trend)
{
    clear();
    m_trend = trend;
    m_drawn = false;
    if (isVisible())
        draw();
}

void ConsumptionTrendChart::showEvent(QShowEvent *event)
{
    // Drawing happens before the base handler, so the first paint already shows the trend.
    draw();
    QWidget::showEvent(event);
}

// The method is const but changes the series through pointers, and m_drawn is mutable, so the
// const queries below can force a pending draw.
void ConsumptionTrendChart::draw() const
{
    if (m_drawn)
        return;
    m_drawn = true;
    const ConsumptionTrend &trend = m_trend;
    if (trend.points.isEmpty())
        return;
    QList<QPointF> line, above;
    // Without a norm, top starts at 0 and bottom at the first estimate. With a norm of 10 and
    // estimates of 8 and 12, bottom ends at 8 and top at 12.
    double top = trend.norm.value_or(0), bottom = trend.norm.value_or(trend.points.first().estimate);
    QDate first = trend.points.first().date, last = first;
    for (const TrendPoint &p : trend.points) {
        line << QPointF(timeOf(p.date), p.estimate);
        if (p.aboveNorm)
            above << line.last();
        top = std::max(top, p.estimate);
        bottom = std::min(bottom, p.estimate);
        first = std::min(first, p.date);
        last = std::max(last, p.date);
    }
    // A single day still gets a span of time to stand in.
    const QDate from = first.addDays(-3), to = last.addDays(3);
    m_estimates->replace(line);
    m_above->replace(above);
    // With no norm, the norm line stays hidden as clear left it.
    if (trend.norm) {
        m_norm->replace({QPointF(timeOf(from), *trend.norm), QPointF(timeOf(to), *trend.norm)});
        m_norm->setName(QStringLiteral("定额 %1").arg(twoDecimalText(*trend.norm)));
        m_norm->setVisible(true);
    }
    // A point between the two lines is within the tolerance: green, not above the norm.
    if (trend.limit) {
        m_limit->replace({QPointF(timeOf(from), *trend.limit), QPointF(timeOf(to), *trend.limit)});
        m_limit->setName(QStringLiteral("超定额界限 %1（定额+%2%）")
                             .arg(twoDecimalText(*trend.limit), shortestText(trend.tolerancePercent)));
        m_limit->setVisible(true);
        // The limit lies above the norm, so it raises the top to keep its line inside the chart.
        // The norm is already counted in the starting top.
        top = std::max(top, *trend.limit);
    }
    m_dateAxis->setRange(from.startOfDay(), to.startOfDay());
    // Near the values rather than from zero: a tank a tenth above the norm must stand out.
    m_litresAxis->setRange(std::max(0.0, bottom * 0.8), top > 0 ? top * 1.1 : 1);
    // Qt rounds the range out to tick values that look round, which may move both ends.
    m_litresAxis->applyNiceNumbers();
}

int ConsumptionTrendChart::pointCount() const
{
    // Each query draws first, so it reports what the chart shows even while the tab is hidden.
    draw();
    return int(m_estimates->count());
}

int ConsumptionTrendChart::markedCount() const
{
    draw();
    return int(m_above->count());
}

bool ConsumptionTrendChart::showsNorm() const
{
    draw();
    // A count of 2 confirms that the line was given both of its ends.
    return m_norm->isVisible() && m_norm->count() == 2;
}

bool ConsumptionTrendChart::showsLimit() const
{
    draw();
    return m_limit->isVisible() && m_limit->count() == 2;
}

QStringList ConsumptionTrendChart::legendNames() const
{
    draw();
    QStringList names;
    for (QAbstractSeries *series : m_chart->series())
        if (series->isVisible() && !m_chart->legend()->markers(series).isEmpty())
            names << series->name();
    return names;
}

QString ConsumptionTrendChart::textNear(const QDateTime &when) const
{
    // With y at 0 and estimates ignored, only the day decides. On a tie the earlier point wins,
    // because only a strictly nearer point replaces the best.
    const qsizetype nearest = nearestPoint(QPointF(qreal(when.toMSecsSinceEpoch()), 0), false);
    return nearest < 0 ? QString() : trendPointText(m_trend.points[nearest]);
}

qsizetype ConsumptionTrendChart::nearestPoint(const QPointF &point, bool byEstimateToo) const
{
    // The nearest day; of the spans closed that day (there may be two), the nearest estimate.
    qsizetype best = -1;
    qreal bestDays = 0, bestLitres = 0;
    for (qsizetype i = 0; i < m_trend.points.size(); ++i) {
        const TrendPoint &p = m_trend.points[i];
        // The difference is in milliseconds, the unit of the x axis.
        const qreal days = std::abs(timeOf(p.date) - point.x());
        const qreal litres = byEstimateToo ? std::abs(p.estimate - point.y()) : 0;
        // When two points share a day, the estimate nearer the cursor's height decides, which
        // picks the right one of two spans closed on the same day.
        if (best < 0 || days < bestDays || (days == bestDays && litres < bestLitres)) {
            best = i;
            bestDays = days;
            bestLitres = litres;
        }
    }
    return best;
}

void ConsumptionTrendChart::showPointText(const QPointF &point, bool entered)
{
    if (!entered) {
        // Leaving a point hides the tooltip.
        QToolTip::hideText();
        return;
    }
    if (const qsizetype nearest = nearestPoint(point, true); nearest >= 0)
        QToolTip::showText(QCursor::pos(), trendPointText(m_trend.points[nearest]), m_view);
}
