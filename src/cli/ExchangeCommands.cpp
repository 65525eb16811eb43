// import, export, undo-import: a history in from another tracker's CSV file, transactions out
// to CSV, and the last import taken back.
#include "cli/CliCommand.h"
#include "common/Clock.h"
#include "common/Settings.h"
#include "exchange/ColumnMapping.h"
#include "exchange/Export.h"
#include "exchange/ImportSummary.h"
#include "exchange/ImportUndo.h"
#include "exchange/SavedMappings.h"
#include "session/Backups.h"
#include "store/Database.h"
#include "store/StoreError.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// The database does not record its units; the user's option does, as for the program.
bool databaseIsMetric()
{
    return Settings::forUser()->metric();
}

std::optional<qint32> keyOption(const QCommandLineParser& parser, const QString& name)
{
    bool ok = false;
    const qint32 key = parser.value(name).toInt(&ok);
    if (!ok || key <= 0) {
        cliErr() << "drivetally-cli: --" << name
                 << " takes an automobile's key (a number above 0), "
                 << "not \"" << parser.value(name) << "\".\n";
        return std::nullopt;
    }
    return key;
}

// The automobile's name, or no value (and the complaint) when the database has no such one.
std::optional<QString> automobileName(const Database& db, qint32 key, const QString& file)
{
    const QVariant name
        = db.scalar(QStringLiteral("SELECT ifnull(AutNam, '') FROM Aut WHERE AutKey = ?"), {key});
    if (name.isNull()) {
        cliErr() << "drivetally-cli: " << file << " has no automobile with the key " << key
                 << "; nothing was changed.\n";
        return std::nullopt;
    }
    return name.toString();
}

// Keeps a backup before the work, as the program does; without one the work goes on.
void warnOfMissingBackup(const QString& database, const SnapshotOccasion& occasion)
{
    const QString path = QFileInfo(database).absoluteFilePath();
    const BackupAttempt backup = keepBackupOf(
        path, backupPlace(*Settings::forUser(), path), occasion, SystemClock().now());
    if (!backup.outcome)
        cliErr() << "drivetally-cli: warning: " << backup.failure << '\n';
}

// A sentence that goes on after a semicolon.
QString withoutFullStop(const QString& sentence)
{
    return sentence.endsWith(QLatin1Char('.')) ? sentence.chopped(1) : sentence;
}

void printLines(const QStringList& lines)
{
    for (const QString& line : lines)
        cliOut() << line << '\n';
}

struct ImportRequest {
    QString database;
    QString csv;
    qint32 autKey = 0;
    std::optional<SourceFormat> format;
    std::optional<DateOrder> dateOrder;
    bool decimalComma = false;
    std::optional<DistanceUnit> distance;
    std::optional<VolumeUnit> volume;
    std::optional<char> separator;
    std::optional<ColumnMapping> mapping; // --columns
    bool dryRun = false;
};

int runImport(const ImportRequest& request)
{
    QFile csv(request.csv);
    if (!csv.open(QIODevice::ReadOnly)) {
        cliErr() << "drivetally-cli: cannot read " << request.csv << ": " << csv.errorString()
                 << "; nothing was imported.\n";
        return CliFailure;
    }
    const bool metric = databaseIsMetric();
    try {
        std::optional<Database> opened = request.dryRun
            ? openCliDatabaseForReading(request.database)
            : openCliDatabaseForWork(request.database);
        if (!opened)
            return CliFailure;
        Database& db = *opened;
        const auto name = automobileName(db, request.autKey, request.database);
        if (!name)
            return CliFailure;

        // Columns given on the command line, else a mapping saved for the same header, else
        // the format of the header (or the one given).
        std::optional<ColumnMapping> mapping = request.mapping;
        std::optional<SavedMapping> saved;
        if (!mapping && !request.format) {
            saved = mappingForFile(*Settings::forUser(), csv);
            if (saved)
                mapping = saved->mapping;
        }
        if (mapping && request.separator)
            mapping->separator = request.separator;
        SourceFile file;
        try {
            file = mapping ? readImportFile(csv, *mapping)
                           : readImportFile(csv, request.format, request.separator);
        } catch (const CsvError& e) {
            cliErr() << "drivetally-cli: " << request.csv
                     << (e.line() > 0 ? QStringLiteral(", line %1").arg(e.line()) : QString())
                     << ": " << withoutFullStop(e.text()) << "; nothing was imported.\n";
            return CliFailure;
        }
        ReadChoices choices = guessChoices(file, metric, *name).choices;
        if (saved) {
            const QString vehicle = choices.vehicle;
            choices = saved->choices;
            choices.vehicle = vehicle;
        }
        if (request.dateOrder)
            choices.dateOrder = *request.dateOrder;
        if (request.decimalComma)
            choices.decimalMark = DecimalMark::Comma;
        if (request.distance)
            choices.distance = *request.distance;
        if (request.volume)
            choices.volume = *request.volume;

        const SystemClock clock;
        const ImportRows rows = readImportRows(file, choices, metric, clock.today());
        // What the summary tells of the file stays; its rows are in `rows` now. Their memory
        // goes back to the system, where the allocator would otherwise keep it beside what the
        // writing takes next.
        file.rows = {};
#ifdef __GLIBC__
        malloc_trim(0);
#endif
        // What is written is told from the look for duplicates made inside the writing, which
        // sees what another import wrote meanwhile.
        const ImportPlan plan = request.dryRun
            ? planImport(db, request.autKey, rows.rows)
            : writeImport(db, request.autKey, rows.rows, clock.now(), metric).plan;
        cliOut() << "Automobile: " << *name << " (key " << request.autKey << ")\n";
        printLines(importSummary({&file, choices, metric, &rows, &plan}, !request.dryRun));
        if (request.dryRun)
            cliOut() << "Dry run: nothing was written.\n";
    } catch (const StoreError& e) {
        printFailure(QStringLiteral("nothing was imported into %1").arg(request.database),
            e.reason(), e.detail());
        return CliFailure;
    }
    return CliSuccess;
}

int exportTo(const QString& database, const QString& out, const ExportRange& range)
{
    try {
        const std::optional<Database> opened = openCliDatabaseForReading(database);
        if (!opened)
            return CliFailure;
        const Database& db = *opened;
        if (range.autKey != 0 && !automobileName(db, range.autKey, database))
            return CliFailure;
        const ExportResult result = exportToFile(out, db, range, databaseIsMetric());
        if (result.failure) {
            cliErr() << "drivetally-cli: could not write " << out << ": " << *result.failure
                     << ".\n";
            return CliFailure;
        }
        cliOutBeside(out) << "Exported " << result.rows << " transactions to "
                          << QFileInfo(out).absoluteFilePath() << '\n';
    } catch (const StoreError& e) {
        printFailure(
            QStringLiteral("could not export from %1").arg(database), e.reason(), e.detail());
        return CliFailure;
    }
    return CliSuccess;
}

// A choice among a few words: `chosen` keeps its value when the option is not given. False,
// after the complaint, for any other word. (An out-parameter rather than an optional of an
// optional, which g++ 12 warns of as maybe uninitialised.)
template <typename T>
bool wordOption(const QCommandLineParser& parser, const QString& name,
    const std::initializer_list<std::pair<const char*, T>>& words, std::optional<T>& chosen)
{
    if (!parser.isSet(name))
        return true;
    const QString value = parser.value(name).toLower();
    QStringList known;
    for (const auto& [word, meaning] : words) {
        if (value == QLatin1String(word)) {
            chosen = meaning;
            return true;
        }
        known << QLatin1String(word);
    }
    cliErr() << "drivetally-cli: --" << name << " takes one of " << known.join(QStringLiteral(", "))
             << ", not \"" << parser.value(name) << "\".\n";
    return false;
}

// --columns FIELD=COLUMN[,FIELD=COLUMN...], COLUMN a heading or a place from 1. Prints what is
// wrong and returns no value when the words are not that.
std::optional<ColumnMapping> columnsOption(const QString& text)
{
    ColumnMapping mapping;
    const auto refuse = [](const QString& why) {
        cliErr() << "drivetally-cli: --columns " << why << ".\n";
        return std::nullopt;
    };
    for (const QString& item : text.split(QLatin1Char(','))) {
        const qsizetype equals = item.indexOf(QLatin1Char('='));
        const QString word = item.left(equals).trimmed();
        const QString column = equals < 0 ? QString() : item.mid(equals + 1).trimmed();
        const auto field = fieldFromKeyword(word);
        if (!field)
            return refuse(QStringLiteral("takes FIELD=COLUMN, FIELD one of %1, not \"%2\"")
                              .arg(listedWithOr(fieldKeywords()), item));
        if (column.isEmpty())
            return refuse(QStringLiteral("gives no column for %1").arg(word));
        if (mapping.column(*field))
            return refuse(QStringLiteral("gives %1 twice").arg(word));
        bool number = false;
        const int place = column.toInt(&number);
        if (number && place < 1)
            return refuse(QStringLiteral("counts columns from 1, not %1").arg(column));
        mapping.column(*field)
            = number ? ColumnMapping::Column {{}, place} : ColumnMapping::Column {column, 0};
    }
    return mapping;
}

// --type-values gas=WORD,mnt=WORD,oth=WORD: the type column's words; a kind left out has none.
bool typeValuesOption(const QString& text, ColumnMapping& mapping)
{
    mapping.typeWords = {};
    for (const QString& item : text.split(QLatin1Char(','))) {
        const qsizetype equals = item.indexOf(QLatin1Char('='));
        const auto kind = kindFromTypeValueKeyword(item.left(equals).trimmed());
        const QString word = equals < 0 ? QString() : item.mid(equals + 1).trimmed();
        if (!kind || word.isEmpty()) {
            cliErr() << "drivetally-cli: --type-values takes gas=WORD,mnt=WORD,oth=WORD, not \""
                     << item << "\".\n";
            return false;
        }
        mapping.typeWords[size_t(*kind)] = word;
    }
    return true;
}

// --separator CHAR: one character, or the word tab.
std::optional<char> separatorOption(const QString& text)
{
    if (text.compare(QLatin1String("tab"), Qt::CaseInsensitive) == 0 || text == QLatin1String("\t"))
        return '\t';
    if (text.size() == 1 && text[0].unicode() > 0x20 && text[0].unicode() < 0x7F
        && text[0] != QLatin1Char('"'))
        return char(text[0].unicode());
    cliErr() << "drivetally-cli: --separator takes one character (or tab), not \"" << text
             << "\".\n";
    return std::nullopt;
}

// The mapping of the command line's --columns, --kind and --type-values; false after the
// complaint when they do not go together.
bool mappingOptions(const QCommandLineParser& parser, ImportRequest& request)
{
    const QString kind = QStringLiteral("kind");
    const QString typeValues = QStringLiteral("type-values");
    if (!parser.isSet(QStringLiteral("columns"))) {
        for (const QString& option : {kind, typeValues}) {
            if (parser.isSet(option)) {
                cliErr() << "drivetally-cli: --" << option << " goes with --columns.\n";
                return false;
            }
        }
        return true;
    }
    if (request.format) {
        cliErr() << "drivetally-cli: --format and --columns are two ways of reading the file; "
                    "give one.\n";
        return false;
    }
    request.mapping = columnsOption(parser.value(QStringLiteral("columns")));
    if (!request.mapping)
        return false;
    ColumnMapping& mapping = *request.mapping;
    const bool typed = mapping.column(ColumnMapping::Field::Type).has_value();
    if (parser.isSet(kind)) {
        const auto chosen = kindFromKeyword(parser.value(kind));
        if (!chosen) {
            cliErr() << "drivetally-cli: --kind takes fuel, service or expense, not \""
                     << parser.value(kind) << "\".\n";
            return false;
        }
        if (typed) {
            cliErr() << "drivetally-cli: --kind and the type column both say what the rows are; "
                        "give one.\n";
            return false;
        }
        mapping.kind = *chosen;
    }
    if (parser.isSet(typeValues)) {
        if (!typed) {
            cliErr() << "drivetally-cli: --type-values goes with a type column (type=COLUMN).\n";
            return false;
        }
        if (!typeValuesOption(parser.value(typeValues), mapping))
            return false;
    }
    if (const QString problem = mappingProblem(mapping); !problem.isEmpty()) {
        cliErr() << "drivetally-cli: " << withoutFullStop(problem)
                 << " (--columns FIELD=COLUMN).\n";
        return false;
    }
    return true;
}

} // namespace

int runImportCommand(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The database file."));
    parser.addPositionalArgument(QStringLiteral("CSV"), QStringLiteral("The file to import."));
    parser.addOption({QStringLiteral("automobile"),
        QStringLiteral("The automobile the history belongs to."), QStringLiteral("KEY")});
    parser.addOption({QStringLiteral("format"),
        QStringLiteral("Read the file as this format instead of recognising it from its header: "
                       "%1.")
            .arg(listedWithOr(formatKeywords())),
        QStringLiteral("NAME")});
    parser.addOption({QStringLiteral("date-order"),
        QStringLiteral("The order of day, month and year in the file's dates: dmy, mdy or ymd "
                       "(without it, the order the dates show, else the usual one)."),
        QStringLiteral("ORDER")});
    parser.addOption({QStringLiteral("decimal-comma"),
        QStringLiteral("The file writes numbers with a decimal comma (1.234,56).")});
    parser.addOption({QStringLiteral("distance"),
        QStringLiteral("The file's distances are in mi or km (when its header does not say)."),
        QStringLiteral("UNIT")});
    parser.addOption({QStringLiteral("volume"),
        QStringLiteral(
            "The file's volumes are in gal, l or impgal (when its header does not say)."),
        QStringLiteral("UNIT")});
    parser.addOption({QStringLiteral("columns"),
        QStringLiteral("Read a file of no known tracker: which column holds what, FIELD one of "
                       "%1, COLUMN a heading or a number from 1.")
            .arg(fieldKeywords().join(QStringLiteral(", "))),
        QStringLiteral("FIELD=COLUMN,...")});
    parser.addOption({QStringLiteral("kind"),
        QStringLiteral("With --columns: the rows are fuel (the default), service or expense."),
        QStringLiteral("KIND")});
    parser.addOption({QStringLiteral("type-values"),
        QStringLiteral("With a type column: the words that mean fuel, service and another "
                       "expense (without it Gas, Mnt and Oth)."),
        QStringLiteral("gas=WORD,mnt=WORD,oth=WORD")});
    parser.addOption({QStringLiteral("separator"),
        QStringLiteral("The character between fields, or tab (without it, the one the header "
                       "uses)."),
        QStringLiteral("CHAR")});
    parser.addOption({QStringLiteral("dry-run"),
        QStringLiteral("Print what would be imported, skipped and refused; write nothing.")});
    if (const auto done = parseCliArguments(parser, arguments, 2,
            QStringLiteral("Imports one automobile's history from the CSV file another fuel "
                           "tracker (or Drivetally) exported, skipping transactions already "
                           "stored; prints what was imported, skipped and refused.")))
        return *done;

    ImportRequest request;
    request.database = parser.positionalArguments().at(0);
    request.csv = parser.positionalArguments().at(1);
    request.dryRun = parser.isSet(QStringLiteral("dry-run"));
    request.decimalComma = parser.isSet(QStringLiteral("decimal-comma"));
    if (!parser.isSet(QStringLiteral("automobile"))) {
        cliErr() << "drivetally-cli: import needs --automobile KEY.\n";
        return CliUsage;
    }
    const auto key = keyOption(parser, QStringLiteral("automobile"));
    if (!key)
        return CliUsage;
    request.autKey = *key;
    if (parser.isSet(QStringLiteral("format"))) {
        request.format = formatFromKeyword(parser.value(QStringLiteral("format")));
        if (!request.format) {
            cliErr() << "drivetally-cli: --format takes " << listedWithOr(formatKeywords())
                     << ", not \"" << parser.value(QStringLiteral("format")) << "\".\n";
            return CliUsage;
        }
    }
    // Every wrong word is named before the run stops.
    const bool orderRead = wordOption<DateOrder>(parser, QStringLiteral("date-order"),
        {{"dmy", DateOrder::DayMonthYear}, {"mdy", DateOrder::MonthDayYear},
            {"ymd", DateOrder::YearMonthDay}},
        request.dateOrder);
    const bool distanceRead = wordOption<DistanceUnit>(parser, QStringLiteral("distance"),
        {{"mi", DistanceUnit::Miles}, {"km", DistanceUnit::Kilometers}}, request.distance);
    const bool volumeRead = wordOption<VolumeUnit>(parser, QStringLiteral("volume"),
        {{"gal", VolumeUnit::UsGallons}, {"l", VolumeUnit::Liters},
            {"impgal", VolumeUnit::ImperialGallons}},
        request.volume);
    if (!orderRead || !distanceRead || !volumeRead)
        return CliUsage;
    if (parser.isSet(QStringLiteral("separator"))) {
        request.separator = separatorOption(parser.value(QStringLiteral("separator")));
        if (!request.separator)
            return CliUsage;
    }
    if (!mappingOptions(parser, request))
        return CliUsage;
    return runImport(request);
}

int runExportCommand(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The database file."));
    parser.addPositionalArgument(QStringLiteral("OUT.csv"),
        QStringLiteral("The CSV file to write (replaced if it exists)."));
    parser.addOption({QStringLiteral("automobile"),
        QStringLiteral("Only this automobile's transactions (without it, every active "
                       "automobile's)."),
        QStringLiteral("KEY")});
    parser.addOption({QStringLiteral("from"), QStringLiteral("The first day to export."),
        QStringLiteral("YYYY-MM-DD")});
    parser.addOption({QStringLiteral("to"), QStringLiteral("The last day to export."),
        QStringLiteral("YYYY-MM-DD")});
    if (const auto done = parseCliArguments(parser, arguments, 2,
            QStringLiteral("Exports transactions to a CSV file in UTF-8: a header row naming the "
                           "units, ISO dates and \".\" decimals, which import reads back.")))
        return *done;

    ExportRange range;
    if (parser.isSet(QStringLiteral("automobile"))) {
        const auto key = keyOption(parser, QStringLiteral("automobile"));
        if (!key)
            return CliUsage;
        range.autKey = *key;
    }
    for (const QString& name : {QStringLiteral("from"), QStringLiteral("to")}) {
        if (!parser.isSet(name))
            continue;
        const auto date = cliDateOption(parser, name);
        if (!date)
            return CliUsage;
        (name == QLatin1String("from") ? range.from : range.to) = *date;
    }
    if (range.from && range.to && *range.from > *range.to) {
        cliErr() << "drivetally-cli: --from is after --to.\n";
        return CliUsage;
    }
    return exportTo(parser.positionalArguments().at(0), parser.positionalArguments().at(1), range);
}

int runUndoImportCommand(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The database file."));
    if (const auto done = parseCliArguments(parser, arguments, 1,
            QStringLiteral("Removes the transactions of the last import, as long as nothing was "
                           "saved after it, and recomputes the fuel economy and the tasks.")))
        return *done;
    const QString database = parser.positionalArguments().at(0);
    try {
        std::optional<Database> opened = openCliDatabaseForWork(database);
        if (!opened)
            return CliFailure;
        Database& db = *opened;
        const std::optional<LastImport> last = findLastImport(db);
        const QString refusal = undoRefusal(last);
        if (!refusal.isEmpty()) {
            cliErr() << "drivetally-cli: " << refusal << '\n';
            return CliFailure;
        }
        warnOfMissingBackup(database, SnapshotReason::UndoingImport);
        if (undoLastImport(db, databaseIsMetric()) == 0) {
            // Something was saved between the look and the removal.
            cliErr() << "drivetally-cli: " << undoRefusal(findLastImport(db)) << '\n';
            return CliFailure;
        }
        cliOut() << undoDone(*last) << '\n';
    } catch (const StoreError& e) {
        printFailure(
            QStringLiteral("nothing was changed in %1").arg(database), e.reason(), e.detail());
        return CliFailure;
    }
    return CliSuccess;
}
