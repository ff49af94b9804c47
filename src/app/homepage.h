// The home page: background picture, the notice box "最新消息:" and the login panel.
#pragma once

#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class PictureButton;

class HomePage : public QWidget {
    Q_OBJECT
public:
    explicit HomePage(QWidget *parent = nullptr);

    QLabel *Image1;         // the background, stretched over the page
    QGroupBox *mymsg1;      // "最新消息:"
    QPlainTextEdit *Memo8;
    QGroupBox *login;       // "用户登陆"
    QComboBox *ufe1;        // user name
    QLineEdit *ufe2;        // password
    PictureButton *Image2;  // log in
    PictureButton *Image3;  // exit
    QLabel *Image4;         // hidden; the toolbar's logo

protected:
    void resizeEvent(QResizeEvent *event) override;
};
