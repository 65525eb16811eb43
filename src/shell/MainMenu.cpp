#include "shell/MainMenu.h"

#include "common/AppContext.h"
#include "common/Prompts.h"
#include "common/Settings.h"
#include "reports/ReportPreview.h"
#include "session/Backups.h"
#include "session/DatabaseSession.h"
#include "shell/About.h"
#include "shell/Conv1x.h"
#include "shell/HelpFile.h"
#include "shell/HelpViewer.h"
#include "shell/MenuCommands.h"
#include "shell/Options.h"
#include "shell/StartUp.h"
#include "transactions/FuelChain.h"
#include "transactions/Log.h"
#include "transactions/TaskLastOccurrence.h"
#include "ui/BusyCursor.h"
#include "ui/ChildScreen.h"
#include "ui/ScreenArea.h"
#include "ui/ScreenFront.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QTimer>
#include <optional>
#include <utility>

namespace {

const QString kHelpFileName = QStringLiteral("drvtly21.hlp");
const QString kSystem = QStringLiteral("System");
const QString kLeft = QStringLiteral("WindowLeft");
const QString kTop = QStringLiteral("WindowTop");
const QString kWidth = QStringLiteral("WindowWidth");
const QString kHeight = QStringLiteral("WindowHeight");
const QString kMaximized = QStringLiteral("WindowMaximized");

// The window's normal place and size as the program last left it, if it was ever kept.
std::optional<QRect> rememberedPlacement(const Settings& settings)
{
    int numbers[4] = {};
    const QString* keys[4] = {&kLeft, &kTop, &kWidth, &kHeight};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[i] = settings.value(kSystem, *keys[i]).toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    const QRect placement(numbers[0], numbers[1], numbers[2], numbers[3]);
    if (placement.width() <= 0 || placement.height() <= 0)
        return std::nullopt;
    return placement;
}

// The one local file of a drag, or nothing when it carries something else or several files.
QString droppedFile(const QMimeData* data)
{
    if (!data || !data->hasUrls() || data->urls().size() != 1)
        return {};
    const QUrl url = data->urls().constFirst();
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

} // namespace

MainMenu::MainMenu(AppContext& ctx, QWidget* parent)
    : QMainWindow(parent)
    , m_ctx(ctx)
    , m_area(new ScreenArea(this))
{
    setObjectName(QStringLiteral("MainMenu"));
    setWindowTitle(programTitle());
    m_area->setObjectName(QStringLiteral("mdiArea"));
    m_area->setBackground(palette().brush(QPalette::Dark));
    setCentralWidget(m_area);
    m_ownMenus = buildMenuBar(MenuBarKind::Main, this, *this);
    enableDatabaseItems();
    showMenusOf(nullptr);
    connect(m_area, &QMdiArea::subWindowActivated, this, &MainMenu::showMenusOf);
    m_ctx.beforeLeavingDatabase = [this] { closeWorkingScreens(); };
    setAcceptDrops(true);
    m_handOverRetry = new QTimer(this);
    m_handOverRetry->setInterval(250);
    m_handOverRetry->setSingleShot(true);
    connect(m_handOverRetry, &QTimer::timeout, this, &MainMenu::openHandedOverWhenFree);
}

MainMenu::~MainMenu()
{
    m_ctx.beforeLeavingDatabase = nullptr;
    // The child-window area outlives this part of the window while it is taken apart.
    disconnect(m_area, nullptr, this, nullptr);
    if (m_helpViewer)
        delete m_helpViewer;
}

QMdiArea* MainMenu::mdiArea() const
{
    return m_area;
}

HelpViewer* MainMenu::helpViewer() const
{
    return m_helpViewer;
}

QList<QMenu*> MainMenu::makeMenuBar(MenuBarKind kind, QWidget* owner)
{
    return buildMenuBar(kind, owner, *this);
}

void MainMenu::showMenusOf(QMdiSubWindow* window)
{
    // While a message box or another window has the focus, keep the menus as they are.
    if (!window && isVisible() && !isActiveWindow() && m_area->activeSubWindow())
        return;
    const auto* screen = window ? qobject_cast<ChildScreen*>(window->widget()) : nullptr;
    const QList<QMenu*>& menus
        = (screen && !screen->menus().isEmpty()) ? screen->menus() : m_ownMenus;
    QMenuBar* bar = menuBar();
    bar->clear();
    for (QMenu* menu : menus)
        bar->addMenu(menu);
}

void MainMenu::placeWindow()
{
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    resize(640, 483);
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    move(available.center() - rect().center());
    // A place on a screen that is no longer there (or has shrunk) gives way to the first one.
    if (const std::optional<QRect> kept = rememberedPlacement(m_ctx.settings);
        kept && available.intersects(*kept)) {
        setGeometry(QRect(kept->topLeft(), kept->size().boundedTo(available.size())));
        if (m_ctx.settings.value(kSystem, kMaximized) == QStringLiteral("1"))
            setWindowState(windowState() | Qt::WindowMaximized);
        return;
    }
    if (screen->geometry().width() < 667)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void MainMenu::rememberPlacement()
{
    if (!isVisible())
        return;
    // The normal place and size, so that a maximised window comes back to them when restored.
    const QRect normal = normalGeometry();
    Settings& settings = m_ctx.settings;
    settings.setValue(kSystem, kLeft, QString::number(normal.x()));
    settings.setValue(kSystem, kTop, QString::number(normal.y()));
    settings.setValue(kSystem, kWidth, QString::number(normal.width()));
    settings.setValue(kSystem, kHeight, QString::number(normal.height()));
    settings.setValue(
        kSystem, kMaximized, isMaximized() ? QStringLiteral("1") : QStringLiteral("0"));
    settings.sync();
}

void MainMenu::startUp(const StartOptions& options)
{
    BusyCursor busy;
    placeWindow();

    const QString helpPath = QDir(options.programFolder).filePath(kHelpFileName);
    if (QFileInfo(helpPath).isFile()) {
        m_ctx.HelpFilePath = QDir::toNativeSeparators(helpPath);
    } else {
        m_ctx.HelpFilePath.clear();
        m_ctx.prompts.inform(StartUpText::helpFileMissing(), Prompts::Icon::Information);
    }

    if (options.showSplash) {
        NormalCursorWhileShown normal;
        ShowSplash();
    }
    show();

    if (m_ctx.settings.isFirstRun()) {
        m_ctx.settings.writeFirstRunSettings();
        showHelp(0, 0);
    }

    if (!options.file.isEmpty()) {
        applyDatabaseState(OpenDatabaseFile(m_ctx, options.file));
    } else {
        m_ctx.CurrentDbPath = m_ctx.settings.lastDbOpen();
        if (m_ctx.CurrentDbPath.isEmpty())
            applyDatabaseState(OpenOutcome::Failed);
        else
            applyDatabaseState(OpenDatabase(m_ctx));
    }
    m_startedUp = true;
}

void MainMenu::openHandedOverFile(const QString& path)
{
    m_handedOver = path;
    comeToFront();
    openHandedOverWhenFree();
}

void MainMenu::openHandedOverWhenFree()
{
    if (m_handedOver.isEmpty())
        return;
    // The start-up, a question or a dialog of this program is finished first; the file waits.
    if (!m_startedUp || QApplication::activeModalWidget()) {
        m_handOverRetry->start();
        return;
    }
    openDatabaseFile(std::exchange(m_handedOver, QString()));
}

void MainMenu::comeToFront()
{
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    // Where the desktop keeps the focus from a program that was not clicked, it marks it.
    QApplication::alert(this);
}

void MainMenu::dragEnterEvent(QDragEnterEvent* event)
{
    if (!droppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainMenu::dropEvent(QDropEvent* event)
{
    const QString path = droppedFile(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    // Opened once the drop is over, so that the file manager is not kept waiting by a question.
    QTimer::singleShot(0, this, [this, path] { openDatabaseFile(path); });
}

void MainMenu::applyDatabaseState(OpenOutcome outcome)
{
    if (outcome == OpenOutcome::Cancelled)
        return;
    // Screens of the database that was open go with it.
    closeWorkingScreens();
    enableDatabaseItems();
    setWindowTitle(SetMainCaption(m_ctx.CurrentDbPath));
    // An open database is worked on through its transaction list.
    if (outcome == OpenOutcome::Opened && m_ctx.databaseOpen())
        openScreen(new Log(*this), Size::Maximized);
    if (outcome == OpenOutcome::Converting)
        showConversion();
}

void MainMenu::showConversion()
{
    auto* screen = new Conv1x(*this,
        {[this](const Database& db, qint32 autKey) {
             RecalcFuelEconomy(db, autKey, m_ctx.settings.metric());
         },
            RecalcTaskLastOccurrence});
    // The new database opens once the screen has closed itself.
    connect(screen, &Conv1x::conversionFinished, this, [this](bool converted) {
        BusyCursor busy;
        applyDatabaseState(converted ? OpenDatabase(m_ctx) : OpenOutcome::Failed);
    });
    openScreen(screen, Size::Maximized);
}

void MainMenu::enableDatabaseItems()
{
    for (QMenu* menu : std::as_const(m_ownMenus)) {
        for (QAction* item : menu->actions()) {
            if (item->property("needsDatabase").toBool())
                item->setEnabled(m_ctx.databaseOpen());
        }
    }
}

void MainMenu::closeWorkingScreens()
{
    for (QMdiSubWindow* window : m_area->subWindowList()) {
        auto* screen = qobject_cast<ChildScreen*>(window->widget());
        if (screen && screen->belongsToDatabase() && !screen->isClosing()) {
            screen->abandon();
            screen->closeScreen();
        }
    }
}

void MainMenu::newDatabase()
{
    BusyCursor busy;
    applyDatabaseState(CreateNewDatabase(m_ctx));
}

void MainMenu::openDatabase()
{
    BusyCursor busy;
    applyDatabaseState(OpenExistingDatabase(m_ctx));
}

void MainMenu::openDatabaseFile(const QString& path)
{
    BusyCursor busy;
    applyDatabaseState(OpenDatabaseFile(m_ctx, path));
}

void MainMenu::closeDatabase()
{
    BusyCursor busy;
    CloseDatabase(m_ctx);
    applyDatabaseState(OpenOutcome::Failed);
}

void MainMenu::restoreDatabase(const QString& snapshot)
{
    BusyCursor busy;
    applyDatabaseState(RestoreFromBackup(m_ctx, snapshot));
}

void MainMenu::showOptions()
{
    BusyCursor busy;
    if (ui::bringForward(*this, QStringLiteral("Options")))
        return;
    openScreen(new Options(*this), Size::Maximized);
}

void MainMenu::previewReport(const ReportRequest& request)
{
    ::previewReport(*this, request);
}

void MainMenu::showAbout()
{
    BusyCursor busy;
    NormalCursorWhileShown normal;
    ShowAbout(this);
}

void MainMenu::exitProgram(bool endUsage)
{
    rememberPlacement();
    if (endUsage) {
        closeWorkingScreens();
        EndUsage(m_ctx);
    }
    emit exitRequested();
}

void MainMenu::openScreen(ChildScreen* screen, Size size)
{
    showMenusOf(m_area->open(screen, size));
    connect(screen, &ChildScreen::screenClosed, this, [this] {
        // The menus of a closing screen leave the bar with it.
        QMetaObject::invokeMethod(
            this, [this] { showMenusOf(m_area->activeSubWindow()); }, Qt::QueuedConnection);
    });
}

QList<ChildScreen*> MainMenu::screens() const
{
    return m_area->screens();
}

void MainMenu::showHelp(int command, int context, const QString& section)
{
    BusyCursor busy;
    if (m_ctx.HelpFilePath.isEmpty())
        return;
    if (!m_helpFile) {
        auto loaded = HelpFile::load(m_ctx.HelpFilePath);
        if (!loaded)
            return;
        m_helpFile = std::make_shared<const HelpFile>(std::move(*loaded));
    }
    if (!m_helpViewer) {
        m_helpViewer = new HelpViewer(m_helpFile);
        m_helpViewer->setWindowIcon(windowIcon());
    }
    if (context == 0)
        m_helpViewer->showContents();
    else if (context == 9999)
        m_helpViewer->showFinder();
    else
        m_helpViewer->showContext(context, command == 1 ? section : QString());
    m_helpViewer->show();
    m_helpViewer->raise();
    m_helpViewer->activateWindow();
}

void MainMenu::closeEvent(QCloseEvent* event)
{
    BusyCursor busy;
    rememberPlacement();
    if (m_ctx.databaseOpen())
        closeWorkingScreens();
    EndUsage(m_ctx);
    if (m_helpViewer)
        m_helpViewer->close();
    event->accept();
}
