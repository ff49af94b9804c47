// SPDX-License-Identifier: MIT
// What changed in the log, announced by the log's façade after the change is committed. Views
// connect to it instead of listing anew by hand.
#pragma once

#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>

class ChangeNotifier : public QObject {
    Q_OBJECT
public:
    enum class What { Vehicles = 1, Drivers = 2, Stations = 4, Users = 8 };

    explicit ChangeNotifier(QObject *parent = nullptr) : QObject(parent) {}

    // Changes made while a batch is open (on any thread) are told once each when the last batch
    // closes, on the thread that closes it: an import of many rows is one change per vehicle.
    class Batch {
    public:
        explicit Batch(ChangeNotifier &notifier);
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        ChangeNotifier &m_notifier;
    };

    void tellRecords(const QString &plate);
    void tell(What what);
    void tellReplaced();
    // Someone else works through the door now (a login, a logout): what it permits changed.
    void tellActing() { Q_EMIT actingChanged(); }

Q_SIGNALS:
    // The records of one vehicle (the plate as the change wrote it; plates match without case).
    void recordsChanged(const QString &plate);
    void vehiclesChanged();
    void driversChanged();
    void stationsChanged();
    void usersChanged();
    // The whole database was put back from a backup: everything shown is out of date.
    void databaseReplaced();
    void actingChanged();

private:
    void emitChanges(int what);
    QMutex m_mutex;
    int m_batches = 0;
    QSet<QString> m_plates; // upper case
    QStringList m_plateOrder;
    int m_what = 0;
};
