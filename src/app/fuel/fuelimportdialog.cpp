// SPDX-License-Identifier: MIT
#include "app/fuel/fuelimportdialog.h"

#include "core/services/fleetlog.h"
#include "core/base/error.h"
#include "core/interchange/export/exportfile.h"
#include "core/log/fuellogtable.h"
#include "core/base/textforms.h"
#include "ui/desktop.h"
#include "ui/guard.h"
#include "ui/textgrid.h"

#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSet>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace {

// A preview is a glance at what will be added, not the whole file.
constexpr int PreviewRows = 50;

// The columns of the vehicle table.
enum VehicleColumn { FileName, Plate, Note };

QString noteText(const ImportNote &note)
{
    return note.line > 0 ? QStringLiteral("第 %1 行：").arg(note.line) + note.text : note.text;
}

// An absent value becomes an empty cell, not a zero, so the preview tells a missing reading apart
// from a reading of 0.
QString decimalText(const StoredDecimal &value)
{
    return value ? value->toText() : QString();
}

// The eleven cells follow the column order of emptyPreview(), and the constructor sets eleven
// widths in the same order, so a column added or moved here must be changed in all three places. A
// missed earlier fill shows 是; otherwise that cell stays empty.
QStringList previewRow(const FuelRecord &r)
{
    return {r.plate,
            shownDate(r),
            decimalText(r.odometer),
            r.fuelType,
            decimalText(r.unitPrice),
            decimalText(r.litres),
            decimalText(r.amount),
            r.fullMark,
            r.missed ? QStringLiteral("是") : QString(),
            r.station,
            r.notes};
}

// Only the headings, with no rows. The constructor shows it before any file is read, and
// updatePreview starts every grid from it.
CellGrid emptyPreview()
{
    return CellGrid({QStringLiteral("车牌号"), QStringLiteral("加油日期"), QStringLiteral("里程表读数"),
                     QStringLiteral("燃油类型"), QStringLiteral("单价"), QStringLiteral("加油量"),
                     QStringLiteral("金额"), QStringLiteral("加满"), QStringLiteral("前次加油未记录"),
                     QStringLiteral("加油站"), QStringLiteral("备注")});
}

} // namespace

// The selected plate is trimmed once here, so fillVehicleRows can offer it as it stands. Nothing
// is read until chooseFile is called.
FuelImportDialog::FuelImportDialog(FleetLog &log, const QString &selectedPlate, QWidget *parent)
    : QDialog(parent), m_log(log), m_selectedPlate(trimText(selectedPlate))
{
    setObjectName(QStringLiteral("fuelImportDialog"));
    setWindowTitle(QStringLiteral("导入加油记录"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(900, 640);

    m_fileLabel = new QLabel;
    m_fileLabel->setObjectName(QStringLiteral("fileLabel"));
    m_fileLabel->setTextFormat(Qt::PlainText);
    m_fileLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_formatBox = new QComboBox;
    m_formatBox->setObjectName(QStringLiteral("formatBox"));
    for (ImportFormat format : importFormats())
        m_formatBox->addItem(formatTitle(format));
    // Index -1 means no format is chosen, so readWithChosenFormat produces an empty result until
    // chooseFile detects one or the user picks one.
    m_formatBox->setCurrentIndex(-1);
    m_formatHint = new QLabel(QStringLiteral("未能识别这个文件的格式，请选择文件格式"));
    m_formatHint->setObjectName(QStringLiteral("formatHint"));
    m_formatHint->setStyleSheet(QStringLiteral("color: #b00000;"));
    m_formatHint->hide();

    m_unitsLabel = new QLabel(QStringLiteral("文件单位："));
    m_unitsBox = new QComboBox;
    m_unitsBox->setObjectName(QStringLiteral("unitsBox"));
    for (ImportUnits units : importUnits())
        m_unitsBox->addItem(unitsTitle(units));
    // Shown only for a format that needs units; readWithChosenFormat decides this each time it
    // runs.
    m_unitsLabel->hide();
    m_unitsBox->hide();

    auto *top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("文件：")), 0, 0, Qt::AlignRight);
    top->addWidget(m_fileLabel, 0, 1, 1, 2);
    top->addWidget(new QLabel(QStringLiteral("文件格式：")), 1, 0, Qt::AlignRight);
    top->addWidget(m_formatBox, 1, 1);
    top->addWidget(m_formatHint, 1, 2);
    top->addWidget(m_unitsLabel, 2, 0, Qt::AlignRight);
    top->addWidget(m_unitsBox, 2, 1);
    top->setColumnStretch(2, 1);

    m_vehicleTable = new QTableWidget(0, 3);
    m_vehicleTable->setObjectName(QStringLiteral("vehicleTable"));
    m_vehicleTable->setHorizontalHeaderLabels(
        {QStringLiteral("文件中的车辆"), QStringLiteral("车牌号"), QStringLiteral("说明")});
    m_vehicleTable->verticalHeader()->hide();
    m_vehicleTable->setSelectionMode(QAbstractItemView::NoSelection);
    m_vehicleTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_vehicleTable->setColumnWidth(FileName, 220);
    m_vehicleTable->setColumnWidth(Plate, 180);
    m_vehicleTable->horizontalHeader()->setStretchLastSection(true);
    auto *vehicles = new QGroupBox(QStringLiteral("车辆对应"));
    auto *vehiclesLayout = new QVBoxLayout(vehicles);
    vehiclesLayout->addWidget(m_vehicleTable);
    vehicles->setMaximumHeight(170);

    m_previewGrid = new TextGrid;
    m_previewGrid->setObjectName(QStringLiteral("previewGrid"));
    m_previewGrid->setGrid(emptyPreview());
    m_previewGrid->setColumnWidths({90, 85, 80, 70, 55, 60, 65, 40, 95, 115, 90});
    m_previewNote = new QLabel;
    m_previewNote->setObjectName(QStringLiteral("previewNote"));
    m_countsLabel = new QLabel;
    m_countsLabel->setObjectName(QStringLiteral("countsLabel"));
    m_countsLabel->setTextFormat(Qt::PlainText);
    auto *preview = new QGroupBox(QStringLiteral("预览"));
    auto *previewLayout = new QVBoxLayout(preview);
    previewLayout->addWidget(m_previewGrid, 1);
    auto *previewFoot = new QHBoxLayout;
    previewFoot->addWidget(m_countsLabel, 1);
    previewFoot->addWidget(m_previewNote);
    previewLayout->addLayout(previewFoot);

    m_noteList = new QListWidget;
    m_noteList->setObjectName(QStringLiteral("noteList"));
    auto *notes = new QGroupBox(QStringLiteral("无法导入的行与提示"));
    auto *notesLayout = new QVBoxLayout(notes);
    notesLayout->addWidget(m_noteList);

    m_importButton = new QPushButton(QStringLiteral("导入"));
    m_importButton->setObjectName(QStringLiteral("importRecordsButton"));
    m_importButton->setAutoDefault(false);
    // Stays disabled until updatePreview finds at least one record that can go in.
    m_importButton->setEnabled(false);
    m_cancelButton = new QPushButton(QStringLiteral("取消"));
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_cancelButton->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_importButton);
    buttons->addWidget(m_cancelButton);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(vehicles);
    layout->addWidget(preview, 3);
    layout->addWidget(notes, 1);
    layout->addLayout(buttons);

    // A change of format or units reads the file again from the bytes kept in m_bytes, not from
    // disk.
    connect(m_formatBox, &QComboBox::currentIndexChanged, this, guarded([this] { readWithChosenFormat(); }));
    connect(m_unitsBox, &QComboBox::currentIndexChanged, this, guarded([this] { readWithChosenFormat(); }));
    connect(m_importButton, &QPushButton::clicked, this, guarded([this] { importRecords(); }));
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// The file is read into m_bytes once, and every later change of format or units reads from those
// bytes. The registered plates and driver names are taken here, so the preview and the import both
// work against the register as it stood when the file was chosen.
bool FuelImportDialog::chooseFile()
{
    const QString file = Desktop::instance().openFile(QStringLiteral("导入加油记录"), QString(),
                                                      QStringLiteral("加油记录 (*.csv *.txt);;所有文件 (*)"));
    if (file.isEmpty())
        return false;
    m_bytes = readImportFile(file);
    m_file = file;
    m_fileLabel->setText(QDir::toNativeSeparators(file));
    m_registeredPlates.clear();
    // Blank plates are left out, so an empty plate choice never counts as a registered vehicle.
    for (const Vehicle &vehicle : m_log.vehicles())
        if (!trimText(vehicle.plate).isEmpty())
            m_registeredPlates << trimText(vehicle.plate);
    m_drivers = m_log.driverNames();

    // When detection fails, the box is left with no choice and the red hint appears, and the read
    // that follows yields nothing until the user picks a format.
    const std::optional<ImportFormat> detected = detectFormat(m_bytes);
    {
        // Blocked so that setting the index does not trigger a read here; the explicit call below
        // then reads the file exactly once.
        const QSignalBlocker quiet(m_formatBox);
        m_formatBox->setCurrentIndex(detected ? int(importFormats().indexOf(*detected)) : -1);
    }
    m_formatHint->setVisible(!detected);
    readWithChosenFormat();
    return true;
}

void FuelImportDialog::readWithChosenFormat()
{
    const int index = m_formatBox->currentIndex();
    m_format = index < 0 ? std::nullopt : std::optional(importFormats().at(index));
    // A units choice goes into the options only for a format that needs one.
    const bool askUnits = m_format && formatNeedsUnits(*m_format);
    m_unitsLabel->setVisible(askUnits);
    m_unitsBox->setVisible(askUnits);
    ReadOptions options;
    if (askUnits)
        options.units = importUnits().at(std::max(0, m_unitsBox->currentIndex()));
    // With no format the result is empty, so the vehicle table and the preview are cleared as
    // well.
    m_read = m_format ? readOffThisThread(*m_format, options) : ImportResult{};
    fillVehicleRows();
    updatePreview();
}

// A file of a few hundred megabytes takes a while to read: the window goes on drawing meanwhile,
// with a box that says what is happening.
ImportResult FuelImportDialog::readOffThisThread(ImportFormat format, const ReadOptions &options)
{
    // An empty cancel text gives no cancel button, and a range of 0 to 0 makes the box a busy
    // indicator. It appears only if the read lasts longer than 500 ms.
    QProgressDialog progress(QStringLiteral("正在读取文件……"), QString(), 0, 0, this);
    progress.setObjectName(QStringLiteral("readProgress"));
    progress.setWindowTitle(QStringLiteral("导入加油记录"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    ImportResult read;
    std::exception_ptr failure;
    // The worker gets its own copy of the bytes. Its lambda captures locals by reference, which
    // holds only because this function waits for the thread before it returns.
    const QByteArray bytes = m_bytes;
    QThread *worker = QThread::create([&] {
        try {
            read = readFuelFile(bytes, format, options);
        } catch (...) {
            failure = std::current_exception();
        }
    });
    QEventLoop waiting;
    connect(worker, &QThread::finished, &waiting, &QEventLoop::quit);
    worker->start();
    // User input is shut out while the worker runs, so the format, units and plates cannot change
    // under the read. The window still repaints.
    waiting.exec(QEventLoop::ExcludeUserInputEvents);
    // finished is emitted just before the thread ends; wait() makes sure it has really stopped
    // before it is deleted.
    worker->wait();
    delete worker;
    if (failure)
        std::rethrow_exception(failure);
    return read;
}

// A linear scan that ignores letter case, so "ab12" counts as a registered "AB12".
bool FuelImportDialog::isRegistered(const QString &plate) const
{
    for (const QString &registered : m_registeredPlates)
        if (registered.compare(plate, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void FuelImportDialog::fillVehicleRows()
{
    // The choices already shown are read before the table is rebuilt, so a vehicle name still
    // present after a reread keeps the plate the user picked for it.
    const PlateChoice earlier = plateChoice();
    m_vehicleNames.clear();
    QSet<QString> seen;
    // Each name appears once, in the order it first appears among the fills. An empty name gets a
    // row of its own, labelled as having no vehicle in the file.
    for (const ImportedFill &fill : std::as_const(m_read.fills))
        if (!seen.contains(fill.vehicle)) {
            seen.insert(fill.vehicle);
            m_vehicleNames << fill.vehicle;
        }

    // Setting the count to 0 first drops the old items and plate boxes before the new rows are
    // made.
    m_vehicleTable->setRowCount(0);
    m_vehicleTable->setRowCount(int(m_vehicleNames.size()));
    for (int row = 0; row < m_vehicleNames.size(); ++row) {
        const QString &name = m_vehicleNames[row];
        m_vehicleTable->setItem(row, FileName,
                                new QTableWidgetItem(name.isEmpty() ? QStringLiteral("（文件中未写车辆）") : name));
        m_vehicleTable->setItem(row, Note, new QTableWidgetItem);

        // The plate the file gives goes first when it is registered, and before none at all.
        const QString filePlate = trimText(m_read.vehicles.value(name).plate);
        // The plate is chosen in this order: the earlier choice; the file's name when it is
        // registered; the file's plate when that is registered; the page's plate when the file has
        // only one vehicle; otherwise the file's plate as it stands, which may be empty. For
        // example, a one-vehicle file naming "Van 3" with no plate, opened while AB12 is selected,
        // gets AB12.
        QString plate;
        if (earlier.contains(name))
            plate = earlier.value(name);
        else if (isRegistered(trimText(name)))
            plate = trimText(name);
        else if (!filePlate.isEmpty() && isRegistered(filePlate))
            plate = filePlate;
        else if (m_vehicleNames.size() == 1 && !m_selectedPlate.isEmpty())
            plate = m_selectedPlate;
        else
            plate = filePlate;
        auto *box = new QComboBox;
        box->setObjectName(QStringLiteral("plateBox"));
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->addItems(m_registeredPlates);
        // MatchFixedString ignores letter case, so a plate that differs only in case selects the
        // registered entry. A plate not found is kept as edit text, which plateChoice reads back.
        const int known = box->findText(plate, Qt::MatchFixedString);
        box->setCurrentIndex(known);
        if (known < 0)
            box->setEditText(plate);
        m_vehicleTable->setCellWidget(row, Plate, box);
        // Every edit of a plate, typed or picked, rebuilds the whole preview.
        connect(box, &QComboBox::currentTextChanged, this, guarded([this] { updatePreview(); }));
    }
}

// Maps each vehicle name in the file to the trimmed plate in its row. A row with no box, or an
// empty box, gives an empty plate, which the notes report as not imported.
PlateChoice FuelImportDialog::plateChoice() const
{
    PlateChoice choice;
    // The loop stops at whichever is shorter, the table or the name list, so it never indexes past
    // either.
    for (int row = 0; row < m_vehicleTable->rowCount() && row < m_vehicleNames.size(); ++row) {
        const auto *box = qobject_cast<const QComboBox *>(m_vehicleTable->cellWidget(row, Plate));
        QString plate = box ? trimText(box->currentText()) : QString();
        // A registered plate typed in other letter case is that vehicle, spelt as registered.
        for (const QString &registered : m_registeredPlates)
            if (registered.compare(plate, Qt::CaseInsensitive) == 0)
                plate = registered;
        choice.insert(m_vehicleNames[row], plate);
    }
    return choice;
}

// Histories are cached under the upper-cased plate, so plates that differ only in case share one
// read from the log. The cache lasts until an import clears it.
VehicleHistory FuelImportDialog::historyOf(const QString &plate)
{
    const QString key = plate.toUpper();
    auto known = m_histories.constFind(key);
    if (known == m_histories.constEnd())
        known = m_histories.insert(key, m_log.history(plate));
    return *known;
}

void FuelImportDialog::updatePreview()
{
    // Everything shown is rebuilt from the plates chosen now: the note for each vehicle, the
    // planned records, the counts and the list of notes.
    const PlateChoice plates = plateChoice();
    for (int row = 0; row < m_vehicleNames.size(); ++row) {
        const QString plate = plates.value(m_vehicleNames[row]);
        const QString described = m_read.vehicles.value(m_vehicleNames[row]).makeAndModel;
        // An empty plate means the vehicle is not imported. A registered plate gets no note. Any
        // other plate means a new vehicle, described by the file's make and model when the file
        // gives them.
        m_vehicleTable->item(row, Note)->setText(plate.isEmpty() ? QStringLiteral("未选定车牌号，不导入")
                                                 : isRegistered(plate) ? QString()
                                                 : described.isEmpty()
                                                     ? QStringLiteral("将新建车辆")
                                                     : QStringLiteral("将新建车辆：%1").arg(described));
    }

    ImportPlan plan;
    // planImport works with today's date and the driver names taken when the file was chosen. With
    // no format, the plan stays empty.
    if (m_format)
        plan = planImport(
            m_read, plates, [this](const QString &plate) { return historyOf(plate); }, QDate::currentDate(), m_drivers);
    CellGrid grid = emptyPreview();
    // At most PreviewRows records are shown; with 120 planned, the note below says that 50 of the
    // 120 are shown.
    for (qsizetype i = 0; i < plan.records.size() && i < PreviewRows; ++i)
        grid.appendRow(previewRow(plan.records[i]));
    // A plan with no records still gets one blank row under the headings.
    if (grid.rowCount() == 0)
        grid.appendRow({});
    m_previewGrid->setGrid(std::move(grid));
    m_previewNote->setText(plan.records.size() > PreviewRows
                               ? QStringLiteral("仅显示前 %1 条，共 %2 条").arg(PreviewRows).arg(plan.records.size())
                               : QString());
    // With no format nothing was read, so the counts line stays empty rather than showing zeros.
    m_countsLabel->setText(m_format
                               ? QStringLiteral("可以导入 %1 条，已在记录中 %2 条，不是加油记录 %3 条，无法导入 %4 条")
                                     .arg(plan.records.size())
                                     .arg(plan.duplicates)
                                     .arg(plan.notFuel)
                                     .arg(plan.refused.size())
                               : QString());

    m_noteList->clear();
    // Refused rows come first, in red, and the warnings follow in the normal colour.
    for (const ImportNote &note : std::as_const(plan.refused)) {
        auto *item = new QListWidgetItem(noteText(note), m_noteList);
        item->setForeground(QColor(0xb0, 0, 0));
    }
    for (const ImportNote &note : std::as_const(plan.warnings))
        new QListWidgetItem(noteText(note), m_noteList);

    // Import is possible whenever at least one record can go in. When some rows are refused, the
    // button's label says that only the importable records will be added.
    m_importButton->setEnabled(!plan.records.isEmpty());
    m_importButton->setText(plan.refused.isEmpty() ? QStringLiteral("导入") : QStringLiteral("导入可导入的记录"));
}

void FuelImportDialog::importRecords()
{
    // Without a format there is nothing read to import.
    if (!m_format)
        return;
    // The worker gets its own copies and its own connections; nothing of the window but the log's
    // door, whose every action opens a connection of its own.
    const ImportResult read = m_read;
    const PlateChoice plates = plateChoice();
    const QDate today = QDate::currentDate();
    const DriverNames drivers = m_drivers;

    // This box has a cancel button. Its 0 to 0 busy range lasts until the first progress call sets
    // a real maximum.
    QProgressDialog progress(QStringLiteral("正在导入加油记录……"), QStringLiteral("取消"), 0, 0, this);
    progress.setObjectName(QStringLiteral("importProgress"));
    progress.setWindowTitle(QStringLiteral("导入加油记录"));
    progress.setWindowModality(Qt::WindowModal);
    // Reaching the end must not forget a cancel, and the box goes when the work ends, not before.
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    // As large as its longest text from the start: 取消 must not move under a pointer aimed at it.
    progress.setLabelText(QStringLiteral("正在导入加油记录：已写入 %1 条，共 %1 条").arg(99999999));
    progress.setMaximum(1);
    progress.adjustSize();
    progress.setFixedSize(progress.size());
    // Once the size is fixed, the box returns to a busy indicator until progress arrives.
    progress.setMaximum(0);
    progress.setLabelText(QStringLiteral("正在导入加油记录……"));
    // Shown at once: while it is up, nothing in this dialog can be changed under the import.
    progress.setMinimumDuration(0);
    progress.show();
    bool cancelled = false;
    // The flag is set and read only on this thread: by this slot and by goOn, which runs here.
    connect(&progress, &QProgressDialog::canceled, this, [&cancelled] { cancelled = true; });
    // Asked on this thread while the worker waits: a cancel seen here is always honoured.
    const auto goOn = [&](qsizetype done, qsizetype total) {
        progress.setLabelText(QStringLiteral("正在导入加油记录：已写入 %1 条，共 %2 条").arg(done).arg(total));
        progress.setMaximum(int(total));
        progress.setValue(int(done));
        Q_EMIT importProgressed(done, total);
        return !cancelled;
    };

    std::optional<ImportPlan> done; // none after a cancel
    std::exception_ptr failure;
    QThread *worker = QThread::create([&] {
        try {
            done = m_log.importFills(
                read, plates, today,
                [&](qsizetype done, qsizetype total) {
                    bool keepGoing = false;
                    // BlockingQueuedConnection runs goOn on the window's thread and holds the
                    // worker until it returns. keepGoing can therefore be a plain local, and only
                    // the window's thread ever touches the progress box.
                    QMetaObject::invokeMethod(
                        this, [&] { keepGoing = goOn(done, total); }, Qt::BlockingQueuedConnection);
                    return keepGoing;
                },
                drivers);
        } catch (...) {
            failure = std::current_exception();
        }
    });
    QEventLoop waiting;
    connect(worker, &QThread::finished, &waiting, &QEventLoop::quit);
    // The import button is disabled during the run, so a second import cannot start from this
    // dialog.
    m_importButton->setEnabled(false);
    worker->start();
    // Unlike the read, this loop lets user input through so that 取消 can be pressed. The
    // window-modal box keeps the rest of the dialog out of reach.
    waiting.exec();
    worker->wait();
    delete worker;
    progress.hide();
    // Cached histories may no longer match the log after an import attempt, so they are dropped
    // whatever the outcome.
    m_histories.clear();

    if (failure) {
        // The preview is rebuilt before the error goes on, so the button and the counts reflect
        // the log as it now is.
        updatePreview();
        std::rethrow_exception(failure);
    }
    if (!done) {
        updatePreview();
        Desktop::instance().message(QStringLiteral("已取消导入，加油记录没有任何改变"));
        return;
    }
    // Only an import that added at least one record reports imported(), which is what tells the
    // fuel page to list again.
    m_imported = !done->records.isEmpty();
    showSummary(importSummary(*done));
    // The dialog is accepted only after the summary box has been closed.
    accept();
}

// A modal box that shows the import summary. The user may save the text as a UTF-8 .txt file;
// saving does not close the box.
void FuelImportDialog::showSummary(const QString &text)
{
    QDialog box(this);
    box.setObjectName(QStringLiteral("importSummaryDialog"));
    box.setWindowTitle(QStringLiteral("导入完毕"));
    box.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    box.resize(520, 360);
    auto *summary = new QPlainTextEdit(text);
    summary->setObjectName(QStringLiteral("summaryText"));
    summary->setReadOnly(true);
    auto *save = new QPushButton(QStringLiteral("保存说明"));
    save->setObjectName(QStringLiteral("saveSummaryButton"));
    save->setAutoDefault(false);
    auto *close = new QPushButton(QStringLiteral("关闭"));
    close->setObjectName(QStringLiteral("closeButton"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(&box);
    layout->addWidget(summary, 1);
    layout->addLayout(buttons);
    close->setDefault(true);

    connect(close, &QPushButton::clicked, &box, &QDialog::accept);
    // The text is captured by value, so the save handler keeps its own copy of the summary.
    connect(save, &QPushButton::clicked, &box, guarded([text] {
                const QString file = Desktop::instance().saveFile(
                    QStringLiteral("保存说明"), QString(), QStringLiteral("*.txt (*.txt)"), QStringLiteral("txt"));
                if (file.isEmpty())
                    return;
                saveExportFile(file, text.toUtf8());
                Desktop::instance().message(QStringLiteral("保存完毕"));
            }));
    Desktop::instance().runModal(box);
}
