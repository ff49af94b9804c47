// SPDX-License-Identifier: MIT
// The records' field maps against the tables they stand for: every column in the layout version
// that added it, every value in its own column and back, and a changed field written and merged
// on its own.
#include "core/base/columns.h"
#include "core/storage/fieldmaps.h"
#include "core/storage/schema.h"

#include <QtTest>

namespace {

// Stored values by column position, read through the same forms as a query's row.
class ValuesRow : public StoredRow {
public:
    // Holds one value per selected column, in the selection's own order, so each accessor's c is a
    // position in m_values and must be below its size.
    explicit ValuesRow(QVariantList values) : m_values(std::move(values)) {}
    bool isNull(int c) const override { return m_values[c].isNull(); }
    // Decimals and integers go through the Stored conversions; the caller's fallback is handed to
    // Stored::integer unchanged.
    StoredDecimal decimal(int c) const override { return Stored::decimal(m_values[c]); }
    qint64 integer(int c, qint64 fallback) const override { return Stored::integer(m_values[c], fallback); }
    QString text(int c) const override { return Stored::text(m_values[c]); }
    bool dateAndTime(int c, QDate &date, QTime &time) const override
    {
        // A null value answers false before any parsing. Anything else is read as text, and
        // readStoredDateAndTime decides whether it parses and fills date and time.
        return !m_values[c].isNull() && readStoredDateAndTime(m_values[c].toString(), date, time);
    }

private:
    QVariantList m_values;
};

// A record read from a row that holds `stored` (by column name) in the columns `selection` names.
template <typename Record>
Record readFrom(const typename FieldMap<Record>::Selection &selection, const QVariantMap &stored)
{
    // Builds the row in selection.columns() order, so position i holds the value stored under the
    // i-th selected column. A column absent from stored gives an invalid QVariant, which isNull
    // reports as null.
    QVariantList row;
    for (const QString &column : selection.columns())
        row << stored.value(column);
    // The ValuesRow is a temporary that lives until read returns; read gets the values only
    // through the StoredRow accessors.
    return selection.read(ValuesRow(row));
}

// What a map says of its columns, whatever its record.
struct MapFacts {
    const char *table;
    // Built from the map's fields and compared, sorted, against the same form built from the
    // schema's TableDef.
    QStringList columnsSince; // "name@version"
    // Column names the map selects at a layout version. The table is taken to have every optional
    // column except those named in lacking.
    std::function<QStringList(int version, const QStringList &lacking)> selected;
    // Column names of the map's INSERT at a layout version, in the statement's order, parsed back
    // out of its SQL text.
    std::function<QStringList(int version)> inserted;
    // Column names a change writes at a layout version, parsed from the map's assignments text.
    std::function<QStringList(int version)> changed;
};

template <typename Record>
MapFacts factsOf(const FieldMap<Record> &map)
{
    // The lambdas keep a reference to map rather than a copy, so map has to outlive the returned
    // facts.
    MapFacts facts{map.table(), {}, {}, {}, {}};
    for (const auto &f : map.fields())
        facts.columnsSince << QStringLiteral("%1@%2").arg(QLatin1String(f.column)).arg(f.since);
    facts.selected = [&map](int version, const QStringList &lacking) {
        // The predicate answers whether the table has an optional column. Here it answers yes for
        // every column except those in lacking.
        return map.selection(version, [&](const char *column) { return !lacking.contains(QLatin1String(column)); })
            .columns();
    };
    facts.inserted = [&map](int version) {
        QString sql = map.insertSql(version);
        // Keeps the text between the first '(' and the next ')', which is the column list. For
        // example, INSERT INTO oil ("cp","gokm") VALUES (?,?) leaves "cp","gokm". Quotes are then
        // dropped and the text is split on commas. Spaces are not trimmed.
        sql = sql.mid(sql.indexOf(u'(') + 1);
        sql.truncate(sql.indexOf(u')'));
        return sql.remove(u'"').split(u',');
    };
    facts.changed = [&map](int version) {
        // Strips each " = ?" and every quote, so "cp" = ?,"gokm" = ? becomes cp and gokm.
        return QString(map.assignments(version)).remove(QLatin1String(" = ?")).remove(u'"').split(u',');
    };
    return facts;
}

// Maps a test row's record name to its map. Any name other than the first four gives the station
// map.
MapFacts factsOf(const QString &record)
{
    if (record == QLatin1String("fuel record"))
        return factsOf(fuelRecordFields());
    if (record == QLatin1String("vehicle"))
        return factsOf(vehicleFields());
    if (record == QLatin1String("driver"))
        return factsOf(driverFields());
    if (record == QLatin1String("user"))
        return factsOf(userFields());
    return factsOf(stationFields());
}

// Takes the list by value and sorts the copy, so comparisons do not depend on the order in which a
// map, its SQL or the schema lists columns.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// A fuel record's stored values, every field with a value of its own.
QVariantMap storedFuelRecord()
{
    // The raw integers match the FixedDecimal raws that fuelRecord() sets, and the date text
    // matches its date and time. missed 1 matches missed true, and isfull must be the text
    // FuelRecord::PartialText stores, so the two describe one record. gokm is absent because the
    // selection never reads it.
    return {{"ID", qint64(42)},
            {"cp", "京A12345"},
            {"addoildate", "2024-05-06 07:08:09"},
            {"curkm", qint64(123456789)},
            {"oiltype", "92#"},
            {"oilprice", qint64(78900)},
            {"oil", qint64(401234)},
            {"money", qint64(3165623)},
            {"isfull", "否"},
            {"missed", 1},
            {"oilstation", "城东站"},
            {"addoilmemo", "备注"},
            {"sid", "110101199001011234"}};
}

// Each value goes to its own column and comes back from it. `notInserted`: the key, and what a new
// row takes from the table's defaults.
template <typename Record>
void checkColumnsAndBack(const FieldMap<Record> &map, const Record &record, const QVariantMap &stored,
                         const QStringList &notInserted)
{
    // Columns in notInserted are expected neither among the insert's columns nor among its values.
    QVariantMap expected = stored;
    for (const QString &column : notInserted)
        expected.remove(column);
    QVariantMap inserted;
    const QStringList columns = factsOf(map).inserted(SchemaVersion);
    const QVariantList values = map.insertValues(record, SchemaVersion);
    // The sizes must agree before pairing, or values[i] would run past the end of the shorter
    // list.
    QCOMPARE(values.size(), columns.size());
    for (qsizetype i = 0; i < columns.size(); ++i)
        inserted.insert(columns[i], values[i]);
    // The stored-distance column is written on insert, but no field of the record lies behind it
    // in stored, so it is kept out of the comparison.
    inserted.remove(QLatin1String(Column::Fuel::StoredDistance));
    QCOMPARE(inserted, expected);
    // The read-back uses the full stored map, key included, through the current layout's
    // selection, and the record must compare equal field by field.
    QVERIFY(readFrom<Record>(map.selection(SchemaVersion), stored) == record);
}

FuelRecord fuelRecord()
{
    // The typed twin of storedFuelRecord: each FixedDecimal raw, the date and time, and the texts
    // are the ones stored there.
    FuelRecord r;
    r.id = 42;
    r.plate = QStringLiteral("京A12345");
    r.date = QDate(2024, 5, 6);
    r.time = QTime(7, 8, 9);
    r.odometer = FixedDecimal::fromRaw(123456789);
    r.fuelType = QStringLiteral("92#");
    r.unitPrice = FixedDecimal::fromRaw(78900);
    r.litres = FixedDecimal::fromRaw(401234);
    r.amount = FixedDecimal::fromRaw(3165623);
    // Must agree with the isfull text in storedFuelRecord, or the round trip fails on the full
    // mark alone.
    r.fullMark = FuelRecord::PartialText;
    r.missed = true;
    r.station = QStringLiteral("城东站");
    r.notes = QStringLiteral("备注");
    r.driverId = QStringLiteral("110101199001011234");
    return r;
}

} // namespace

class TstFieldMaps : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyColumnIsTheSchemas_data();
    void everyColumnIsTheSchemas();
    void selectionFollowsTheLayout_data();
    void selectionFollowsTheLayout();
    void everyValueInItsOwnColumnAndBack_data();
    void everyValueInItsOwnColumnAndBack();
    void blanksKeepTheirStoredForm();
    void oneChangedFieldIsWrittenAndMergedAlone_data();
    void oneChangedFieldIsWrittenAndMergedAlone();
};

void TstFieldMaps::everyColumnIsTheSchemas_data()
{
    QTest::addColumn<QString>("record");
    // One row per map, using the names factsOf recognises. Any unrecognised name would silently
    // test the station map.
    for (const char *record : {"fuel record", "vehicle", "driver", "user", "station"})
        QTest::newRow(record) << QString::fromLatin1(record);
}

// Each map has every column of its table, each with the version that added it.
void TstFieldMaps::everyColumnIsTheSchemas()
{
    QFETCH(QString, record);
    const MapFacts facts = factsOf(record);
    // The table is looked up by the map's own table name. A name matching no TableDef gives null,
    // and QVERIFY stops the row there.
    const TableDef *table = findTable(QLatin1String(facts.table));
    QVERIFY(table);
    QStringList schema;
    for (const ColumnDef &c : table->columns)
        schema << QStringLiteral("%1@%2").arg(QLatin1String(c.name)).arg(c.since);
    // A column the schema has and the map lacks, or one recorded under another version, shows as a
    // difference between the two sorted lists.
    QCOMPARE(sorted(facts.columnsSince), sorted(schema));
}

void TstFieldMaps::selectionFollowsTheLayout_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<int>("version");
    QTest::addColumn<QStringList>("lacking"); // optional columns the table does not have
    // selected, inserted and changed are space-separated column lists that the test splits and
    // sorts.
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<QString>("changed"); // what a change writes; users change field by field
    // Columns every fuel layout has. Each row adds ID to the selection and gokm to both insert and
    // change.
    const QString fuel = QStringLiteral("cp addoildate curkm oiltype oilprice oil money isfull oilstation addoilmemo");
    // Layout 1: ID is only selected, never inserted or changed. gokm is written but never
    // selected.
    QTest::newRow("fuel records, first layout") << "fuel record" << 1 << QStringList() << QString("ID " + fuel)
                                                << QString(fuel + " gokm") << QString(fuel + " gokm");
    // Layout 2 adds missed to all three lists.
    QTest::newRow("fuel records, missed fill-ups")
        << "fuel record" << 2 << QStringList() << QString("ID missed " + fuel) << QString(fuel + " gokm missed")
        << QString(fuel + " gokm missed");
    // Layout 3 adds sid to all three lists.
    QTest::newRow("fuel records, drivers") << "fuel record" << 3 << QStringList() << QString("ID missed sid " + fuel)
                                           << QString(fuel + " gokm missed sid") << QString(fuel + " gokm missed sid");
    const QString vehicle = QStringLiteral("cp cx bda fdhao cj cjh wei per useper bj carper yj dem");
    // At version 2 the vehicle has no norm, so the insert and the change are the base columns
    // alone.
    QTest::newRow("vehicles without norm")
        << "vehicle" << 2 << QStringList() << QString("ID " + vehicle) << vehicle << vehicle;
    QTest::newRow("vehicles with norm") << "vehicle" << 3 << QStringList() << QString("ID norm " + vehicle)
                                        << QString(vehicle + " norm") << QString(vehicle + " norm");
    // Only retiring writes the day: a dialog's save leaves a retired vehicle retired.
    QTest::newRow("vehicles with tank and retirement")
        << "vehicle" << 4 << QStringList() << QString("ID norm tank retired " + vehicle)
        << QString(vehicle + " norm tank retired") << QString(vehicle + " norm tank");
    // due starts with a space, so appending it after retired or tank yields well-separated names.
    const QString due = QStringLiteral(" jqdue sydue njdue bydue bykm energy usualfuel");
    QTest::newRow("vehicles with due days and energy")
        << "vehicle" << 5 << QStringList() << QString("ID norm tank retired" + due + u' ' + vehicle)
        << QString(vehicle + " norm tank retired" + due) << QString(vehicle + " norm tank" + due);
    // The identity-card number finds the driver a change is for: it stays as stored.
    const QString driver = QStringLiteral("name sex fda jl bj cx yx lda tel add dem");
    // sid is selected and inserted but is absent from changed.
    QTest::newRow("drivers") << "driver" << 3 << QStringList() << QString("ID sid " + driver)
                             << QString("sid " + driver) << driver;
    // retired joins the selection and the insert at version 4 but stays out of changed, as it does
    // for vehicles.
    QTest::newRow("drivers with retirement") << "driver" << 4 << QStringList() << QString("ID sid retired " + driver)
                                             << QString("sid retired " + driver) << driver;
    // jzdue, from version 5 on, is the one driver column that is changed as well as inserted.
    QTest::newRow("drivers with the licence's day")
        << "driver" << 5 << QStringList() << QString("ID sid retired jzdue " + driver)
        << QString("sid retired jzdue " + driver) << QString(driver + " jzdue");
    QStringList rights, later;
    // Splits the flag columns: d1 to d14 go to rights, and the rest, up to Rights::Count, go to
    // later.
    for (int i = 1; i <= Rights::Count; ++i)
        (i <= 14 ? rights : later) << QStringLiteral("d%1").arg(i);
    // The later flags are passed as lacking, so at version 3 only d1 to d14 are selected. No flag
    // is inserted, and the empty changed leaves the assignments unchecked.
    QTest::newRow("users of an old table")
        << "user" << 3 << later << QString("ID name pass whatdo " + rights.join(u' ')) << "name pass whatdo"
        << "";
}

void TstFieldMaps::selectionFollowsTheLayout()
{
    QFETCH(QString, record);
    QFETCH(int, version);
    QFETCH(QStringList, lacking);
    QFETCH(QString, selected);
    QFETCH(QString, inserted);
    QFETCH(QString, changed);
    const MapFacts facts = factsOf(record);
    // Only the selection takes lacking; the insert and the change depend on the version alone.
    QCOMPARE(sorted(facts.selected(version, lacking)), sorted(selected.split(u' ')));
    QCOMPARE(sorted(facts.inserted(version)), sorted(inserted.split(u' ')));
    // Splitting an empty text would give one empty name, so rows with no change list skip this
    // check.
    if (!changed.isEmpty())
        QCOMPARE(sorted(facts.changed(version)), sorted(changed.split(u' ')));
}

void TstFieldMaps::everyValueInItsOwnColumnAndBack_data()
{
    QTest::addColumn<QString>("record");
    // The same five names as everyColumnIsTheSchemas_data, each checked with its own sample
    // values.
    for (const char *record : {"fuel record", "vehicle", "driver", "user", "station"})
        QTest::newRow(record) << QString::fromLatin1(record);
}

// Values that differ field by field: one kept in another's column shows.
void TstFieldMaps::everyValueInItsOwnColumnAndBack()
{
    QFETCH(QString, record);
    if (record == QLatin1String("fuel record")) {
        // Only the key is left out of the insert.
        checkColumnsAndBack(fuelRecordFields(), fuelRecord(), storedFuelRecord(), {"ID"});
    } else if (record == QLatin1String("vehicle")) {
        // The brace list follows Vehicle's member order. Each text, date and decimal differs from
        // the others, so a value written to a neighbour's column fails the comparison.
        const Vehicle v{7,
                        QStringLiteral("京A12345"),
                        QStringLiteral("轿车"),
                        QDateTime(QDate(2019, 3, 18), QTime(22, 20, 58)),
                        QStringLiteral("EA888"),
                        QStringLiteral("大众 帕萨特"),
                        QStringLiteral("LSVAB4188K2039471"),
                        QStringLiteral("0.5吨"),
                        QStringLiteral("张伟"),
                        QStringLiteral("行政部"),
                        QStringLiteral("全险"),
                        QStringLiteral("市运输公司"),
                        QStringLiteral("已年检"),
                        QStringLiteral("公务用车"),
                        FixedDecimal::fromRaw(85000),
                        FixedDecimal::fromRaw(600000),
                        QDate(2024, 1, 2),
                        QDate(2027, 1, 1),
                        QDate(2027, 2, 2),
                        QDate(2027, 3, 3),
                        QDate(2027, 4, 4),
                        FixedDecimal::fromRaw(1200000000),
                        Energy::DualFuel,
                        QStringLiteral("95＃汽油")};
        // Date-only fields come back as text with 00:00:00 as the time, and Energy::DualFuel is
        // expected as the text dual.
        const QVariantMap stored{{"ID", qint64(7)},
                                 {"cp", "京A12345"},
                                 {"cx", "轿车"},
                                 {"bda", "2019-03-18 22:20:58"},
                                 {"fdhao", "EA888"},
                                 {"cj", "大众 帕萨特"},
                                 {"cjh", "LSVAB4188K2039471"},
                                 {"wei", "0.5吨"},
                                 {"per", "张伟"},
                                 {"useper", "行政部"},
                                 {"bj", "全险"},
                                 {"carper", "市运输公司"},
                                 {"yj", "已年检"},
                                 {"dem", "公务用车"},
                                 {"norm", qint64(85000)},
                                 {"tank", qint64(600000)},
                                 {"retired", "2024-01-02 00:00:00"},
                                 {"jqdue", "2027-01-01 00:00:00"},
                                 {"sydue", "2027-02-02 00:00:00"},
                                 {"njdue", "2027-03-03 00:00:00"},
                                 {"bydue", "2027-04-04 00:00:00"},
                                 {"bykm", qint64(1200000000)},
                                 {"energy", "dual"},
                                 {"usualfuel", "95＃汽油"}};
        // As for fuel records, only the key is left out of the insert.
        checkColumnsAndBack(vehicleFields(), v, stored, {"ID"});
    } else if (record == QLatin1String("driver")) {
        // The brace list follows Driver's member order, with retired and jzdue as its last two
        // dates.
        const Driver d{7,
                       QStringLiteral("王五"),
                       QStringLiteral("男"),
                       QDateTime(QDate(1982, 5, 14), QTime(0, 0)),
                       QStringLiteral("15年"),
                       QStringLiteral("L-0031"),
                       QStringLiteral("A1"),
                       QStringLiteral("6年"),
                       QDateTime(QDate(2008, 6, 1), QTime(12, 0)),
                       QStringLiteral("13800138000"),
                       QStringLiteral("建国路88号"),
                       QStringLiteral("110101198205140031"),
                       QStringLiteral("十年无事故"),
                       QDate(2024, 1, 2),
                       QDate(2029, 6, 1)};
        // The birth and licence days keep their times in the text, while the two date-only fields
        // get 00:00:00.
        const QVariantMap stored{{"ID", qint64(7)},
                                 {"name", "王五"},
                                 {"sex", "男"},
                                 {"fda", "1982-05-14 00:00:00"},
                                 {"jl", "15年"},
                                 {"bj", "L-0031"},
                                 {"cx", "A1"},
                                 {"yx", "6年"},
                                 {"lda", "2008-06-01 12:00:00"},
                                 {"tel", "13800138000"},
                                 {"add", "建国路88号"},
                                 {"sid", "110101198205140031"},
                                 {"dem", "十年无事故"},
                                 {"retired", "2024-01-02 00:00:00"},
                                 {"jzdue", "2029-06-01 00:00:00"}};
        checkColumnsAndBack(driverFields(), d, stored, {"ID"});
    } else if (record == QLatin1String("user")) {
        QStringList rights;
        // The flag columns are named d1 to dCount, so rights[i] is the column of Right(i).
        for (int i = 1; i <= Rights::Count; ++i)
            rights << QStringLiteral("d%1").arg(i);
        // One flag at a time: each comes from its own column and from no other.
        for (int granted = 0; granted < Rights::Count; ++granted) {
            User u;
            u.id = 7;
            u.name = QStringLiteral("clerk");
            u.storedPassword = QStringLiteral("$argon2id$x");
            u.level = 0;
            // For example, granted 0 sets Right(0), and the loop below stores 1 under d1 and 0
            // under every other dN.
            u.rights.set(Right(granted));
            QVariantMap stored{{"ID", qint64(7)}, {"name", "clerk"}, {"pass", "$argon2id$x"}, {"whatdo", 0}};
            for (int i = 0; i < Rights::Count; ++i)
                stored.insert(rights[i], i == granted ? 1 : 0);
            // The flags are read back but are not part of the insert, so all of them join ID in
            // notInserted.
            checkColumnsAndBack(userFields(), u, stored, QStringList{"ID"} + rights);
            // QCOMPARE inside the helper only leaves the helper. This check ends the loop at the
            // first failing flag instead of running the remaining ones.
            if (QTest::currentTestFailed())
                return;
        }
    } else {
        // Two fields only: the key, which is not inserted, and the name.
        checkColumnsAndBack(stationFields(), PetrolStation{7, QStringLiteral("城东站")},
                            {{"ID", qint64(7)}, {"name", "城东站"}}, {"ID"});
    }
}

// Nothing is stored as null, never as an empty text or 0, but for the marks; a level that cannot be
// read is an ordinary user's.
void TstFieldMaps::blanksKeepTheirStoredForm()
{
    FuelRecord blank;
    // An empty driver id is expected to be stored as null, just like the fields left unset.
    blank.driverId = QStringLiteral("");
    const QStringList columns = factsOf(fuelRecordFields()).inserted(SchemaVersion);
    const QVariantList values = fuelRecordFields().insertValues(blank, SchemaVersion);
    QStringList stored;
    for (qsizetype i = 0; i < columns.size(); ++i)
        stored << columns[i] + u'=' + (values[i].isNull() ? QStringLiteral("null") : values[i].toString());
    // Only gokm and missed are non-null, both stored as 0. Every other field of a blank record is
    // expected as null.
    QCOMPARE(sorted(stored),
             sorted({"cp=null", "addoildate=null", "curkm=null", "gokm=0", "oiltype=null", "oilprice=null", "oil=null",
                     "money=null", "isfull=null", "missed=0", "oilstation=null", "addoilmemo=null", "sid=null"}));

    // The predicate denies every optional column, so the selection reads only the columns every
    // layout has.
    const auto selection = userFields().selection(SchemaVersion, [](const char *) { return false; });
    // whatdo holds a text that does not read as a number. pass is absent from the map and so reads
    // as null.
    const User user = readFrom<User>(selection, {{"ID", qint64(3)}, {"name", "clerk"}, {"whatdo", "管理员"}});
    // The unreadable level gives the ordinary role, and no right is granted.
    QCOMPARE(user.role(), User::Role::Ordinary);
    QCOMPARE(user.rights, Rights());
}

void TstFieldMaps::oneChangedFieldIsWrittenAndMergedAlone_data()
{
    QTest::addColumn<QString>("column");
    // An invalid original leaves the sample's value from storedFuelRecord in place.
    QTest::addColumn<QVariant>("original"); // none: the sample's
    QTest::addColumn<QVariant>("edited");
    QTest::addColumn<QVariant>("meanwhile"); // what another workstation stored meanwhile
    QTest::addColumn<int>("version");
    // Empty when the change can be written. Otherwise it holds the label changes() reports for a
    // field the layout lacks.
    QTest::addColumn<QString>("unkept");
    // clang-format off
    QTest::newRow("plate") << "cp" << QVariant() << QVariant("京B1") << QVariant("京C1") << 3 << "";
    // Only the time of day moves, and addoildate holds date and time together, so that one column
    // is written.
    QTest::newRow("time of day") << "addoildate" << QVariant() << QVariant("2024-05-06 08:00:00") << QVariant("2024-05-07 07:08:09") << 3 << "";
    // Another workstation left text that reads as no date. That must still count as changed
    // meanwhile.
    QTest::newRow("date made unreadable meanwhile") << "addoildate" << QVariant() << QVariant("2024-05-05 07:08:09") << QVariant("昨天") << 3 << "";
    // The original itself is unreadable here. Because original is set, the merge checks below are
    // skipped for this row.
    QTest::newRow("another unreadable date meanwhile") << "addoildate" << QVariant("昨天") << QVariant("2024-05-05 07:08:09") << QVariant("前天") << 3 << "";
    QTest::newRow("odometer") << "curkm" << QVariant() << QVariant(qint64(1)) << QVariant(qint64(2)) << 3 << "";
    QTest::newRow("fuel type") << "oiltype" << QVariant() << QVariant("95#") << QVariant("0#") << 3 << "";
    // An invalid meanwhile is stored as null, and a null where a price was counts as a change.
    QTest::newRow("unit price") << "oilprice" << QVariant() << QVariant(qint64(1)) << QVariant() << 3 << "";
    QTest::newRow("litres") << "oil" << QVariant() << QVariant(qint64(1)) << QVariant("x") << 3 << "";
    // The edit clears the amount, so null is expected as the written value.
    QTest::newRow("amount") << "money" << QVariant() << QVariant() << QVariant(qint64(2)) << 3 << "";
    // The trailing space makes the meanwhile text differ from the edit.
    QTest::newRow("full mark") << "isfull" << QVariant() << QVariant("是") << QVariant("否 ") << 3 << "";
    QTest::newRow("missed") << "missed" << QVariant() << QVariant(0) << QVariant() << 3 << "";
    // The edit is an empty text rather than null.
    QTest::newRow("station") << "oilstation" << QVariant() << QVariant("") << QVariant("城西站") << 3 << "";
    QTest::newRow("notes") << "addoilmemo" << QVariant() << QVariant("改") << QVariant() << 3 << "";
    QTest::newRow("driver") << "sid" << QVariant() << QVariant() << QVariant("S2") << 3 << "";
    // At layout 1 there is no missed column, so changes() leaves it unwritten and names its label
    // in unkept.
    QTest::newRow("missed where the layout lacks it") << "missed" << QVariant() << QVariant(0) << QVariant() << 1 << "前次加油未记录";
    // Likewise at layout 2 there is no sid column.
    QTest::newRow("driver where the layout lacks it") << "sid" << QVariant() << QVariant() << QVariant() << 2 << "驾驶员";
    // clang-format on
}

void TstFieldMaps::oneChangedFieldIsWrittenAndMergedAlone()
{
    QFETCH(QString, column);
    QFETCH(QVariant, original);
    QFETCH(QVariant, edited);
    QFETCH(QVariant, meanwhile);
    QFETCH(int, version);
    QFETCH(QString, unkept);
    const FieldMap<FuelRecord> &map = fuelRecordFields();
    // Records are read through the current layout. version is used only for what changes() may
    // write.
    const auto &selection = map.selection(SchemaVersion);
    QVariantMap values = storedFuelRecord();
    if (original.isValid())
        values[column] = original;
    // before and changed differ only in column, since the same map is read twice with one value
    // replaced.
    const FuelRecord before = readFrom<FuelRecord>(selection, values);
    values[column] = edited;
    const FuelRecord changed = readFrom<FuelRecord>(selection, values);
    // Guards the premise: an edit that reads back equal to the original would prove nothing about
    // what is written.
    QVERIFY(changed != before);

    // before as the third argument says nothing was stored since the edit began, so no clash is
    // expected.
    const auto written = map.changes(before, changed, before, version);
    QCOMPARE(written.unkept, unkept);
    // A change the layout cannot keep is not checked further.
    if (!unkept.isEmpty())
        return;
    const QString assignment = QString(u'"' + column + QLatin1String("\" = ?"));
    // Exactly two assignments are expected: the edited column and gokm, which every row writes
    // alongside its change.
    QCOMPARE(sorted(written.assignments), sorted({QStringLiteral("\"gokm\" = ?"), assignment}));
    const QVariant value = written.values.at(written.assignments.indexOf(assignment));
    // A null written value is turned into an invalid QVariant first, so rows whose edit is
    // QVariant() compare equal.
    QCOMPARE(value.isNull() ? QVariant() : value, edited);
    QVERIFY(!written.changedMeanwhile);
    // Stores a third value in the same column, as if another workstation saved it after before was
    // read.
    values[column] = meanwhile;
    const FuelRecord stored = readFrom<FuelRecord>(selection, values);
    // The stored record now differs from before in the edited column, which changes() must report
    // as changed meanwhile.
    QVERIFY(map.changes(before, changed, stored, version).changedMeanwhile);
    if (original.isValid())
        return; // an unreadable date is kept aside, not merged

    // Another field changed meanwhile is no clash, and the merge keeps it.
    const QString otherColumn = column == QLatin1String("addoilmemo") ? "oilstation" : "addoilmemo";
    QVariantMap other = storedFuelRecord();
    other[otherColumn] = "别处";
    const FuelRecord elsewhere = readFrom<FuelRecord>(selection, other);
    // A difference in another field between before and the stored record is not a clash.
    QVERIFY(!map.changes(before, changed, elsewhere, version).changedMeanwhile);
    other[column] = edited;
    // merged applies the before-to-changed difference onto elsewhere. The expected record is
    // elsewhere's values with the edited column replaced.
    QVERIFY(map.merged(elsewhere, before, changed) == readFrom<FuelRecord>(selection, other));
    // With no edit, merged hands back the stored record as it is, including any value that was
    // changed meanwhile.
    QVERIFY(map.merged(stored, before, before) == stored);
}

// The tests need no application object, so none is created.
QTEST_APPLESS_MAIN(TstFieldMaps)
#include "tst_fieldmaps.moc"
