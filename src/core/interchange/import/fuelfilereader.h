// SPDX-License-Identifier: MIT
// What every reader of a fuel-log file is: its name and title, how it knows a file's head, how it
// reads the rows. The readers are listed once, in fuelimport.cpp.
#pragma once

#include "core/interchange/import/fuelimport.h"

#include <QStringList>
#include <QStringView>

#include <initializer_list>

// The first rows of a file, as a reader is shown them to say whether the file is of its format.
struct FileHead {
    QStringList fields;   // the first row's, split at `,` or, when that leaves one field holding `;`, at `;`
    QStringList sections; // the `##` titles among the first rows, lower case without the marks

    // The first field, trimmed, in lower case.
    QString first() const;
    // Whether one of these `##` titles stands in the head.
    bool hasSection(std::initializer_list<const char *> titles) const;
};

class FuelFileReader {
public:
    virtual ~FuelFileReader() = default;

    // For the command line: lower case, stable.
    virtual QString name() const = 0;
    // What the user is shown.
    virtual QString title() const = 0;
    virtual bool recognises(const FileHead &head) const = 0;
    // The whole file as text. Bad content never throws: it is refused row by row, and a file that
    // is not of this format at all gives one refusal saying so.
    virtual ImportResult read(QStringView text, const ReadOptions &options) const = 0;

    // Whether bytes that are not UTF-8 are read as code page 936 (else as Latin-1).
    virtual bool readsCodePage936() const { return false; }
    // Whether the files carry no units, so the user is asked for them.
    virtual bool needsUnits() const { return false; }
};
