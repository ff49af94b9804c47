// SPDX-License-Identifier: MIT
// A second copy of the program at the data layer: adds records one user action at a time.
//   tst_writer HOME PLATE COUNT
#include "core/storage/fuellogstore.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    qputenv("VELMORA_HOME", argv[1]);
    const QString plate = QString::fromLocal8Bit(argv[2]);
    const int count = QByteArray(argv[3]).toInt();
    Database database;
    FuelLogStore store(database);
    for (int i = 0; i < count; ++i) {
        try {
            FuelRecord r;
            r.plate = plate;
            r.date = QDate(2012, 1, 1);
            r.time = QTime(22, 20, 58);
            r.odometer = FixedDecimal::fromRaw(qint64(i) * FixedDecimal::Scale);
            r.litres = FixedDecimal::fromRaw(FixedDecimal::Scale);
            r.fullMark = QStringLiteral("是");
            store.add(r);
        } catch (const AppError &e) {
            std::fprintf(stderr, "record %d: %s\n", i, qPrintable(e.message()));
            return 1;
        }
    }
    return 0;
}
