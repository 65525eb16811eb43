#include "LocaleRoundTrip.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "TestWorkspace.h"

#include "shell/Options.h"

#include <QPushButton>
#include <QTest>

// The options screen in every locale: the settings it shows, saved unchanged, stay as they
// were.
class OptionsLocaleTest : public QObject {
    Q_OBJECT

private slots:
    void optionsSaveWhatTheyShow_data() { addLocaleRows(); }
    void optionsSaveWhatTheyShow()
    {
        QFETCH(QLocale, locale);
        TestEnv env;
        const QString options = QStringLiteral("Options");
        env.settings->setValue(options, QStringLiteral("USMeas"), QStringLiteral("1"));
        // A variance that a grouping locale would write with a separator.
        env.settings->setValue(options, QStringLiteral("MPGCoef"), QStringLiteral("1500"));
        env.settings->setBackupFolder(QStringLiteral("/home/ana/Copies de s\u00fbret\u00e9"));

        DefaultLocale scope(locale);
        TestWorkspace workspace(*env.ctx);
        workspace.openScreen(new Options(workspace), Workspace::Size::Maximized);
        ChildScreen* screen = workspace.findScreen(options);
        QVERIFY(screen);
        screen->findChild<QPushButton*>(QStringLiteral("btnSave"))->click();
        QCOMPARE(env.prompts.messages(), QStringList());
        QVERIFY(!workspace.findScreen(options));
        QCOMPARE(
            env.settings->value(options, QStringLiteral("USMeas"), QString()), QStringLiteral("1"));
        QCOMPARE(env.settings->value(options, QStringLiteral("MPGCoef"), QString()),
            QStringLiteral("1500"));
        QCOMPARE(
            env.settings->backupFolder(), QStringLiteral("/home/ana/Copies de s\u00fbret\u00e9"));
    }
};

DRIVETALLY_TEST_MAIN(OptionsLocaleTest)
#include "OptionsLocaleTest.moc"
