// SPDX-License-Identifier: MIT
// Bars of average consumption beside the norm, one pair per category (a driver, a vehicle).
#pragma once

#include <QChartView>
#include <QList>
#include <QStringList>

#include <optional>

class QBarCategoryAxis;
class QBarSet;
class QValueAxis;

class AverageNormChart : public QChartView {
    Q_OBJECT
public:
    explicit AverageNormChart(const QString &title, QWidget *parent = nullptr);

    void clearBars();
    // The bars carry the figures rounded as the tables show them; no norm draws an empty bar.
    void addBars(const QString &category, double average, std::optional<double> norm);
    // The scale after the last bar is added.
    void finish();

    QStringList categories() const;
    QList<double> averages() const;
    QList<double> norms() const;

private:
    QBarSet *m_averages;
    QBarSet *m_norms;
    QBarCategoryAxis *m_categoryAxis;
    QValueAxis *m_litresAxis;
    QStringList m_categories;
    double m_top = 0;
};
