#pragma once

#include <QString>
#include <vector>

// The tables of a database file of version 2.0, defined once as data: every table, its
// fields in order with their types, and its indexes.
namespace schema {

enum class FieldType {
    Long, // 32-bit integer
    Integer, // 16-bit integer
    Double,
    DateTime, // "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS"
    YesNo, // -1 true, 0 false
    Text, // at most `size` characters
    Memo,
};

struct Field {
    const char* name;
    FieldType type;
    int size = 0; // Text only
    bool emptyAllowed = true; // Text only: whether the empty string is accepted
};

struct Index {
    const char* name;
    const char* field;
    bool primary = false;
    bool unique = false;
    // The indexes below this line of a table are the program's own, for speed: a second
    // field, and made on opening in files that lack them.
    const char* secondField = nullptr;
    bool forSpeed = false;
};

struct Table {
    const char* name;
    std::vector<Field> fields;
    std::vector<Index> indexes;
};

// Every table of the schema, in the order a new database creates them.
const std::vector<Table>& tables();
const Table& table(const QString& name);

// The statements that make one table: CREATE TABLE, then CREATE INDEX for each index that
// is not the primary key. Text sizes (with no NUL character to cut the count short), "empty
// allowed", number ranges, real calendar dates and Yes/No values are checked by the engine
// itself.
std::vector<QString> createStatements(const Table& table);

// The type a column of that field is declared with: "INTEGER", "REAL" or "TEXT".
QString declaredType(FieldType type);

// The condition every value of the field meets, as the column's CHECK constraint states it
// (a value for which it is false does not fit the field); empty when any value fits.
QString checkExpression(const Field& field);

// The program's own indexes for speed ("CREATE INDEX IF NOT EXISTS"), for files made before
// they were part of the schema.
std::vector<QString> speedIndexStatements();

// The version record's fixed key.
constexpr int kVersionKey = 9999;
constexpr double kDatabaseVersion = 2.0;

} // namespace schema
