// SPDX-License-Identifier: MIT
// The home page: background picture, the notice box "最新消息:" and the login panel, placed
// whenever the page changes size.
#pragma once

#include <QStringList>
#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPixmap;
class QPlainTextEdit;
class PictureButton;

class HomePage : public QWidget {
    Q_OBJECT
public:
    explicit HomePage(QWidget *parent = nullptr);

    void setUserNames(const QStringList &names);
    QString typedUserName() const;
    QString typedPassword() const;
    void focusUserName();
    void focusPassword();
    void hideLoginPanel();
    // Back to logging in: the panel shows again with an empty password box.
    void showLoginPanel();
    void appendNotice(const QString &line);
    void setBackground(const QPixmap &picture);
    // The reminders' panel, kept to the bottom left beside the notices while it is shown.
    void setReminderPanel(QWidget *panel);

Q_SIGNALS:
    void loginRequested();
    void quitRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placePanels();

    QLabel *m_background;
    QGroupBox *m_noticePanel;
    QPlainTextEdit *m_noticeBox;
    QGroupBox *m_loginPanel;
    QComboBox *m_userNameBox;
    QLineEdit *m_passwordBox;
    PictureButton *m_loginButton;
    PictureButton *m_quitButton;
    QWidget *m_reminderPanel = nullptr;
};
