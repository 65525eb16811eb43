#include "TestEnv.h"
#include "TestMain.h"
#include "TestWorkspace.h"

#include "shell/Options.h"
#include "shell/OptionsValues.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

// The options screen: units, the variance and its two refusals, Save and Cancel, and Enter.
class OptionsTest : public QObject {
    Q_OBJECT

private:
    struct Screen {
        explicit Screen(TestEnv& env)
            : workspace(*env.ctx)
        {
            workspace.openScreen(new Options(workspace), Workspace::Size::Maximized);
            options = workspace.find<Options>(QStringLiteral("Options"));
            mpg = options->findChild<QCheckBox*>(QStringLiteral("cboxMPG"));
            kpl = options->findChild<QCheckBox*>(QStringLiteral("cboxKPL"));
            variance = options->findChild<QLineEdit*>(QStringLiteral("tboxMPGVar"));
            save = options->findChild<QPushButton*>(QStringLiteral("btnSave"));
            cancel = options->findChild<QPushButton*>(QStringLiteral("btnCancel"));
            beside = options->findChild<QRadioButton*>(QStringLiteral("optBackupBeside"));
            inFolder = options->findChild<QRadioButton*>(QStringLiteral("optBackupFolder"));
            backupFolder = options->findChild<QLineEdit*>(QStringLiteral("tboxBackupFolder"));
            browse = options->findChild<QPushButton*>(QStringLiteral("btnBackupFolder"));
        }
        bool isOpen() const { return workspace.findScreen(QStringLiteral("Options")) != nullptr; }

        TestWorkspace workspace;
        QPointer<Options> options;
        QCheckBox* mpg;
        QCheckBox* kpl;
        QLineEdit* variance;
        QPushButton* save;
        QPushButton* cancel;
        QRadioButton* beside;
        QRadioButton* inFolder;
        QLineEdit* backupFolder;
        QPushButton* browse;
    };

    static QString option(TestEnv& env, const char* key)
    {
        return env.settings->value(
            QStringLiteral("Options"), QLatin1String(key), QStringLiteral("unset"));
    }

private slots:
    void showsDefaultsWhenNothingIsSet()
    {
        TestEnv env;
        Screen s(env);
        QVERIFY(s.mpg->isChecked());
        QVERIFY(!s.kpl->isChecked());
        QCOMPARE(s.variance->text(), QStringLiteral("10"));
        QCOMPARE(s.mpg->text(), QStringLiteral("Miles/Gallon"));
        QCOMPARE(s.kpl->text(), QStringLiteral("Kilometers/Liter"));
    }

    void unitBoxesExcludeEachOther()
    {
        TestEnv env;
        Screen s(env);
        s.mpg->click();
        QVERIFY(!s.mpg->isChecked());
        QVERIFY(s.kpl->isChecked());
        s.kpl->click();
        QVERIFY(s.mpg->isChecked());
        QVERIFY(!s.kpl->isChecked());
        s.mpg->click();
        s.mpg->click();
        QVERIFY(s.mpg->isChecked() != s.kpl->isChecked());
    }

    void saveRoundsHalfToEven_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("12.5") << "12.5"
                              << "12";
        QTest::newRow("13.5") << "13.5"
                              << "14";
        QTest::newRow("-5") << "-5"
                            << "-5";
        QTest::newRow("blanks around") << " 15 "
                                       << "15";
        QTest::newRow("2147483647") << "2147483647"
                                    << "2147483647";
    }

    void saveRoundsHalfToEven()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        TestEnv env;
        Screen s(env);
        s.kpl->click();
        s.variance->setText(typed);
        s.save->click();
        QCOMPARE(option(env, "MPGCoef"), stored);
        QCOMPARE(option(env, "USMeas"), QStringLiteral("1"));
        QVERIFY(!s.isOpen());
        QCOMPARE(env.prompts.messages(), QStringList());
    }

    void saveRefusesWhatIsNoNumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << ""
                               << "MPG Variance % must at least be filled with a numeric";
        QTest::newRow("blanks only") << "   "
                                     << "MPG Variance % must be a valid number";
        QTest::newRow("letters") << "ten"
                                 << "MPG Variance % must be a valid number";
        QTest::newRow("too large for the setting") << "3000000000"
                                                   << "MPG Variance % must be a valid number";
    }

    void saveRefusesWhatIsNoNumber()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        TestEnv env;
        Screen s(env);
        s.variance->setText(typed);
        s.save->click();
        QCOMPARE(env.prompts.messages(), QStringList({message}));
        QCOMPARE(env.prompts.shown().last().icon, Prompts::Icon::None);
        QVERIFY(s.isOpen());
        QCOMPARE(s.options->focusWidget(), s.variance);
        QCOMPARE(option(env, "MPGCoef"), QStringLiteral("unset"));
        QCOMPARE(option(env, "USMeas"), QStringLiteral("unset"));
    }

    // The folder for backups: beside each database until a folder is chosen, typed or browsed
    // for; what cannot be a folder is refused, and nothing is saved then.
    void backupFolderIsChosenOrBeside()
    {
        TestEnv env;
        {
            Screen s(env);
            QVERIFY(s.beside->isChecked());
            QVERIFY(!s.backupFolder->isEnabled());
            QVERIFY(!s.browse->isEnabled());
            s.inFolder->click();
            QVERIFY(s.backupFolder->isEnabled());
            env.prompts.queueFile(env.path(QStringLiteral("Backups")));
            s.browse->click();
            QCOMPARE(env.prompts.shown().last().kind, ScriptedPrompts::Shown::Kind::Folder);
            QCOMPARE(s.backupFolder->text(), env.path(QStringLiteral("Backups")));
            s.save->click();
            QVERIFY(!s.isOpen());
        }
        QCOMPARE(env.settings->backupFolder(), env.path(QStringLiteral("Backups")));
        {
            Screen s(env);
            QVERIFY(s.inFolder->isChecked());
            QCOMPARE(s.backupFolder->text(), env.path(QStringLiteral("Backups")));
            s.beside->click();
            s.save->click();
        }
        QCOMPARE(option(env, "BackupFolder"), QString());
        QCOMPARE(env.prompts.messages(), QStringList());
    }

    void backupFolderRefusals_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "  " << OptionsText::backupFolderEmpty();
        QTest::newRow("not in full") << "Backups" << OptionsText::backupFolderNotFull();
        QTest::newRow("a file") << "notes.txt" << OptionsText::backupFolderIsFile();
    }
    void backupFolderRefusals()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        TestEnv env;
        if (typed == QLatin1String("notes.txt")) {
            QFile notes(env.path(typed));
            QVERIFY(notes.open(QIODevice::WriteOnly));
            typed = notes.fileName();
        }
        Screen s(env);
        s.inFolder->click();
        s.backupFolder->setText(typed);
        s.save->click();
        QCOMPARE(env.prompts.messages(), QStringList({message}));
        QVERIFY(s.isOpen());
        QCOMPARE(s.options->focusWidget(), s.backupFolder);
        QCOMPARE(option(env, "BackupFolder"), QStringLiteral("unset"));
        QCOMPARE(option(env, "MPGCoef"), QStringLiteral("unset"));
    }

    void cancelWritesNothing()
    {
        TestEnv env;
        env.settings->setValue(
            QStringLiteral("Options"), QStringLiteral("MPGCoef"), QStringLiteral("7"));
        Screen s(env);
        QCOMPARE(s.variance->text(), QStringLiteral("7"));
        s.mpg->click();
        s.variance->setText(QStringLiteral("25"));
        s.cancel->click();
        QVERIFY(!s.isOpen());
        QCOMPARE(option(env, "MPGCoef"), QStringLiteral("7"));
        QCOMPARE(option(env, "USMeas"), QStringLiteral("unset"));
        QCOMPARE(option(env, "BackupFolder"), QStringLiteral("unset"));
    }

    void enterMovesOnAndNeverPressesAButton()
    {
        TestEnv env;
        Screen s(env);
        s.options->activateWindow();
        s.variance->setFocus();
        s.variance->clear();
        QTest::keyClicks(s.variance, QStringLiteral("20"));
        QTest::keyClick(s.variance, Qt::Key_Return);
        QCOMPARE(s.variance->text(), QStringLiteral("20"));
        QVERIFY(s.options->focusWidget() != s.variance);
        s.save->setFocus();
        QTest::keyClick(s.save, Qt::Key_Return);
        QTest::keyClick(s.save, Qt::Key_Enter);
        QVERIFY(s.isOpen());
        QCOMPARE(option(env, "MPGCoef"), QStringLiteral("unset"));
    }

    void helpTopicIsSeventy()
    {
        TestEnv env;
        Screen s(env);
        const QList<QMenu*> menus = s.options->menus();
        QCOMPARE(menus.size(), 1);
        QCOMPARE(menus[0]->title(), QStringLiteral("&Help"));
        QAction* topic = menus[0]->actions().value(0);
        QCOMPARE(topic->text(), QStringLiteral("&Topic"));
        QCOMPARE(topic->shortcut(), QKeySequence(Qt::Key_F1));
        topic->trigger();
        QCOMPARE(s.workspace.helpRequests.size(), 1);
        QCOMPARE(s.workspace.helpRequests[0].context, 70);
    }
};

DRIVETALLY_TEST_MAIN(OptionsTest)
#include "OptionsTest.moc"
