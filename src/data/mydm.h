// The data module: two query objects and the operations that point them at the database file and
// let go of it again. Every database operation opens the file, runs one statement and closes it.
#pragma once

#include "dberror.h"
#include "fixed4.h"
#include "schema.h"
#include "statements.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>
#include <vector>

// One column of the current row, read the ways the windows need it.
class FieldValue {
public:
    FieldValue(QVariant value, ColumnKind kind) : m_value(std::move(value)), m_kind(kind) {}

    bool isNull() const { return m_value.isNull(); }
    const QVariant &raw() const { return m_value; }
    // Decimals as their shortest text, dates as yyyy-MM-dd, date-times with their time of day.
    QString asString() const;
    // The whole number the value holds; `ok` false (and 0) for anything else.
    qint64 asInteger(bool *ok = nullptr) const;
    Fixed4 asFixed() const;
    QDateTime asDateTime() const;
    QDate asDate() const;

private:
    QVariant m_value;
    ColumnKind m_kind;
};

class DbQuery {
public:
    explicit DbQuery(QString name);
    ~DbQuery();
    DbQuery(const DbQuery &) = delete;
    DbQuery &operator=(const DbQuery &) = delete;

    // The file the query reaches; empty when detached. Setting it closes an open query.
    void setConnectionPath(const QString &path);
    void clearConnection();
    const QString &connectionPath() const { return m_path; }

    void setStatement(Statement statement);
    const Statement &statement() const { return m_statement; }

    // Runs the selection and stands on its first row.
    void open();
    // Runs a statement that has no result.
    void execute();
    // Runs statements without results in one transaction: all of them or none.
    void executeAll(const QList<Statement> &statements);
    // Ends the result and releases the file; closing a closed query does nothing.
    void close();
    bool isOpen() const { return m_open; }

    int recordCount() const { return int(m_rows.size()); }
    void first() { m_current = 0; }
    void next();
    bool eof() const { return m_current >= m_rows.size(); }

    bool hasField(QStringView name) const { return columnIndex(name) >= 0; }
    // A column of the current row; raises DbError when there is no such column or no row.
    FieldValue field(QStringView name) const;
    // Fast access for walks over many rows.
    int columnIndex(QStringView name) const;
    FieldValue field(int column) const;

    // Writing rows through the result: append() or edit(), then setField(), then post().
    void append();
    void edit();
    void setField(QStringView name, const QVariant &value);
    void setField(QStringView name, Fixed4 value);
    void post();

private:
    void requireOpen() const;
    void connect();
    void releaseConnection();
    const TableDef &tableDef() const;

    QString m_name;
    QString m_connectionName;
    QString m_path;
    Statement m_statement;
    bool m_open = false;
    bool m_connected = false;

    QStringList m_columns;
    std::vector<ColumnKind> m_kinds;
    std::vector<QVariantList> m_rows;
    std::size_t m_current = 0;

    enum class Mode { Browse, Insert, Edit } m_mode = Mode::Browse;
    QHash<QString, QVariant> m_pending; // column name as defined -> stored value
};

// Being replaced by the stores: the two query objects the windows still drive directly.
class LegacyQueries {
public:
    LegacyQueries();

    DbQuery ADOQuery1{QStringLiteral("ADOQuery1")}; // every statement but the photos'
    DbQuery ADOQuery2{QStringLiteral("ADOQuery2")}; // photos

    // Points the main query at the program's database (or at the file `tab`).
    void openconn();
    void openconn(const QString &tab);
    // Points the photo query at the program's database.
    void openconn2();
    // Closes both queries and detaches them.
    void closedb();

};
