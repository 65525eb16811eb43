/*
 * Puts the splash and the About box on screen and inspects them while they are open. Both calls
 * block until their window is gone, so a timer is armed beforehand and its lambda runs inside the
 * call's event loop; flags set there prove that the checks were reached. checkPictureAndName
 * serves both windows.
 */
#include "TestMain.h"

#include "shell/About.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Hidden windows are searched too, so a null result means that no such window exists, not merely
// that it is out of sight.
QWidget* topLevel(const QString& name)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name)
            return widget;
    }
    return nullptr;
}

// The picture must really be drawn: an empty label would mean the picture's resource is
// not linked into the program or could not be read.
void checkPictureAndName(QWidget* window)
{
    // A failed check returns from this helper alone and the caller goes on, but the test is still
    // recorded as failed.
    auto* picture = window->findChild<QLabel*>(QStringLiteral("lblPicture"));
    QVERIFY(picture);
    const QImage image = picture->pixmap().toImage();
    QVERIFY(!image.isNull());
    // Counts the pixels that are not fully transparent. A picture of 100 by 60 has 6000 pixels and
    // needs more than 3000 of them.
    qsizetype opaque = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            opaque += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    }
    QVERIFY2(opaque > image.width() * image.height() / 2, "the picture is (nearly) empty");

    auto* name = window->findChild<QLabel*>(QStringLiteral("lblName"));
    QVERIFY(name);
    QCOMPARE(name->text(), QStringLiteral("Drivetally v2.1"));
    QVERIFY(name->font().bold());
    QVERIFY(name->font().pointSize() >= 18);
    QCOMPARE(window->palette().color(QPalette::Window), QColor(Qt::white));
}

} // namespace

class AboutTest : public QObject {
    Q_OBJECT

private slots:
    void splashClosesItself()
    {
        QPointer<QWidget> seen;
        bool checked = false;
        QTimer::singleShot(10, this, [&] {
            seen = topLevel(QStringLiteral("Splash"));
            QVERIFY(seen);
            QVERIFY(seen->isVisible());
            QVERIFY(seen->windowFlags() & Qt::FramelessWindowHint);
            checkPictureAndName(seen);
            checked = true;
        });
        QElapsedTimer clock;
        clock.start();
        ShowSplash(50);
        // Coarse Qt timers may fire up to 5 percent early, so the bound stays a little under the
        // 50 ms asked for.
        QVERIFY(clock.elapsed() >= 45);
        QVERIFY(checked);
        QVERIFY(seen.isNull()); // gone, not merely hidden
        QVERIFY(!topLevel(QStringLiteral("Splash")));
    }

    void aboutClosesOnOK()
    {
        QWidget owner;
        owner.show();
        bool clicked = false;
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(box);
            QCOMPARE(box->objectName(), QStringLiteral("About"));
            QCOMPARE(box->parentWidget(), &owner); // kept off the task bar
            QVERIFY(box->isModal());
            const Qt::WindowFlags flags = box->windowFlags();
            QVERIFY(flags & Qt::CustomizeWindowHint);
            QVERIFY(!(flags
                & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint
                    | Qt::WindowContextHelpButtonHint)));
            QCOMPARE(box->minimumSize(), box->maximumSize()); // fixed
            checkPictureAndName(box);
            auto* ok = box->findChild<QPushButton*>(QStringLiteral("btnOK"));
            QVERIFY(ok);
            QCOMPARE(ok->text(), QStringLiteral("OK"));
            // A failed check above returns before this click and leaves the box open until rescue
            // closes it after 5 seconds.
            ok->click();
            clicked = true;
        });
        // Should the box not close, close it so that the test fails instead of hanging.
        QTimer rescue;
        rescue.setSingleShot(true);
        connect(&rescue, &QTimer::timeout, this, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        rescue.start(5000);
        ShowAbout(&owner);
        // A single-shot timer is inactive once it has fired, so this proves that the box was
        // closed by OK and not by the rescue.
        QVERIFY(rescue.isActive());
        QVERIFY(clicked);
        QVERIFY(!owner.findChild<QDialog*>());
    }
};

DRIVETALLY_TEST_MAIN(AboutTest)
#include "AboutTest.moc"
