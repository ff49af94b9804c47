// SPDX-License-Identifier: MIT
// UserAdminDialog: "用户权限设置" — adds and deletes users, changes passwords and sets an ordinary
// user's rights flags.
#pragma once

#include "core/base/result.h"
#include "core/base/columns.h"
#include "core/log/records.h"

#include <QDialog>
#include <QString>

#include <array>
#include <optional>

template <typename Record>
class RecordTableModel;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class FleetLog;
class TextGrid;

class UserAdminDialog : public QDialog {
    Q_OBJECT
public:
    explicit UserAdminDialog(FleetLog &log, QWidget *parent = nullptr);

    // The options of "操作选项：", in the order they are listed.
    enum class Action { AddUser, DeleteUser, ChangePassword, SetRights };
    Q_ENUM(Action)

    // Fills the user list from the table and selects its first user.
    void listUsers();

    Action action() const;
    // The trimmed "用户名" of the current row; empty when there is none.
    QString selectedUser() const;

private Q_SLOTS:
    // Shows the fields the chosen action needs.
    void showActionFields();
    // Takes the clicked user into both pages.
    void showSelectedUser();
    // "保存信息" on the user page: adds a user or changes a password, as the action says.
    void saveUser();
    // "确定删除": checks the administrator's password, then deletes the selected user.
    void confirmDeletion();
    void cancelDeletion();
    void saveRights();

private:
    void setAction(Action action);
    void addUser();
    void changePassword();
    void deleteSelectedUser();
    // Ticks the flags the user on the rights page holds.
    void loadRights();
    // Tells the user a refusal (listing the users again when one is gone); false when it passed.
    template <class T>
    bool refusedBy(const Result<T> &result);
    // The user record on the current row, as listed.
    std::optional<User> selectedRecord() const;
    // Whether the user list shows that name.
    bool isListed(const QString &name) const;
    void showDeleteBox(bool shown);

    FleetLog &m_log;
    std::optional<User> m_rightsUser; // the user the rights page shows, as listed

    RecordTableModel<User> *m_users;
    TextGrid *m_userGrid;
    QGroupBox *m_actionBox;
    QButtonGroup *m_actionButtons;
    QGroupBox *m_deleteBox;
    QLineEdit *m_deletePasswordEdit; // the administrator's password confirming a deletion
    QPushButton *m_confirmDeleteButton;
    QPushButton *m_cancelDeleteButton;
    QTabWidget *m_pages;
    QLineEdit *m_nameEdit;
    QLabel *m_passwordLabel;
    QLineEdit *m_passwordEdit; // the old password while changing one
    QComboBox *m_levelBox;
    QLabel *m_newPasswordLabel;
    QLineEdit *m_newPasswordEdit;
    QPushButton *m_saveUserButton;
    QLabel *m_adminPasswordLabel;
    QLineEdit *m_adminPasswordEdit; // the administrator's password confirming a new user
    QLineEdit *m_rightsUserEdit;
    QLineEdit *m_rightsLevelEdit;
    QPushButton *m_saveRightsButton;
    std::array<QCheckBox *, Column::User::WrittenRights> m_rightBoxes; // flags d1 … d14
};
