// A second copy of the program at the data layer: adds records one user action at a time.
//   tst_writer HOME PLATE COUNT
#include "database.h"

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
    Database dm;
    for (int i = 0; i < count; ++i) {
        try {
            dm.openconn();
            dm.ADOQuery1.executeAll({Sql::insertRow("oil", {{"cp", plate},
                                                           {"addoildate", QDateTime(QDate(2012, 1, 1), QTime(22, 20, 58))},
                                                           {"curkm", QString::number(i)},
                                                           {"gokm", 0},
                                                           {"oil", QStringLiteral("1")},
                                                           {"isfull", QStringLiteral("是")}})});
            dm.closedb();
        } catch (const DbError &e) {
            std::fprintf(stderr, "record %d: %s\n", i, qPrintable(e.message()));
            return 1;
        }
    }
    return 0;
}
