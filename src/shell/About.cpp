#include "shell/About.h"

#include "common/Prompts.h"
#include "ui/BusyCursor.h"
#include "ui/FieldWidgets.h"

#include <QDialog>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSvgRenderer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <memory>

// The picture sits in this library's resources; naming them here keeps the linker from
// leaving them out of the program.
static void initShellResources()
{
    Q_INIT_RESOURCE(shell);
}

namespace {

// The program's picture at `size` device-independent pixels, sharp on any screen.
QPixmap programPicture(int size, qreal devicePixelRatio)
{
    initShellResources();
    QSvgRenderer renderer(QStringLiteral(":/drivetally.svg"));
    const int pixels = qRound(size * devicePixelRatio);
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (renderer.isValid()) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

// White with black text whatever the desktop's scheme: the program's own colours, as on its
// picture.
void makeWhite(QWidget* window)
{
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
}

// The picture beside the name, as both windows show them.
QLayout* pictureAndName(QWidget* window)
{
    auto* picture = new QLabel(window);
    picture->setObjectName(QStringLiteral("lblPicture"));
    picture->setPixmap(programPicture(96, window->devicePixelRatioF()));
    picture->setFixedSize(96, 96);

    auto* name = new QLabel(programTitle(), window);
    name->setObjectName(QStringLiteral("lblName"));
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setStyleHint(QFont::Serif);
    font.setPointSize(22);
    font.setBold(true);
    name->setFont(font);
    name->setStyleSheet(QStringLiteral("color: #1d5368;"));

    auto* row = new QHBoxLayout;
    row->setSpacing(18);
    row->addWidget(picture, 0, Qt::AlignVCenter);
    row->addWidget(name, 0, Qt::AlignVCenter);
    return row;
}

void centreOnScreen(QWidget* window)
{
    window->adjustSize();
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

} // namespace

QDialog* createAboutBox(QWidget* parent)
{
    // A dialog with a parent stays off the task bar; the title bar keeps only its caption.
    auto* box = new QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    box->setObjectName(QStringLiteral("About"));
    box->setWindowTitle(QStringLiteral("About ") + programTitle());
    box->setModal(true);
    makeWhite(box);

    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(28, 24, 28, 18);
    layout->setSpacing(18);
    layout->addLayout(pictureAndName(box));
    QPushButton* ok = ui::button(QStringLiteral("OK"), "btnOK", box);
    ok->setDefault(true);
    ok->setMinimumWidth(90);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    QObject::connect(ok, &QPushButton::clicked, box, [box] {
        BusyCursor busy;
        box->accept();
    });

    centreOnScreen(box);
    ok->setFocus();
    return box;
}

QWidget* createSplash()
{
    auto* splash = new QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint);
    splash->setObjectName(QStringLiteral("Splash"));
    splash->setWindowTitle(programTitle());
    splash->setWindowModality(Qt::ApplicationModal);
    makeWhite(splash);
    // A thin frame of our own, since the window has none.
    splash->setAttribute(Qt::WA_StyledBackground);
    splash->setStyleSheet(
        QStringLiteral("#Splash { background-color: white; border: 1px solid #9aa9b2; }"));

    auto* layout = new QVBoxLayout(splash);
    layout->setContentsMargins(36, 30, 36, 30);
    layout->addLayout(pictureAndName(splash));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    centreOnScreen(splash);
    return splash;
}

void ShowAbout(QWidget* parent)
{
    const std::unique_ptr<QDialog> box(createAboutBox(parent));
    box->exec();
}

void ShowSplash(int milliseconds)
{
    const std::unique_ptr<QWidget> splash(createSplash());
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&splash, &loop] {
        splash->close();
        loop.quit();
    });
    splash->show();
    timer.start(std::max(milliseconds, 0));
    loop.exec();
}
