/*
 * A user-administration dialog over the admin table: it lists users, adds one, deletes the
 * selected one, changes a password and sets fourteen right flags. The rg1 radio buttons pick the
 * action, rg1Click shows the fields that action needs, and the save and confirm buttons act by the
 * current action. Each database step opens the connection on dm, runs one statement through the
 * shared ADOQuery1 and closes again, so the helpers must not be nested. The whatdo column holds 0
 * for an administrator and 1 for an ordinary user. Passwords are compared in the form
 * storedPasswordForm gives under m_key.
 */
#include "setuser.h"

#include "desktop.h"
#include "guard.h"
#include "database.h"
#include "passwords.h"
#include "textforms.h"
#include "textgrid.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Labels shown in the grid and the combo box; selectedLevel, adduser and SpeedButton3Click compare
// text against them, so they must match what readuser writes.
const QString AdminLevel = QStringLiteral("系统管理员");
const QString OrdinaryLevel = QStringLiteral("普通用户");

QLineEdit *passwordBox(const char *name)
{
    auto *e = new QLineEdit;
    e->setObjectName(QLatin1String(name));
    e->setEchoMode(QLineEdit::Password);
    return e;
}

void say(const QString &text)
{
    Desktop::instance().message(text);
}

} // namespace

// The radio button ids 0 to 3 follow the item order, and action() and rg1Click use these ids as
// AddUser, DeleteUser, ChangePassword and SetRights, so the enum must keep that order.
Tsetup::Tsetup(Database &dataModule, QByteArray passwordKey, QWidget *parent)
    : QDialog(parent), dm(dataModule), m_key(std::move(passwordKey))
{
    setObjectName(QStringLiteral("setup"));
    setWindowTitle(QStringLiteral("用户权限设置"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    resize(457, 399);

    // Left: the user list.
    auto *listBox = new QGroupBox(QStringLiteral("系统用户列表："));
    ug1 = new TextGrid;
    ug1->setObjectName(QStringLiteral("ug1"));
    CellGrid header(3, 2);
    header.setRow(0, {QStringLiteral("序号"), QStringLiteral("用户名"), QStringLiteral("用户权限")});
    ug1->setGrid(header);
    ug1->setColumnWidths({35, 90, 75});
    (new QVBoxLayout(listBox))->addWidget(ug1);

    // Right: actions.
    rg1 = new QGroupBox(QStringLiteral("操作选项："));
    rg1->setObjectName(QStringLiteral("rg1"));
    rg1Items = new QButtonGroup(this);
    auto *rgLayout = new QVBoxLayout(rg1);
    const char *items[] = {"新增用户", "删除选定行用户", "修改密码", "用户权限设置"};
    for (int i = 0; i < 4; ++i) {
        auto *b = new QRadioButton(QString::fromUtf8(items[i]));
        rg1Items->addButton(b, i);
        rgLayout->addWidget(b);
    }
    // Checked before any signal is connected, so rg1Click does not run for this first choice.
    rg1Items->button(AddUser)->setChecked(true);

    rg3 = new QGroupBox(QStringLiteral("删除确认"));
    rg3->setObjectName(QStringLiteral("rg3"));
    paf = passwordBox("paf");
    SpeedButton1 = new QPushButton(QStringLiteral("确定删除"));
    SpeedButton4 = new QPushButton(QStringLiteral("取消"));
    auto *delLayout = new QGridLayout(rg3);
    delLayout->addWidget(new QLabel(QStringLiteral("请输入系统管理员密码：")), 0, 0, 1, 2);
    delLayout->addWidget(paf, 1, 0, 1, 2);
    delLayout->addWidget(SpeedButton1, 2, 0);
    delLayout->addWidget(SpeedButton4, 2, 1);
    // The delete panel stays hidden until the DeleteUser action shows it.
    rg3->hide();

    auto *top = new QHBoxLayout;
    top->addWidget(listBox, 3);
    auto *actions = new QVBoxLayout;
    actions->addWidget(rg1);
    actions->addWidget(rg3);
    actions->addStretch();
    top->addLayout(actions, 2);

    // Bottom: the two pages.
    pc1 = new QTabWidget;
    auto *info = new QWidget;
    fe1 = new QLineEdit;
    fe1->setObjectName(QStringLiteral("fe1"));
    Label2 = new QLabel(QStringLiteral("密 码："));
    fe2 = passwordBox("fe2");
    fc1 = new QComboBox;
    fc1->setObjectName(QStringLiteral("fc1"));
    fc1->addItems({OrdinaryLevel, AdminLevel});
    Label4 = new QLabel(QStringLiteral("新密码："));
    fe3 = passwordBox("fe3");
    // The new-password row is shown only for ChangePassword.
    Label4->hide();
    fe3->hide();
    SpeedButton2 = new QPushButton(QStringLiteral("保存信息"));
    Label7 = new QLabel(QStringLiteral("请输入系统管理员密码："));
    fe6 = passwordBox("fe6");
    auto *infoLayout = new QGridLayout(info);
    infoLayout->addWidget(new QLabel(QStringLiteral("用户名：")), 0, 0);
    infoLayout->addWidget(fe1, 0, 1);
    infoLayout->addWidget(Label2, 0, 2);
    infoLayout->addWidget(fe2, 0, 3);
    infoLayout->addWidget(new QLabel(QStringLiteral("用户权限：")), 1, 0);
    infoLayout->addWidget(fc1, 1, 1);
    infoLayout->addWidget(Label4, 1, 2);
    infoLayout->addWidget(fe3, 1, 3);
    infoLayout->addWidget(Label7, 2, 0, 1, 2);
    infoLayout->addWidget(fe6, 2, 2, 1, 2);
    infoLayout->addWidget(SpeedButton2, 3, 3);
    pc1->addTab(info, QStringLiteral("用户信息设置"));

    auto *rights = new QWidget;
    fe4 = new QLineEdit;
    fe4->setObjectName(QStringLiteral("fe4"));
    fe5 = new QLineEdit;
    fe5->setObjectName(QStringLiteral("fe5"));
    SpeedButton3 = new QPushButton(QStringLiteral("保存信息"));
    auto *flags = new QGroupBox(QStringLiteral("用户权限："));
    auto *flagLayout = new QGridLayout(flags);
    // Four boxes per grid row: box 13 lands at row 3, column 1. The names q1 to q14 line up with
    // the columns d1 to d14 read by readck and written by SpeedButton3Click.
    for (int i = 0; i < 14; ++i) {
        q[i] = new QCheckBox(QStringLiteral("本项暂未使用"));
        q[i]->setObjectName(QStringLiteral("q%1").arg(i + 1));
        flagLayout->addWidget(q[i], i / 4, i % 4);
    }
    auto *rightsLayout = new QGridLayout(rights);
    rightsLayout->addWidget(new QLabel(QStringLiteral("当前选定用户：")), 0, 0);
    rightsLayout->addWidget(fe4, 0, 1);
    rightsLayout->addWidget(new QLabel(QStringLiteral("用户权限：")), 0, 2);
    rightsLayout->addWidget(fe5, 0, 3);
    rightsLayout->addWidget(SpeedButton3, 0, 4);
    rightsLayout->addWidget(flags, 1, 0, 1, 5);
    pc1->addTab(rights, QStringLiteral("用户权限设置"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(pc1);

    // idToggled fires for the button losing its check as well as the one gaining it, so the
    // handler acts only on the checked one and rg1Click runs once per change.
    connect(rg1Items, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            runGuarded([this] { rg1Click(); });
    });
    connect(ug1, &TextGrid::cellClicked, this, guarded([this] { ug1ClickCell(); }));
    connect(SpeedButton1, &QPushButton::clicked, this, guarded([this] { SpeedButton1Click(); }));
    connect(SpeedButton2, &QPushButton::clicked, this, guarded([this] { SpeedButton2Click(); }));
    connect(SpeedButton3, &QPushButton::clicked, this, guarded([this] { SpeedButton3Click(); }));
    connect(SpeedButton4, &QPushButton::clicked, this, guarded([this] { SpeedButton4Click(); }));
}

// QButtonGroup gives -1 when no button is checked.
int Tsetup::action() const
{
    return rg1Items->checkedId();
}

void Tsetup::setAction(int a)
{
    rg1Items->button(a)->setChecked(true);
}

// Model row r is read from grid row r + 1, because grid row 0 holds the column titles; column 1 is
// the name. With no current cell the result is empty.
QString Tsetup::selectedUser() const
{
    const QModelIndex current = ug1->currentIndex();
    return current.isValid() ? trimText(ug1->cell(1, current.row() + 1)) : QString();
}

QString Tsetup::selectedLevel() const
{
    const QModelIndex current = ug1->currentIndex();
    // Same row mapping as selectedUser, reading column 2, the level label.
    return current.isValid() ? trimText(ug1->cell(2, current.row() + 1)) : QString();
}

std::optional<QString> Tsetup::stored(const QString &typed)
{
    return storedPasswordForm(typed, m_key);
}

// Rebuilds the grid from the header row plus one row per admin record, numbered from 1. A whatdo
// of 0 shows AdminLevel; any other value, or one that does not read as an integer, shows
// OrdinaryLevel.
void Tsetup::readuser()
{
    CellGrid grid(3, 1);
    grid.setRow(0, ug1->grid().row(0));
    dm.openconn();
    DbQuery &query = dm.ADOQuery1;
    query.setStatement(Sql::selectAll("admin"));
    query.open();
    int n = 0;
    for (query.first(); !query.eof(); query.next()) {
        bool ok = false;
        const qint64 level = query.field(u"whatdo").asInteger(&ok);
        grid.appendRow({QString::number(++n), trimText(query.field(u"name").asString()),
                        ok && level == 0 ? AdminLevel : OrdinaryLevel});
    }
    query.close();
    dm.closedb();
    ug1->setGrid(std::move(grid));
    ug1->setColumnWidths({35, 90, 75});
    // With at least one user, the first user's name cell becomes current.
    if (n > 0)
        ug1->setCurrentIndex(ug1->model()->index(0, 1));
}

// Resets what an earlier action may have changed, the administrator password field, the enabled
// combo and the first page, before shaping the form for the new action.
void Tsetup::rg1Click()
{
    fe6->show();
    Label7->show();
    fc1->setEnabled(true);
    pc1->setCurrentIndex(0);
    switch (action()) {
    case AddUser:
        fe1->clear();
        fe2->clear();
        fe3->clear();
        Label4->hide();
        fe3->hide();
        Label2->setText(QStringLiteral("密  码:"));
        rg3->hide();
        break;
    case DeleteUser:
        // With no user selected, only a message is shown and the delete panel stays hidden.
        if (selectedUser().isEmpty()) {
            say(QStringLiteral("尚未选定任何用户"));
            break;
        }
        Label2->setText(QStringLiteral("密  码:"));
        Label4->hide();
        fe3->hide();
        rg3->show();
        break;
    case ChangePassword:
        Label4->setText(QStringLiteral("新密码:"));
        Label4->show();
        Label2->setText(QStringLiteral("旧密码:"));
        fe3->show();
        rg3->hide();
        // The old password proves the user here, so the administrator password field is hidden and
        // the level cannot be changed.
        fc1->setEnabled(false);
        fe6->hide();
        Label7->hide();
        fe1->setText(selectedUser());
        break;
    case SetRights:
        pc1->setCurrentIndex(1);
        break;
    }
}

// Fills the rights page with the clicked user in read-only fields and loads the flags afresh.
void Tsetup::ug1ClickCell()
{
    const QString user = selectedUser();
    if (user.isEmpty())
        return;
    fc1->setEnabled(true);
    if (action() == ChangePassword)
        fe1->setText(user);
    fe4->setText(user);
    fe5->setText(selectedLevel());
    for (QLineEdit *e : {fe4, fe5}) {
        e->setEnabled(false);
        e->setReadOnly(true);
    }
    // Every box is cleared first; only ordinary users then get stored flags, since administrators
    // hold every right.
    for (QCheckBox *c : q)
        c->setChecked(false);
    if (selectedLevel() == OrdinaryLevel) {
        readck(user);
        fc1->setCurrentText(OrdinaryLevel);
    } else {
        fc1->setCurrentText(AdminLevel);
    }
    // A password change stays on the first page; any other action moves to the rights page.
    if (action() == ChangePassword) {
        pc1->setCurrentIndex(0);
        fc1->setEnabled(false);
    } else {
        pc1->setCurrentIndex(1);
    }
}

// The lookup uses the name in fe4, which ug1ClickCell sets before calling, not the parameter.
void Tsetup::readck(const QString &us)
{
    Q_UNUSED(us);
    dm.openconn();
    DbQuery &query = dm.ADOQuery1;
    query.setStatement(Sql::selectWhereEquals("admin", "name", trimText(fe4->text())));
    query.open();
    if (query.recordCount() > 0)
        for (int i = 0; i < 14; ++i) {
            const int column = query.columnIndex(QStringLiteral("d%1").arg(i + 1));
            bool ok = false;
            // A box is checked only when its column exists and holds a value that reads as the
            // integer 1.
            if (column >= 0 && query.field(column).asInteger(&ok) == 1 && ok)
                q[i]->setChecked(true);
        }
    query.close();
    dm.closedb();
}

// The AddUser and ChangePassword actions save here; any other action ignores the button.
void Tsetup::SpeedButton2Click()
{
    if (action() == AddUser)
        adduser();
    else if (action() == ChangePassword)
        chgpass();
}

// Checks run in order: name, password, length, storable characters, administrator password, then
// duplicate name, so the administrator password is verified before the name is looked up.
void Tsetup::adduser()
{
    const QString name = trimText(fe1->text());
    if (name.isEmpty()) {
        fe1->setFocus();
        say(QStringLiteral("尚未输入用户名，请输入"));
        return;
    }
    if (trimText(fe2->text()).isEmpty()) {
        fe2->setFocus();
        say(QStringLiteral("尚未输入密码，请输入"));
        return;
    }
    // The 16-character limit counts the untrimmed text, while the stored form is built from the
    // trimmed text.
    if (fe2->text().size() > 16) {
        say(QStringLiteral("密码请不要超过１６位"));
        return;
    }
    const auto password = stored(fe2->text());
    if (!password) {
        fe2->setFocus();
        say(QStringLiteral("密码中含有系统无法保存的字符，请重新输入"));
        return;
    }
    if (trimText(fe6->text()).isEmpty()) {
        say(QStringLiteral("尚未输入管理员密码"));
        fe6->setFocus();
        return;
    }
    if (checkadmin(fe6->text()) == 0) {
        say(QStringLiteral("系统管理员密码错误"));
        fe6->setEnabled(true);
        fe6->setFocus();
        return;
    }
    if (checkuser(name) == 1) {
        say(QStringLiteral("该用户名已存在，请换名"));
        fe1->setFocus();
        return;
    }
    const bool admin = fc1->currentText() == AdminLevel;
    dm.openconn();
    DbQuery &query = dm.ADOQuery1;
    query.setStatement(Sql::selectAll("admin"));
    query.open();
    query.append();
    query.setField(u"name", name);
    query.setField(u"pass", *password);
    // Level is stored as 0 for administrator and 1 for ordinary user.
    query.setField(u"whatdo", admin ? 0 : 1);
    query.post();
    query.close();
    dm.closedb();
    readuser();
    say(QStringLiteral("新用户添加完毕"));
    say(admin ? QStringLiteral("新系统管理员添加完毕")
              : QStringLiteral("新用户添加完毕，该用户尚未有任何权限，请为该用户授给相应的权限"));
    for (QLineEdit *e : {fe1, fe2, fe3, fe6})
        e->clear();
}

// The caller opens the connection; this closes it. The result is true only when the typed password
// has a stored form and the first row returned holds that form in pass after trimming.
bool Tsetup::firstRowHasPassword(const Statement &statement, const QString &npa)
{
    const auto typed = stored(npa);
    DbQuery &query = dm.ADOQuery1;
    query.setStatement(statement);
    query.open();
    const bool ok = typed && query.recordCount() > 0 && trimText(query.field(u"pass").asString()) == *typed;
    query.close();
    dm.closedb();
    return ok;
}

int Tsetup::checkadmin(const QString &npa)
{
    // Unlike the other helpers, this opens the connection with Database::defaultPath(). Only the
    // first administrator row returned is compared.
    dm.openconn(Database::defaultPath());
    return firstRowHasPassword(Sql::selectWhereEquals("admin", "whatdo", 0), npa) ? 1 : 0;
}

int Tsetup::checkuser(const QString &un)
{
    dm.openconn();
    DbQuery &query = dm.ADOQuery1;
    query.setStatement(Sql::selectWhereEquals("admin", "name", trimText(un)));
    query.open();
    const int found = query.recordCount() > 0 ? 1 : 0;
    query.close();
    dm.closedb();
    return found;
}

int Tsetup::checkpass(const QString &un, const QString &npa)
{
    dm.openconn();
    return firstRowHasPassword(Sql::selectWhereEquals("admin", "name", trimText(un)), npa) ? 1 : 0;
}

// The user must exist and the old password must match before a new password is accepted; the
// update edits and posts only when the row is found.
void Tsetup::chgpass()
{
    const QString name = trimText(fe1->text());
    if (name.isEmpty()) {
        say(QStringLiteral("尚未选择用户名"));
        return;
    }
    if (checkuser(name) == 0) {
        say(QStringLiteral("该用户名不存在，请重新选择"));
        return;
    }
    if (trimText(fe2->text()).isEmpty()) {
        say(QStringLiteral("尚未输入旧密码，请重新输入"));
        return;
    }
    if (checkpass(name, fe2->text()) == 0) {
        say(QStringLiteral("该用户名旧密码错误，请重新输入"));
        fe2->clear();
        fe2->setFocus();
        return;
    }
    if (trimText(fe3->text()).isEmpty()) {
        say(QStringLiteral("尚未输入新密码，请重新输入"));
        return;
    }
    const auto password = stored(fe3->text());
    if (!password) {
        fe3->setFocus();
        say(QStringLiteral("密码中含有系统无法保存的字符，请重新输入"));
        return;
    }
    dm.openconn();
    DbQuery &query = dm.ADOQuery1;
    query.setStatement(Sql::selectWhereEquals("admin", "name", name));
    query.open();
    if (query.recordCount() > 0) {
        query.edit();
        query.setField(u"pass", *password);
        query.post();
    }
    query.close();
    dm.closedb();
    say(QStringLiteral("密码修改完毕"));
    for (QLineEdit *e : {fe1, fe2, fe3})
        e->clear();
}

// Deletion needs the administrator password before deluser asks for confirmation.
void Tsetup::SpeedButton1Click()
{
    if (trimText(paf->text()).isEmpty()) {
        say(QStringLiteral("尚未输入管理员密码"));
        paf->setFocus();
        return;
    }
    if (checkadmin(paf->text()) == 0) {
        say(QStringLiteral("系统管理员密码错误"));
        paf->setFocus();
        return;
    }
    deluser();
}

void Tsetup::SpeedButton4Click()
{
    rg3->hide();
    paf->clear();
    // Switching back to AddUser fires idToggled when the action changes, so rg1Click then clears
    // the user fields.
    setAction(AddUser);
}

// Ordinary users are deleted by name and level 1 once delcheck finds the row. An administrator is
// deleted only while more than one exists: with two, the count is 2 and one remains afterwards.
void Tsetup::deluser()
{
    const QString user = selectedUser();
    if (user.isEmpty())
        return;
    if (!Desktop::instance().question(QStringLiteral("确定要删除") + user + QStringLiteral("这一用户吗？"),
                                      QStringLiteral("删除确认")))
        return;
    if (selectedLevel() != AdminLevel) {
        if (delcheck(user, 1) == 1) {
            dodel(user, 1);
            readuser();
            say(QStringLiteral("删除完毕"));
            paf->clear();
            setAction(AddUser);
            rg3->hide();
        } else {
            say(QStringLiteral("找不到该用户"));
        }
        return;
    }
    if (admintj() > 1) {
        dodel(user, 0);
        readuser();
        say(QStringLiteral("删除完毕"));
        paf->clear();
        setAction(AddUser);
        rg3->hide();
    } else {
        say(QStringLiteral("系统中只存在一名系统管理员，不能进行删除"));
        paf->clear();
        setAction(AddUser);
    }
}

// n is the whatdo level the row must have; the result is 1 when a matching row exists, else 0.
int Tsetup::delcheck(const QString &fs, int n)
{
    dm.openconn();
    DbQuery &query = dm.ADOQuery1;
    query.setStatement(Sql::adminByNameAndLevel(trimText(fs), n));
    query.open();
    const int found = query.recordCount() > 0 ? 1 : 0;
    query.close();
    dm.closedb();
    return found;
}

// Deletes every row matching the trimmed name and the level n.
void Tsetup::dodel(const QString &fs, int n)
{
    dm.openconn();
    dm.ADOQuery1.setStatement(Sql::deleteAdminByNameAndLevel(trimText(fs), n));
    dm.ADOQuery1.execute();
    dm.closedb();
}

// The number of rows with whatdo 0, that is, administrators.
int Tsetup::admintj()
{
    dm.openconn();
    DbQuery &query = dm.ADOQuery1;
    query.setStatement(Sql::selectWhereEquals("admin", "whatdo", 0));
    query.open();
    const int n = query.recordCount();
    query.close();
    dm.closedb();
    return n;
}

// Writes each box as 1 or 0 into d1 to d14 of the user shown in fe4; refused for an administrator,
// who holds every right.
void Tsetup::SpeedButton3Click()
{
    if (trimText(fe5->text()) == AdminLevel) {
        say(QStringLiteral("该用户为系统管理员，拥有系统全部权限，请不要进行设制了"));
        return;
    }
    dm.openconn();
    DbQuery &query = dm.ADOQuery1;
    query.setStatement(Sql::selectWhereEquals("admin", "name", trimText(fe4->text())));
    query.open();
    if (query.recordCount() > 0) {
        query.edit();
        for (int i = 0; i < 14; ++i)
            query.setField(QStringLiteral("d%1").arg(i + 1), q[i]->isChecked() ? 1 : 0);
        query.post();
    }
    query.close();
    dm.closedb();
    say(QStringLiteral("用户权限设置完毕"));
}

bool Tsetup::FormCloseQuery()
{
    dm.closedb();
    return true;
}

// Closes the database before the dialog closes; FormCloseQuery never refuses.
void Tsetup::closeEvent(QCloseEvent *event)
{
    FormCloseQuery();
    QDialog::closeEvent(event);
}
