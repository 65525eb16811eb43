#include "LocaleRoundTrip.h"
#include "ScreenEnv.h"
#include "TestMain.h"

#include "tasks/AutTskU.h"

#include <QPushButton>
#include <QTest>

// The task editor in every locale: a stored task shown and saved unchanged keeps every byte
// of its row.
class TaskLocaleTest : public QObject {
    Q_OBJECT

private slots:
    void taskEditorSavesWhatItShows_data() { addLocaleRows(); }
    void taskEditorSavesWhatItShows()
    {
        QFETCH(QLocale, locale);
        ScreenEnv s;
        TestEnv& env = s.env;
        TestWorkspace& workspace = s.workspace;
        const Database db = s.db();
        db.exec(QStringLiteral("INSERT INTO Aut (AutKey, AutUse, AutNam, AutProc, AutStrChk) "
                               "VALUES (2, ?, 'Family Van', -1, 0)"),
            {env.ctx->CurrentUseKey});
        // Intervals that group in every locale; a last occurrence the editor leaves alone.
        db.exec(QStringLiteral("INSERT INTO AutCat (CatKey, CatUse, CatAut, CatDesc, CatTyp, "
                               "CatChk, CatOccMths, CatOccMile, CatLstDate, CatLstMile) VALUES "
                               "(20, ?, 2, 'Timing Belt', 'R', 'No ', 1200, 100000, "
                               "'2026-03-05', 98765)"),
            {env.ctx->CurrentUseKey});
        const QStringList before = rowImage(db, "AutCat", "CatKey", 20);

        DefaultLocale scope(locale);
        OpenTaskEditor(workspace, TaskEditMode::Modify, 2, 20);
        ChildScreen* editor = workspace.findScreen(QStringLiteral("AutTskU"));
        QVERIFY(editor);
        editor->findChild<QPushButton*>(QStringLiteral("btnSave"))->click();
        QCOMPARE(env.prompts.messages(), QStringList());
        QVERIFY(!workspace.findScreen(QStringLiteral("AutTskU")));
        QCOMPARE(rowImage(db, "AutCat", "CatKey", 20), before);
    }
};

DRIVETALLY_TEST_MAIN(TaskLocaleTest)
#include "TaskLocaleTest.moc"
