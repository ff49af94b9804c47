// SPDX-License-Identifier: MIT
#include "app/homepage.h"

#include "app/pictures.h"
#include "ui/picturebutton.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// std::nearbyint rounds in the current floating-point mode, which by default goes to the nearest
// integer with halves to even: 2.5 gives 2 and 3.5 gives 4.
int roundHalfEven(double v)
{
    return int(std::nearbyint(v));
}

} // namespace

HomePage::HomePage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("homePage"));

    m_background = new QLabel(this);
    m_background->setObjectName(QStringLiteral("background"));
    m_background->setScaledContents(true);
    // Made at 999x540, then stretched to the label's size because its contents are scaled.
    m_background->setPixmap(homeBackgroundPicture(QSize(999, 540)));
    // Lowered so every panel is drawn above the picture.
    m_background->lower();

    m_noticePanel = new QGroupBox(QStringLiteral("最新消息:"), this);
    m_noticePanel->setObjectName(QStringLiteral("noticePanel"));
    // The panels keep fixed sizes. placePanels only moves them and reads their sizes to do so.
    m_noticePanel->resize(259, 146);
    m_noticeBox = new QPlainTextEdit(m_noticePanel);
    m_noticeBox->setObjectName(QStringLiteral("noticeBox"));
    m_noticeBox->setReadOnly(true);
    m_noticeBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *msgLayout = new QVBoxLayout(m_noticePanel);
    msgLayout->setContentsMargins(6, 4, 6, 6);
    msgLayout->addWidget(m_noticeBox);

    m_loginPanel = new QGroupBox(QStringLiteral("用户登陆"), this);
    m_loginPanel->setObjectName(QStringLiteral("loginPanel"));
    m_loginPanel->resize(273, 151);
    auto *nameLabel = new QLabel(QStringLiteral("用户名："), m_loginPanel);
    // The login panel has no layout. Its children sit at absolute positions, so the panel's
    // 273x151 size must hold them: the buttons end at y 134.
    nameLabel->setGeometry(24, 34, 60, 22);
    m_userNameBox = new QComboBox(m_loginPanel);
    m_userNameBox->setObjectName(QStringLiteral("userNameBox"));
    m_userNameBox->setEditable(true);
    m_userNameBox->setGeometry(88, 34, 160, 22);
    auto *passLabel = new QLabel(QStringLiteral("密　码："), m_loginPanel);
    passLabel->setGeometry(24, 68, 60, 22);
    m_passwordBox = new QLineEdit(m_loginPanel);
    m_passwordBox->setObjectName(QStringLiteral("passwordBox"));
    m_passwordBox->setEchoMode(QLineEdit::Password);
    m_passwordBox->setGeometry(88, 68, 160, 22);
    m_loginButton = new PictureButton(m_loginPanel);
    m_loginButton->setObjectName(QStringLiteral("loginButton"));
    m_loginButton->setPixmap(buttonPicture(QStringLiteral("登 录"), QColor(0x2E, 0x8B, 0x57)));
    m_loginButton->setGeometry(56, 106, 72, 28);
    m_loginButton->setToolTip(QStringLiteral("登录系统"));
    m_loginButton->setStatusTip(m_loginButton->toolTip());
    m_quitButton = new PictureButton(m_loginPanel);
    m_quitButton->setObjectName(QStringLiteral("quitButton"));
    m_quitButton->setPixmap(buttonPicture(QStringLiteral("退 出"), QColor(0x70, 0x80, 0x90)));
    m_quitButton->setGeometry(148, 106, 72, 28);
    m_quitButton->setToolTip(QStringLiteral("退出系统"));
    m_quitButton->setStatusTip(m_quitButton->toolTip());

    // Clicking login and pressing Enter in the password box both send loginRequested. The page
    // checks nothing itself, and callers read typedUserName and typedPassword.
    connect(m_loginButton, &PictureButton::clicked, this, &HomePage::loginRequested);
    connect(m_passwordBox, &QLineEdit::returnPressed, this, &HomePage::loginRequested);
    connect(m_quitButton, &PictureButton::clicked, this, &HomePage::quitRequested);
}

void HomePage::setUserNames(const QStringList &names)
{
    m_userNameBox->clear();
    m_userNameBox->addItems(names);
    // After a refill the first name is current. An empty list sets no index.
    if (m_userNameBox->count() > 0)
        m_userNameBox->setCurrentIndex(0);
}

QString HomePage::typedUserName() const
{
    return m_userNameBox->currentText();
}

QString HomePage::typedPassword() const
{
    return m_passwordBox->text();
}

void HomePage::focusUserName()
{
    m_userNameBox->setFocus();
}

void HomePage::focusPassword()
{
    m_passwordBox->setFocus();
}

void HomePage::hideLoginPanel()
{
    m_loginPanel->hide();
}

void HomePage::showLoginPanel()
{
    m_passwordBox->clear();
    m_loginPanel->show();
    // Placed again on showing, because placePanels skips the login panel while it is hidden.
    placePanels();
}

void HomePage::appendNotice(const QString &line)
{
    m_noticeBox->appendPlainText(line);
    // The box reads from its first line, however many follow.
    m_noticeBox->moveCursor(QTextCursor::Start);
    // Scrolls back to the top after the cursor moved there.
    m_noticeBox->ensureCursorVisible();
}

void HomePage::setBackground(const QPixmap &picture)
{
    m_background->setPixmap(picture);
}

void HomePage::setReminderPanel(QWidget *panel)
{
    m_reminderPanel = panel;
    // Reparenting hides a widget in Qt, so the caller shows the panel. The page now owns it.
    panel->setParent(this);
    placePanels();
}

void HomePage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placePanels();
}

// The notice box keeps to the bottom right corner; the login panel, while shown, to the middle
// (halves rounded to the even number).
void HomePage::placePanels()
{
    m_background->setGeometry(rect());
    // Keeps a 3 pixel margin from the right and bottom edges.
    m_noticePanel->move(width() - m_noticePanel->width() - 3, height() - m_noticePanel->height() - 3);
    if (m_reminderPanel) {
        // Up to 240 high, or half the page if that is less. Its width is what the notices leave,
        // less 9 for margins, but at least 200. On a 999x540 page with notices 259 wide, this
        // gives y 297, width 731 and height 240.
        const int panelHeight = std::min(240, height() / 2);
        m_reminderPanel->setGeometry(3, height() - panelHeight - 3,
                                     std::max(200, width() - m_noticePanel->width() - 9), panelHeight);
    }
    if (!m_loginPanel->isHidden())
        m_loginPanel->move(roundHalfEven(width() / 2.0) - roundHalfEven(m_loginPanel->width() / 2.0),
                           roundHalfEven(height() / 2.0) - roundHalfEven(m_loginPanel->height() / 2.0));
}
