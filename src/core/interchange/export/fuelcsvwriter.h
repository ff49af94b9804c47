// SPDX-License-Identifier: MIT
// This program's own CSV of fuel records: UTF-8 with a byte-order mark, one header row, one row per
// record with the stored values. The import reads it back (ImportFormat "velmora").
#pragma once

#include "core/log/records.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The header row's column names, in the order of the fields.
const QStringList &fuelCsvHeader();

QByteArray fuelCsv(const QList<FuelRecord> &records);
// Writes it to `path`, replacing the file whole or not at all. Throws AppError.
void writeFuelCsv(const QString &path, const QList<FuelRecord> &records);
