#include "app/ScreenshotSession.h"

#include "sample/Version1xHousehold.h"
#include "session/DatabaseConversion.h"
#include "session/DatabaseMaintenance.h"
#include "shell/Conv1x.h"
#include "shell/MainMenu.h"
#include "store/DatabaseFile.h"
#include "transactions/FuelChain.h"
#include "ui/QtPrompts.h"

#include <QFileDialog>
#include <QMessageBox>

namespace {

// A question as the program's prompts show it, left open to be pictured.
void shootQuestion(
    ScreenshotSession& session, QWidget* parent, const QString& text, const QString& name)
{
    QMessageBox box(
        QMessageBox::Information, programTitle(), text, QMessageBox::Yes | QMessageBox::No, parent);
    box.show();
    session.shoot(&box, name);
}

} // namespace

void databaseMaintenanceScenes(ScreenshotSession& session)
{
    MainMenu& window = session.freshWindow(false);
    shootQuestion(session, &window, MaintenanceText::question(),
        QStringLiteral("DatabaseMaintenance-question"));
    QFileDialog dialog(
        &window, MaintenanceText::dialogTitle(), session.dir.path(), QtPrompts::databaseFilter());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.resize(640, 420);
    dialog.show();
    session.shoot(&dialog, QStringLiteral("DatabaseMaintenance-dialog"));
    dialog.close();

    // A household of version 1.x, offered for conversion and converted.
    const QString old = session.dir.filePath(QStringLiteral("Old Cars.MDB"));
    Version1xOptions options;
    options.automobiles = 3;
    options.years = 8;
    options.lastDay = session.clock.today();
    writeVersion1xHousehold(old, options);
    session.ctx->CurrentDbPath = old;
    session.ctx->CurrentDbBase = keptFileName(keptFileBase(old));
    shootQuestion(session, &window,
        ConversionMessages::question(old, session.ctx->CurrentDbBase, 1.0),
        QStringLiteral("Conv1x-offer"));
    auto* screen = new Conv1x(
        window, {[](const Database& db, qint32 autKey) { RecalcFuelEconomy(db, autKey, false); }});
    window.openScreen(screen, Workspace::Size::Maximized);
    session.shoot(&window, QStringLiteral("Conv1x"));
}
