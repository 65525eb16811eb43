#include "app/ScreenshotSession.h"

#include "reports/Report.h"
#include "reports/ReportBuilder.h"
#include "reports/ReportPreview.h"
#include "sample/SampleHousehold.h"
#include "shell/MainMenu.h"
#include "store/Database.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPrintPreviewDialog>

namespace {

// Two automobiles and three years of their records, made by the sample generator beside the
// open database and copied into it, so that the reports have something to show.
void copySampleHousehold(ScreenshotSession& session)
{
    const QString sample = session.dir.filePath(QStringLiteral("sample.mdb"));
    SampleOptions options;
    options.lastDay = session.clock.today();
    writeSampleHousehold(sample, options);
    const Database db = Database::open(session.ctx->CurrentDbPath);
    db.exec(QStringLiteral("ATTACH DATABASE ? AS sample"), {sample});
    {
        Transaction t(db);
        for (const char* table : {"Aut", "AutIns", "AutRec", "AutCat", "Log", "LogCat"})
            db.exec(QStringLiteral("INSERT INTO main.\"%1\" SELECT * FROM sample.\"%1\"")
                        .arg(QLatin1String(table)));
        db.exec(QStringLiteral("UPDATE main.Opt SET (OptLastAut, OptLastAutCat, OptLastLog, "
                               "OptLastLogCat) = (SELECT OptLastAut, OptLastAutCat, OptLastLog, "
                               "OptLastLogCat FROM sample.Opt)"));
        t.commit();
    }
    db.exec(QStringLiteral("DETACH DATABASE sample"));
}

} // namespace

void reportScenes(ScreenshotSession& session)
{
    MainMenu& window = session.freshWindow(true);
    copySampleHousehold(session);
    emit session.ctx->changes.automobileSaved();

    ShowReport(window);
    auto* report = qobject_cast<Report*>(window.findScreen(QStringLiteral("Report")));
    if (!report)
        return;
    auto* automobile = report->findChild<QComboBox*>(QStringLiteral("AutKey"));
    automobile->setCurrentIndex(0);
    report->findChild<QCheckBox*>(QStringLiteral("cboxGas"))->setChecked(true);
    session.shoot(&window, QStringLiteral("Report"));

    PreparedReport prepared
        = prepareReport({QStringLiteral(" - Gasoline Transactions"), session.ctx->CurrentDbPath,
                            QStringLiteral("{Aut.AutProc} = True and {Log.LogType} = 'Gas'"),
                            QStringLiteral("rptgas.rpt")},
            session.clock.today());
    if (!prepared.report)
        return;
    ReportPreviewWindow preview(
        std::move(prepared.report), &window, session.prompts, session.ctx->CurrentDbPath);
    preview.dialog().resize(1024, 720);
    preview.dialog().show();
    session.shoot(&preview.dialog(), QStringLiteral("Report-preview"));
    preview.dialog().close();
}
