#include "app/ScreenshotSession.h"

#include "shell/MainMenu.h"

#include <QApplication>
#include <QDir>
#include <QTextStream>

ScreenshotSession::ScreenshotSession(QString outputFolder)
    : clock(QDateTime(QDate(2026, 12, 15), QTime(9, 30)))
    , settings(Settings::inFile(dir.filePath(QStringLiteral("settings.ini"))))
    , ctx(std::make_unique<AppContext>(prompts, clock, *settings))
    , m_output(std::move(outputFolder))
{
    settings->writeFirstRunSettings();
}

ScreenshotSession::~ScreenshotSession() = default;

void ScreenshotSession::shoot(QWidget* widget, const QString& name)
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    const QString file = QDir(m_output).filePath(name + QStringLiteral(".png"));
    if (widget->grab().save(file))
        QTextStream(stdout) << file << '\n';
    else {
        QTextStream(stderr) << "could not write " << file << '\n';
        ++m_failures;
    }
}

MainMenu& ScreenshotSession::freshWindow(bool openDatabase)
{
    m_window.reset();
    ctx->CurrentDbPath.clear();
    settings->setLastDbOpen(QString());
    m_window = std::make_unique<MainMenu>(*ctx);
    m_window->startUp({QApplication::applicationDirPath(), false, {}});
    m_window->resize(windowSize);
    if (openDatabase) {
        const QString name = m_databases++ == 0
            ? QStringLiteral("Family Cars.mdb")
            : QStringLiteral("Family Cars %1.mdb").arg(m_databases);
        prompts.queueFile(dir.filePath(name));
        m_window->newDatabase();
    }
    return *m_window;
}
