#include "TestMain.h"

#include "shell/QtTranslations.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

// Qt's own dialogs and buttons speak the user's language (qt6-translations-l10n).
class QtTranslationsTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }

    void dialogsFollowTheLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("cancel");
        QTest::addColumn<QString>("fileDialogOpen");
        QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany) << "Abbrechen"
                               << "&Öffnen";
        QTest::newRow("fr_FR") << QLocale(QLocale::French, QLocale::France) << "Annuler"
                               << "&Ouvrir";
    }

    void dialogsFollowTheLocale()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, cancel);
        QFETCH(QString, fileDialogOpen);
        QVERIFY(loadQtTranslations(locale));
        QDialogButtonBox buttons(QDialogButtonBox::Cancel);
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), cancel);
        QCOMPARE(QCoreApplication::translate("QFileDialog", "&Open"), fileDialogOpen);
    }

    // Where Qt has no translation, its English stays, and nothing else changes.
    void englishStaysEnglish()
    {
        loadQtTranslations(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY(!loadQtTranslations(QLocale::c()));
        QDialogButtonBox buttons(QDialogButtonBox::Cancel);
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
    }
};

DRIVETALLY_TEST_MAIN(QtTranslationsTest)
#include "QtTranslationsTest.moc"
