#pragma once

#include "reports/ReportBuilder.h"
#include "ui/ChildScreen.h"
#include "ui/Workspace.h"

#include "ui/ScreenArea.h"
#include <QPointer>
#include <memory>

struct AppContext;

// A workspace for screen tests: the program's child-window area on its own, offscreen, that records
// the help requests instead of opening help.
class TestWorkspace final : public Workspace {
public:
    explicit TestWorkspace(AppContext& ctx);
    ~TestWorkspace() override;

    AppContext& context() override { return m_ctx; }
    void openScreen(ChildScreen* screen, Size size) override;
    QList<ChildScreen*> screens() const override { return m_area->screens(); }
    void showHelp(int command, int context, const QString& section) override;
    QWidget* dialogParent() override { return m_area.get(); }
    // Reports asked for are recorded, not shown.
    void previewReport(const ReportRequest& request) override { previews.append(request); }
    // The real menu bars, their items running on this workspace.
    QList<QMenu*> makeMenuBar(MenuBarKind kind, QWidget* owner) override;
    // The main window's commands are recorded, not run.
    enum class Call {
        NewDatabase,
        OpenDatabase,
        OpenDatabaseFile,
        CloseDatabase,
        RestoreDatabase,
        Options,
        About,
        Exit,
        ExitNow
    };
    void newDatabase() override { calls.append(Call::NewDatabase); }
    void openDatabase() override { calls.append(Call::OpenDatabase); }
    void openDatabaseFile(const QString& path) override
    {
        calls.append(Call::OpenDatabaseFile);
        openedFiles.append(path);
    }
    void closeDatabase() override { calls.append(Call::CloseDatabase); }
    void restoreDatabase(const QString& snapshot) override
    {
        calls.append(Call::RestoreDatabase);
        restored.append(snapshot);
    }
    void showOptions() override { calls.append(Call::Options); }
    void showAbout() override { calls.append(Call::About); }
    void exitProgram(bool endUsage) override
    {
        calls.append(endUsage ? Call::Exit : Call::ExitNow);
    }

    template <typename Screen> Screen* find(const QString& objectName) const
    {
        return qobject_cast<Screen*>(findScreen(objectName));
    }

    ScreenArea& area() { return *m_area; }

    struct HelpRequest {
        int command;
        int context;
        QString section;
    };
    QList<HelpRequest> helpRequests;
    QList<Call> calls;
    QStringList openedFiles;
    QStringList restored; // the backups restoreDatabase was asked for
    QList<ReportRequest> previews;

private:
    AppContext& m_ctx;
    std::unique_ptr<ScreenArea> m_area;
};
