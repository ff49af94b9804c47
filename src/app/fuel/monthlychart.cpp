// SPDX-License-Identifier: MIT
#include "app/fuel/monthlychart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLinearGradient>
#include <QVBoxLayout>
#include <QValueAxis>

// The gradient is given in the chart's own box: with ObjectBoundingMode, (0,0) to (0,1) runs from
// its top edge to its bottom edge, at whatever size the view takes.
MonthlyChart::MonthlyChart(QWidget *parent) : QWidget(parent)
{
    m_chart = new QChart;
    m_chart->setTitle(QStringLiteral("最近12个月每月加油量统计图"));
    QLinearGradient background(0, 0, 0, 1);
    background.setCoordinateMode(QGradient::ObjectBoundingMode);
    background.setColorAt(0, QColor(0xF7, 0xFB, 0xF9));
    background.setColorAt(1, QColor(0xCF, 0xE4, 0xD8));
    m_chart->setBackgroundBrush(background);
    m_chart->legend()->setVisible(true);
    m_chart->legend()->setAlignment(Qt::AlignRight);
    // The tab is small at the designed window size: keep the frame tight around the bars.
    m_chart->setMargins(QMargins(4, 2, 4, 2));
    m_chart->setBackgroundRoundness(0);
    QFont title = m_chart->titleFont();
    title.setPixelSize(13);
    title.setBold(true);
    m_chart->setTitleFont(title);

    // One bar set holds every bar. showMonths only changes its values, so the set, series and axes
    // made here last as long as the widget.
    m_series = new QBarSeries;
    m_bars = new QBarSet(QStringLiteral("你好吗"));
    m_bars->setLabelColor(Qt::black);
    m_bars->setColor(QColor(0x2E, 0x8B, 0x57));
    m_series->append(m_bars);
    m_series->setLabelsVisible(true);
    // Each bar shows its own value just beyond its end.
    m_series->setLabelsFormat(QStringLiteral("@value"));
    m_series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    m_chart->addSeries(m_series);

    m_monthAxis = new QBarCategoryAxis;
    m_litresAxis = new QValueAxis;
    m_litresAxis->setLabelFormat(QStringLiteral("%g"));
    m_litresAxis->setTickCount(3);
    QFont small;
    small.setPixelSize(10);
    // "2026.10" fits under its bar at the designed window size only a pixel smaller.
    QFont months = small;
    months.setPixelSize(9);
    m_monthAxis->setLabelsFont(months);
    m_litresAxis->setLabelsFont(small);
    m_bars->setLabelFont(small);
    m_chart->addAxis(m_monthAxis, Qt::AlignBottom);
    m_chart->addAxis(m_litresAxis, Qt::AlignLeft);
    // The series is attached only after both axes were added to the chart, so it has axes to draw
    // against.
    m_series->attachAxis(m_monthAxis);
    m_series->attachAxis(m_litresAxis);

    m_view = new QChartView(m_chart);
    m_view->setRenderHint(QPainter::Antialiasing);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // Starts from the empty state that clear() sets: no bars, a scale of 0 to 1 and m_top at 0.
    clear();
}

void MonthlyChart::clear()
{
    m_bars->remove(0, m_bars->count());
    m_bars->setLabel(QStringLiteral("你好吗"));
    m_monthAxis->clear();
    // While there are no bars the scale stays at 0 to 1. m_top at 0 makes the next showMonths set
    // the scale, whatever its top.
    m_litresAxis->setRange(0, 1);
    m_top = 0;
    m_chart->legend()->setVisible(true);
}

void MonthlyChart::showMonths(const MonthlyLitres &months)
{
    double top = 0;
    QList<qreal> values;
    for (const DecimalSum &litres : months.litres) {
        values << litres.toDouble();
        top = std::max(top, litres.toDouble());
    }
    // Changed in place: every change of the bars or the axes lays the chart out again.
    if (m_bars->count() == values.size()) {
        // With the same count, only bars whose value moved are replaced. If only the last month
        // grew, that is one replace.
        for (int i = 0; i < values.size(); ++i)
            if (m_bars->at(i) != values[i])
                m_bars->replace(i, values[i]);
    } else {
        // A different count rebuilds the set from scratch.
        m_bars->remove(0, m_bars->count());
        m_bars->append(values);
    }
    if (m_monthAxis->categories() != months.labels)
        m_monthAxis->setCategories(months.labels);
    // The scale moves only when the highest bar changed, or when none was set since clear(). A top
    // of 80 litres asks for 0 to 92, leaving room above that bar for its label, and
    // applyNiceNumbers then widens this to round ticks. An all-zero year keeps 0 to 1.
    if (top != m_top || m_top == 0) {
        m_litresAxis->setRange(0, top > 0 ? top * 1.15 : 1);
        m_litresAxis->applyNiceNumbers();
        m_top = top;
    }
}

int MonthlyChart::barCount() const
{
    return m_bars->count();
}

QStringList MonthlyChart::labels() const
{
    return m_monthAxis->categories();
}

QList<double> MonthlyChart::values() const
{
    // Reads back the bars as they are now held, in order.
    QList<double> out;
    for (int i = 0; i < m_bars->count(); ++i)
        out << m_bars->at(i);
    return out;
}
