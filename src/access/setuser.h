// Tsetup: the user administration dialog "用户权限设置" — add and delete users, change passwords,
// set an ordinary user's rights flags — and the rules it checks typed values and users against.
#pragma once

#include "records.h"
#include "userstore.h"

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

// What a rule of user administration found: passed, or a refusal with the message it shows.
struct UserCheck {
    enum Outcome {
        Passed,
        NoName,
        NoPassword,
        PasswordTooLong,
        UnusablePassword,
        NoAdministratorPassword,
        WrongAdministratorPassword,
        NameTaken,
        NoUserChosen,
        UnknownUser,
        UserGone, // listed, but another workstation deleted it meanwhile
        NoOldPassword,
        WrongOldPassword,
        NoNewPassword,
        LastAdministrator,
        UserNotFound,
        AdministratorRights,
    } outcome = Passed;
    QString storedPassword; // the stored form (the hash) of the password a check passed

    bool passed() const { return outcome == Passed; }
    QString message() const; // empty when passed
};

// A new user's typed name and password: both given, the password at most 16 characters (blanks
// around it count) and one code page 936 can hold.
UserCheck checkNewUser(const QString &typedName, const QString &typedPassword);
// The administrator's password that confirms adding or deleting: the first administrator's.
// `key` reads a stored form that is still enciphered, here and in checkOldPassword.
UserCheck checkAdministratorPassword(const QString &typed, const std::optional<User> &firstAdministrator,
                                     const QByteArray &key);
// `sameName`: the user already stored under the new user's name, if any.
UserCheck checkNameFree(const std::optional<User> &sameName);
// The user whose password or rights are changed, looked up by the typed name. `listed`: the name
// is one the user list shows, so a missing row was deleted meanwhile rather than mistyped.
UserCheck checkChosenUser(const QString &typedName, const std::optional<User> &found, bool listed);
UserCheck checkOldPassword(const QString &typed, const User &user, const QByteArray &key);
// A replacement password: given and storable; its length is not limited.
UserCheck checkReplacementPassword(const QString &typed);
// Deleting the user listed under a name and level. The last administrator always stays.
UserCheck checkDeletion(const std::optional<User> &user, bool listedAsAdministrator, int administrators);
// Setting the rights of a listed user; an administrator has them all already.
UserCheck checkRightsChange(const std::optional<User> &user, bool listedAsAdministrator);

class Tsetup : public QDialog {
    Q_OBJECT
public:
    // `passwordKey`: the key older files enciphered passwords under, to check those.
    Tsetup(Database &dm, QByteArray passwordKey, QWidget *parent = nullptr);

    enum Action { AddUser = 0, DeleteUser = 1, ChangePassword = 2, SetRights = 3 };

    void readuser();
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
