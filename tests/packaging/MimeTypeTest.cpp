#include "TestEnv.h"
#include "TestMain.h"

#include "store/DatabaseFile.h"

#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QTest>

namespace {

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// The file type the package declares (packaging/drivetally-mime.xml), as a desktop reads it:
// a double-click on a Drivetally file opens Drivetally, while a Jet file, which has the same
// ending, stays an Access database.
class MimeTypeTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_data;
    QTemporaryDir m_home;

private slots:
    // The file installed beside the desktop's own types and the database compiled from them,
    // as the package's installation does, before anything in this process asks for a type.
    void initTestCase()
    {
        const QString packages = m_data.filePath(QStringLiteral("mime/packages"));
        QVERIFY(QDir().mkpath(packages));
        QVERIFY(QFile::copy(QStringLiteral("/usr/share/mime/packages/freedesktop.org.xml"),
            packages + QStringLiteral("/freedesktop.org.xml")));
        QVERIFY(QFile::copy(QStringLiteral(DRIVETALLY_SOURCE_DIR "/packaging/drivetally-mime.xml"),
            packages + QStringLiteral("/drivetally.xml")));
        QCOMPARE(QProcess::execute(QStringLiteral("update-mime-database"),
                     {m_data.filePath(QStringLiteral("mime"))}),
            0);
        qputenv("XDG_DATA_DIRS", QFile::encodeName(m_data.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.path()));
    }

    void filesAreTold_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("type");
        QTest::newRow("ours, .MDB") << "Family Cars.MDB"
                                    << "drivetally"
                                    << "application/x-drivetally";
        QTest::newRow("ours, .mdb") << "cars.mdb"
                                    << "drivetally"
                                    << "application/x-drivetally";
        QTest::newRow("ours, another name") << "cars.db"
                                            << "drivetally"
                                            << "application/x-drivetally";
        QTest::newRow("Jet, .mdb") << "household.mdb"
                                   << "jet"
                                   << "application/vnd.ms-access";
        QTest::newRow("another SQLite file") << "notes.sqlite3"
                                             << "sqlite"
                                             << "application/vnd.sqlite3";
    }

    void filesAreTold()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QString, type);
        TestEnv env;
        const QString file = env.path(name);
        if (kind == QLatin1String("drivetally")) {
            createDatabaseFile(file, env.clock.now());
        } else if (kind == QLatin1String("jet")) {
            // The first page of a Jet 4 database, as the old engine writes it.
            QByteArray page(4096, '\0');
            page.replace(0, 20, QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20));
            writeBytes(file, page);
        } else {
            QByteArray header(4096, '\0');
            header.replace(0, 16, QByteArray("SQLite format 3\x00", 16));
            writeBytes(file, header);
        }
        QCOMPARE(QMimeDatabase().mimeTypeForFile(file).name(), type);
    }

    void ourTypeIsAnSqliteDatabase()
    {
        const QMimeType ours
            = QMimeDatabase().mimeTypeForName(QStringLiteral("application/x-drivetally"));
        QVERIFY(ours.isValid());
        QVERIFY(ours.inherits(QStringLiteral("application/vnd.sqlite3")));
        QCOMPARE(ours.comment(), QStringLiteral("Drivetally database"));
    }

    // The desktop entry opens a file given to it, and says which type it opens.
    void desktopEntryTakesTheFile()
    {
        QFile entry(QStringLiteral(DRIVETALLY_SOURCE_DIR "/src/app/drivetally.desktop"));
        QVERIFY(entry.open(QIODevice::ReadOnly | QIODevice::Text));
        const QStringList lines = QString::fromUtf8(entry.readAll()).split(QLatin1Char('\n'));
        QVERIFY(lines.contains(QStringLiteral("Exec=drivetally %f")));
        QVERIFY(lines.contains(QStringLiteral("MimeType=application/x-drivetally;")));
    }
};

DRIVETALLY_TEST_MAIN(MimeTypeTest)
#include "MimeTypeTest.moc"
