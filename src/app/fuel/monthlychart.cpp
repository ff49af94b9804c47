#include "app/fuel/monthlychart.h"

#include "core/fuellogstore.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHash>
#include <QLinearGradient>
#include <QValueAxis>
#include <QVBoxLayout>

MonthlyLitres monthlyLitres(Database &database, const QString &plate, QDate today)
{
    const QDate first(today.year(), today.month(), 1);
    const QDate start = first.addMonths(-11);
    const QDate last = first.addMonths(1).addDays(-1);

    QHash<QString, DecimalSum> byMonth;
    for (const MonthLitres &m : FuelLogStore(database).litresByMonth(plate, start, last))
        byMonth.insert(m.month, m.litres);

    MonthlyLitres m;
    for (int k = 0; k < 12; ++k) {
        const QDate month = start.addMonths(k);
        m.labels << QStringLiteral("%1.%2").arg(month.year()).arg(month.month());
        m.litres << byMonth.value(month.toString(QStringLiteral("yyyy-MM")));
    }
    return m;
}

MonthlyChart::MonthlyChart(QWidget *parent) : QWidget(parent)
{
    Chart1 = new QChart;
    Chart1->setTitle(QStringLiteral("最近12个月每月加油量统计图"));
    QLinearGradient background(0, 0, 0, 1);
    background.setCoordinateMode(QGradient::ObjectBoundingMode);
    background.setColorAt(0, QColor(0xF7, 0xFB, 0xF9));
    background.setColorAt(1, QColor(0xCF, 0xE4, 0xD8));
    Chart1->setBackgroundBrush(background);
    Chart1->legend()->setVisible(true);
    Chart1->legend()->setAlignment(Qt::AlignRight);
    // The tab is small at the designed window size: keep the frame tight around the bars.
    Chart1->setMargins(QMargins(4, 2, 4, 2));
    Chart1->setBackgroundRoundness(0);
    QFont title = Chart1->titleFont();
    title.setPixelSize(13);
    title.setBold(true);
    Chart1->setTitleFont(title);

    Series1 = new QBarSeries;
    m_bars = new QBarSet(QStringLiteral("你好吗"));
    m_bars->setLabelColor(Qt::black);
    m_bars->setColor(QColor(0x2E, 0x8B, 0x57));
    Series1->append(m_bars);
    Series1->setLabelsVisible(true);
    Series1->setLabelsFormat(QStringLiteral("@value"));
    Series1->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    Chart1->addSeries(Series1);

    m_months = new QBarCategoryAxis;
    m_litres = new QValueAxis;
    m_litres->setLabelFormat(QStringLiteral("%g"));
    m_litres->setTickCount(3);
    QFont small;
    small.setPixelSize(10);
    m_months->setLabelsFont(small);
    m_litres->setLabelsFont(small);
    m_bars->setLabelFont(small);
    Chart1->addAxis(m_months, Qt::AlignBottom);
    Chart1->addAxis(m_litres, Qt::AlignLeft);
    Series1->attachAxis(m_months);
    Series1->attachAxis(m_litres);

    view = new QChartView(Chart1);
    view->setRenderHint(QPainter::Antialiasing);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    clear();
}

void MonthlyChart::clear()
{
    m_bars->remove(0, m_bars->count());
    m_bars->setLabel(QStringLiteral("你好吗"));
    m_months->clear();
    m_litres->setRange(0, 1);
    Chart1->legend()->setVisible(true);
}

void MonthlyChart::show(const MonthlyLitres &months)
{
    clear();
    double top = 0;
    QList<qreal> values;
    for (const DecimalSum &l : months.litres) {
        values << l.toDouble();
        top = std::max(top, l.toDouble());
    }
    m_bars->append(values);
    m_months->append(months.labels);
    m_litres->setRange(0, top > 0 ? top * 1.15 : 1);
    m_litres->applyNiceNumbers();
}

int MonthlyChart::barCount() const
{
    return m_bars->count();
}

QStringList MonthlyChart::labels() const
{
    return m_months->categories();
}

QList<double> MonthlyChart::values() const
{
    QList<double> out;
    for (int i = 0; i < m_bars->count(); ++i)
        out << m_bars->at(i);
    return out;
}
