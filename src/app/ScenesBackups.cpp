#include "app/ScreenshotSession.h"

#include "sample/SampleHousehold.h"
#include "session/Backups.h"
#include "shell/MainMenu.h"
#include "shell/Restore.h"
#include "store/Database.h"
#include "vehicles/AutomobileChooser.h"

#include <QMessageBox>
#include <QRadioButton>
#include <QTableView>

// A household with a few days of backups: opened on three days, an automobile deleted on the
// last one; the restore list, its question, and the options' folder for backups.
void backupScenes(ScreenshotSession& session)
{
    MainMenu& window = session.freshWindow(false);
    const QString path = session.dir.filePath(QStringLiteral("Household.mdb"));
    SampleOptions options;
    options.automobiles = 3;
    options.years = 4;
    options.lastDay = session.clock.today().addDays(-3);
    writeSampleHousehold(path, options);

    const QDateTime now = session.clock.now();
    for (int day = 2; day >= 0; --day) {
        session.clock.set(now.addDays(-day).addSecs(-3 * 3600 + day * 1800));
        session.prompts.queueFile(path);
        window.openDatabase();
        // Something saved each day, so that each opening finds something new to keep.
        Database::open(path).exec(
            QStringLiteral("UPDATE Aut SET AutOdo = AutOdo + 120 WHERE AutKey = (SELECT "
                           "min(AutKey) FROM Aut)"));
    }
    session.clock.set(now.addSecs(-1800));
    const Database db = Database::open(path);
    const qint32 key = db.scalar(QStringLiteral("SELECT max(AutKey) FROM Aut")).toInt();
    const QString name
        = db.scalar(QStringLiteral("SELECT AutNam FROM Aut WHERE AutKey = ?"), {key}).toString();
    KeepBackup(*session.ctx, {SnapshotReason::DeletingAutomobile, name});
    deleteAutomobile(db, key);
    session.clock.set(now);

    ShowRestore(window);
    session.shoot(&window, QStringLiteral("Restore"));
    const std::vector<Snapshot> backups = listSnapshots(path, backupPlace(*session.settings, path));
    QMessageBox question(QMessageBox::Question, programTitle(),
        BackupText::restoreQuestion(backups.front()), QMessageBox::Yes | QMessageBox::No, &window);
    question.show();
    session.shoot(&question, QStringLiteral("Restore-question"));

    session.settings->setBackupFolder(session.dir.filePath(QStringLiteral("Backups")));
    window.showOptions();
    session.shoot(&window, QStringLiteral("Options-backups"));
    session.settings->setBackupFolder(QString());
}
