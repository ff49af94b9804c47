// SPDX-License-Identifier: MIT
// The dialog "导入加油记录": reads another program's fuel log (or our own CSV), lets the user say
// which vehicle each of the file's vehicles is, shows what would be added and what not, and adds
// it all in one transaction on a thread of its own, under a progress box that can cancel.
#pragma once

#include "core/interchange/import/fuelimport.h"
#include "core/interchange/import/fuelimportplan.h"

#include <QDialog>
#include <QHash>
#include <QString>

#include <optional>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;
class FleetLog;
class TextGrid;

class FuelImportDialog : public QDialog {
    Q_OBJECT
public:
    // `selectedPlate`: the fuel page's vehicle, which a file of one vehicle goes to by default.
    FuelImportDialog(FleetLog &log, const QString &selectedPlate, QWidget *parent = nullptr);

    // Asks for the file and reads it; false when the user chose none. Throws AppError.
    bool chooseFile();
    // Whether records were added.
    bool imported() const { return m_imported; }

Q_SIGNALS:
    // On the window's thread, each time the progress box moves on.
    void importProgressed(qsizetype done, qsizetype total);

private Q_SLOTS:
    void readWithChosenFormat();
    void updatePreview();
    void importRecords();

private:
    ImportResult readOffThisThread(ImportFormat format, const ReadOptions &options);
    // One row per vehicle name of the file; a name still there keeps the plate chosen for it.
    void fillVehicleRows();
    PlateChoice plateChoice() const;
    // Whether the plate is in the register, letter case aside.
    bool isRegistered(const QString &plate) const;
    VehicleHistory historyOf(const QString &plate);
    void showSummary(const QString &text);

    FleetLog &m_log;
    QString m_selectedPlate;
    QString m_file;
    QByteArray m_bytes;
    std::optional<ImportFormat> m_format;
    ImportResult m_read;
    QStringList m_vehicleNames; // in the order the file names them
    QStringList m_registeredPlates;
    DriverNames m_drivers;                      // the register as the file was opened
    QHash<QString, VehicleHistory> m_histories; // by plate in upper case, for the preview only
    bool m_imported = false;

    QLabel *m_fileLabel;
    QComboBox *m_formatBox;
    QLabel *m_formatHint;
    QLabel *m_unitsLabel;
    QComboBox *m_unitsBox; // for a format whose files carry no units
    QTableWidget *m_vehicleTable;
    TextGrid *m_previewGrid;
    QLabel *m_previewNote;
    QLabel *m_countsLabel;
    QListWidget *m_noteList;
    QPushButton *m_importButton;
    QPushButton *m_cancelButton;
};
