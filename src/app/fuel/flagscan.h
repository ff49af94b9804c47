// SPDX-License-Identifier: MIT
// Works out a listing's refuellings that deserve a look away from the window: comparing prices
// reads every vehicle's refuellings of those days, which a long listing must not wait for.
#pragma once

#include "core/services/fleetlog.h"

#include <QObject>

#include <optional>
#include <vector>

class QThread;

class FlagScan : public QObject {
    Q_OBJECT
public:
    explicit FlagScan(FleetLog &log, QObject *parent = nullptr) : QObject(parent), m_log(log) {}
    ~FlagScan() override;

    // Scans the vehicle's refuellings on the days (all when none); a scan asked before that has
    // not reported yet will not.
    void start(const QString &plate, std::optional<DayRange> days);
    bool running() const { return m_thread != nullptr; }

Q_SIGNALS:
    // The flags of the last scan asked for; none when the database could not be read.
    void found(const QString &plate, const std::vector<SuspiciousFill> &flags);

private:
    struct Asked {
        QString plate;
        std::optional<DayRange> days;
    };
    void runNext();
    void finish(quint64 serial, const QString &plate, const std::vector<SuspiciousFill> &flags);

    FleetLog &m_log;
    QThread *m_thread = nullptr;
    std::optional<Asked> m_next;
    quint64 m_asked = 0;
};
