/*
 * Builds the fuel listing. The grid starts with a header and one empty row, and readFuelRows fills
 * it from the query. listFuel then runs the distance pass, the full-to-full pass and the
 * statistics, and adds the summary row last, since the earlier steps treat every row after the
 * header as data. The full-to-full pass reads the distances the first pass wrote.
 */
#include "fuellog.h"

#include "database.h"
#include "textforms.h"

CellGrid emptyFuelGrid()
{
    CellGrid grid(FuelCol::Count, 2);
    grid.setRow(0, {QStringLiteral("序号"), QStringLiteral("加油日期"), QStringLiteral("里程表读数"),
                    QStringLiteral("行驶里程(公里)"), QStringLiteral("加油量(升)"), QStringLiteral("燃油类型"),
                    QStringLiteral("金额"), QStringLiteral("加满状态"), QStringLiteral("上箱油耗估计"),
                    QStringLiteral("加油站"), QStringLiteral("备注"), QStringLiteral("ID")});
    return grid;
}

void readFuelRows(Database &dm, const Statement &statement, CellGrid &grid)
{
    using namespace FuelCol;
    dm.openconn();
    DbQuery &q = dm.ADOQuery1;
    q.setStatement(statement);
    q.open();
    // Column positions are looked up once by name, so the statement's column order does not
    // matter.
    const int date = q.columnIndex(u"addoildate"), km = q.columnIndex(u"curkm"), oil = q.columnIndex(u"oil"),
              type = q.columnIndex(u"oiltype"), money = q.columnIndex(u"money"), full = q.columnIndex(u"isfull"),
              station = q.columnIndex(u"oilstation"), memo = q.columnIndex(u"addoilmemo"), id = q.columnIndex(u"ID");
    // The empty row the grid holds is where the first record goes.
    grid.setRowCount(grid.rowCount() - 1);
    for (q.first(); !q.eof(); q.next()) {
        QStringList row(Count);
        // A valid stored date-time starts with its day in the program's format.
        const FieldValue when = q.field(date);
        // Only the first ten characters of the raw value are kept. An unreadable date leaves the
        // cell blank, which computeStatistics reads as an invalid date and so counts 0 days.
        row[Date] = when.asDate().isValid() ? when.raw().toString().left(10) : QString();
        row[Reading] = q.field(km).asString();
        row[Litres] = q.field(oil).asString();
        row[FuelType] = q.field(type).asString();
        row[Money] = q.field(money).asString();
        row[Full] = q.field(full).asString();
        row[Station] = q.field(station).asString();
        row[Memo] = q.field(memo).asString();
        row[Id] = q.field(id).asString();
        grid.appendRow(std::move(row));
    }
    q.close();
    dm.closedb();
    // With no records the empty row comes back, so the grid always keeps one data row.
    if (grid.rowCount() < 2)
        grid.appendRow({});
    // Rows are numbered 1, 2, … in list order, the empty row included.
    for (int r = 1; r < grid.rowCount(); ++r)
        grid.setCell(No, r, QString::number(r));
}

FuelListing listFuel(Database &dm, const Statement &statement)
{
    FuelListing l;
    l.grid = emptyFuelGrid();
    readFuelRows(dm, statement, l.grid);
    distancePass(l.grid);
    fullToFullPass(l.grid);
    l.statistics = computeStatistics(l.grid);
    appendSummaryRow(l.grid);
    return l;
}
