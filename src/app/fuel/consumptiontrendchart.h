// SPDX-License-Identifier: MIT
// The chart of the consumption trend: the estimates over time, the norm and its tolerance as lines,
// the tanks above the norm marked.
#pragma once

#include "core/log/consumptiontrend.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QChart;
class QChartView;
class QDateTimeAxis;
class QLineSeries;
class QScatterSeries;
class QValueAxis;

// A line of the estimates over a date axis; shows what it is given and computes nothing. It is
// drawn when it comes into sight: a listing does not wait for a chart on a tab not shown.
class ConsumptionTrendChart : public QWidget {
    Q_OBJECT
public:
    explicit ConsumptionTrendChart(QWidget *parent = nullptr);

    void clear();
    void showTrend(const ConsumptionTrend &trend);

    int pointCount() const;
    int markedCount() const; // points drawn as above the norm
    bool showsNorm() const;
    bool showsLimit() const;
    // The names of the lines drawn, as the legend shows them.
    QStringList legendNames() const;
    // The text shown when hovering the point nearest that time.
    QString textNear(const QDateTime &when) const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void draw() const;
    // The index of the point nearest a place on the chart; -1 with none.
    qsizetype nearestPoint(const QPointF &point, bool byEstimateToo) const;
    void showPointText(const QPointF &point, bool entered);

    ConsumptionTrend m_trend;
    mutable bool m_drawn = true;
    QChart *m_chart;
    QChartView *m_view;
    QLineSeries *m_estimates;
    QScatterSeries *m_above;
    QLineSeries *m_norm;
    QLineSeries *m_limit;
    QDateTimeAxis *m_dateAxis;
    QValueAxis *m_litresAxis;
};
