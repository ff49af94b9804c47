// SPDX-License-Identifier: MIT
// aCar's CSV export: titled sections (Metadata, Vehicles, Fill-Up Records, Event Records, Trip
// Records), each a header row and its rows; units per row, date and time forms declared once.
#include "core/interchange/import/importrows.h"
#include "core/base/textforms.h"

namespace {

// One titled section of the file: `header` is the first row after the title and `rows` are all
// rows after that. Both point into the list given to sectionsOf, so that list must outlive the
// sections.
struct Section {
    QString title; // lower case
    const CsvRow *header = nullptr;
    QList<const CsvRow *> rows;
};

// A title is a row of exactly one field. Besides the five known titles, any "… records" text
// counts, so an unknown records section is split off rather than read as rows of the section
// before it.
bool isSectionTitle(const CsvRow &row)
{
    static const QStringList titles{"metadata", "vehicles", "fill-up records", "event records", "trip records"};
    if (row.fields.size() != 1)
        return false;
    const QString t = trimText(row.fields[0]).toLower();
    return titles.contains(t) || t.endsWith(QLatin1String(" records"));
}

QList<Section> sectionsOf(const QList<CsvRow> &rows)
{
    QList<Section> sections;
    // Rows before the first title are dropped. A title row always starts a new section, even one
    // with a title seen before.
    for (const CsvRow &row : rows) {
        if (isSectionTitle(row))
            sections << Section{trimText(row.fields[0]).toLower(), nullptr, {}};
        else if (sections.isEmpty())
            continue;
        else if (!sections.last().header)
            sections.last().header = &row;
        else
            sections.last().rows << &row;
    }
    return sections;
}

// The declared forms are Java patterns: the same letters as Qt's but for the AM/PM marker, and a
// number is read with one digit or two whatever the pattern shows.
QString qtPattern(const QString &java)
{
    QString out;
    bool literal = false;
    for (qsizetype i = 0; i < java.size(); ++i) {
        const QChar c = java[i];
        // A quote toggles literal mode and is copied itself, since Qt quotes literal text the same
        // way. So "'at' h" keeps "at" untouched.
        if (c == u'\'')
            literal = !literal;
        if (literal || c == u'\'' || !c.isLetter()) {
            out += c;
            continue;
        }
        // A run of one letter is handled whole so its length can be changed before it is copied.
        qsizetype run = 1;
        while (i + run < java.size() && java[i + run] == c)
            ++run;
        i += run - 1;
        // Java's "a" marker becomes Qt's "AP" whatever its length. A run of exactly two of M, d,
        // H, h, m or s shrinks to one letter, which Qt reads as one or two digits. For example
        // "MM/dd/yyyy hh:mm a" becomes "M/d/yyyy h:m AP".
        if (c == u'a')
            out += QLatin1String("AP");
        else
            out += QString(run == 2 && QStringLiteral("MdHhms").contains(c) ? 1 : run, c);
    }
    return out;
}

// Spaces and dots are removed first, so "Mi." and "miles" both give Mile. An empty unit is known
// and means kilometres. Any other text is reported unknown and taken as kilometres.
UnitFactor distanceUnit(const QString &text, bool &known)
{
    const QString u = text.toLower().remove(u' ').remove(u'.');
    known = u.isEmpty() || u == QLatin1String("km") || u == QLatin1String("mi") || u.startsWith(QLatin1String("mile"));
    return u == QLatin1String("mi") || u.startsWith(QLatin1String("mile")) ? Unit::Mile : Unit::Same;
}

UnitFactor volumeUnit(const QString &text, bool &known)
{
    // Parentheses and hyphens are removed too, so "gal (US)" matches "galus" and "Imp. gal"
    // matches "impgal". An empty unit means litres.
    QString u = text.toLower();
    u.remove(u' ').remove(u'.').remove(u'(').remove(u')').remove(u'-');
    // Set first because the gallon matches return early. Only the litre list decides `known`
    // otherwise.
    known = true;
    static const QStringList litre{"", "l", "litre", "litres", "liter", "liters"};
    static const QStringList usGallon{"gal", "gallon", "gallons", "galus", "usgal", "usgallon", "usgallons"};
    static const QStringList ukGallon{"galuk",  "ukgal",  "ukgallon",       "ukgallons",
                                      "galimp", "impgal", "imperialgallon", "imperialgallons"};
    if (usGallon.contains(u))
        return Unit::UsGallon;
    if (ukGallon.contains(u))
        return Unit::UkGallon;
    known = litre.contains(u);
    return Unit::Same;
}

class ACarReader final : public FuelFileReader {
public:
    QString name() const override { return QStringLiteral("acar"); }
    QString title() const override { return QStringLiteral("aCar 导出 CSV"); }
    // Unlike isSectionTitle, this accepts only the five known titles, and only as the head's
    // single field.
    bool recognises(const FileHead &head) const override
    {
        static const QStringList titles{"metadata", "vehicles", "fill-up records", "event records", "trip records"};
        return head.fields.size() == 1 && titles.contains(head.first());
    }
    ImportResult read(QStringView text, const ReadOptions &options) const override;
};

} // namespace

const FuelFileReader &aCarReader()
{
    static const ACarReader reader;
    return reader;
}

ImportResult ACarReader::read(QStringView text, const ReadOptions &) const
{
    FillRows out(this);
    const QList<CsvRow> rows = readCsv(text);
    const QList<Section> sections = sectionsOf(rows);
    QString dateForm, timeForm;
    const Section *fills = nullptr;
    for (const Section &s : sections) {
        // Only the first data row of Metadata is read for the declared date and time forms.
        if (s.title == QLatin1String("metadata") && s.header && !s.rows.isEmpty()) {
            const HeaderColumns h(s.header->fields);
            dateForm = cell(*s.rows[0], h.find({"date format"}));
            timeForm = cell(*s.rows[0], h.find({"time format"}));
        } else if (s.title == QLatin1String("fill-up records")) {
            // If the file has several Fill-Up Records sections, the last one is used.
            fills = &s;
        } else if (s.title == QLatin1String("vehicles") && s.header) {
            const HeaderColumns h(s.header->fields);
            const int name = h.find({"name"}), make = h.find({"make"}), model = h.find({"model"});
            const int year = h.find({"year"}), vin = h.find({"vin"}), plate = h.find({"license plate", "plate"});
            const int notes = h.find({"notes"});
            for (const CsvRow *row : s.rows) {
                VehicleDescription d;
                // Make and model are joined with a space and trimmed, so a missing half leaves no
                // stray space.
                d.makeAndModel = QStringList{cell(*row, make), cell(*row, model)}.join(u' ').trimmed();
                d.year = cell(*row, year);
                d.vin = cell(*row, vin);
                d.plate = cell(*row, plate);
                d.notes = cell(*row, notes);
                out.describe(cell(*row, name), d);
            }
        }
    }
    // A Fill-Up Records section that ends right after its title has no header and is treated as
    // not this format.
    if (!fills || !fills->header)
        return out.notThisFormat(QStringLiteral("未找到“Fill-Up Records”段"));
    // Every date is matched against the declared form: a form of any length would make each row
    // cost as much as the whole form.
    constexpr qsizetype MaxFormLength = 64;
    for (const auto &[form, caption] : {std::pair{dateForm, "日期"}, std::pair{timeForm, "时间"}})
        if (form.size() > MaxFormLength) {
            out.refuse(0, QStringLiteral("文件声明的%1格式有 %2 个字符，超过了 %3 个字符，无法按它读取")
                              .arg(QString::fromUtf8(caption))
                              .arg(form.size())
                              .arg(MaxFormLength));
            return out.take();
        }
    const HeaderColumns h(fills->header->fields);
    const int vehicle = h.find({"vehicle"}), date = h.find({"date"}), time = h.find({"time"});
    const int odometer = h.find({"odometer reading"}), distance = h.find({"distance unit"});
    const int volume = h.find({"volume"}), volumeUnitColumn = h.find({"volume unit"});
    const int price = h.find({"price per unit"}), total = h.find({"total cost"});
    const int partial = h.find({"partial fill-up?"}), missed = h.find({"previously missed fill-ups?"});
    const int fuelType = h.find({"fuel type"}), category = h.find({"fuel category"}), brand = h.find({"fuel brand"});
    const int address = h.find({"fueling station address"}), notes = h.find({"notes"});
    if (date < 0 || volume < 0)
        return out.notThisFormat(QStringLiteral("“Fill-Up Records”段缺少 Date 或 Volume 列"));
    if (dateForm.isEmpty()) {
        dateForm = QStringLiteral("M/d/yyyy");
        out.warn(0, QStringLiteral("文件未声明日期格式，按 M/d/yyyy 读取"));
    }
    const QString qtDate = qtPattern(dateForm);
    // With no "yyy" run in the pattern the year has two digits. Qt's "yy" gives 19xx, so a date
    // before 1970 is moved a century: "3/5/25" reads as 1925 and becomes 2025, while "3/5/99"
    // stays 1999.
    const bool twoDigitYear = !qtDate.contains(QLatin1String("yyy"));
    // With no declared time form, 24-hour "H:mm" is tried before 12-hour "h:mm AP".
    const QStringList timeForms = timeForm.isEmpty() ? QStringList{QStringLiteral("H:mm"), QStringLiteral("h:mm AP")}
                                                     : QStringList{qtPattern(timeForm)};

    // Every other section, including an unknown records section or an earlier Fill-Up Records
    // section that was replaced, counts as rows skipped for not being fuel.
    for (const Section &s : sections)
        if (&s != fills && s.title != QLatin1String("metadata") && s.title != QLatin1String("vehicles"))
            out.skipNotFuel(int(s.rows.size()));

    for (const CsvRow *row : fills->rows) {
        RowValues v({DecimalMark::Point, true});
        ImportedFill f;
        f.line = row->line;
        f.vehicle = cell(*row, vehicle);
        f.date = v.date(cell(*row, date), {qtDate});
        if (twoDigitYear && f.date.isValid() && f.date.year() < 1970)
            f.date = f.date.addYears(100);
        f.time = v.time(cell(*row, time), timeForms);
        // `known` is reused: distanceUnit sets it, then volumeUnit sets it again for the volume
        // check.
        bool known = true;
        FileUnits units;
        units.distance = distanceUnit(cell(*row, distance), known);
        if (!known)
            v.refuse(QStringLiteral("未知的里程单位“%1”").arg(cell(*row, distance)));
        units.volume = volumeUnit(cell(*row, volumeUnitColumn), known);
        if (!known)
            v.refuse(QStringLiteral("未知的油量单位“%1”").arg(cell(*row, volumeUnitColumn)));
        f.odometerKm = v.number(cell(*row, odometer), Caption::Odometer);
        f.litres = v.number(cell(*row, volume), Caption::Litres);
        f.unitPrice = v.number(cell(*row, price), Caption::UnitPrice);
        f.amount = v.number(cell(*row, total), Caption::Amount);
        // The column asks whether the fill was partial, so `full` is its negation. An empty cell
        // defaults to not partial, which means a full tank.
        f.full = !v.flag(cell(*row, partial), Caption::Full, false);
        f.missed = v.flag(cell(*row, missed), Caption::Missed, false);
        // An empty fuel type falls back to the fuel category, and an empty brand falls back to the
        // station address.
        f.fuelType = cell(*row, fuelType).isEmpty() ? cell(*row, category) : cell(*row, fuelType);
        f.station = cell(*row, brand).isEmpty() ? cell(*row, address) : cell(*row, brand);
        f.notes = cell(*row, notes);
        // Units go with each row, since every row states its own distance and volume units.
        out.add(std::move(f), units, v.fault());
    }
    return out.take();
}
