// Queries over SQLite. A result is read whole when the query opens, so a walk never holds the
// engine's cursor; the connection itself lives from open() to close().
#include "mydm.h"

#include "mylib.h"
#include "textforms.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>
#include <atomic>

namespace {

// A serial number, atomic so that queries made at once on different threads get distinct
// connection names.
std::atomic<int> connectionSerial{0};

QString sqliteUri(const QString &path)
{
    return QLatin1String("file:") + QString::fromLatin1(QUrl::toPercentEncoding(path, "/"))
           + QLatin1String("?mode=rw");
}

// Prepares, binds and runs one statement; false (with the engine's error in the query) on failure.
bool run(QSqlQuery &q, const QString &sql, const QVariantList &binds)
{
    // A failed prepare skips binding; the engine's error stays in q for the caller.
    if (!q.prepare(sql))
        return false;
    for (const QVariant &v : binds)
        q.addBindValue(v);
    return q.exec();
}

ColumnKind kindOf(const TableDef *table, const QString &column)
{
    // A column is a Text column unless the schema defines it with another kind, including when the
    // table itself is unknown.
    if (table)
        if (const ColumnDef *c = table->column(column))
            return c->kind;
    return ColumnKind::Text;
}

} // namespace

// ---- FieldValue

QString FieldValue::asString() const
{
    // Decimals print through Fixed4's shortest text. A date that reads as valid uses dateText; any
    // other stored date text is returned as it is.
    if (m_value.isNull())
        return {};
    switch (m_kind) {
    case ColumnKind::Decimal: return asFixed().toText();
    case ColumnKind::Date: {
        const QDate d = asDate();
        return d.isValid() ? dateText(d) : m_value.toString();
    }
    default: return m_value.toString();
    }
}

qint64 FieldValue::asInteger(bool *ok) const
{
    bool good = false;
    qint64 v = 0;
    // Doubles count only when whole, and text only when it parses as an integer after trimming. ok
    // reports which case held, and any failure returns 0.
    switch (m_value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        v = m_value.toLongLong(&good);
        break;
    case QMetaType::Double: {
        const double d = m_value.toDouble();
        good = d == double(qint64(d));
        v = good ? qint64(d) : 0;
        break;
    }
    case QMetaType::QString:
        v = trimText(m_value.toString()).toLongLong(&good);
        break;
    default:
        break;
    }
    if (ok)
        *ok = good;
    return good ? v : 0;
}

Fixed4 FieldValue::asFixed() const
{
    if (m_value.isNull())
        return {};
    // A Decimal column holds raw ten-thousandths unless its value is text. Text is parsed exactly,
    // and text that does not parse reads as zero.
    if (m_kind == ColumnKind::Decimal && m_value.typeId() != QMetaType::QString)
        return Fixed4::fromRaw(m_value.toLongLong());
    return Fixed4::parse(m_value.toString()).value_or(Fixed4{});
}

QDateTime FieldValue::asDateTime() const
{
    return m_value.isNull() ? QDateTime{} : readStoredDateTime(m_value.toString());
}

QDate FieldValue::asDate() const
{
    return m_value.isNull() ? QDate{} : readStoredDate(m_value.toString());
}

// ---- DbQuery

DbQuery::DbQuery(QString name) : m_name(std::move(name))
{
    // The name joins the query's own name and the serial: "velmora-<name>-N".
    m_connectionName = QStringLiteral("velmora-%1-%2").arg(m_name).arg(++connectionSerial);
}

DbQuery::~DbQuery()
{
    close();
}

void DbQuery::setConnectionPath(const QString &path)
{
    // Any open result and its connection are dropped before the path changes, so rows from one
    // file never outlive a switch to another.
    close();
    m_path = path;
}

void DbQuery::clearConnection()
{
    setConnectionPath({});
}

void DbQuery::setStatement(Statement statement)
{
    m_statement = std::move(statement);
}

void DbQuery::connect()
{
    // Calling connect again keeps the connection already made; an empty path raises with the
    // query's name.
    if (m_connected)
        return;
    if (m_path.isEmpty())
        throw DbError(QStringLiteral("%1: no database file set").arg(m_name));
    {
        // Connects with the same URI, busy timeout and memory mapping as Connection does.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        db.setDatabaseName(sqliteUri(m_path));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=3000"));
        if (!db.open()) {
            const QString error = db.lastError().text();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connectionName);
            throw DbError(QStringLiteral("%1: %2").arg(error, m_path));
        }
        // A vehicle's rows lie scattered among the whole fleet's: map the file rather than copy
        // every page it touches into a cache that dies with this short-lived connection.
        QSqlQuery(db).exec(QStringLiteral("PRAGMA mmap_size=2147483648"));
    }
    m_connected = true;
}

void DbQuery::releaseConnection()
{
    if (!m_connected)
        return;
    {
        // The copy of the handle ends with the scope, before removeDatabase.
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    m_connected = false;
}

void DbQuery::open()
{
    // The previous result, any pending edit and the connection are dropped, then a fresh
    // connection runs the statement.
    close();
    connect();
    QSqlQuery q(QSqlDatabase::database(m_connectionName, false));
    q.setForwardOnly(true);
    if (!run(q, m_statement.sql, m_statement.binds)) {
        const QString error = q.lastError().text();
        // The failed query is emptied before the connection is released, so nothing still holds
        // it.
        q = QSqlQuery();
        releaseConnection();
        throw DbError(error);
    }

    // Each result column gets the kind of the schema column with its name; FieldValue reads values
    // by these kinds.
    const TableDef *table = findTable(m_statement.table);
    const QSqlRecord rec = q.record();
    const int n = rec.count();
    m_columns.clear();
    m_kinds.clear();
    for (int i = 0; i < n; ++i) {
        m_columns << rec.fieldName(i);
        m_kinds.push_back(kindOf(table, rec.fieldName(i)));
    }
    // Every row is copied out now, and m_current starts at the first. The connection stays open,
    // so post() can write through it.
    while (q.next()) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << q.value(i);
        m_rows.push_back(std::move(row));
    }
    m_current = 0;
    m_open = true;
}

void DbQuery::execute()
{
    executeAll({m_statement});
}

// All statements run in one transaction: the first failure stops the run, and rollback undoes the
// earlier ones.
void DbQuery::executeAll(const QList<Statement> &statements)
{
    close();
    connect();
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (!db.transaction()) {
            const QString error = db.lastError().text();
            db = QSqlDatabase();
            releaseConnection();
            throw DbError(error);
        }
        QString error;
        for (const Statement &st : statements) {
            QSqlQuery q(db);
            if (!run(q, st.sql, st.binds)) {
                error = q.lastError().text();
                break;
            }
        }
        // A failed commit is treated like a failed statement and rolled back.
        if (error.isEmpty() && !db.commit())
            error = db.lastError().text();
        if (!error.isEmpty()) {
            db.rollback();
            db = QSqlDatabase();
            releaseConnection();
            throw DbError(error);
        }
    }
    // The connection is released whether or not anything fails; executeAll leaves no result open.
    releaseConnection();
}

// Discards the rows, the column names and kinds, any unposted setField values and the connection,
// and returns to Browse.
void DbQuery::close()
{
    m_open = false;
    m_mode = Mode::Browse;
    m_pending.clear();
    m_rows.clear();
    m_columns.clear();
    m_kinds.clear();
    m_current = 0;
    releaseConnection();
}

void DbQuery::next()
{
    // Stops one past the last row and never wraps around.
    if (m_current < m_rows.size())
        ++m_current;
}

void DbQuery::requireOpen() const
{
    if (!m_open)
        throw DbError(QStringLiteral("%1: the query is not open").arg(m_name));
}

int DbQuery::columnIndex(QStringView name) const
{
    // Names match without regard to letter case; -1 when the result has no such column.
    for (int i = 0; i < m_columns.size(); ++i)
        if (name.compare(m_columns[i], Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

FieldValue DbQuery::field(QStringView name) const
{
    requireOpen();
    const int i = columnIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("%1: field '%2' not found").arg(m_name, name.toString()));
    return field(i);
}

// The column index is used as given.
FieldValue DbQuery::field(int column) const
{
    requireOpen();
    if (eof())
        throw DbError(QStringLiteral("%1: no current row").arg(m_name));
    return {m_rows[m_current].at(column), m_kinds[std::size_t(column)]};
}

const TableDef &DbQuery::tableDef() const
{
    // Only tables the schema knows can be written; this raises for any other.
    const TableDef *t = findTable(m_statement.table);
    if (!t)
        throw DbError(QStringLiteral("%1: rows of '%2' cannot be written").arg(m_name, m_statement.table));
    return *t;
}

void DbQuery::append()
{
    requireOpen();
    // Called only for its check, so append fails at once on a table that cannot be written.
    tableDef();
    m_pending.clear();
    m_mode = Mode::Insert;
}

void DbQuery::edit()
{
    requireOpen();
    tableDef();
    if (eof())
        throw DbError(QStringLiteral("%1: no current row to edit").arg(m_name));
    // Editing needs the ID column in the result, because post() writes back WHERE ID = the current
    // row's ID.
    if (columnIndex(u"ID") < 0)
        throw DbError(QStringLiteral("%1: the rows have no key").arg(m_name));
    m_pending.clear();
    m_mode = Mode::Edit;
}

void DbQuery::setField(QStringView name, const QVariant &value)
{
    if (m_mode == Mode::Browse)
        throw DbError(QStringLiteral("%1: not in append or edit mode").arg(m_name));
    const ColumnDef *c = tableDef().column(name);
    if (!c)
        throw DbError(QStringLiteral("%1: field '%2' not found").arg(m_name, name.toString()));
    // The key takes the schema's spelling of the column, and the value is converted for that
    // column by toStoredValue. Setting the same field twice keeps the last value.
    m_pending.insert(QLatin1String(c->name), toStoredValue(*c, value));
}

void DbQuery::setField(QStringView name, Fixed4 value)
{
    if (m_mode == Mode::Browse)
        throw DbError(QStringLiteral("%1: not in append or edit mode").arg(m_name));
    const ColumnDef *c = tableDef().column(name);
    if (!c || c->kind != ColumnKind::Decimal)
        throw DbError(QStringLiteral("%1: field '%2' holds no decimal").arg(m_name, name.toString()));
    // Stored as raw ten-thousandths, the same form Stored::decimal reads back.
    m_pending.insert(QLatin1String(c->name), qint64(value.raw()));
}

void DbQuery::post()
{
    requireOpen();
    if (m_mode == Mode::Browse)
        return;
    const TableDef &t = tableDef();
    connect();

    QStringList names;
    QVariantList values;
    // Names and values come from the same pass over m_pending, so each '?' lines up with its
    // column.
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        names << u'"' + it.key() + u'"';
        values << it.value();
    }
    QString sql;
    const QString table = u'"' + QLatin1String(t.name) + u'"';
    // An append with no fields set still inserts a row, filled with the table's defaults.
    if (m_mode == Mode::Insert) {
        if (names.isEmpty())
            sql = QLatin1String("INSERT INTO ") + table + QLatin1String(" DEFAULT VALUES");
        else
            sql = QLatin1String("INSERT INTO ") + table + QLatin1String(" (") + names.join(u',')
                  + QLatin1String(") VALUES (") + QStringList(names.size(), QStringLiteral("?")).join(u',') + u')';
    } else {
        // An edit with nothing set writes nothing and just returns to Browse.
        if (names.isEmpty()) {
            m_mode = Mode::Browse;
            return;
        }
        QStringList sets;
        for (const QString &n : names)
            sets << n + QLatin1String(" = ?");
        sql = QLatin1String("UPDATE ") + table + QLatin1String(" SET ") + sets.join(u',')
              + QLatin1String(" WHERE ID = ?");
        // The key comes from the cached row, so the row is found by the ID it had when it was
        // read.
        values << m_rows[m_current].at(columnIndex(u"ID"));
    }

    // No transaction wraps this write: it takes effect as soon as it runs.
    QSqlQuery q(QSqlDatabase::database(m_connectionName, false));
    if (!run(q, sql, values))
        throw DbError(q.lastError().text());

    // Keep the result in step with what was written.
    if (m_mode == Mode::Insert) {
        QVariantList row;
        // The new cached row takes lastInsertId for the AutoNumber column and the posted value for
        // each set field. Any other column is left null rather than read back from the file.
        for (int i = 0; i < m_columns.size(); ++i) {
            const ColumnDef *c = t.column(m_columns[i]);
            if (c && c->kind == ColumnKind::AutoNumber)
                row << q.lastInsertId();
            else
                row << (c ? m_pending.value(QLatin1String(c->name)) : QVariant());
        }
        m_rows.push_back(std::move(row));
        // The appended row becomes the current one.
        m_current = m_rows.size() - 1;
    } else {
        // Only the cells that were set change in the cached row; pending keys match result columns
        // without regard to letter case.
        for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
            if (const int i = columnIndex(it.key()); i >= 0)
                m_rows[m_current][i] = it.value();
    }
    m_pending.clear();
    m_mode = Mode::Browse;
}

// ---- LegacyQueries

LegacyQueries::LegacyQueries() = default;

static QString databasePath()
{
    return Tmylib::getpath() + QLatin1String("syslib/syslib.mdb");
}

void LegacyQueries::openconn()
{
    // Only the path is set, and any earlier result of ADOQuery1 is closed. The file is opened when
    // ADOQuery1 is next opened or executed.
    ADOQuery1.setConnectionPath(databasePath());
}

void LegacyQueries::openconn(const QString &tab)
{
    ADOQuery1.setConnectionPath(tab);
}

void LegacyQueries::openconn2()
{
    ADOQuery2.setConnectionPath(databasePath());
}

void LegacyQueries::closedb()
{
    // Both queries lose their results and their paths; each needs a path set again before its next
    // open.
    ADOQuery1.clearConnection();
    ADOQuery2.clearConnection();
}
