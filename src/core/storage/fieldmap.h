// SPDX-License-Identifier: MIT
// A record's stored fields, each spelled once: its column, what of the record it fills, how
// the value is kept, and the layout version that added the column. A store makes its statements,
// reads its rows, compares and merges records from its map, so a new stored field is one entry.
#pragma once

#include "core/storage/database.h"
#include "core/storage/schema.h"
#include "core/base/textforms.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

// How a value is kept in its column, and its text in this program's CSV.
namespace FieldForm {

struct Text {
    static QString read(const StoredRow &row, int column) { return row.text(column); }
    static QVariant stored(const QString &value) { return Stored::fromText(value); }
    static QString text(const QString &value) { return value; }
};

// Text where none is kept as null, never as an empty text.
struct TextOrNull {
    static QString read(const StoredRow &row, int column) { return row.text(column); }
    static QVariant stored(const QString &value)
    {
        return value.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(value);
    }
    static QString text(const QString &value) { return value; }
};

struct Decimal {
    static StoredDecimal read(const StoredRow &row, int column) { return row.decimal(column); }
    static QVariant stored(const StoredDecimal &value) { return Stored::fromDecimal(value); }
    static QString text(const StoredDecimal &value) { return value ? value->toText() : QString(); }
};

struct DateTime {
    static QDateTime read(const StoredRow &row, int column) { return readStoredDateTime(row.text(column)); }
    static QVariant stored(const QDateTime &value) { return Stored::fromDateTime(value); }
    static QString text(const QDateTime &value) { return value.isValid() ? storedDateTime(value) : QString(); }
};

// A day, kept as its midnight; none is null.
struct Day {
    static QDate read(const StoredRow &row, int column) { return readStoredDate(row.text(column)); }
    static QVariant stored(QDate value)
    {
        return Stored::fromDateTime(value.isValid() ? QDateTime(value, QTime(0, 0)) : QDateTime());
    }
    static QString text(QDate value) { return value.isValid() ? dateText(value) : QString(); }
};

// A mark kept as 1 or 0; anything but 0 reads as set.
struct Flag {
    static bool read(const StoredRow &row, int column) { return row.integer(column) != 0; }
    static QVariant stored(bool value) { return QVariant(value ? 1 : 0); }
    static QString text(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }
};

// `Fallback` stands for a null and for anything that is no whole number.
template <typename T, qint64 Fallback = 0>
struct Integer {
    static T read(const StoredRow &row, int column) { return T(row.integer(column, Fallback)); }
    static QVariant stored(T value) { return QVariant(value); }
    static QString text(T value) { return QString::number(value); }
};

} // namespace FieldForm

// One column of a record's table and what the stores do with it. An operation left null is not
// done: the key is never written, a column written as a constant is never read.
template <typename Record>
struct StoredField {
    const char *column = nullptr;
    int since = 1; // the layout version that added the column
    // What a layout without the column cannot keep, for the refusal to store it there.
    QString unkeptCaption;
    // The column's heading in this program's CSV; empty: not exported.
    QString csvCaption;
    bool optional = false; // read only where the table has the column; the record's default elsewhere
    bool inserted = true;
    bool updated = true;

    void (*read)(Record &record, const StoredRow &row, int column) = nullptr;
    QVariant (*stored)(const Record &record) = nullptr;
    // Whether two records hold the same value here; null: written with every change, never merged.
    bool (*same)(const Record &a, const Record &b) = nullptr;
    // The same question for the stored record against the one an edit started from, where it
    // looks at more than an edit can change; null: `same`.
    bool (*sameAsStored)(const Record &stored, const Record &original) = nullptr;
    void (*take)(Record &record, const Record &from) = nullptr;
    QString (*text)(const Record &record) = nullptr;

    StoredField addedIn(int version, const QString &caption) const
    {
        StoredField f = *this;
        f.since = version;
        f.unkeptCaption = caption;
        return f;
    }
    StoredField inCsv(const QString &caption, QString (*csvText)(const Record &) = nullptr) const
    {
        StoredField f = *this;
        f.csvCaption = caption;
        if (csvText)
            f.text = csvText;
        return f;
    }
    // The key a record is found by on a change: it stays as stored.
    StoredField keptOnChange() const
    {
        StoredField f = *this;
        f.updated = false;
        return f;
    }
    StoredField readWhereTableHasIt() const
    {
        StoredField f = *this;
        f.optional = true;
        return f;
    }
    StoredField defaultOnInsert() const
    {
        StoredField f = *this;
        f.inserted = false;
        return f;
    }
};

// Reaches a field's value in a record: `of(record)` is the value, const or not as the record.
template <auto Member>
struct MemberAccess {
    static auto &of(auto &record) { return record.*Member; }
};

template <typename T>
struct MemberPointer;
template <typename R, typename V>
struct MemberPointer<V R::*> {
    using Record = R;
};

// A field reached through `Access`, kept in the form `Form`.
template <typename Record, typename Access, typename Form>
StoredField<Record> fieldThrough(const char *column)
{
    StoredField<Record> f;
    f.column = column;
    f.read = [](Record &r, const StoredRow &row, int at) { Access::of(r) = Form::read(row, at); };
    f.stored = [](const Record &r) { return Form::stored(Access::of(r)); };
    f.same = [](const Record &a, const Record &b) { return Access::of(a) == Access::of(b); };
    f.take = [](Record &r, const Record &from) { Access::of(r) = Access::of(from); };
    f.text = [](const Record &r) { return Form::text(Access::of(r)); };
    return f;
}

// A member of the record, kept in the form `Form`.
template <auto Member, typename Form>
auto field(const char *column)
{
    return fieldThrough<typename MemberPointer<decltype(Member)>::Record, MemberAccess<Member>, Form>(column);
}

// The auto-numbered key: read, never written, compared or merged.
template <auto Member>
auto keyField(const char *column)
{
    auto f = field<Member, FieldForm::Integer<qint64>>(column);
    f.inserted = f.updated = false;
    f.stored = nullptr;
    f.same = nullptr;
    f.take = nullptr;
    f.text = nullptr;
    return f;
}

// A column no record field stands for, written as `value` with every insert and change.
template <typename Record>
StoredField<Record> writtenAs(const char *column, QVariant (*value)(const Record &))
{
    StoredField<Record> f;
    f.column = column;
    f.stored = value;
    return f;
}

template <typename Record>
class FieldMap {
public:
    using Field = StoredField<Record>;
    using Read = void (*)(Record &, const StoredRow &, int);

    // The columns one statement reads, and where each field's value comes in its rows.
    class Selection {
    public:
        // SELECT … FROM "table"
        const QString &sql() const { return m_sql; }
        const QStringList &columns() const { return m_columns; }
        Record read(const StoredRow &row) const
        {
            Record r;
            readInto(r, row);
            return r;
        }
        // Into a fresh record in place: a listing of thousands makes no copies.
        void readInto(Record &record, const StoredRow &row) const
        {
            for (const auto &[read, at] : m_reads)
                read(record, row, at);
        }

    private:
        friend class FieldMap;
        QString m_sql;
        QStringList m_columns;
        std::vector<std::pair<Read, int>> m_reads;
    };

    FieldMap(const char *table, std::vector<Field> fields) : m_table(table), m_fields(std::move(fields))
    {
        for (const Field &f : m_fields)
            if (!f.csvCaption.isEmpty())
                m_csv.push_back(&f);
        for (int version = 1; version <= SchemaVersion; ++version) {
            Statements s;
            s.selection = makeSelection(version, {});
            QStringList inserted, assigned;
            for (const Field &f : m_fields) {
                if (f.since > version || !f.stored)
                    continue;
                if (f.inserted)
                    inserted << quotedName(f.column);
                if (f.updated)
                    assigned << quotedName(f.column) + QLatin1String(" = ?");
            }
            s.insert = QLatin1String("INSERT INTO ") + quotedName(m_table) + QLatin1String(" (") + inserted.join(u',')
                       + QLatin1String(") VALUES (") + QStringList(inserted.size(), QStringLiteral("?")).join(u',')
                       + u')';
            s.assignments = assigned.join(u',');
            m_byVersion.push_back(std::move(s));
        }
    }

    FieldMap(const FieldMap &) = delete;
    FieldMap &operator=(const FieldMap &) = delete;

    const char *table() const { return m_table; }
    const std::vector<Field> &fields() const { return m_fields; }

    // Every column the layout `version` has.
    const Selection &selection(int version) const { return at(version).selection; }
    // The same, the optional columns only where `tableHas` them.
    Selection selection(int version, const std::function<bool(const char *column)> &tableHas) const
    {
        return makeSelection(clamped(version), tableHas);
    }
    // Every column the layout `version` has but `left`, whose fields keep the record's defaults.
    Selection selectionWithout(int version, std::initializer_list<const char *> left) const
    {
        const std::vector<const char *> columns(left);
        return makeSelection(clamped(version), {}, [&columns](const char *column) {
            return std::any_of(columns.begin(), columns.end(),
                               [column](const char *l) { return qstrcmp(l, column) == 0; });
        });
    }

    // INSERT INTO "table" (…) VALUES (?,…), for insertValues().
    const QString &insertSql(int version) const { return at(version).insert; }
    QVariantList insertValues(const Record &record, int version) const
    {
        return values(record, version, &Field::inserted);
    }
    // "a" = ?,"b" = ?: every field a change writes, for updateValues().
    const QString &assignments(int version) const { return at(version).assignments; }
    QVariantList updateValues(const Record &record, int version) const
    {
        return values(record, version, &Field::updated);
    }

    // The caption of a value `record` holds that the layout `version` has no column for; empty when
    // the layout keeps all of it.
    QString unkept(const Record &record, int version) const
    {
        static const Record blank{};
        for (const Field &f : m_fields)
            if (f.since > version && f.same && !f.same(record, blank))
                return f.unkeptCaption;
        return {};
    }
    // Refuses (AppError) to store a record the connection's layout cannot keep whole.
    void checkKept(const Connection &c, const Record &record) const
    {
        if (const QString caption = unkept(record, c.schemaVersion()); !caption.isEmpty())
            refuseOlderLayout(c, caption);
    }

    // What a change writes: each field in which `changed` differs from `original`, and those
    // written with every change. `changedMeanwhile` when `stored` (the row as it is now) no longer
    // holds `original`'s value in a field the change writes. `unkept`: the caption of a changed
    // field the layout lacks, which cannot be written.
    struct Changes {
        QStringList assignments;
        QVariantList values;
        bool changedMeanwhile = false;
        QString unkept;
    };
    Changes changes(const Record &original, const Record &changed, const Record &stored, int version) const
    {
        Changes result;
        for (const Field &f : m_fields) {
            if (!f.updated || !f.stored || (f.same && f.same(changed, original)))
                continue;
            if (f.since > clamped(version)) {
                if (f.same && result.unkept.isEmpty())
                    result.unkept = f.unkeptCaption;
                continue;
            }
            if (f.same)
                result.changedMeanwhile |= !(f.sameAsStored ? f.sameAsStored : f.same)(stored, original);
            result.assignments << quotedName(f.column) + QLatin1String(" = ?");
            result.values << f.stored(changed);
        }
        return result;
    }

    // `stored`, with every field the user changed (`now` differs from `atLoad`) taken from `now`.
    Record merged(const Record &stored, const Record &atLoad, const Record &now) const
    {
        Record r = stored;
        for (const Field &f : m_fields)
            if (f.take && !f.same(now, atLoad))
                f.take(r, now);
        return r;
    }

    // The fields this program's CSV holds, in its order.
    const std::vector<const Field *> &csvFields() const { return m_csv; }

private:
    struct Statements {
        Selection selection;
        QString insert, assignments;
    };

    static int clamped(int version) { return std::clamp(version, 1, SchemaVersion); }
    const Statements &at(int version) const { return m_byVersion[std::size_t(clamped(version) - 1)]; }

    Selection makeSelection(int version, const std::function<bool(const char *)> &tableHas,
                            const std::function<bool(const char *)> &left = {}) const
    {
        Selection s;
        for (const Field &f : m_fields) {
            if (!f.read || f.since > version || (f.optional && tableHas && !tableHas(f.column))
                || (left && left(f.column)))
                continue;
            s.m_reads.emplace_back(f.read, int(s.m_columns.size()));
            s.m_columns << QLatin1String(f.column);
        }
        QStringList quoted;
        for (const QString &column : std::as_const(s.m_columns))
            quoted << u'"' + column + u'"';
        s.m_sql = QLatin1String("SELECT ") + quoted.join(u',') + QLatin1String(" FROM ") + quotedName(m_table);
        return s;
    }

    QVariantList values(const Record &record, int version, bool Field::*use) const
    {
        QVariantList list;
        for (const Field &f : m_fields)
            if (f.since <= clamped(version) && f.stored && f.*use)
                list << f.stored(record);
        return list;
    }

    const char *m_table;
    std::vector<Field> m_fields;
    std::vector<const Field *> m_csv;
    std::vector<Statements> m_byVersion;
};
