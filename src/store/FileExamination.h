#pragma once

#include "store/DatabaseFile.h"

class Database;
class StoreError;

// The checks of a database file before any work is done in it (see checkDatabaseFile), on a
// connection that has run no statement that could fire a trigger. Reads only.
FileCheck examineDatabase(const Database& db);
// The same but for the engine's check of every page: the stamps, the schema and the version
// record.
FileCheck examineSchema(const Database& db);

// Every value of the program's tables that does not fit its field, one line for each column
// ("a value of Log.LogName does not fit the field"), alike on a connection that may write and
// on one that may not; tables whose columns are not the program's are passed over.
QStringList valuesThatDoNotFit(const Database& db);

// The check of a file that could not be opened or read at all.
FileCheck refusedFile(const StoreError& error);

// The check of what rolling back the interrupted save beside `path` would leave, made on a
// private copy of the file and its journal; neither is touched.
FileCheck examineRolledBackCopy(const QString& path);
