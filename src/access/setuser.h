// Tsetup: the user administration dialog "用户权限设置" — add and delete users, change passwords,
// set an ordinary user's rights flags.
#pragma once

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

class Tsetup : public QDialog {
    Q_OBJECT
public:
    // `passwordKey`: the key passwords are stored under.
    Tsetup(Database &dm, QByteArray passwordKey, QWidget *parent = nullptr);

    enum Action { AddUser = 0, DeleteUser = 1, ChangePassword = 2, SetRights = 3 };

    void readuser();
    void rg1Click();
    void ug1ClickCell();
    void readck(const QString &us);
    void SpeedButton2Click();
    void adduser();
    int checkadmin(const QString &npa);
    int checkuser(const QString &un);
    int checkpass(const QString &un, const QString &npa);
    void chgpass();
    void SpeedButton1Click();
    void SpeedButton4Click();
    void deluser();
    int delcheck(const QString &fs, int n);
    void dodel(const QString &fs, int n);
    int admintj();
    void SpeedButton3Click();
    bool FormCloseQuery();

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

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // The stored form of a typed password; empty (after a message) when it cannot be stored.
    std::optional<QString> stored(const QString &typed);
    QString selectedLevel() const;
    // Whether the first row the statement finds holds the stored form of `npa`.
    bool firstRowHasPassword(const struct Statement &statement, const QString &npa);

    Database &dm;
    QByteArray m_key;
};
