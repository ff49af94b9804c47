// SPDX-License-Identifier: MIT
#include "app/reports/averagenormchart.h"

#include "core/base/textforms.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QValueAxis>

#include <algorithm>

namespace {

// The chart whole before the view takes it: the view then starts at the size the chart asks for.
QChart *newChart(const QString &title)
{
    auto *chart = new QChart;
    chart->setTitle(title);
    chart->setMargins(QMargins(4, 2, 4, 2));
    chart->setBackgroundRoundness(0);
    // One series with two sets, averages first and norms second; the constructor relies on exactly
    // this order.
    auto *series = new QBarSeries;
    auto *averages = new QBarSet(QStringLiteral("平均油耗"));
    averages->setColor(QColor(0x2E, 0x8B, 0x57));
    averages->setLabelColor(Qt::black);
    auto *norms = new QBarSet(QStringLiteral("定额"));
    norms->setColor(QColor(0xD0, 0x90, 0x30));
    norms->setLabelColor(Qt::black);
    series->append(averages);
    series->append(norms);
    series->setLabelsVisible(true);
    // Each bar is labelled above its end with its value, shown to four significant digits.
    series->setLabelsFormat(QStringLiteral("@value"));
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    series->setLabelsPrecision(4);
    chart->addSeries(series);
    auto *categoryAxis = new QBarCategoryAxis;
    auto *litresAxis = new QValueAxis;
    // "%g" keeps the axis labels free of trailing zeros.
    litresAxis->setLabelFormat(QStringLiteral("%g"));
    chart->addAxis(categoryAxis, Qt::AlignBottom);
    chart->addAxis(litresAxis, Qt::AlignLeft);
    series->attachAxis(categoryAxis);
    series->attachAxis(litresAxis);
    chart->legend()->setAlignment(Qt::AlignRight);
    return chart;
}

} // namespace

AverageNormChart::AverageNormChart(const QString &title, QWidget *parent) : QChartView(newChart(title), parent)
{
    // The casts rely on newChart() having made exactly one bar series, one horizontal axis and one
    // vertical axis.
    const auto *series = static_cast<QBarSeries *>(chart()->series().constFirst());
    m_averages = series->barSets().at(0);
    m_norms = series->barSets().at(1);
    m_categoryAxis = static_cast<QBarCategoryAxis *>(chart()->axes(Qt::Horizontal).constFirst());
    m_litresAxis = static_cast<QValueAxis *>(chart()->axes(Qt::Vertical).constFirst());
    setRenderHint(QPainter::Antialiasing);
}

void AverageNormChart::clearBars()
{
    // Values, categories and the top are all reset, so the next finish() scales only the bars
    // added after this.
    m_averages->remove(0, m_averages->count());
    m_norms->remove(0, m_norms->count());
    m_categoryAxis->clear();
    m_categories.clear();
    m_top = 0;
}

void AverageNormChart::addBars(const QString &category, double average, std::optional<double> norm)
{
    // Categories are only collected here; they reach the axis in one go in finish().
    m_categories << category;
    // The value goes through twoDecimalText and back, so each bar holds the figure rounded as the
    // tables show it.
    m_averages->append(twoDecimalText(average).toDouble());
    m_norms->append(twoDecimalText(norm.value_or(0)).toDouble());
    // The top is taken from the unrounded figures, and an absent norm counts as 0.
    m_top = std::max({m_top, average, norm.value_or(0)});
}

void AverageNormChart::finish()
{
    m_categoryAxis->append(m_categories);
    // 20 % of headroom leaves room for the labels above the bars; an empty or all-zero chart gets
    // 0 to 1. applyNiceNumbers then moves the ends to round values.
    m_litresAxis->setRange(0, m_top > 0 ? m_top * 1.2 : 1);
    m_litresAxis->applyNiceNumbers();
}

// Read back from the axis, so it stays empty until finish() has run.
QStringList AverageNormChart::categories() const
{
    return m_categoryAxis->categories();
}

QList<double> AverageNormChart::averages() const
{
    // Read back from the bar set, so these are the rounded figures the bars carry.
    QList<double> out;
    for (int i = 0; i < m_averages->count(); ++i)
        out << m_averages->at(i);
    return out;
}

QList<double> AverageNormChart::norms() const
{
    QList<double> out;
    for (int i = 0; i < m_norms->count(); ++i)
        out << m_norms->at(i);
    return out;
}
