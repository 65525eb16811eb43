#pragma once

#include "ui/Workspace.h"

#include <QMainWindow>
#include <QPointer>
#include <memory>

class HelpFile;
class HelpViewer;
class QAction;
class QMdiArea;
class QMdiSubWindow;
class ScreenArea;
class QMenu;
class QTimer;
enum class OpenOutcome;

// The main window: the frame for every working screen, with its own menu bar while no
// screen with a menu bar of its own is active.
class MainMenu final : public QMainWindow, public Workspace {
    Q_OBJECT
public:
    struct StartOptions {
        QString programFolder; // where the help file is looked for
        bool showSplash = true;
        QString file; // named on the command line: opened instead of the database used last
    };

    explicit MainMenu(AppContext& ctx, QWidget* parent = nullptr);
    ~MainMenu() override;

    // The normal start: size and place, the help file check, the splash window, the first
    // run's settings and help, and the database used last (or the one named).
    void startUp(const StartOptions& options);

    // A second start handed over this file: the window comes to the front and opens it, once
    // the question or dialog it may be showing is answered.
    void openHandedOverFile(const QString& path);

    // Workspace
    AppContext& context() override { return m_ctx; }
    void openScreen(ChildScreen* screen, Size size) override;
    QList<ChildScreen*> screens() const override;
    void showHelp(int command, int context, const QString& section = {}) override;
    QWidget* dialogParent() override { return this; }
    void previewReport(const ReportRequest& request) override;
    QList<QMenu*> makeMenuBar(MenuBarKind kind, QWidget* owner) override;
    void newDatabase() override;
    void openDatabase() override;
    void openDatabaseFile(const QString& path) override;
    void closeDatabase() override;
    void restoreDatabase(const QString& snapshot) override;
    void showOptions() override;
    void showAbout() override;
    void exitProgram(bool endUsage) override;

    QMdiArea* mdiArea() const;
    HelpViewer* helpViewer() const;

signals:
    // File > Exit: the program ends at once, without closing the database.
    void exitRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    // A database file dropped on the window is opened.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The first start's size (640 x 483, centred; maximised on a small screen), or the size,
    // place and maximised state the window had when the program last ended.
    void placeWindow();
    void rememberPlacement();
    void showMenusOf(QMdiSubWindow* window);
    // After a database command: caption, File > Close, and the working screen.
    void applyDatabaseState(OpenOutcome outcome);
    void closeWorkingScreens();
    // A database of an older version is converted on its own screen.
    void showConversion();
    // Items that need an open database follow whether one is open.
    void enableDatabaseItems();
    void openHandedOverWhenFree();
    void comeToFront();

    AppContext& m_ctx;
    ScreenArea* m_area = nullptr;
    QList<QMenu*> m_ownMenus;
    std::shared_ptr<const HelpFile> m_helpFile;
    QPointer<HelpViewer> m_helpViewer;
    bool m_startedUp = false;
    QString m_handedOver;
    QTimer* m_handOverRetry = nullptr;
};
