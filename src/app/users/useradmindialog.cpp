#include "app/users/useradmindialog.h"

#include "ui/desktop.h"
#include "ui/guard.h"
#include "core/passwords.h"
#include "core/textforms.h"
#include "ui/textgrid.h"

#include <QButtonGroup>
#include <QCheckBox>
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

UserAdminDialog::UserAdminDialog(Database &database, QByteArray passwordKey, QWidget *parent)
    : QDialog(parent), m_users(database), m_key(std::move(passwordKey))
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

int UserAdminDialog::action() const
{
    return rg1Items->checkedId();
}

void UserAdminDialog::setAction(int a)
{
    rg1Items->button(a)->setChecked(true);
}

QString UserAdminDialog::selectedUser() const
{
    const QModelIndex current = ug1->currentIndex();
    return current.isValid() ? trimText(ug1->cell(1, current.row() + 1)) : QString();
}

QString UserAdminDialog::selectedLevel() const
{
    const QModelIndex current = ug1->currentIndex();
    return current.isValid() ? trimText(ug1->cell(2, current.row() + 1)) : QString();
}

bool UserAdminDialog::isListed(const QString &name) const
{
    for (int row = 1; row < ug1->rowCount(); ++row)
        if (ug1->cell(1, row).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void UserAdminDialog::listUsers()
{
    CellGrid grid(3, 1);
    grid.setRow(0, ug1->grid().row(0));
    int n = 0;
    for (const User &user : m_users.all())
        grid.appendRow({QString::number(++n), trimText(user.name), user.isAdministrator() ? AdminLevel : OrdinaryLevel});
    ug1->setGrid(std::move(grid));
    ug1->setColumnWidths({35, 90, 75});
    if (n > 0)
        ug1->setCurrentIndex(ug1->model()->index(0, 1));
}

void UserAdminDialog::rg1Click()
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

void UserAdminDialog::ug1ClickCell()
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
    for (QCheckBox *c : q)
        c->setChecked(false);
    if (selectedLevel() == OrdinaryLevel) {
        readck(user);
        fc1->setCurrentText(OrdinaryLevel);
    } else {
        fc1->setCurrentText(AdminLevel);
    }
    if (action() == ChangePassword) {
        pc1->setCurrentIndex(0);
        fc1->setEnabled(false);
    } else {
        pc1->setCurrentIndex(1);
    }
}

void UserAdminDialog::readck(const QString &us)
{
    Q_UNUSED(us);
    const std::optional<User> user = m_users.byName(trimText(fe4->text()));
    if (user)
        for (int i = 0; i < 14; ++i)
            if (user->rights[std::size_t(i)] == 1)
                q[i]->setChecked(true);
}

void UserAdminDialog::SpeedButton2Click()
{
    if (action() == AddUser)
        adduser();
    else if (action() == ChangePassword)
        chgpass();
}

void UserAdminDialog::adduser()
{
    UserCheck check = checkNewUser(fe1->text(), fe2->text());
    switch (check.outcome) {
    case UserCheck::NoName: fe1->setFocus(); break;
    case UserCheck::NoPassword:
    case UserCheck::UnusablePassword: fe2->setFocus(); break;
    default: break;
    }
    if (!check.passed()) {
        say(check.message());
        return;
    }
    User user;
    user.name = trimText(fe1->text());
    user.storedPassword = check.storedPassword;
    user.level = fc1->currentText() == AdminLevel ? 0 : 1;

    check = checkAdministratorPassword(fe6->text(), m_users.firstAdministrator(), m_key);
    if (!check.passed()) {
        say(check.message());
        fe6->setEnabled(true);
        fe6->setFocus();
        return;
    }
    check = checkNameFree(m_users.byName(user.name));
    if (!check.passed()) {
        say(check.message());
        fe1->setFocus();
        return;
    }
    m_users.add(user);
    listUsers();
    say(QStringLiteral("新用户添加完毕"));
    say(user.isAdministrator() ? QStringLiteral("新系统管理员添加完毕")
                               : QStringLiteral("新用户添加完毕，该用户尚未有任何权限，请为该用户授给相应的权限"));
    for (QLineEdit *e : {fe1, fe2, fe3, fe6})
        e->clear();
}

void UserAdminDialog::chgpass()
{
    const QString name = trimText(fe1->text());
    std::optional<User> user = name.isEmpty() ? std::nullopt : m_users.byName(name);
    UserCheck check = checkChosenUser(name, user, isListed(name));
    if (check.passed())
        check = checkOldPassword(fe2->text(), *user, m_key);
    if (check.outcome == UserCheck::WrongOldPassword) {
        say(check.message());
        fe2->clear();
        fe2->setFocus();
        return;
    }
    if (check.passed())
        check = checkReplacementPassword(fe3->text());
    if (check.outcome == UserCheck::UnusablePassword)
        fe3->setFocus();
    if (check.passed()) {
        user->storedPassword = check.storedPassword;
        if (!m_users.savePassword(*user))
            check = UserCheck{UserCheck::UserGone, {}};
    }
    if (refusedBy(check))
        return;
    say(QStringLiteral("密码修改完毕"));
    for (QLineEdit *e : {fe1, fe2, fe3})
        e->clear();
}

void UserAdminDialog::SpeedButton1Click()
{
    const UserCheck check = checkAdministratorPassword(paf->text(), m_users.firstAdministrator(), m_key);
    if (!check.passed()) {
        say(check.message());
        paf->setFocus();
        return;
    }
    deluser();
}

void UserAdminDialog::SpeedButton4Click()
{
    rg3->hide();
    paf->clear();
    setAction(AddUser);
}

void UserAdminDialog::deluser()
{
    const QString name = selectedUser();
    if (name.isEmpty())
        return;
    if (!Desktop::instance().question(QStringLiteral("确定要删除") + name + QStringLiteral("这一用户吗？"),
                                      QStringLiteral("删除确认")))
        return;
    const bool administrator = selectedLevel() == AdminLevel;
    const std::optional<User> user = m_users.byName(name);
    UserCheck check = checkDeletion(user, administrator, administrator ? m_users.administratorCount() : 0);
    if (check.passed() && !m_users.remove(*user))
        check = UserCheck{UserCheck::UserNotFound, {}};
    if (!check.passed()) {
        say(check.message());
        if (check.outcome == UserCheck::LastAdministrator) {
            paf->clear();
            setAction(AddUser);
        }
        return;
    }
    listUsers();
    say(QStringLiteral("删除完毕"));
    paf->clear();
    setAction(AddUser);
    rg3->hide();
}

bool UserAdminDialog::refusedBy(const UserCheck &check)
{
    if (check.passed())
        return false;
    say(check.message());
    // The user is gone from the table: the list must not offer them any longer.
    if (check.outcome == UserCheck::UserGone)
        listUsers();
    return true;
}

void UserAdminDialog::SpeedButton3Click()
{
    const bool administrator = trimText(fe5->text()) == AdminLevel;
    const QString name = trimText(fe4->text());
    // No user chosen yet: nothing to write, reported as it always was.
    if (!administrator && name.isEmpty()) {
        say(QStringLiteral("用户权限设置完毕"));
        return;
    }
    std::optional<User> user = administrator ? std::nullopt : m_users.byName(name);
    UserCheck check = checkRightsChange(user, administrator);
    if (check.passed()) {
        for (int i = 0; i < 14; ++i)
            user->rights[std::size_t(i)] = q[i]->isChecked() ? 1 : 0;
        if (!m_users.saveRights(*user))
            check = UserCheck{UserCheck::UserGone, {}};
    }
    if (refusedBy(check))
        return;
    say(QStringLiteral("用户权限设置完毕"));
}
