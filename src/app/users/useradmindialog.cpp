// SPDX-License-Identifier: MIT
#include "app/users/useradmindialog.h"

#include "core/services/fleetlog.h"
#include "core/services/userrules.h"
#include "core/base/textforms.h"
#include "ui/desktop.h"
#include "ui/guard.h"
#include "ui/recordtablemodel.h"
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

// Every password field is built here with masked echo and the object name given.
QLineEdit *passwordBox(const char *name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

void say(const QString &text)
{
    Desktop::instance().message(text);
}

} // namespace

UserAdminDialog::UserAdminDialog(FleetLog &log, QWidget *parent)
    : QDialog(parent), m_log(log)
{
    setObjectName(QStringLiteral("userAdminDialog"));
    setWindowTitle(QStringLiteral("用户权限设置"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    resize(457, 399);

    // Left: the user list.
    auto *listBox = new QGroupBox(QStringLiteral("系统用户列表："));
    m_userGrid = new TextGrid;
    m_userGrid->setObjectName(QStringLiteral("userGrid"));
    // Rows are keyed by the trimmed user name, and that key is what selectedUser reads back
    // through currentKey.
    m_users = new RecordTableModel<User>(
        {.header = {QStringLiteral("序号"), QStringLiteral("用户名"), QStringLiteral("用户权限")},
         .text = [](const User &user, int column) { return column == 1 ? trimText(user.name) : levelText(user); },
         .key = [](const User &user) { return trimText(user.name); },
         .keepsOneRow = false},
        this);
    m_userGrid->showModel(m_users);
    // The same widths are applied again in listUsers after each reload.
    m_userGrid->setColumnWidths({35, 66, 72});
    (new QVBoxLayout(listBox))->addWidget(m_userGrid);

    // Right: actions.
    m_actionBox = new QGroupBox(QStringLiteral("操作选项："));
    m_actionBox->setObjectName(QStringLiteral("actionBox"));
    m_actionButtons = new QButtonGroup(this);
    // Two by two, so that the delete box fits beneath within the dialog's designed size.
    auto *actionLayout = new QGridLayout(m_actionBox);
    actionLayout->setContentsMargins(6, 4, 6, 4);
    const struct {
        Action action;
        const char *caption;
        const char *name;
    } options[] = {{Action::AddUser, "新增用户", "addUserOption"},
                   {Action::DeleteUser, "删除选定行用户", "deleteUserOption"},
                   {Action::ChangePassword, "修改密码", "changePasswordOption"},
                   {Action::SetRights, "用户权限设置", "setRightsOption"}};
    // placed runs from 0 to 3 and lays the buttons in a 2 by 2 grid: 0 at (0,0), 1 at (0,1), 2 at
    // (1,0), 3 at (1,1).
    int placed = 0;
    for (const auto &option : options) {
        auto *button = new QRadioButton(QString::fromUtf8(option.caption));
        button->setObjectName(QLatin1String(option.name));
        // Each button's id is its Action's value, which lets action() turn checkedId back into an
        // Action and lets setAction find the button.
        m_actionButtons->addButton(button, int(option.action));
        actionLayout->addWidget(button, placed / 2, placed % 2);
        ++placed;
    }
    // This is checked before idToggled is connected, so showActionFields does not run during
    // construction.
    m_actionButtons->button(int(Action::AddUser))->setChecked(true);

    m_deleteBox = new QGroupBox(QStringLiteral("删除确认"));
    m_deleteBox->setObjectName(QStringLiteral("deleteBox"));
    m_deletePasswordEdit = passwordBox("deletePasswordEdit");
    m_confirmDeleteButton = new QPushButton(QStringLiteral("确定删除"));
    m_confirmDeleteButton->setObjectName(QStringLiteral("confirmDeleteButton"));
    m_cancelDeleteButton = new QPushButton(QStringLiteral("取消"));
    m_cancelDeleteButton->setObjectName(QStringLiteral("cancelDeleteButton"));
    auto *deleteLayout = new QGridLayout(m_deleteBox);
    deleteLayout->setContentsMargins(6, 4, 6, 4);
    deleteLayout->addWidget(new QLabel(QStringLiteral("请输入系统管理员密码：")), 0, 0, 1, 3);
    deleteLayout->addWidget(m_deletePasswordEdit, 1, 0);
    deleteLayout->addWidget(m_confirmDeleteButton, 1, 1);
    deleteLayout->addWidget(m_cancelDeleteButton, 1, 2);
    deleteLayout->setColumnStretch(0, 1);
    // The list takes the width the actions do not need.
    m_deletePasswordEdit->setMaximumWidth(80);
    for (QWidget *box : {static_cast<QWidget *>(m_actionBox), static_cast<QWidget *>(m_deleteBox)})
        box->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);

    auto *top = new QHBoxLayout;
    top->addWidget(listBox, 1);
    auto *actions = new QVBoxLayout;
    actions->addWidget(m_actionBox);
    actions->addWidget(m_deleteBox);
    actions->addStretch();
    top->addLayout(actions, 0);

    // Bottom: the two pages.
    m_pages = new QTabWidget;
    m_pages->setObjectName(QStringLiteral("pages"));
    auto *userPage = new QWidget;
    m_nameEdit = new QLineEdit;
    m_nameEdit->setObjectName(QStringLiteral("nameEdit"));
    m_passwordLabel = new QLabel(QStringLiteral("密 码："));
    m_passwordLabel->setObjectName(QStringLiteral("passwordLabel"));
    m_passwordEdit = passwordBox("passwordEdit");
    // addUser passes the level box's item data to newUser: 1 for an ordinary user, 0 for an
    // administrator.
    m_levelBox = new QComboBox;
    m_levelBox->setObjectName(QStringLiteral("levelBox"));
    // Each level with the value stored for it.
    m_levelBox->addItem(OrdinaryLevelText, 1);
    m_levelBox->addItem(AdministratorLevelText, 0);
    m_newPasswordLabel = new QLabel(QStringLiteral("新密码："));
    m_newPasswordLabel->setObjectName(QStringLiteral("newPasswordLabel"));
    m_newPasswordEdit = passwordBox("newPasswordEdit");
    // The new-password pair appears only for ChangePassword; showActionFields shows and hides it.
    m_newPasswordLabel->hide();
    m_newPasswordEdit->hide();
    m_saveUserButton = new QPushButton(QStringLiteral("保存信息"));
    m_saveUserButton->setObjectName(QStringLiteral("saveUserButton"));
    m_adminPasswordLabel = new QLabel(QStringLiteral("请输入系统管理员密码："));
    m_adminPasswordLabel->setObjectName(QStringLiteral("adminPasswordLabel"));
    m_adminPasswordEdit = passwordBox("adminPasswordEdit");
    auto *userLayout = new QGridLayout(userPage);
    userLayout->addWidget(new QLabel(QStringLiteral("用户名：")), 0, 0);
    userLayout->addWidget(m_nameEdit, 0, 1);
    userLayout->addWidget(m_passwordLabel, 0, 2);
    userLayout->addWidget(m_passwordEdit, 0, 3);
    userLayout->addWidget(new QLabel(QStringLiteral("用户权限：")), 1, 0);
    userLayout->addWidget(m_levelBox, 1, 1);
    userLayout->addWidget(m_newPasswordLabel, 1, 2);
    userLayout->addWidget(m_newPasswordEdit, 1, 3);
    userLayout->addWidget(m_adminPasswordLabel, 2, 0, 1, 2);
    userLayout->addWidget(m_adminPasswordEdit, 2, 2);
    userLayout->addWidget(m_saveUserButton, 2, 3);
    m_pages->addTab(userPage, QStringLiteral("用户信息设置"));

    auto *rightsPage = new QWidget;
    m_rightsUserEdit = new QLineEdit;
    m_rightsUserEdit->setObjectName(QStringLiteral("rightsUserEdit"));
    m_rightsLevelEdit = new QLineEdit;
    m_rightsLevelEdit->setObjectName(QStringLiteral("rightsLevelEdit"));
    m_saveRightsButton = new QPushButton(QStringLiteral("保存信息"));
    m_saveRightsButton->setObjectName(QStringLiteral("saveRightsButton"));
    auto *flags = new QGroupBox(QStringLiteral("用户权限："));
    auto *flagLayout = new QVBoxLayout(flags);
    flagLayout->setContentsMargins(4, 2, 4, 2);
    flagLayout->setSpacing(0);
    // The rights that mean something, three to a line for their longer names, above the unused
    // flags, four to a line: the page keeps its width.
    auto *meaningful = new QGridLayout;
    auto *unused = new QGridLayout;
    for (QGridLayout *grid : {meaningful, unused}) {
        grid->setSpacing(0);
        flagLayout->addLayout(grid);
    }
    // Box index i stands for Right(i). The first meaningfulCount boxes go three to a row; the rest
    // go four to a row, counted from zero again. With a meaningfulCount of 7, box 6 sits at (2,0)
    // and box 7 opens the unused grid at (0,0). Object names count from 1.
    const int meaningfulCount = int(std::size(Rights::Meaningful));
    for (int i = 0; i < int(m_rightBoxes.size()); ++i) {
        QCheckBox *&box = m_rightBoxes[std::size_t(i)];
        box = new QCheckBox(rightCaption(Right(i)));
        box->setObjectName(QStringLiteral("rightBox%1").arg(i + 1));
        if (i < meaningfulCount)
            meaningful->addWidget(box, i / 3, i % 3);
        else
            unused->addWidget(box, (i - meaningfulCount) / 4, (i - meaningfulCount) % 4);
    }
    auto *rightsLayout = new QGridLayout(rightsPage);
    rightsLayout->setContentsMargins(6, 6, 6, 6);
    rightsLayout->addWidget(new QLabel(QStringLiteral("当前选定用户：")), 0, 0);
    rightsLayout->addWidget(m_rightsUserEdit, 0, 1);
    rightsLayout->addWidget(new QLabel(QStringLiteral("用户权限：")), 0, 2);
    rightsLayout->addWidget(m_rightsLevelEdit, 0, 3);
    rightsLayout->addWidget(m_saveRightsButton, 0, 4);
    rightsLayout->addWidget(flags, 1, 0, 1, 5);
    m_pages->addTab(rightsPage, QStringLiteral("用户权限设置"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(m_pages);

    // Boxes that come and go with the action keep their room, so the dialog never changes size.
    m_deleteBox->hide();
    for (QWidget *w : std::initializer_list<QWidget *>{m_newPasswordLabel, m_newPasswordEdit, m_adminPasswordLabel,
                                                       m_adminPasswordEdit, m_deleteBox}) {
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }
    // Enter presses the chosen action's button, never whichever button was clicked last.
    for (QPushButton *button : {m_confirmDeleteButton, m_cancelDeleteButton, m_saveUserButton, m_saveRightsButton})
        button->setAutoDefault(false);
    m_saveUserButton->setDefault(true);

    // idToggled fires for the button unchecked as well as for the one checked. Acting only on the
    // checked one runs showActionFields once per change.
    connect(m_actionButtons, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            runGuarded([this] { showActionFields(); });
    });
    connect(m_userGrid, &TextGrid::cellClicked, this, guarded([this] { showSelectedUser(); }));
    connect(m_confirmDeleteButton, &QPushButton::clicked, this, guarded([this] { confirmDeletion(); }));
    connect(m_saveUserButton, &QPushButton::clicked, this, guarded([this] { saveUser(); }));
    connect(m_saveRightsButton, &QPushButton::clicked, this, guarded([this] { saveRights(); }));
    connect(m_cancelDeleteButton, &QPushButton::clicked, this, guarded([this] { cancelDeletion(); }));
}

void UserAdminDialog::showDeleteBox(bool shown)
{
    m_deleteBox->setVisible(shown);
}

// The result is one of the four Actions, since AddUser is checked at construction and a
// QButtonGroup is exclusive by default.
UserAdminDialog::Action UserAdminDialog::action() const
{
    return Action(m_actionButtons->checkedId());
}

void UserAdminDialog::setAction(Action action)
{
    // Checking a button that is already checked emits no toggle, so showActionFields does not run.
    // Callers that need the delete box hidden hide it themselves.
    m_actionButtons->button(int(action))->setChecked(true);
}

QString UserAdminDialog::selectedUser() const
{
    return m_userGrid->currentKey();
}

std::optional<User> UserAdminDialog::selectedRecord() const
{
    // Looks up the record at the current row, and gives nullopt when the model has none there.
    const User *user = m_users->recordAt(m_userGrid->selectionModel()->currentIndex().row());
    return user ? std::optional<User>(*user) : std::nullopt;
}

// Compares each trimmed stored name with name, ignoring case. name itself is not trimmed here;
// changePassword trims it before calling.
bool UserAdminDialog::isListed(const QString &name) const
{
    for (const User &user : m_users->records())
        if (trimText(user.name).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// After the reload from the log, the first row's name cell becomes current, so selectedUser has a
// key at once. An empty list leaves no current row.
void UserAdminDialog::listUsers()
{
    m_users->setRecords(m_log.users());
    m_userGrid->setColumnWidths({35, 66, 72});
    if (!m_users->records().isEmpty())
        m_userGrid->setCurrentIndex(m_users->index(0, 1));
}

// Every action starts from the same state: administrator password shown, level enabled, first
// page, 保存信息 as default. Each action then changes only what it needs. For DeleteUser with no user
// selected, only the message appears; the radio stays on DeleteUser, but the delete box is not
// shown.
void UserAdminDialog::showActionFields()
{
    m_adminPasswordEdit->show();
    m_adminPasswordLabel->show();
    m_levelBox->setEnabled(true);
    m_pages->setCurrentIndex(0);
    m_saveUserButton->setDefault(true);
    switch (action()) {
    case Action::AddUser:
        m_nameEdit->clear();
        m_passwordEdit->clear();
        m_newPasswordEdit->clear();
        m_newPasswordLabel->hide();
        m_newPasswordEdit->hide();
        m_passwordLabel->setText(QStringLiteral("密  码:"));
        showDeleteBox(false);
        break;
    case Action::DeleteUser:
        if (selectedUser().isEmpty()) {
            say(QStringLiteral("尚未选定任何用户"));
            break;
        }
        m_passwordLabel->setText(QStringLiteral("密  码:"));
        m_newPasswordLabel->hide();
        m_newPasswordEdit->hide();
        showDeleteBox(true);
        m_confirmDeleteButton->setDefault(true);
        m_deletePasswordEdit->setFocus();
        break;
    case Action::ChangePassword:
        m_newPasswordLabel->setText(QStringLiteral("新密码:"));
        m_newPasswordLabel->show();
        m_passwordLabel->setText(QStringLiteral("旧密码:"));
        m_newPasswordEdit->show();
        showDeleteBox(false);
        // ChangePassword is confirmed by the user's old password, so the level is locked and the
        // administrator field is hidden.
        m_levelBox->setEnabled(false);
        m_adminPasswordEdit->hide();
        m_adminPasswordLabel->hide();
        m_nameEdit->setText(selectedUser());
        break;
    case Action::SetRights:
        // The delete box, if shown, stays: confirming a deletion still works from here.
        m_pages->setCurrentIndex(1);
        m_saveRightsButton->setDefault(true);
        break;
    }
}

// Keeps a copy of the selected record for saveRights. The rights boxes are cleared first and
// loaded only for non-administrators, so an administrator shows with none ticked. The page shown
// follows the action: the first page for ChangePassword, the rights page otherwise.
void UserAdminDialog::showSelectedUser()
{
    const QString user = selectedUser();
    if (user.isEmpty())
        return;
    m_rightsUser = selectedRecord();
    m_levelBox->setEnabled(true);
    if (action() == Action::ChangePassword)
        m_nameEdit->setText(user);
    m_rightsUserEdit->setText(user);
    m_rightsLevelEdit->setText(levelText(*m_rightsUser));
    for (QLineEdit *edit : {m_rightsUserEdit, m_rightsLevelEdit}) {
        edit->setEnabled(false);
        edit->setReadOnly(true);
    }
    for (QCheckBox *box : m_rightBoxes)
        box->setChecked(false);
    if (!m_rightsUser->isAdministrator()) {
        loadRights();
        m_levelBox->setCurrentText(OrdinaryLevelText);
    } else {
        m_levelBox->setCurrentText(AdministratorLevelText);
    }
    if (action() == Action::ChangePassword) {
        m_pages->setCurrentIndex(0);
        m_levelBox->setEnabled(false);
    } else {
        m_pages->setCurrentIndex(1);
    }
}

void UserAdminDialog::loadRights()
{
    // Reads the user back from the log by trimmed name instead of using the list's copy, so the
    // boxes show the rights as stored. When the log finds no such user, all boxes stay cleared.
    const std::optional<User> user = m_log.user(trimText(m_rightsUser->name));
    if (user)
        for (std::size_t i = 0; i < m_rightBoxes.size(); ++i)
            if (user->rights.has(Right(i)))
                m_rightBoxes[i]->setChecked(true);
}

// Only AddUser and ChangePassword use this button; for the other actions a click does nothing.
void UserAdminDialog::saveUser()
{
    if (action() == Action::AddUser)
        addUser();
    else if (action() == Action::ChangePassword)
        changePassword();
}

// The steps run in a fixed order. newUser checks the entries first and focuses the field it
// refuses. Only then is the administrator password confirmed, and only then is the user added. A
// refusal at any step leaves every edit as typed. On success the list reloads, two messages follow
// and the four edits are cleared.
void UserAdminDialog::addUser()
{
    const Result<User> user =
        m_log.newUser(m_nameEdit->text(), m_passwordEdit->text(), m_levelBox->currentData().toInt());
    if (!user) {
        if (user.refusal().field == Column::User::Name)
            m_nameEdit->setFocus();
        else if (user.refusal().field == Column::User::Password)
            m_passwordEdit->setFocus();
        say(user.message());
        return;
    }
    if (const Result<void> confirmed = m_log.confirmAdministrator(m_adminPasswordEdit->text()); !confirmed) {
        say(confirmed.message());
        m_adminPasswordEdit->setEnabled(true);
        m_adminPasswordEdit->setFocus();
        return;
    }
    if (const Result<User> added = m_log.addUser(*user); !added) {
        say(added.message());
        m_nameEdit->setFocus();
        return;
    }
    listUsers();
    say(QStringLiteral("新用户添加完毕"));
    say(user->isAdministrator() ? QStringLiteral("新系统管理员添加完毕")
                                : QStringLiteral("新用户添加完毕，该用户尚未有任何权限，请为该用户授给相应的权限"));
    for (QLineEdit *edit : {m_nameEdit, m_passwordEdit, m_newPasswordEdit, m_adminPasswordEdit})
        edit->clear();
}

void UserAdminDialog::changePassword()
{
    const QString name = trimText(m_nameEdit->text());
    // isListed tells confirmUser whether the trimmed name is in the list as shown.
    const Result<User> user = m_log.confirmUser(name, isListed(name), m_passwordEdit->text());
    // A wrong old password is typed again; the new one stays.
    if (!user && user.refusal().field == Column::User::Password) {
        say(user.message());
        m_passwordEdit->clear();
        m_passwordEdit->setFocus();
        return;
    }
    // Other refusals show their message, and a Gone refusal also reloads the list.
    if (refusedBy(user))
        return;
    const Result<void> changed = m_log.changePassword(*user, m_newPasswordEdit->text());
    // Focus moves to the new password when it is refused; refusedBy then shows the message.
    if (!changed && changed.refusal().field == Column::User::Password)
        m_newPasswordEdit->setFocus();
    if (refusedBy(changed))
        return;
    say(QStringLiteral("密码修改完毕"));
    for (QLineEdit *edit : {m_nameEdit, m_passwordEdit, m_newPasswordEdit})
        edit->clear();
}

// A wrong administrator password keeps the delete box open with focus on the field. Only a
// confirmed password goes on to the question and the removal.
void UserAdminDialog::confirmDeletion()
{
    if (const Result<void> confirmed = m_log.confirmAdministrator(m_deletePasswordEdit->text()); !confirmed) {
        say(confirmed.message());
        m_deletePasswordEdit->setFocus();
        return;
    }
    deleteSelectedUser();
}

// setAction does not toggle when AddUser is already checked, so the box is hidden here directly.
void UserAdminDialog::cancelDeletion()
{
    showDeleteBox(false);
    m_deletePasswordEdit->clear();
    setAction(Action::AddUser);
}

// Asks once more before removing, and a "no" leaves the box open. The log is told, from the
// selected record, whether the user is an administrator. A refusal on the level field ends the
// deletion; other refusals keep the box and the typed password for another try.
void UserAdminDialog::deleteSelectedUser()
{
    const QString name = selectedUser();
    if (name.isEmpty())
        return;
    if (!Desktop::instance().question(QStringLiteral("确定要删除") + name + QStringLiteral("这一用户吗？"),
                                      QStringLiteral("删除确认")))
        return;
    const Result<void> removed = m_log.removeUser(name, selectedRecord()->isAdministrator());
    if (!removed) {
        say(removed.message());
        // The last administrator stays: the deletion is over.
        if (removed.refusal().field == Column::User::Level) {
            m_deletePasswordEdit->clear();
            setAction(Action::AddUser);
        }
        return;
    }
    // The list is reloaded before the message, so the deleted name is already gone when the
    // message shows.
    listUsers();
    say(QStringLiteral("删除完毕"));
    m_deletePasswordEdit->clear();
    setAction(Action::AddUser);
    showDeleteBox(false);
}

// Returns true after showing the message when result is refused, and returns false with nothing
// shown when it succeeded.
template <class T>
bool UserAdminDialog::refusedBy(const Result<T> &result)
{
    if (result)
        return false;
    say(result.message());
    // The user is gone from the table: the list must not offer them any longer.
    if (result.why() == Refusal::Why::Gone)
        listUsers();
    return true;
}

void UserAdminDialog::saveRights()
{
    // With no user chosen, m_rightsUser is empty, which gives a false flag and an empty name.
    const bool administrator = m_rightsUser && m_rightsUser->isAdministrator();
    const QString name = m_rightsUser ? trimText(m_rightsUser->name) : QString();
    // No user chosen yet: nothing to write, reported as it always was.
    if (!administrator && name.isEmpty()) {
        say(QStringLiteral("用户权限设置完毕"));
        return;
    }
    // Every box, ticked or not, is written into Rights by its index as Right(i), including the
    // unused flags.
    Rights rights;
    for (std::size_t i = 0; i < m_rightBoxes.size(); ++i)
        rights.set(Right(i), m_rightBoxes[i]->isChecked());
    // The administrator flag goes to the log with the name. A Gone refusal also reloads the list
    // through refusedBy.
    if (refusedBy(m_log.saveRights(name, administrator, rights)))
        return;
    say(QStringLiteral("用户权限设置完毕"));
}
