// SPDX-License-Identifier: MIT
// AboutDialog: the about box "关于本软件".
#pragma once

#include <QDialog>
#include <QLabel>

class QGroupBox;

// A label that lights up while the mouse is over it.
class HotLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    bool highlighted() const { return m_hot; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void updateColour();
    bool m_hot = false;
};

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget *parent = nullptr);
    void keepOnTop();

private:
    QLabel *m_picture;
    HotLabel *m_titleLabel;
    QGroupBox *m_lowerPanel;
};
