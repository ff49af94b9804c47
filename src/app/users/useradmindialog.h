// UserAdminDialog: "用户权限设置" — adds and deletes users, changes passwords and sets an ordinary
// user's rights flags.
#pragma once

#include "core/userrules.h"
#include "core/userstore.h"

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class Database;
class TextGrid;

class UserAdminDialog : public QDialog {
    Q_OBJECT
public:
    // `passwordKey`: the key older files enciphered passwords under, to check those.
    UserAdminDialog(Database &database, QByteArray passwordKey, QWidget *parent = nullptr);

    enum Action { AddUser = 0, DeleteUser = 1, ChangePassword = 2, SetRights = 3 };

    void listUsers();
    void rg1Click();
    void ug1ClickCell();
    void readck(const QString &us);
    void SpeedButton2Click();
    void adduser();
    void chgpass();
    void SpeedButton1Click();
    void SpeedButton4Click();
    void deluser();
    void SpeedButton3Click();

    // The chosen action, and choosing one as the user would.
    int action() const;
    void setAction(int action);
    // The trimmed "用户名" of the current row; empty when there is none.
    QString selectedUser() const;

    TextGrid *ug1;
    QGroupBox *rg1;
    QButtonGroup *rg1Items;
    QGroupBox *rg3;
    QLineEdit *paf;
    QPushButton *SpeedButton1;
    QPushButton *SpeedButton4;
    QTabWidget *pc1;
    QLineEdit *fe1;
    QLabel *Label2;
    QLineEdit *fe2;
    QComboBox *fc1;
    QLabel *Label4;
    QLineEdit *fe3;
    QPushButton *SpeedButton2;
    QLabel *Label7;
    QLineEdit *fe6;
    QLineEdit *fe4;
    QLineEdit *fe5;
    QPushButton *SpeedButton3;
    QCheckBox *q[14];

private:
    // Tells the user a refusal (listing the users again when one is gone); false when it passed.
    bool refusedBy(const UserCheck &check);
    QString selectedLevel() const;
    // Whether the user list shows that name.
    bool isListed(const QString &name) const;

    UserStore m_users;
    QByteArray m_key;
};
