// SPDX-License-Identifier: MIT
// Numbers are turned into fixed-point values without floating point: a unit conversion or a
// missing total is one exact product or quotient, rounded once, half away from zero.
#include "core/interchange/import/importrows.h"

#include "core/base/cp936.h"
#include "core/base/textforms.h"

#include <QStringDecoder>
#include <QVarLengthArray>

#include <algorithm>
#include <limits>

namespace {

// Divides with rounding half away from zero. The sign is moved to the numerator, then the
// magnitude is rounded up when the remainder r satisfies r ≥ d − r. For 7/2, q=3 and r=1=d−r,
// giving 4; −7/2 gives −4. The denominator must not be zero.
std::optional<FixedDecimal> roundedRatio(__int128 numerator, __int128 denominator)
{
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    const bool negative = numerator < 0;
    // Taken in unsigned arithmetic so that even the most negative numerator has a representable
    // magnitude.
    const auto magnitude =
        negative ? 0 - static_cast<unsigned __int128>(numerator) : static_cast<unsigned __int128>(numerator);
    const auto d = static_cast<unsigned __int128>(denominator);
    unsigned __int128 q = magnitude / d;
    if (magnitude % d >= d - magnitude % d)
        ++q;
    // Results beyond the int64 maximum are empty. This bound also keeps `-raw` from overflowing.
    if (q > static_cast<unsigned __int128>(std::numeric_limits<std::int64_t>::max()))
        return std::nullopt;
    const auto raw = static_cast<std::int64_t>(q);
    return FixedDecimal::fromRaw(negative ? -raw : raw);
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Control characters and the ASCII space, plus any Unicode space such as a no-break space.
bool isBlank(QChar c)
{
    return c.unicode() <= 0x20 || c.isSpace();
}

QStringView trimmed(QStringView text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

// Empty text is no value and no fault; false when the text is not a number in this form. The
// grouping mark stands only between groups of three digits, so "5,5" is no number in a file of
// decimal points.
bool readFileNumber(QStringView text, NumberForm form, StoredDecimal &value)
{
    // Cleared first so that every early `false` leaves the value empty.
    value.reset();
    QStringView t = trimmed(text);
    if (t.isEmpty())
        return true;
    // Leading letters, currency signs and blanks are dropped, along with everything after the last
    // digit. So "71,61 €" becomes "71,61" and "USD 3.259" becomes "3.259".
    if (form.currency) {
        while (!t.isEmpty()
               && (t.front().isLetter() || t.front().category() == QChar::Symbol_Currency || isBlank(t.front())))
            t = t.sliced(1);
        while (!t.isEmpty() && !isAsciiDigit(t.back()))
            t.chop(1);
    }
    const QChar mark = form.mark == DecimalMark::Point ? u'.' : u',';
    const QChar group = form.mark == DecimalMark::Point ? u',' : u'.';
    QVarLengthArray<char16_t, 64> digits;
    qsizetype at = 0;
    // A leading sign is kept for FixedDecimal::parse to read.
    if (!t.isEmpty() && (t[0] == u'-' || t[0] == u'+'))
        digits.append(t[at++].unicode());
    int run = 0; // digits since the start or the last grouping mark
    bool grouped = false, fraction = false;
    for (; at < t.size(); ++at) {
        const QChar c = t[at];
        if (isAsciiDigit(c)) {
            digits.append(c.unicode());
            ++run;
        } else if (c == group && !fraction) {
            // With points as the decimal mark, "1,234.5" passes: the first group has 1 digit, then
            // "234" has 3 when the mark arrives. "12345,678" fails because the first run exceeds
            // 3, and "1,23,456" fails on the 2-digit middle group.
            if (run == 0 || run > 3 || (grouped && run != 3))
                return false;
            grouped = true;
            run = 0;
        } else if (c == mark && !fraction) {
            if (grouped && run != 3)
                return false;
            fraction = true;
            digits.append(u'.');
        } else {
            return false;
        }
    }
    // This catches a short last group such as "5,5" when the file uses decimal points.
    if (grouped && !fraction && run != 3)
        return false;
    // The collected sign, digits and '.' are handed to FixedDecimal::parse; when it gives no
    // value, the text counts as no number.
    value = FixedDecimal::parse(QStringView(digits.constData(), digits.size()));
    return value.has_value();
}

// What a date or time pattern read.
struct PatternFields {
    // Month and day default to 1 so that a pattern lacking them still builds a valid date.
    int year = 0, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    int halfDay = -1; // 0 AM, 1 PM, -1 none
};

// Reads text by a Qt pattern made of yyyy, yy, M, MM, d, dd, H, HH, h, hh, mm, ss, AP and other
// characters taken literally, without Qt's general parser (an import reads one or two per row).
// Empty when the pattern holds anything else; false when the text does not fit it.
std::optional<bool> readPattern(QStringView text, QStringView pattern, PatternFields &out)
{
    qsizetype at = 0;
    // Reads at most maxDigits digits from the shared position `at` and fits only when at least
    // minDigits were read. "M" therefore takes one or two digits, while "MM" needs exactly two.
    auto number = [&](int minDigits, int maxDigits, int &value) {
        int digits = 0;
        value = 0;
        while (digits < maxDigits && at < text.size() && isAsciiDigit(text[at])) {
            value = value * 10 + (text[at++].unicode() - u'0');
            ++digits;
        }
        return digits >= minDigits;
    };
    // The pattern is consumed in runs of one repeated character, so "yyyy" is one field and "--"
    // is two literal dashes.
    for (qsizetype p = 0; p < pattern.size();) {
        const QChar c = pattern[p];
        qsizetype run = 1;
        while (p + run < pattern.size() && pattern[p + run] == c)
            ++run;
        bool fits = true;
        if (c == u'y' && run == 4)
            fits = number(4, 4, out.year);
        else if (c == u'y' && run == 2) {
            // Qt would read 14 as 1914; the files that write two digits are of this century.
            fits = number(2, 2, out.year);
            out.year += 2000;
        } else if ((c == u'M' || c == u'd' || c == u'H' || c == u'h') && run <= 2)
            fits = number(run, 2, c == u'M' ? out.month : c == u'd' ? out.day : out.hour);
        else if ((c == u'm' || c == u's') && run == 2)
            fits = number(2, 2, c == u'm' ? out.minute : out.second);
        else if (c == u'A' && run == 1 && p + 1 < pattern.size() && pattern[p + 1].toLower() == u'p') {
            run = 2;
            const QStringView half = text.sliced(at).left(2);
            fits = half.compare(u"AM", Qt::CaseInsensitive) == 0 || half.compare(u"PM", Qt::CaseInsensitive) == 0;
            out.halfDay = fits && half[0].toUpper() == u'P';
            at += fits ? 2 : 0;
        } else if (c.isLetter())
            return std::nullopt;
        else {
            // Every other pattern character must appear in the text exactly as written.
            for (qsizetype k = 0; k < run && fits; ++k)
                fits = at < text.size() && text[at++] == c;
        }
        if (!fits)
            return false;
        p += run;
    }
    // The text must be used up completely, so "2014-3-14x" does not fit "yyyy-M-d".
    return at == text.size();
}

} // namespace

// Multiplies the raw value by the numerator and divides once by the denominator. Five US gallons
// gives 5 × 3785411784 ÷ 1000000000 = 18.92705892 litres before the final rounding.
std::optional<FixedDecimal> scaled(FixedDecimal value, UnitFactor factor)
{
    return roundedRatio(__int128(value.raw()) * factor.numerator, factor.denominator);
}

// The inverse of `scaled`, used on prices. A price of 3.785411784 per US gallon becomes exactly 1
// per litre.
std::optional<FixedDecimal> unscaled(FixedDecimal value, UnitFactor factor)
{
    return roundedRatio(__int128(value.raw()) * factor.denominator, factor.numerator);
}

// Both raws carry the fixed-point scale, so one Scale is divided back out.
std::optional<FixedDecimal> product(FixedDecimal a, FixedDecimal b)
{
    return roundedRatio(__int128(a.raw()) * b.raw(), FixedDecimal::Scale);
}

// Amount times Scale, divided by the quantity converted to litres, all in one quotient so only the
// result is rounded.
std::optional<FixedDecimal> perUnit(FixedDecimal amount, FixedDecimal quantity, UnitFactor factor)
{
    return roundedRatio(__int128(amount.raw()) * FixedDecimal::Scale * factor.denominator,
                        __int128(quantity.raw()) * factor.numerator);
}

namespace {

// The first line of a file the mark calls UTF-8 that holds a byte that is not, as a refusal.
ImportNote badUtf8Line(const QByteArray &bytes)
{
    // Walks the text after the three mark bytes one line at a time, using a fresh decoder for each
    // line so one error does not affect the next. Line numbers start at 1.
    int line = 1;
    for (qsizetype start = 3; start < bytes.size(); ++line) {
        qsizetype end = bytes.indexOf('\n', start);
        end = end < 0 ? bytes.size() : end + 1;
        QStringDecoder utf8(QStringDecoder::Utf8);
        // The decoding happens when its result is taken.
        [[maybe_unused]] const QString piece = utf8.decode(QByteArrayView(bytes).sliced(start, end - start));
        if (utf8.hasError())
            break;
        start = end;
    }
    return ImportNote{line, QStringLiteral("第 %1 行有不是 UTF-8 编码的字节；文件开头的标记说明它是 UTF-8 文件，请修正"
                                           "这一行后再导入")
                                .arg(line)};
}

} // namespace

// The whole text is decoded as UTF-8 first. Only an unmarked file that fails is read again, as
// code page 936 or Latin-1, which maps every byte. A marked file that fails is still returned in
// its decoded form, with the line of the first bad byte reported through `badByte`.
QString fileText(const QByteArray &bytes, bool chinese, std::optional<ImportNote> *badByte)
{
    QByteArrayView b(bytes);
    // A byte-order mark says UTF-8 whatever follows: a bad byte is the byte's fault, not the file's.
    const bool marked = b.startsWith("\xEF\xBB\xBF");
    if (marked)
        b = b.sliced(3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(b);
    if (!utf8.hasError())
        return text;
    if (marked) {
        if (badByte)
            *badByte = badUtf8Line(bytes);
        return text;
    }
    return chinese ? fromCodePage936(b.toByteArray()) : QString::fromLatin1(b);
}

// Names are trimmed and lowercased once here. `find` compares exactly, so callers must pass
// lowercase names.
HeaderColumns::HeaderColumns(const QStringList &names)
{
    for (const QString &name : names)
        m_names << trimText(name).toLower();
}

int HeaderColumns::find(std::initializer_list<const char *> names) const
{
    QStringList list;
    for (const char *name : names)
        list << QString::fromUtf8(name);
    return find(list);
}

// The first match in header order wins, not the first name asked for: with header
// "gallons,litres", find({"litres","gallons"}) returns 0.
int HeaderColumns::find(const QStringList &names) const
{
    for (int c = 0; c < m_names.size(); ++c)
        if (names.contains(m_names[c]))
            return c;
    return -1;
}

QString cell(const CsvRow &row, int column)
{
    if (column < 0 || column >= row.fields.size())
        return {};
    const QString &field = row.fields[column];
    const QStringView t = trimmed(field);
    // A field with no blanks at either end is returned unchanged.
    return t.size() == field.size() ? field : t.toString();
}

std::optional<bool> readYesNo(QStringView text)
{
    static const QStringList yes{"yes", "да", "sim", "ja", "tak", "si", "sí", "true", "1"};
    static const QStringList no{"no", "нет", "não", "nao", "nein", "nie", "false", "0"};
    // The text is trimmed, lowercased and matched whole, so "y" or "yes please" give no value.
    const QString t = trimText(text).toLower();
    if (yes.contains(t))
        return true;
    if (no.contains(t))
        return false;
    return std::nullopt;
}

StoredDecimal RowValues::number(const QString &text, const QString &caption)
{
    StoredDecimal value;
    if (!readFileNumber(text, m_form, value))
        refuse(QStringLiteral("%1“%2”不是有效的数字").arg(caption, trimText(text)));
    return value;
}

// Forms are tried in order. A form this reader understands is read by readPattern; any other goes
// to QDate::fromString. A fit that names no real day, such as 2014-2-30, moves on to the next
// form. For "3/14/2014", "yyyy-M-d" fails on one digit and "M-d-yyyy" fails on the slash, so
// "M/d/yyyy" gives the date.
QDate RowValues::date(const QString &text, const QStringList &forms)
{
    const QString t = trimText(text);
    for (const QString &form : forms) {
        PatternFields read;
        const std::optional<bool> fits = readPattern(t, form, read);
        const QDate d = !fits ? QDate::fromString(t, form) : *fits ? QDate(read.year, read.month, read.day) : QDate();
        if (d.isValid())
            return d;
    }
    // Empty text is refused as a missing date rather than an unreadable one.
    refuse(t.isEmpty() ? QStringLiteral("缺少加油日期") : QStringLiteral("加油日期“%1”无法识别").arg(t));
    return {};
}

QTime RowValues::time(const QString &text, const QStringList &forms)
{
    QString t = trimText(text);
    // A narrow or ordinary no-break space before AM/PM becomes a plain blank, so it fits "h:mm
    // AP".
    t.replace(QChar(0x202F), u' ').replace(QChar(0x00A0), u' ');
    if (t.isEmpty())
        return {};
    for (const QString &form : forms) {
        PatternFields read;
        const std::optional<bool> fits = readPattern(t, form, read);
        QTime time;
        if (!fits)
            time = QTime::fromString(t, form);
        else if (*fits && read.halfDay < 0)
            time = QTime(read.hour, read.minute, read.second);
        else if (*fits && read.hour >= 1 && read.hour <= 12)
            time = QTime(read.hour % 12 + 12 * read.halfDay, read.minute, read.second);
        if (time.isValid())
            return time;
    }
    refuse(QStringLiteral("加油时间“%1”无法识别").arg(t));
    return {};
}

void RowValues::dateTime(const QString &text, const QStringList &dateForms, const QStringList &timeForms, QDate &date,
                         QTime &time)
{
    const QString t = trimText(text);
    // Splits at the first blank: the date comes before it and everything after it is the time, so
    // "3/14/2014 8:05 PM" keeps "8:05 PM" together.
    const qsizetype blank = t.indexOf(u' ');
    date = this->date(blank < 0 ? t : t.left(blank), dateForms);
    time = this->time(blank < 0 ? QString() : t.mid(blank + 1), timeForms);
}

bool RowValues::flag(const QString &text, const QString &caption, bool blank)
{
    if (trimText(text).isEmpty())
        return blank;
    if (const auto value = readYesNo(text))
        return *value;
    // Unreadable text is refused but still returns `blank`, so the caller always gets a value.
    refuse(QStringLiteral("%1“%2”无法识别").arg(caption, trimText(text)));
    return blank;
}

void RowValues::refuse(const QString &reason)
{
    // Only the first reason is kept, so the earliest unreadable value names the refusal.
    if (m_fault.isEmpty())
        m_fault = reason;
}

// Checks run in this order: the reader's fault, the date, the quantity, negatives, and then a
// missing total and price. Each refusal stops the row.
void FillRows::add(ImportedFill fill, const FileUnits &units, const QString &fault, ZeroOdometer zero)
{
    if (!fault.isEmpty())
        return refuse(fill.line, fault);
    if (!fill.date.isValid())
        return refuse(fill.line, QStringLiteral("缺少加油日期"));
    if (!fill.litres)
        return refuse(fill.line, QStringLiteral("缺少加油量"));
    // References to the four values, so one loop can refuse any negative with its caption.
    const struct {
        const StoredDecimal &value;
        const QString &caption;
    } numbers[] = {{fill.odometerKm, Caption::Odometer},
                   {fill.litres, Caption::Litres},
                   {fill.unitPrice, Caption::UnitPrice},
                   {fill.amount, Caption::Amount}};
    for (const auto &n : numbers)
        if (n.value && n.value->raw() < 0)
            return refuse(fill.line, QStringLiteral("%1不能为负数：%2").arg(n.caption, n.value->toText()));
    if (!fill.amount && !fill.unitPrice)
        return refuse(fill.line, QStringLiteral("缺少金额和单价"));

    // A missing total is the file's price times the file's quantity; a missing price is the total
    // over the quantity in litres; either rounded once.
    if (!fill.amount)
        fill.amount = product(*fill.unitPrice, *fill.litres);
    else if (!fill.unitPrice && fill.litres->raw() == 0)
        return refuse(fill.line, QStringLiteral("加油量为 0，无法由金额算出单价"));
    // A given price is converted from per file unit to per litre. Otherwise it comes from the
    // total over the quantity in litres. The total itself is money and is never converted.
    fill.unitPrice =
        fill.unitPrice ? unscaled(*fill.unitPrice, units.volume) : perUnit(*fill.amount, *fill.litres, units.volume);
    fill.litres = scaled(*fill.litres, units.volume);
    // With NotRecorded, a zero reading is dropped before conversion and later draws a warning.
    if (zero == ZeroOdometer::NotRecorded && fill.odometerKm && fill.odometerKm->raw() == 0)
        fill.odometerKm.reset();
    const bool recorded = fill.odometerKm.has_value();
    if (recorded)
        fill.odometerKm = scaled(*fill.odometerKm, units.distance);
    // Any empty product or conversion means a value outside the stored range, and the whole row is
    // refused.
    if (!fill.amount || !fill.unitPrice || !fill.litres || (recorded && !fill.odometerKm))
        return refuse(fill.line, QStringLiteral("数值超出范围"));
    if (!recorded)
        warn(fill.line, QStringLiteral("未记录里程表读数"));
    m_result.fills << std::move(fill);
}

void FillRows::refuse(int line, const QString &reason)
{
    m_result.refused << ImportNote{line, reason};
}

void FillRows::warn(int line, const QString &text)
{
    m_result.warnings << ImportNote{line, text};
}

void FillRows::describe(const QString &name, const VehicleDescription &description)
{
    if (!m_result.vehicles.contains(name))
        m_result.vehicles.insert(name, description);
}

// With no named fill, a lone description under a non-empty name is moved to the empty name so that
// it matches the fills. A file with no fills at all counts as unnamed.
ImportResult FillRows::take()
{
    const bool unnamed = std::all_of(m_result.fills.cbegin(), m_result.fills.cend(),
                                     [](const ImportedFill &f) { return f.vehicle.isEmpty(); });
    if (unnamed && m_result.vehicles.size() == 1 && !m_result.vehicles.contains(QString()))
        m_result.vehicles = {{QString(), m_result.vehicles.first()}};
    return std::move(m_result);
}

ImportResult FillRows::notThisFormat(const QString &why)
{
    ImportResult result;
    result.refused << ImportNote{0, QStringLiteral("文件不是“%1”的格式：%2").arg(formatTitle(m_format), why)};
    return result;
}
