// Reading a vehicle's fuel records into the fuel grid, and the whole listing as scripts see it.
#pragma once

#include "cellgrid.h"
#include "consumption.h"
#include "statements.h"

class Database;

// The header row and one empty data row.
CellGrid emptyFuelGrid();
// Appends the statement's records to a grid holding the header and one empty row, numbers the
// rows and drops the trailing empty row (one stays when there is no record).
void readFuelRows(Database &dm, const Statement &statement, CellGrid &grid);

struct FuelListing {
    CellGrid grid;            // header, records, summary row
    FuelStatistics statistics;
};
// One listing from start to end: rows, both passes, statistics, summary row.
FuelListing listFuel(Database &dm, const Statement &statement);
