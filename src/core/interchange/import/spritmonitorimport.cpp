// SPDX-License-Identifier: MIT
// Spritmonitor's fuelings file: one vehicle, `;` between fields, `\` escapes, decimal comma, a
// German or an English header with the same columns.
#include "core/interchange/import/importrows.h"
#include "core/base/textforms.h"

namespace {

// Spritmonitor's fuel codes; an unknown code is kept as its number.
QString fuelName(const QString &code)
{
    // Codes are compared as exact strings, one pair at a time, and the first match wins.
    static const struct {
        const char *code, *name;
    } names[] = {{"1", "柴油"},          {"2", "生物柴油"},           {"3", "植物油"},       {"4", "优质柴油"},
                 {"6", "普通汽油"},      {"7", "95＃汽油"},           {"8", "98＃汽油"},     {"9", "100＃汽油"},
                 {"12", "液化石油气"},   {"13", "天然气（H）"},       {"14", "天然气（L）"}, {"15", "生物乙醇"},
                 {"16", "二冲程混合油"}, {"18", "95＃优质汽油"},      {"19", "电"},          {"20", "E10 乙醇汽油"},
                 {"21", "车用尿素"},     {"22", "100＃以上优质汽油"}, {"23", "氢"},          {"24", "绿色电力"},
                 {"25", "GTL 柴油"}};
    for (const auto &n : names)
        if (code == QLatin1String(n.code))
            return QString::fromUtf8(n.name);
    // An unlisted code comes back unchanged, an empty one as empty.
    return code;
}

class SpritmonitorReader final : public FuelFileReader {
public:
    QString name() const override { return QStringLiteral("spritmonitor"); }
    QString title() const override { return QStringLiteral("Spritmonitor"); }
    bool recognises(const FileHead &head) const override
    {
        // The second field is trimmed and lower-cased before comparing. The English header must
        // also have "trip" at position 2, while the German one is known by its first two names
        // alone.
        const QString second = head.fields.size() > 1 ? trimText(head.fields[1]).toLower() : QString();
        return (head.first() == QLatin1String("datum") && second == QLatin1String("km-stand"))
               || (head.first() == QLatin1String("date") && second == QLatin1String("odometer")
                   && HeaderColumns(head.fields).find({"trip"}) == 2);
    }
    ImportResult read(QStringView text, const ReadOptions &options) const override;
};

} // namespace

const FuelFileReader &spritmonitorReader()
{
    static const SpritmonitorReader reader;
    return reader;
}

ImportResult SpritmonitorReader::read(QStringView text, const ReadOptions &) const
{
    // Columns are taken by fixed position, not looked up by name. Company and Location lie past
    // the enum, at 16 and 19.
    enum Column { Date, Odometer, Trip, Quantity, Total, Currency, Type, Tires, Roads, Style, Fuel, Note };
    constexpr int Company = 16, Location = 19;
    FillRows out(this);
    CsvReader reader(text, {u';', true});
    CsvRow row;
    // This repeats only the first-two-names test from `recognises`. The English trip check is not
    // made here, and no later header name is checked.
    const bool any = reader.next(row);
    const QString first = any ? cell(row, Date).toLower() : QString();
    const QString second = any ? cell(row, Odometer).toLower() : QString();
    if (!((first == QLatin1String("datum") && second == QLatin1String("km-stand"))
          || (first == QLatin1String("date") && second == QLatin1String("odometer"))))
        return out.notThisFormat(QStringLiteral("首行不是“Datum;Km-Stand;…”或“Date;Odometer;…”"));
    while (reader.next(row)) {
        const QString type = cell(row, Type);
        // A type "0" row is counted as skipped before any of its values is read.
        if (type == QLatin1String("0")) {
            out.skipNotFuel();
            continue;
        }
        // Every row uses decimal commas and only the d.M.yyyy date form, unlike LubeLogger's
        // per-row choice.
        RowValues v({DecimalMark::Comma, false});
        ImportedFill f;
        f.line = row.line;
        f.date = v.date(cell(row, Date), {QStringLiteral("d.M.yyyy")});
        f.odometerKm = v.number(cell(row, Odometer), Caption::Odometer);
        f.litres = v.number(cell(row, Quantity), Caption::Litres);
        f.amount = v.number(cell(row, Total), Caption::Amount);
        // 1 full, 2 partial, 3 the first fill after a gap.
        if (type == QLatin1String("2"))
            f.full = false;
        else if (type == QLatin1String("3"))
            f.missed = true;
        else if (type != QLatin1String("1"))
            v.refuse(QStringLiteral("加油类型“%1”无法识别").arg(type));
        f.fuelType = fuelName(cell(row, Fuel));
        f.notes = cell(row, Note);
        // Joining with a space and then trimming leaves no stray space when one part is empty. An
        // empty company with location "X" gives "X"; both empty give an empty station.
        f.station = QStringList{cell(row, Company), cell(row, Location)}.join(u' ').trimmed();
        // Passes empty FileUnits, the same factors factorsOf gives for kilometres and litres.
        out.add(std::move(f), {}, v.fault());
    }
    return out.take();
}
