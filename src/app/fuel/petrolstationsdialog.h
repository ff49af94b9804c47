// PetrolStationsDialog: the petrol station list "新增常用油站" — add and remove the names the record dialog offers.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class Database;
class TextGrid;

class PetrolStationsDialog : public QDialog {
    Q_OBJECT
public:
    explicit PetrolStationsDialog(Database &database, QWidget *parent = nullptr);

    void loadStations();
    void BitBtn1Click();
    void SpeedButton1Click();

    TextGrid *sg;
    QPushButton *SpeedButton1;
    QLineEdit *Edit1;
    QPushButton *BitBtn1;

private:
    void number();

    Database &m_database;
};
