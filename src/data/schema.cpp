// Table definitions. Text compares without letter case; decimals are integers × 10000; dates are
// "yyyy-MM-dd HH:mm:ss" text; every table has an auto-numbered ID that fixes row order.
#include "schema.h"

#include "dberror.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <array>

namespace {

using K = ColumnKind;

// Column order here is the CREATE TABLE order; ID comes first in every table and, being
// AutoNumber, becomes the row's integer primary key.
constexpr std::array adminColumns{
    ColumnDef{"ID", K::AutoNumber}, ColumnDef{"name", K::Text}, ColumnDef{"pass", K::Text},
    ColumnDef{"whatdo", K::Integer},
    ColumnDef{"d1", K::Integer}, ColumnDef{"d2", K::Integer}, ColumnDef{"d3", K::Integer},
    ColumnDef{"d4", K::Integer}, ColumnDef{"d5", K::Integer}, ColumnDef{"d6", K::Integer},
    ColumnDef{"d7", K::Integer}, ColumnDef{"d8", K::Integer}, ColumnDef{"d9", K::Integer},
    ColumnDef{"d10", K::Integer}, ColumnDef{"d11", K::Integer}, ColumnDef{"d12", K::Integer},
    ColumnDef{"d13", K::Integer}, ColumnDef{"d14", K::Integer}, ColumnDef{"d15", K::Integer},
    ColumnDef{"d16", K::Integer}, ColumnDef{"d17", K::Integer}, ColumnDef{"d18", K::Integer},
    ColumnDef{"d19", K::Integer}, ColumnDef{"d20", K::Integer}};

constexpr std::array carColumns{
    ColumnDef{"ID", K::AutoNumber}, ColumnDef{"cp", K::Text}, ColumnDef{"cx", K::Text},
    ColumnDef{"bda", K::Date}, ColumnDef{"fdhao", K::Text}, ColumnDef{"cj", K::Text},
    ColumnDef{"cjh", K::Text}, ColumnDef{"wei", K::Text}, ColumnDef{"per", K::Text},
    ColumnDef{"useper", K::Text}, ColumnDef{"bj", K::Text}, ColumnDef{"carper", K::Text},
    ColumnDef{"yj", K::Text}, ColumnDef{"dem", K::LongText}};

// The picture is kept as bytes with its extension in ext, looked up by cp through the carpic_cp
// index.
constexpr std::array carpicColumns{
    ColumnDef{"ID", K::AutoNumber}, ColumnDef{"cp", K::Text}, ColumnDef{"pic", K::Bytes},
    ColumnDef{"ext", K::Text}};

constexpr std::array usColumns{
    ColumnDef{"ID", K::AutoNumber}, ColumnDef{"name", K::Text}, ColumnDef{"sex", K::Text},
    ColumnDef{"fda", K::Date}, ColumnDef{"jl", K::Text}, ColumnDef{"bj", K::Text},
    ColumnDef{"cx", K::Text}, ColumnDef{"yx", K::Text}, ColumnDef{"lda", K::Date},
    ColumnDef{"tel", K::Text}, ColumnDef{"add", K::Text}, ColumnDef{"sid", K::Text},
    ColumnDef{"dem", K::LongText}};

constexpr std::array spicColumns{
    ColumnDef{"ID", K::AutoNumber}, ColumnDef{"sid", K::Text}, ColumnDef{"pic", K::Bytes},
    ColumnDef{"ext", K::Text}};

// curkm, oilprice, oil and money are Decimal, so they are stored as scaled integers and compare
// exactly; addoildate keeps a time of day.
constexpr std::array oilColumns{
    ColumnDef{"ID", K::AutoNumber}, ColumnDef{"cp", K::Text}, ColumnDef{"addoildate", K::DateTime},
    ColumnDef{"curkm", K::Decimal}, ColumnDef{"gokm", K::Integer}, ColumnDef{"oiltype", K::Text},
    ColumnDef{"oilprice", K::Decimal}, ColumnDef{"oil", K::Decimal}, ColumnDef{"money", K::Decimal},
    ColumnDef{"isfull", K::Text}, ColumnDef{"oilstation", K::Text},
    ColumnDef{"addoilmemo", K::LongText}};

constexpr std::array youColumns{ColumnDef{"ID", K::AutoNumber}, ColumnDef{"name", K::Text}};

// Tables are created in this order, and findTable and allTables hand out pointers into this array,
// which lives as long as the program.
constexpr std::array tables{
    TableDef{"admin", adminColumns}, TableDef{"car", carColumns},
    TableDef{"carpic", carpicColumns}, TableDef{"us", usColumns},
    TableDef{"spic", spicColumns},   TableDef{"oil", oilColumns},
    TableDef{"you", youColumns}};

// What listings and key checks look rows up by.
constexpr const char *indexes[] = {
    "CREATE INDEX admin_name ON admin(name)",
    "CREATE INDEX car_cp ON car(cp)",
    "CREATE INDEX carpic_cp ON carpic(cp)",
    "CREATE INDEX us_sid ON us(sid)",
    "CREATE INDEX spic_sid ON spic(sid)",
    // A vehicle's records, in ID order and with every column: a listing reads them side by side
    // instead of from pages scattered among the whole fleet's rows.
    "CREATE INDEX oil_vehicle ON oil(cp, ID, addoildate, curkm, gokm, oiltype, oilprice, oil, money, isfull, "
    "oilstation, addoilmemo)",
    // Ranges of days; with the litres, the twelve-month sums need no table row.
    "CREATE INDEX oil_cp_date ON oil(cp, addoildate, oil)",
    "CREATE INDEX you_name ON you(name)",
};

QString columnSql(const ColumnDef &c)
{
    // Example: {"name", Text} gives "name" TEXT COLLATE NOCASE, so equality tests ignore letter
    // case; {"d7", Integer} gives "d7" INTEGER NOT NULL DEFAULT 0.
    QString sql = u'"' + QLatin1String(c.name) + QLatin1String("\" ") + QLatin1String(sqlType(c.kind));
    if (c.kind == K::Text || c.kind == K::LongText)
        sql += QLatin1String(" COLLATE NOCASE");
    // The test goes by name alone, in any table: d followed by a digit 1 to 9, as admin's d1 to
    // d20 are; dem starts with d but fails the digit test.
    if (c.name[0] == 'd' && c.name[1] >= '1' && c.name[1] <= '9')
        sql += QLatin1String(" NOT NULL DEFAULT 0"); // the rights flags of a new user
    return sql;
}

void run(QSqlDatabase &db, const QString &sql)
{
    // A failing statement becomes a DbError with the driver's message, which lets createSchema
    // roll back.
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw DbError(q.lastError().text());
}

} // namespace

const ColumnDef *TableDef::column(QAnyStringView name) const
{
    // Letter case is ignored, so "CP" finds cp; the pointer refers to the static array and stays
    // valid for the program's life.
    for (const ColumnDef &c : columns)
        if (QAnyStringView::compare(name, QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

std::span<const TableDef> allTables()
{
    return tables;
}

const TableDef *findTable(QAnyStringView name)
{
    for (const TableDef &t : tables)
        if (QAnyStringView::compare(name, QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

const char *sqlType(ColumnKind kind)
{
    switch (kind) {
    // As an INTEGER PRIMARY KEY, ID is the row's own number, and AUTOINCREMENT keeps numbers of
    // deleted rows from being handed out again.
    case K::AutoNumber: return "INTEGER PRIMARY KEY AUTOINCREMENT";
    case K::Text:
    case K::LongText:
    // Dates and date-times are text; in the form yyyy-MM-dd HH:mm:ss they sort and compare in time
    // order.
    case K::Date:
    case K::DateTime: return "TEXT";
    case K::Decimal:
    case K::Integer: return "INTEGER";
    case K::Bytes: return "BLOB";
    }
    // Reached only for a value outside the enumerators.
    return "TEXT";
}

void createSchema(QSqlDatabase &db)
{
    // All tables and indexes are made in one transaction: any failure, a table that already exists
    // included, leaves the file with none of them.
    if (!db.transaction())
        throw DbError(db.lastError().text());
    try {
        for (const TableDef &t : tables) {
            QStringList cols;
            for (const ColumnDef &c : t.columns)
                cols << columnSql(c);
            run(db, QLatin1String("CREATE TABLE \"") + QLatin1String(t.name) + QLatin1String("\" (")
                        + cols.join(QLatin1String(", ")) + u')');
        }
        for (const char *ix : indexes)
            run(db, QLatin1String(ix));
    } catch (...) {
        // The rollback comes first, then the same exception goes on to the caller.
        db.rollback();
        throw;
    }
    if (!db.commit())
        throw DbError(db.lastError().text());
}
