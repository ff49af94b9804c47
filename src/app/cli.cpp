// The listing for scripts: the fuel grid and the statistics exactly as the fuel page computes them.
#include "cli.h"

#include "dberror.h"
#include "fuellog.h"
#include "mydm.h"
#include "textforms.h"

#include <QDate>
#include <QFileInfo>
#include <cstring>

namespace {

// Printed to `err` for any argument list the parser below does not accept, always together with
// exit status 2.
const char *usage = "usage: velmora list PLATE --all\n"
                    "       velmora list PLATE --from yyyy-mm-dd --to yyyy-mm-dd\n";

// One line per row: tabs and line breaks inside a cell would break the format.
QString cellText(QString text)
{
    // Iterating by reference edits the copy in place and keeps its length, so "a\tb\nc" becomes "a
    // b c".
    for (QChar &c : text)
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    return text;
}

} // namespace

bool isCommandLine(int argc, char *argv[])
{
    // Only the first argument decides. A bare `velmora list` still counts as a command, and
    // runCommandLine then answers it with the usage text.
    return argc > 1 && std::strcmp(argv[1], "list") == 0;
}

// Every refusal writes to `err` and returns 2, and nothing goes to `out` before the listing is in
// hand. Success returns 0.
int runCommandLine(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    // arguments: list PLATE options…
    if (arguments.size() < 2 || arguments[0] != QLatin1String("list")) {
        err << usage;
        return 2;
    }
    // Trimmed, so "  AB12 " lists "AB12". A plate of spaces only is refused.
    const QString plate = trimText(arguments[1]);
    if (plate.isEmpty()) {
        err << "velmora: no plate given\n" << usage;
        return 2;
    }
    const QStringList options = arguments.mid(2);
    Statement statement;
    // `--all` must be the only option. "--all --from …" falls through to the usage text.
    if (options == QStringList{QStringLiteral("--all")}) {
        statement = Sql::oilOfVehicle(plate);
    } else if (options.size() == 4 && options[0] == QLatin1String("--from") && options[2] == QLatin1String("--to")) {
        // Text that does not match DateFormat gives an invalid QDate, which the check below
        // reports.
        const QDate from = QDate::fromString(options[1], QLatin1String(DateFormat));
        const QDate to = QDate::fromString(options[3], QLatin1String(DateFormat));
        if (!from.isValid() || !to.isValid()) {
            err << "velmora: dates are written yyyy-mm-dd\n";
            return 2;
        }
        // Equal dates pass, so a range of one day is allowed.
        if (to < from) {
            err << "velmora: " << QStringLiteral("起始日期不能大于结束日期") << "\n";
            return 2;
        }
        statement = Sql::oilOfVehicleBetween(plate, from, to);
    } else {
        err << usage;
        return 2;
    }

    // Checked before the Tdm is made, so a missing file is reported with its path.
    const QString file = Tdm::databasePath();
    if (!QFileInfo(file).isFile()) {
        err << "velmora: no database at " << file << "\n";
        return 2;
    }
    FuelListing listing;
    // The Tdm exists only inside the try. A DbError from opening it or from the listing ends the
    // run the same way.
    try {
        Tdm dm;
        listing = listFuel(dm, statement);
    } catch (const DbError &e) {
        err << "velmora: " << e.message() << "\n";
        return 2;
    }
    for (int r = 0; r < listing.grid.rowCount(); ++r) {
        QStringList cells;
        for (const QString &c : listing.grid.row(r))
            cells << cellText(c);
        out << cells.join(u'\t') << "\n";
    }
    const FuelStatistics &s = listing.statistics;
    // A blank line separates the grid from the statistics, each written as name, tab, value.
    out << "\n"
        << "TotalKM\t" << s.TotalKM << "\n"
        << "TotalOil\t" << s.TotalOil << "\n"
        << "TotalMoney\t" << s.TotalMoney << "\n"
        << "TotalDays\t" << s.TotalDays << "\n"
        << "AvgOilMoney\t" << s.AvgOilMoney << "\n"
        << "AvgKM\t" << s.AvgKM << "\n"
        << "AvgOil\t" << s.AvgOil << "\n"
        << "AvgMoney\t" << s.AvgMoney << "\n";
    return 0;
}
