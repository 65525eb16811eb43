#include "store/JetReader.h"

#include "store/Statement.h"
#include "store/StoreError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <sqlite3.h>

namespace jet {

namespace {

// The reader's exit statuses (JetReaderProgram.cpp).
constexpr int kReaderCannotOpen = 1;
constexpr int kReaderDamaged = 3;

// A household's file is read in a moment; a file that keeps the reader longer is not one.
constexpr int kReaderTimeoutMs = 120 * 1000;

const char* const kProgramName = "drivetally-jet-reader";

Type typeNamed(const QString& name)
{
    static const std::pair<const char*, Type> names[]
        = {{"YesNo", Type::YesNo}, {"Byte", Type::Byte}, {"Integer", Type::Integer},
            {"Long", Type::Long}, {"Currency", Type::Currency}, {"Single", Type::Single},
            {"Double", Type::Double}, {"DateTime", Type::DateTime}, {"Text", Type::Text},
            {"Memo", Type::Memo}, {"Numeric", Type::Numeric}};
    for (const auto& [text, type] : names) {
        if (name == QLatin1String(text))
            return type;
    }
    return Type::Other;
}

StoreError damaged(const QString& doing, const QString& why)
{
    return StoreError(StoreError::Kind::Damaged, doing, why);
}

// What the reader wrote: mdbtools' library writes its own diagnostics ("offset 200704 is
// beyond EOF") to the same stream, and the reader's reason, which names no more than the
// file's tables, comes last, on a line of its own, just before it ends.
struct ReaderWords {
    QString all; // for what was being done, with the library's lines
    QString reason; // for the user
};

ReaderWords readerWords(QProcess& reader)
{
    const QString all = QString::fromUtf8(reader.readAllStandardError()).trimmed();
    return {all, all.section(QLatin1Char('\n'), -1).trimmed()};
}

} // namespace

QString engineName(Engine engine)
{
    switch (engine) {
    case Engine::Jet3:
        return QStringLiteral("Jet 3");
    case Engine::Jet4:
        return QStringLiteral("Jet 4");
    case Engine::Later:
        break;
    }
    return QStringLiteral("ACE");
}

std::optional<Engine> engineOf(const QString& path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray head = file.read(0x15);
    // Page 0 starts with its type (0, the database page), then the format's name.
    if (head.size() < 0x15 || !head.startsWith(QByteArray("\x00\x01\x00\x00", 4)))
        return std::nullopt;
    const QByteArray format = head.mid(4, 16);
    if (format == QByteArray("Standard ACE DB\0", 16))
        return Engine::Later;
    if (format != QByteArray("Standard Jet DB\0", 16))
        return std::nullopt;
    switch (head.at(0x14)) {
    case 0:
        return Engine::Jet3;
    case 1:
        return Engine::Jet4;
    default:
        return Engine::Later;
    }
}

const Column* Table::column(const QString& columnName) const
{
    for (const Column& c : columns) {
        if (c.name.compare(columnName, Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

QString readerProgram()
{
    const QDir program(QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                    : QFileInfo(QStringLiteral("/proc/self/exe"))
                                                          .symLinkTarget()
                                                          .section(QLatin1Char('/'), 0, -2));
    const QString beside = program.filePath(QLatin1String(kProgramName));
    if (QFileInfo(beside).isExecutable())
        return beside;
    // An installed drivetally-cli lives in bin/, the reader with the program in lib/drivetally.
    return QDir::cleanPath(program.filePath(
        QStringLiteral("../%1/drivetally/%2")
            .arg(QLatin1String(DRIVETALLY_INSTALL_LIBDIR), QLatin1String(kProgramName))));
}

Snapshot Snapshot::read(const QString& path, const QStringList& tables)
{
    const QString doing = QStringLiteral("Reading %1").arg(path);
    const std::optional<Engine> engine = engineOf(path);
    if (!engine)
        throw StoreError(StoreError::Kind::NotADatabase, doing,
            QStringLiteral("the file is not a database of the old engine"));
    if (*engine == Engine::Later)
        throw StoreError(StoreError::Kind::NotADatabase, doing,
            QStringLiteral("the file is a database of a later engine (ACE, Access 2007 or newer), "
                           "which Drivetally does not read"));

    Snapshot snapshot;
    snapshot.m_engine = *engine;
    // Private to this user, and never beside the file: nothing is added to its folder.
    snapshot.m_folder = std::make_unique<QTemporaryDir>();
    if (!snapshot.m_folder->isValid())
        throw StoreError(StoreError::Kind::Disk, doing,
            QStringLiteral("no private folder could be made to read it in"));
    const QString copy = snapshot.m_folder->filePath(QStringLiteral("copy.sqlite"));

    QProcess reader;
    reader.setProgram(readerProgram());
    reader.setArguments(QStringList {QFileInfo(path).absoluteFilePath(), copy} + tables);
    reader.setStandardInputFile(QProcess::nullDevice());
    reader.start(QIODevice::ReadOnly);
    if (!reader.waitForStarted())
        throw StoreError(StoreError::Kind::Engine, doing,
            QStringLiteral("the reader of the old engine's files (%1) cannot be started: %2")
                .arg(reader.program(), reader.errorString()));
    if (!reader.waitForFinished(kReaderTimeoutMs)) {
        reader.kill();
        reader.waitForFinished();
        throw damaged(doing + QStringLiteral(": the reader did not finish"),
            QStringLiteral("the file could not be read to its end"));
    }
    const ReaderWords words = readerWords(reader);
    const QString saying = doing + QStringLiteral(": ") + words.all;
    if (reader.exitStatus() != QProcess::NormalExit)
        throw damaged(
            doing + QStringLiteral(": the reader stopped on the file (%1)").arg(words.all),
            QStringLiteral("the file is damaged"));
    if (reader.exitCode() == kReaderCannotOpen)
        throw StoreError(StoreError::Kind::NotADatabase, saying,
            QStringLiteral("the file cannot be read as a database of the old engine"));
    if (reader.exitCode() == kReaderDamaged)
        throw damaged(saying, QStringLiteral("the file is damaged: %1").arg(words.reason));
    if (reader.exitCode() != 0)
        throw StoreError(StoreError::Kind::Engine, saying,
            QStringLiteral("the file could not be read (%1)").arg(words.reason));

    snapshot.load(copy, doing);
    return snapshot;
}

Snapshot Snapshot::openCopy(const QString& copyPath)
{
    Snapshot snapshot;
    snapshot.load(copyPath, QStringLiteral("Reading %1").arg(copyPath));
    Statement engine(snapshot.m_db, "SELECT engine FROM \"jet.file\"", copyPath);
    if (engine.next())
        snapshot.m_engine = engine.intAt(0) == 0 ? Engine::Jet3 : Engine::Jet4;
    return snapshot;
}

void Snapshot::load(const QString& copyPath, const QString& doing)
{
    const QByteArray uri = "file:" + QUrl::toPercentEncoding(copyPath, "/") + "?mode=ro";
    if (sqlite3_open_v2(uri.constData(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr)
        != SQLITE_OK)
        throw StoreError::fromHandle(m_db, doing);

    {
        Statement list(m_db,
            "SELECT name, stored_rows, read_rows FROM \"jet.tables\" ORDER BY position", doing);
        while (list.next()) {
            Table t;
            t.name = list.textAt(0);
            t.storedRows = list.int64At(1);
            t.read = !list.isNull(2);
            t.rowsRead = t.read ? list.int64At(2) : 0;
            m_tables.push_back(std::move(t));
        }
    }
    {
        Statement columns(m_db,
            "SELECT tbl, name, type, size FROM \"jet.columns\" ORDER BY tbl, position", doing);
        while (columns.next()) {
            for (Table& t : m_tables) {
                if (t.name == columns.textAt(0))
                    t.columns.push_back(
                        {columns.textAt(1), typeNamed(columns.textAt(2)), columns.intAt(3)});
            }
        }
    }
    // Pages lost from a file cut short, or overwritten, lose rows without a word from the
    // library: what it read must be what the tables' definitions count.
    for (const Table& t : m_tables) {
        if (t.read && t.rowsRead != t.storedRows)
            throw damaged(doing,
                QStringLiteral("the file is damaged: the table %1 holds %2 rows where its "
                               "definition counts %3")
                    .arg(t.name)
                    .arg(t.rowsRead)
                    .arg(t.storedRows));
    }
}

Snapshot::Snapshot(Snapshot&& other) noexcept
    : m_engine(other.m_engine)
    , m_tables(std::move(other.m_tables))
    , m_folder(std::move(other.m_folder))
    , m_db(other.m_db)
{
    other.m_db = nullptr;
}

Snapshot::~Snapshot()
{
    sqlite3_close_v2(m_db);
}

const Table* Snapshot::table(const QString& name) const
{
    for (const Table& t : m_tables) {
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

} // namespace jet
