// SPDX-License-Identifier: MIT
// The listing for scripts: the fuel grid and the statistics exactly as the fuel page computes them.
#include "cli/cli.h"

#include "core/log/driverreport.h"
#include "core/log/fleetsummary.h"
#include "core/base/error.h"
#include "core/interchange/export/fuelcsvwriter.h"
#include "core/interchange/import/fuelimport.h"
#include "core/interchange/import/fuelimportplan.h"
#include "core/log/fuellog.h"
#include "core/services/fleetlog.h"
#include "core/log/fuellogtable.h"
#include "core/interchange/export/htmlreport.h"
#include "core/interchange/export/pdfreport.h"
#include "core/log/monthlylitres.h"
#include "core/log/reportheading.h"
#include "core/base/textforms.h"
#include "core/base/version.h"
#include "core/interchange/export/xlswriter.h"

#include <QCommandLineParser>
#include <QDate>
#include <QDateTime>
#include <QFileDevice>
#include <QFileInfo>

#include <optional>
#include <pwd.h>
#include <tuple>
#include <unistd.h>
#include <utility>

namespace {

// Whoever runs a command may read and write the database file already: the command acts as the
// file's owner, and no program user's rights limit it.
constexpr FleetLog::Actor Owner = FleetLog::Actor::DatabaseOwner;

// Printed to `err` whenever a command line cannot be used, and to `out` for `--help`. Every misuse
// path that prints it returns exit status 2.
const char *usage =
    "usage: velmora [-platform NAME] [-style NAME]   (the window)\n"
    "       velmora list PLATE --all [--xls FILE] [--html FILE] [--csv FILE] [--pdf FILE]\n"
    "       velmora list PLATE --from yyyy-mm-dd --to yyyy-mm-dd [--xls FILE] [--html FILE] [--csv FILE]\n"
    "                        [--pdf FILE]\n"
    "       velmora import FILE (--plate PLATE | --vehicle NAME=PLATE...) [--format NAME]\n"
    "                           [--units km-l|mi-usgal|mi-ukgal] [--dry-run]\n"
    "       velmora drivers --from yyyy-mm-dd --to yyyy-mm-dd [--plate PLATE] [--xls FILE] [--pdf FILE]\n"
    "       velmora fleet --from yyyy-mm-dd --to yyyy-mm-dd [--type TYPE]\n"
    "                     [--xls FILE | --html FILE | --pdf FILE]\n"
    "       velmora suspicious --from yyyy-mm-dd --to yyyy-mm-dd [--type TYPE]\n"
    "       velmora reminders [--days N]\n"
    "       velmora backup FILE\n"
    "       velmora restore FILE\n"
    "       velmora --help | -h\n"
    "       velmora --version | -v\n";

// `launchOf` uses these words only when one stands first. Options after such a word are left to
// the command's own parser rather than to `QCommandLineParser`.
const QStringList commands{QStringLiteral("list"), QStringLiteral("import"), QStringLiteral("drivers"),
                           QStringLiteral("fleet"), QStringLiteral("suspicious"), QStringLiteral("reminders"),
                           QStringLiteral("backup"), QStringLiteral("restore")};

// `backup FILE` and `restore FILE`: a copy of the database, or one put back in its place (the
// database as it was kept among the backups first).
int runBackupCommand(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    // Exactly two words are accepted: the command and the file. An empty file name counts as
    // misuse, so `backup ""` prints the usage instead of trying to write.
    if (arguments.size() != 2 || arguments[1].isEmpty()) {
        err << usage;
        return 2;
    }
    const QString file = arguments[1];
    FleetLog log(Owner);
    try {
        // `runCommandLine` sends only `backup` and `restore` here, so anything other than `backup`
        // is a restore.
        if (arguments[0] == QLatin1String("backup")) {
            log.backUp(file);
            out << QStringLiteral("已将数据库备份到 %1\n").arg(file);
        } else {
            // The three reports are checked in order. A kept copy of the old database wins.
            // Otherwise an unreadable old database that was moved aside is reported with its
            // reason. If neither applies, there was no database file before the restore.
            const Backups::Restored restored = log.restore(file, QDateTime::currentDateTime());
            if (!restored.kept.isEmpty())
                out << QStringLiteral("已从 %1 恢复数据库；恢复前的数据库已备份到 %2\n").arg(file, restored.kept);
            else if (!restored.damaged.isEmpty())
                out << QStringLiteral("已从 %1 恢复数据库；原来的数据库无法读取（%2），已原样移到 %3\n")
                           .arg(file, restored.why, restored.damaged);
            else
                out << QStringLiteral("已从 %1 恢复数据库；原来没有数据库文件，已新建 %2\n")
                           .arg(file, log.location());
        }
    } catch (const AppError &e) {
        // Every `AppError` from the backup or restore ends in one line on `err` and exit status 2.
        // `out` then holds nothing for this call.
        err << "velmora: " << e.message() << "\n";
        return 2;
    }
    return 0;
}

// `import FILE …`: another program's log (or our own CSV) added to the log in one transaction.
int runImportCommand(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    // The file name is required. The options that follow are read from index 2 on.
    if (arguments.size() < 2 || arguments[1].isEmpty()) {
        err << usage;
        return 2;
    }
    const QString file = arguments[1];
    QString plate, formatGiven, unitsGiven;
    PlateChoice vehicles;
    bool dryRun = false;
    const QStringList options = arguments.mid(2);
    for (qsizetype i = 0; i < options.size(); ++i) {
        const QString &option = options[i];
        // A value-taking option counts only when a further word follows it. A trailing `--plate`
        // therefore falls through to the usage error rather than reading past the end.
        const bool hasValue = i + 1 < options.size();
        if (option == QLatin1String("--plate") && hasValue)
            plate = trimText(options[++i]);
        else if (option == QLatin1String("--vehicle") && hasValue && options[i + 1].contains(u'=')) {
            const QString pair = options[++i];
            // The pair is split at the last `=`. For example, `Van=A=1` gives the name `Van=A` and
            // the plate `1`. Only the plate is trimmed.
            const qsizetype equals = pair.lastIndexOf(u'=');
            vehicles.insert(pair.left(equals), trimText(pair.mid(equals + 1)));
        } else if (option == QLatin1String("--format") && hasValue)
            formatGiven = options[++i];
        else if (option == QLatin1String("--units") && hasValue)
            unitsGiven = options[++i];
        else if (option == QLatin1String("--dry-run"))
            dryRun = true;
        else {
            err << usage;
            return 2;
        }
    }
    // Exactly one of `--plate` and `--vehicle` must be given. Neither, or both, is misuse. A blank
    // `--plate` trims to empty and counts as not given.
    if (plate.isEmpty() == vehicles.isEmpty()) {
        err << usage;
        return 2;
    }
    try {
        const QByteArray bytes = readImportFile(file);
        // Without `--format`, the format is sniffed from the bytes. An unknown name or an
        // undetectable file ends in an error that lists every format name.
        std::optional<ImportFormat> format = formatGiven.isEmpty() ? detectFormat(bytes) : formatFromName(formatGiven);
        if (!format) {
            QStringList names;
            for (ImportFormat f : importFormats())
                names << formatName(f);
            throw AppError((formatGiven.isEmpty() ? QStringLiteral("无法识别文件 %1 的格式").arg(file)
                                                  : QStringLiteral("没有“%1”这种格式").arg(formatGiven))
                           + QStringLiteral("；请用 --format 指定：") + names.join(QStringLiteral("、")));
        }
        ReadOptions read;
        // Units are looked up only when `--units` was given. Otherwise `read.units` keeps its
        // default. A name that is not known ends in an error listing the accepted names.
        if (!unitsGiven.isNull()) {
            read.units = unitsFromName(unitsGiven);
            if (!read.units) {
                QStringList names;
                for (ImportUnits u : importUnits())
                    names << unitsName(u);
                throw AppError(QStringLiteral("没有“%1”这种单位；--units 可以是：").arg(unitsGiven)
                               + names.join(QStringLiteral("、")));
            }
        }
        const ImportResult result = readFuelFile(bytes, *format, read);
        // With `--plate`, the distinct vehicle names in the file are gathered first. More than one
        // name is refused. One name, or none, is mapped to that plate in `vehicles`.
        if (!plate.isEmpty()) {
            // One plate for several vehicles would merge their logs into one that runs backwards.
            QStringList names;
            for (const ImportedFill &fill : result.fills)
                if (!names.contains(fill.vehicle))
                    names << fill.vehicle;
            if (names.size() > 1)
                throw AppError(
                    QStringLiteral("文件中有 %1 辆车：%2；--plate 只用于一辆车的文件，"
                                   "请为每辆车给出车牌号：--vehicle NAME=PLATE")
                        .arg(names.size())
                        .arg(QStringLiteral("“") + names.join(QStringLiteral("”、“")) + QStringLiteral("”")));
            for (const QString &name : std::as_const(names))
                vehicles.insert(name, plate);
        }
        FleetLog log(Owner);
        const DriverNames drivers = log.driverNames();
        // A dry run only plans against today's date and the known drivers. Otherwise `importFills`
        // does the writing, and the plan it returns is printed the same way.
        const ImportPlan plan = dryRun ? log.planImport(result, vehicles, QDate::currentDate(), drivers)
                                       : *log.importFills(result, vehicles, QDate::currentDate(), {}, drivers);
        out << QStringLiteral("文件格式：%1\n").arg(formatTitle(*format)) << importSummary(plan, dryRun);
        // A plan without records exits with status 2 even though nothing failed. Scripts can
        // therefore tell that nothing was or would be added.
        return plan.records.isEmpty() ? 2 : 0;
    } catch (const AppError &e) {
        err << "velmora: " << e.message() << "\n";
        return 2;
    }
}

// One line per row: tabs and line breaks inside a cell would break the format.
QString cellText(QString text)
{
    // Each tab, carriage return or line feed becomes one space. For example, `a\tb` prints as `a
    // b`, which keeps every row on one line with the right number of tab-separated cells.
    for (QChar &c : text)
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    return text;
}

// A listing that did not reach its reader (a full disk, a closed pipe) is no success.
bool delivered(QTextStream &out, QTextStream &err)
{
    // The stream is flushed first, so that a write error still held in its buffer shows in
    // `status()`.
    out.flush();
    if (out.status() == QTextStream::Ok)
        return true;
    // The device's own error text is appended only when the output is a file device that has one.
    // Other streams get the plain message.
    const QFileDevice *device = qobject_cast<const QFileDevice *>(out.device());
    err << "velmora: " << QStringLiteral("列表未能完整写出，请检查输出的去处（例如磁盘是否已满）")
        << (device && !device->errorString().isEmpty() ? QStringLiteral("：") + device->errorString() : QString())
        << "\n";
    return false;
}

// Rows are printed one per line with cells joined by tabs. The loop starts at -1 so that the
// header line comes first.
void printTable(const TextTable &table, QTextStream &out)
{
    // Row -1 is the header.
    for (int row = -1; row < table.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table.columnCount(); ++column)
            cells << cellText(row < 0 ? table.header(column) : table.text(column, row));
        out << cells.join(u'\t') << "\n";
    }
}

// The database the command line works on, or the reason there is none.
QString databaseProblem()
{
    // An empty string means the database can be used. A `FleetLog` is built with its default
    // arguments just to ask.
    return FleetLog().unreachable();
}

// The days from … to, as yyyy-mm-dd; none, with the reason on `err`, when a date cannot be read or
// the range runs backwards.
std::optional<std::pair<QDate, QDate>> readDays(const QString &from, const QString &to, QTextStream &err)
{
    // Both dates must parse in `DateFormat`. A range of one day passes, because only `last <
    // first` is refused.
    const QDate first = QDate::fromString(from, QLatin1String(DateFormat));
    const QDate last = QDate::fromString(to, QLatin1String(DateFormat));
    if (!first.isValid() || !last.isValid()) {
        err << "velmora: dates are written yyyy-mm-dd\n";
        return std::nullopt;
    }
    if (last < first) {
        err << "velmora: " << QStringLiteral("起始日期不能大于结束日期") << "\n";
        return std::nullopt;
    }
    return std::pair{first, last};
}

// An empty name would write nothing where the caller expects a file: said on `err`.
bool emptyFileName(QTextStream &err, bool given, const QString &name, const char *option)
{
    // This returns true only when the option was given with an empty value. Each caller then stops
    // with exit status 2 before opening the database.
    if (!given || !name.isEmpty())
        return false;
    err << "velmora: "
        << QStringLiteral("%1 后面的文件名是空的，没有写入任何文件；请给出要保存的文件名").arg(QLatin1String(option))
        << "\n";
    return true;
}

// The system's user, as the command line has no login.
QString systemUserName()
{
    // The name is looked up for the effective user id. When that fails, or has no name, the `USER`
    // variable is used, which may itself be empty.
    if (const passwd *user = getpwuid(geteuid()); user && user->pw_name)
        return QString::fromLocal8Bit(user->pw_name);
    return qEnvironmentVariable("USER");
}

// A report's heading signed by the system's user, now; or at the moment SOURCE_DATE_EPOCH gives,
// so that a script can make the same report twice byte for byte.
ReportHeading signedHeading(ReportHeading heading)
{
    bool given = false;
    // `given` is true only when `SOURCE_DATE_EPOCH` parses as a whole number of seconds. For
    // example, `0` signs at the epoch, while an unset or non-numeric value signs with the current
    // time.
    const qint64 epoch = qEnvironmentVariable("SOURCE_DATE_EPOCH").toLongLong(&given);
    heading.sign(given ? QDateTime::fromSecsSinceEpoch(epoch) : QDateTime::currentDateTime(), systemUserName());
    return heading;
}

// `drivers --from … --to … [--plate P] [--xls F] [--pdf F]`: consumption by driver over those days.
int runDriversCommand(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QString from, to, plate, xlsFile, pdfFile;
    bool plateGiven = false, xlsGiven = false, pdfGiven = false;
    // The loop starts at 1 to skip the command word.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &option = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (option == QLatin1String("--from") && hasValue)
            from = arguments[++i];
        else if (option == QLatin1String("--to") && hasValue)
            to = arguments[++i];
        else if (option == QLatin1String("--plate") && hasValue) {
            plate = trimText(arguments[++i]);
            plateGiven = true;
        } else if (option == QLatin1String("--xls") && hasValue) {
            xlsFile = arguments[++i];
            xlsGiven = true;
        } else if (option == QLatin1String("--pdf") && hasValue) {
            pdfFile = arguments[++i];
            pdfGiven = true;
        } else {
            err << usage;
            return 2;
        }
    }
    // `isNull` tells an absent option apart. Both `--from` and `--to` are required before any date
    // is read.
    if (from.isNull() || to.isNull()) {
        err << usage;
        return 2;
    }
    const auto days = readDays(from, to, err);
    if (!days)
        return 2;
    const auto [first, last] = *days;
    // A blank `--plate` is refused. Without `--plate`, the empty plate is passed on to
    // `driverReport` as it is.
    if (plateGiven && plate.isEmpty()) {
        err << "velmora: no plate given\n" << usage;
        return 2;
    }
    // Empty output names are refused before the database is checked. A bad call therefore writes
    // no file at all.
    if (emptyFileName(err, xlsGiven, xlsFile, "--xls") || emptyFileName(err, pdfGiven, pdfFile, "--pdf"))
        return 2;
    if (const QString problem = databaseProblem(); !problem.isEmpty()) {
        err << "velmora: " << problem << "\n";
        return 2;
    }
    DriverReportTable report;
    try {
        const FleetLog log(Owner);
        // An unknown plate is an error rather than an empty report.
        if (plateGiven && log.vehicleRecords(plate).isEmpty())
            throw AppError(QStringLiteral("没有车牌号为 %1 的车辆").arg(plate));
        report = DriverReportTable(log.driverReport(plate, first, last));
        // A norm is looked up only for a single plate. The heading receives its litres per 100 km,
        // or nothing.
        const std::optional<ConsumptionNorm> norm = plateGiven ? log.norm(plate) : std::nullopt;
        const ReportHeading heading =
            signedHeading(driverReportHeading(plate, {first, last}, log.settings().normTolerancePercent,
                                              norm ? std::optional(norm->litresPer100Km) : std::nullopt));
        // The files are written inside the `try`, so a failed write skips the printed table.
        // Unlike `fleet`, the table is still printed after files are written.
        if (xlsGiven)
            writeXls(xlsFile, heading, report.forSheet());
        if (pdfGiven)
            writePdf(pdfFile, heading, report);
    } catch (const AppError &e) {
        err << "velmora: " << e.message() << "\n";
        return 2;
    }
    printTable(report, out);
    return delivered(out, err) ? 0 : 2;
}

// `fleet --from … --to … [--type T] [--xls F | --html F | --pdf F]`: the fleet's figures by vehicle over
// those days; `suspicious --from … --to … [--type T]`: the refuellings of those days that deserve a
// look and nobody marked.
int runFleetCommand(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    // `suspicious` shares this parser, but `flagsOnly` blocks all three file options. Any of them
    // with `suspicious` falls through to the usage error.
    const bool flagsOnly = arguments[0] == QLatin1String("suspicious");
    QString from, to, type;
    std::optional<QString> xlsFile, htmlFile, pdfFile;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &option = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (option == QLatin1String("--from") && hasValue)
            from = arguments[++i];
        else if (option == QLatin1String("--to") && hasValue)
            to = arguments[++i];
        else if (option == QLatin1String("--type") && hasValue)
            type = trimText(arguments[++i]);
        else if (option == QLatin1String("--xls") && hasValue && !htmlFile && !pdfFile && !flagsOnly)
            xlsFile = arguments[++i];
        else if (option == QLatin1String("--html") && hasValue && !xlsFile && !pdfFile && !flagsOnly)
            htmlFile = arguments[++i];
        else if (option == QLatin1String("--pdf") && hasValue && !xlsFile && !htmlFile && !flagsOnly)
            pdfFile = arguments[++i];
        else {
            err << usage;
            return 2;
        }
    }
    if (from.isNull() || to.isNull()) {
        err << usage;
        return 2;
    }
    const auto days = readDays(from, to, err);
    if (!days)
        return 2;
    // An option that was not given has no value. `value_or` then supplies an empty string, which
    // `emptyFileName` ignores because `given` is false.
    if (emptyFileName(err, xlsFile.has_value(), xlsFile.value_or(QString()), "--xls")
        || emptyFileName(err, htmlFile.has_value(), htmlFile.value_or(QString()), "--html")
        || emptyFileName(err, pdfFile.has_value(), pdfFile.value_or(QString()), "--pdf"))
        return 2;
    if (const QString problem = databaseProblem(); !problem.isEmpty()) {
        err << "velmora: " << problem << "\n";
        return 2;
    }
    FleetSummaryTable summary;
    try {
        const FleetLog log(Owner);
        summary = FleetSummaryTable(log.fleetSummary({days->first, days->second}, type));
        const ReportHeading heading =
            signedHeading(fleetSummaryHeading(summary.summary(), type, log.settings().normTolerancePercent));
        if (xlsFile)
            writeXls(*xlsFile, heading, summary.forSheet());
        if (htmlFile)
            writeReport(*htmlFile, heading, summary);
        if (pdfFile)
            writePdf(*pdfFile, heading, summary);
    } catch (const AppError &e) {
        err << "velmora: " << e.message() << "\n";
        return 2;
    }
    // Once a file is written, nothing is printed and the exit status is 0.
    if (xlsFile || htmlFile || pdfFile)
        return 0;
    // `suspicious` prints only the summary's flags. `fleet` prints the whole summary table.
    if (flagsOnly)
        printTable(SuspiciousFillsTable(summary.summary().flags), out);
    else
        printTable(summary, out);
    return delivered(out, err) ? 0 : 2;
}

// `reminders [--days N]`: what is overdue or comes due within N days (the settings' by default);
// exit 1 while anything is overdue, for a daily job that tells the office.
int runRemindersCommand(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    // Settings are loaded and then changed in memory only. The changed copy is handed to the
    // `FleetLog` below.
    AppSettings settings = AppSettings::load();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        bool number = false;
        // A missing value reads as 0 with `number` false. The check below then rejects it.
        const int days = i + 1 < arguments.size() ? arguments[i + 1].toInt(&number) : 0;
        // Each option must be `--days` followed by a whole number of at least 0. For example,
        // `--days 7` sets 7 days ahead, while `--days -1` or `--days x` is misuse. When `--days`
        // repeats, the last one wins.
        if (arguments[i] != QLatin1String("--days") || !number || days < 0) {
            err << usage;
            return 2;
        }
        settings.reminders.daysAhead = days;
        ++i;
    }
    if (const QString problem = databaseProblem(); !problem.isEmpty()) {
        err << "velmora: " << problem << "\n";
        return 2;
    }
    ReminderTable reminders;
    try {
        // The reminders are computed with the edited settings, so `--days` changes only this run.
        reminders = ReminderTable(FleetLog(Owner, {}, settings).reminders());
    } catch (const AppError &e) {
        err << "velmora: " << e.message() << "\n";
        return 2;
    }
    printTable(reminders, out);
    if (!delivered(out, err))
        return 2;
    // Failed output takes precedence with status 2. After that, status 1 means something is
    // overdue and 0 means nothing is.
    return reminders.overdueCount() > 0 ? 1 : 0;
}

} // namespace

// Sorts a command line into a command, help, version, the window, or an unusable line.
// `QCommandLineParser` is used only when the first word is not a command.
Launch launchOf(const QStringList &arguments)
{
    // A command's own options are its business: everything from the command on is left alone.
    if (!arguments.isEmpty() && commands.contains(arguments[0]))
        return Launch::Command;
    QCommandLineParser parser;
    // Single-dash words such as `-platform` are read as long options, as the toolkit itself
    // accepts them.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Everything after the first positional word stays positional. Any positional word then makes
    // the line `Unknown`.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOption(help);
    parser.addOption(version);
    // What QGuiApplication and QApplication take for themselves.
    for (const char *name :
         {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowicon", "qwindowtitle",
          "style", "stylesheet", "session", "display", "geometry", "qmljsdebugger", "title", "name", "visual"})
        parser.addOption({QString::fromLatin1(name), QString(), QStringLiteral("value")});
    // These toolkit options take no value.
    for (const char *name : {"reverse", "widgetcount", "nograb", "dograb", "sync", "testability"})
        parser.addOption({QString::fromLatin1(name), QString()});
    // `parse` expects the program name first, so one is prepended. An option that is not
    // registered makes `parse` fail and the line `Unknown`.
    if (!parser.parse(QStringList{QStringLiteral("velmora")} + arguments))
        return Launch::Unknown;
    if (parser.isSet(help))
        return Launch::Help;
    if (parser.isSet(version))
        return Launch::Version;
    // With no help, no version and no positional word, the line opens the window. For example,
    // `-style fusion` gives `Window`, and `foo` gives `Unknown`.
    return parser.positionalArguments().isEmpty() ? Launch::Window : Launch::Unknown;
}

// True for any command whose words include `--pdf`, wherever it stands.
bool drawsPages(const QStringList &arguments)
{
    return launchOf(arguments) == Launch::Command && arguments.contains(QLatin1String("--pdf"));
}

// Only `Help` and `Version` are answered on `out` with status 0. Every other launch gets the usage
// on `err` and status 2.
int answerWithoutWindow(Launch launch, QTextStream &out, QTextStream &err)
{
    switch (launch) {
    case Launch::Help:
        out << usage;
        return 0;
    case Launch::Version:
        out << "velmora " << ProgramVersionText << "\n";
        return 0;
    case Launch::Window:
    case Launch::Command:
    case Launch::Unknown:
        break;
    }
    err << usage;
    return 2;
}

// Dispatches on the first word. Whatever is not one of the named commands must be `list PLATE …`.
int runCommandLine(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    // `velmora import --help` asks for the usage, not for a file named --help.
    if (arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h")))
        return answerWithoutWindow(Launch::Help, out, err);
    // The word checks are repeated with `isEmpty` guards, because an empty argument list must
    // reach the usage error below.
    if (!arguments.isEmpty() && (arguments[0] == QLatin1String("backup") || arguments[0] == QLatin1String("restore")))
        return runBackupCommand(arguments, out, err);
    if (!arguments.isEmpty() && arguments[0] == QLatin1String("import"))
        return runImportCommand(arguments, out, err);
    if (!arguments.isEmpty() && arguments[0] == QLatin1String("drivers"))
        return runDriversCommand(arguments, out, err);
    if (!arguments.isEmpty() && (arguments[0] == QLatin1String("fleet") || arguments[0] == QLatin1String("suspicious")))
        return runFleetCommand(arguments, out, err);
    if (!arguments.isEmpty() && arguments[0] == QLatin1String("reminders"))
        return runRemindersCommand(arguments, out, err);
    // arguments: list PLATE options…
    if (arguments.size() < 2 || arguments[0] != QLatin1String("list")) {
        // Any first word other than `list`, or `list` without a plate, ends here.
        err << usage;
        return 2;
    }
    // The plate is trimmed, so a blank plate is reported as missing.
    const QString plate = trimText(arguments[1]);
    if (plate.isEmpty()) {
        err << "velmora: no plate given\n" << usage;
        return 2;
    }
    bool all = false;
    QString from, to, xlsFile, htmlFile, csvFile, pdfFile;
    bool xlsGiven = false, htmlGiven = false, csvGiven = false, pdfGiven = false;
    const QStringList options = arguments.mid(2);
    for (qsizetype i = 0; i < options.size(); ++i) {
        const QString &option = options[i];
        const bool hasValue = i + 1 < options.size();
        if (option == QLatin1String("--all"))
            all = true;
        else if (option == QLatin1String("--from") && hasValue)
            from = options[++i];
        else if (option == QLatin1String("--to") && hasValue)
            to = options[++i];
        else if (option == QLatin1String("--xls") && hasValue) {
            xlsFile = options[++i];
            xlsGiven = true;
        } else if (option == QLatin1String("--html") && hasValue) {
            htmlFile = options[++i];
            htmlGiven = true;
        } else if (option == QLatin1String("--csv") && hasValue) {
            csvFile = options[++i];
            csvGiven = true;
        } else if (option == QLatin1String("--pdf") && hasValue) {
            pdfFile = options[++i];
            pdfGiven = true;
        } else {
            err << usage;
            return 2;
        }
    }
    QDate first, last;
    // Exactly one of two forms is accepted: `--all` with no dates, or both dates without `--all`.
    // For example, `--all --from 2020-01-01` or a lone `--from` is misuse.
    if (all && from.isNull() && to.isNull()) {
        // every record: no dates to read
    } else if (!all && !from.isNull() && !to.isNull()) {
        const auto days = readDays(from, to, err);
        if (!days)
            return 2;
        // This fills the `first` and `last` declared above, which stay invalid dates for `--all`.
        std::tie(first, last) = *days;
    } else {
        err << usage;
        return 2;
    }
    if (emptyFileName(err, xlsGiven, xlsFile, "--xls") || emptyFileName(err, htmlGiven, htmlFile, "--html")
        || emptyFileName(err, csvGiven, csvFile, "--csv") || emptyFileName(err, pdfGiven, pdfFile, "--pdf"))
        return 2;
    if (const QString problem = databaseProblem(); !problem.isEmpty()) {
        err << "velmora: " << problem << "\n";
        return 2;
    }
    FuelLogTable listing;
    MonthlyLitres months;
    try {
        const FleetLog log(Owner);
        // No range asks for every record of the plate.
        VehicleLog listed = log.vehicleLog(plate, all ? std::nullopt : std::optional(DayRange{first, last}));
        // The records are copied before `listed.log` is moved into the table, because the CSV
        // writer still needs them afterwards.
        const QList<FuelRecord> records = listed.log.records;
        listing = FuelLogTable(std::move(listed.log));
        // Monthly litres are counted up to today, whatever range was listed.
        months = log.monthlyLitres(plate, QDate::currentDate());
        const ReportHeading heading = signedHeading(
            fuelListingHeading(plate, all ? std::nullopt : std::optional(Days{first, last}), listing, listed.norm));
        if (xlsGiven)
            writeXls(xlsFile, heading, listing);
        if (htmlGiven)
            writeReport(htmlFile, heading, listing);
        if (csvGiven)
            writeFuelCsv(csvFile, records);
        if (pdfGiven)
            writePdf(pdfFile, heading, listing);
    } catch (const AppError &e) {
        err << "velmora: " << e.message() << "\n";
        return 2;
    }
    printTable(listing, out);
    // The statistics are taken from the table's own log, which is the one printed above.
    const StatisticsTexts s = statisticsTexts(listing.log().statistics);
    out << "\n"
        << "TotalKM\t" << s.totalDistance << "\n"
        << "TotalOil\t" << s.totalLitres << "\n"
        << "TotalMoney\t" << s.totalAmount << "\n"
        << "TotalDays\t" << s.totalDays << "\n"
        << "AvgOilMoney\t" << s.pricePerLitre << "\n"
        << "AvgKM\t" << s.distancePerDay << "\n"
        << "AvgOil\t" << s.litresPer100Km << "\n"
        << "AvgMoney\t" << s.amountPerKm << "\n\n";
    // Each month prints as label, tab, litres. `labels` and `litres` are read by the same index.
    for (int month = 0; month < months.labels.size(); ++month)
        out << months.labels[month] << '\t' << months.litres[month].toText() << "\n";
    // Everything has been written to `out` before this check, so a write failure makes the whole
    // listing exit with status 2.
    return delivered(out, err) ? 0 : 2;
}
