// SPDX-License-Identifier: MIT
// Replays the kept fuzz corpus through the checks the fuzz targets run.
#include "checks.h"

#include <QDir>
#include <QFile>
#include <QtTest>

class TstFuzzCorpus : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void replay_data();
    void replay();
};

void TstFuzzCorpus::replay_data()
{
    // clang-format off
    QTest::addColumn<int>("check");
    QTest::addColumn<QString>("file");
    // One row per file under FUZZ_CORPUS/<check name>, named check/file and carrying the check's
    // index into fuzzChecks; a check with no folder adds no rows.
    for (int c = 0; c < int(std::size(fuzzChecks)); ++c) {
        const QDir dir(QStringLiteral(FUZZ_CORPUS "/") + QLatin1String(fuzzChecks[c].name));
        for (const QString &f : dir.entryList(QDir::Files))
            QTest::addRow("%s/%s", fuzzChecks[c].name, qPrintable(f)) << c << dir.filePath(f);
    }
    // clang-format on
}

void TstFuzzCorpus::replay()
{
    QFETCH(int, check);
    QFETCH(QString, file);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Nothing is compared: the row passes if the check returns on these bytes.
    fuzzChecks[check].check(reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size()));
}

QTEST_GUILESS_MAIN(TstFuzzCorpus)
#include "tst_fuzzcorpus.moc"
