#include "login.h"

#include "database.h"
#include "passwords.h"
#include "textforms.h"

QStringList readUserNames(Database &dm)
{
    dm.closedb();
    dm.openconn();
    DbQuery &q = dm.ADOQuery1;
    q.setStatement(Sql::selectAll("admin"));
    q.open();
    QStringList names;
    const int name = q.columnIndex(u"name");
    for (q.first(); !q.eof(); q.next())
        names << q.field(name).asString();
    q.close();
    dm.closedb();
    return names;
}

QString LoginAttempt::statusText() const
{
    return name + (administrator ? QStringLiteral(" 系统管理员") : QStringLiteral(" 普通用户"));
}

QString LoginAttempt::message() const
{
    switch (outcome) {
    case NoName: return QStringLiteral("尚未输入用户名，请输入");
    case NoPassword: return QStringLiteral("尚未输入登陆密码，请输入");
    case UnusablePassword: return QStringLiteral("密码中含有系统无法保存的字符，请重新输入");
    case UnknownUser: return QStringLiteral("系统中不存在此用户，请重新输入");
    case WrongPassword: return QStringLiteral("密码错误，请重新输入");
    case LoggedIn: return {};
    }
    return {};
}

LoginAttempt tryLogin(Database &dm, const QString &typedName, const QString &typedPassword, const QByteArray &key)
{
    LoginAttempt a;
    const QString name = trimText(typedName);
    if (name.isEmpty())
        return a;
    if (trimText(typedPassword).isEmpty()) {
        a.outcome = LoginAttempt::NoPassword;
        return a;
    }
    const auto stored = storedPasswordForm(typedPassword, key);
    if (!stored) {
        a.outcome = LoginAttempt::UnusablePassword;
        return a;
    }

    dm.openconn();
    DbQuery &q = dm.ADOQuery1;
    q.setStatement(Sql::selectWhereEquals("admin", "name", name));
    q.open();
    if (q.recordCount() == 0) {
        q.close();
        dm.closedb();
        a.outcome = LoginAttempt::UnknownUser;
        return a;
    }
    a.name = trimText(q.field(u"name").asString());
    // Each flag on its own: a missing column or a value that is not a whole number counts 0.
    for (int i = 0; i < 20; ++i) {
        const int column = q.columnIndex(QStringLiteral("d%1").arg(i + 1));
        bool ok = false;
        const qint64 v = column >= 0 ? q.field(column).asInteger(&ok) : 0;
        a.rights[std::size_t(i)] = ok ? int(v) : 0;
    }
    const bool matches = *stored == trimText(q.field(u"pass").asString());
    bool levelOk = false;
    const qint64 level = q.hasField(u"whatdo") ? q.field(u"whatdo").asInteger(&levelOk) : 1;
    q.close();
    dm.closedb();
    if (!matches) {
        a.outcome = LoginAttempt::WrongPassword;
        return a;
    }
    a.outcome = LoginAttempt::LoggedIn;
    a.administrator = levelOk && level == 0;
    if (a.administrator)
        a.rights.fill(1);
    return a;
}
