#pragma once

#include "store/Schema.h"

#include <QString>

class StoreConnection;

// Making the store's tables, inside the caller's transaction. Internal to the
// store: Database::create and the copies between engines use it.
namespace TableCreation {

// The engine's set-up (SqlDialect::setUpStatements) and the store's two own
// tables, empty.
bool createBookkeeping(StoreConnection &connection, QString *error);
// The table, its indexes and its entry in the fields table.
bool createTable(StoreConnection &connection, const TableDef &table, QString *error);

} // namespace TableCreation
