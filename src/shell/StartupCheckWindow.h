#pragma once

#include "ui/Workspace.h"

#include <QMainWindow>
#include <QPointer>

class Chk;

// The program started with "/C": a small main window, 442 x 372 and centred, that frames only
// the start-up task check. Leaving it writes nothing (no usage period was started), so the
// check can run at login beside a normal instance.
class StartupCheckWindow final : public QMainWindow, public Workspace {
    Q_OBJECT
public:
    explicit StartupCheckWindow(AppContext& ctx, QWidget* parent = nullptr);

    // Places and shows the window with the check in it.
    void start();
    Chk* check() const;

    // Workspace
    AppContext& context() override { return m_ctx; }
    void openScreen(ChildScreen* screen, Size size) override;
    QList<ChildScreen*> screens() const override;
    // The check has no help menu, and this mode opens no help.
    void showHelp(int, int, const QString&) override { }
    QWidget* dialogParent() override { return this; }
    void previewReport(const ReportRequest& request) override;
    // The check's own menu (File > Exit) is all this mode offers: no menu bars of the main
    // window, no database commands.
    QList<QMenu*> makeMenuBar(MenuBarKind, QWidget*) override { return {}; }
    void newDatabase() override { }
    void openDatabase() override { }
    void openDatabaseFile(const QString&) override { }
    void closeDatabase() override { }
    void restoreDatabase(const QString&) override { }
    void showOptions() override { }
    void showAbout() override { }
    void exitProgram(bool) override { emit programEnded(); }

signals:
    // Exit, the check's own end, or the window closed: the program ends.
    void programEnded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    AppContext& m_ctx;
    QPointer<Chk> m_check;
};
