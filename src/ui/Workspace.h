#pragma once

#include <QList>
#include <QString>
#include <optional>

class ChildScreen;
struct ReportRequest;
class QMenu;
class QWidget;
struct AppContext;

// The two menu bars of the program: the main window's own, shown while no screen is open, and
// the transaction list's, from which every other screen is reached.
enum class MenuBarKind { Main, TransactionList };

// What every screen needs of the frame around it: the shared values, a place to open other
// screens, and help. The main window is the real one; tests use a small one of their own.
class Workspace {
public:
    enum class Size { Maximized, Normal };

    virtual ~Workspace() = default;

    virtual AppContext& context() = 0;
    // Shows the screen as a child window (the workspace owns it from then on) and makes it
    // the active one, with its own menu bar.
    virtual void openScreen(ChildScreen* screen, Size size) = 0;
    // The open child screens, in the order they were opened.
    virtual QList<ChildScreen*> screens() const = 0;
    // The open child screen of that object name (working on `record`, when one is named), if
    // any; one that is closing counts as gone.
    ChildScreen* findScreen(
        const QString& objectName, std::optional<qint32> record = std::nullopt) const;
    // Opens help: command 0 with context 0 the contents, 9999 the finder; command 1 a topic
    // by context number, at the section `section` of it when there is one.
    virtual void showHelp(int command, int context, const QString& section = {}) = 0;
    // The window that modal dialogs belong to.
    virtual QWidget* dialogParent() = 0;
    // Renders a report and shows it in the print preview, from which the user prints or saves
    // it; a report that cannot be made is one message.
    virtual void previewReport(const ReportRequest& request) = 0;

    // The menus of a menu bar, made for `owner` (which owns them), their items connected to
    // their commands.
    virtual QList<QMenu*> makeMenuBar(MenuBarKind kind, QWidget* owner) = 0;

    // The commands of the main window that working screens offer in their own menus.
    virtual void newDatabase() = 0;
    virtual void openDatabase() = 0;
    // Opens the database at `path` as File > Open would (File > Open Recent).
    virtual void openDatabaseFile(const QString& path) = 0;
    virtual void closeDatabase() = 0;
    // Restores the backup at `snapshot` over the open database and opens it again.
    virtual void restoreDatabase(const QString& snapshot) = 0;
    virtual void showOptions() = 0;
    virtual void showAbout() = 0;
    // Ends the program; with `endUsage` the open database's usage period is ended first.
    virtual void exitProgram(bool endUsage) = 0;
};
