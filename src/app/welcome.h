// TForm3: the splash window shown while the program starts.
#pragma once

#include <QWidget>

class QLabel;

class TForm3 : public QWidget {
    Q_OBJECT
public:
    explicit TForm3(QWidget *parent = nullptr);

    QLabel *Image1;
    QLabel *Label1;
};
