#pragma once

#include <QDate>
#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QVariantMap>
#include <memory>

class Database;

// Database files of version 1.x, made for the tests and the benchmark of the conversion: the
// version-1.x tables with the columns the conversion reads, keys and numbers as numbers, texts
// as text, dates as ISO text, yes/no as -1 and 0, each category and link table indexed by its
// key column, and the version record.
class Version1xFile {
public:
    // Makes the file (refusing an existing one) with every table and the version record:
    // OptKey 9999, OptDBVers `version`, OptLastAut 0.
    explicit Version1xFile(const QString& path, double version = 1.0);
    ~Version1xFile();
    Version1xFile(const Version1xFile&) = delete;
    Version1xFile& operator=(const Version1xFile&) = delete;

    // Appends a row to a version-1.x table: the named columns take the values, the others
    // stay empty. A name that is not a column of the table is refused (std::invalid_argument).
    void insert(const QString& table, const QVariantMap& values);

    const Database& database() const { return *m_db; }

private:
    std::unique_ptr<Database> m_db;
    QHash<QString, QSqlQuery> m_inserts; // one prepared statement per table and set of columns
};

struct Version1xOptions {
    int automobiles = 2;
    int years = 3;
    quint32 seed = 1;
    QDate lastDay;
};

struct Version1xSummary {
    int automobiles = 0;
    int fillUps = 0;
    int maintenance = 0;
    int tasksTicked = 0;
};

// A household in a version-1.x file at `path`: automobiles with their recommended parts and
// insurance, intervals for some of each automobile's 96 tasks and names for some of its user
// tasks, a fill-up every week or so and a maintenance visit every month or two ticking a few
// tasks. The same options give the same file. Throws StoreError; no file is left on failure.
Version1xSummary writeVersion1xHousehold(const QString& path, const Version1xOptions& options);
