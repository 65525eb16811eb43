#include "ui/ScreenLook.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QWidget>
#include <cmath>

namespace {

const QColor kFaceGrey(0xc0, 0xc0, 0xc0);
const QColor kFaceText(0x00, 0x00, 0x00);
// The grey of a disabled caption on the grey face: dimmed, yet still there.
const QColor kFaceDisabledText(0x80, 0x80, 0x80);
const QColor kHeadingBlue(0x00, 0x00, 0xc0);

constexpr QPalette::ColorGroup kGroups[]
    = {QPalette::Active, QPalette::Inactive, QPalette::Disabled};

double relativeLuminance(const QColor& colour)
{
    const auto channel = [](double value) {
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF())
        + 0.0722 * channel(rgb.blueF());
}

// Sets the face on `widget` from the desktop's scheme: the fixed grey and black where the
// scheme is light, the scheme's own window and text where it is dark.
void paintFace(QWidget* widget)
{
    const QPalette scheme = QApplication::palette(widget);
    QPalette face = widget->palette();
    const bool dark = ui::isDarkScheme(scheme);
    for (const QPalette::ColorGroup group : kGroups) {
        face.setColor(
            group, QPalette::Window, dark ? scheme.color(group, QPalette::Window) : kFaceGrey);
        face.setColor(group, QPalette::WindowText,
            dark                              ? scheme.color(group, QPalette::WindowText)
                : group == QPalette::Disabled ? kFaceDisabledText
                                              : kFaceText);
    }
    widget->setPalette(face);
}

// Keeps the screens' faces in step with the desktop's scheme: the application hears of a change
// of scheme first, and every screen that wears the face takes it again.
class SchemeWatcher final : public QObject {
public:
    static void watch(QWidget* screen)
    {
        static SchemeWatcher* watcher = nullptr;
        if (!watcher)
            watcher = new SchemeWatcher;
        screen->setProperty(kFaced, true);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange) {
            for (QWidget* widget : QApplication::allWidgets()) {
                if (widget->property(kFaced).toBool())
                    paintFace(widget);
            }
        }
        return false;
    }

private:
    static constexpr const char* kFaced = "screenFace";

    SchemeWatcher()
        : QObject(qApp)
    {
        qApp->installEventFilter(this);
    }
};

// Gives a widget colours worked out from those it inherits (the face it stands on), again
// whenever those change.
class InheritedColours final : public QObject {
public:
    using Rule = void (*)(QPalette& own, int argument);

    InheritedColours(QWidget* widget, Rule rule, int argument)
        : QObject(widget)
        , m_rule(rule)
        , m_argument(argument)
    {
        widget->installEventFilter(this);
        apply(widget);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::PaletteChange && !m_applying)
            apply(static_cast<QWidget*>(watched));
        return false;
    }

private:
    void apply(QWidget* widget)
    {
        QPalette own = widget->palette();
        m_rule(own, m_argument);
        m_applying = true;
        widget->setPalette(own);
        m_applying = false;
    }

    Rule m_rule;
    int m_argument;
    bool m_applying = false;
};

void headingColours(QPalette& own, int)
{
    for (const QPalette::ColorGroup group : kGroups)
        own.setColor(group, QPalette::WindowText,
            ui::readableOn(kHeadingBlue, own.color(group, QPalette::Window)));
}

void baseFromFace(QPalette& own, int lighter)
{
    for (const QPalette::ColorGroup group : kGroups) {
        own.setColor(group, QPalette::Base, own.color(group, QPalette::Window).lighter(lighter));
        own.setColor(group, QPalette::Text, own.color(group, QPalette::WindowText));
    }
}

} // namespace

void applyScreenFace(QWidget* screen)
{
    screen->setAutoFillBackground(true);
    paintFace(screen);
    SchemeWatcher::watch(screen);
}

QLabel* makeHeading(const QString& text, QWidget* parent)
{
    auto* heading = new QLabel(text, parent);
    heading->setObjectName(QStringLiteral("lblHeading"));
    QFont big = heading->font();
    big.setPointSizeF(big.pointSizeF() * 2);
    big.setBold(true);
    heading->setFont(big);
    new InheritedColours(heading, headingColours, 0);
    return heading;
}

namespace ui {

void faceAsBase(QWidget* view, int lighter)
{
    new InheritedColours(view, baseFromFace, lighter);
}

bool isDarkScheme(const QPalette& palette)
{
    return relativeLuminance(palette.color(QPalette::Window))
        < relativeLuminance(palette.color(QPalette::WindowText));
}

double contrastRatio(const QColor& a, const QColor& b)
{
    const double first = relativeLuminance(a);
    const double second = relativeLuminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QColor readableOn(const QColor& colour, const QColor& background, double ratio)
{
    if (contrastRatio(colour, background) >= ratio)
        return colour;
    const QColor white(Qt::white);
    const QColor black(Qt::black);
    const QColor& towards
        = contrastRatio(white, background) >= contrastRatio(black, background) ? white : black;
    const QColor from = colour.toRgb();
    // In steps of a hundredth of the way, so that the colour keeps as much of its hue as it can.
    for (int step = 1; step <= 100; ++step) {
        const double t = step / 100.0;
        const QColor mixed
            = QColor::fromRgbF(float(from.redF() + (towards.redF() - from.redF()) * t),
                float(from.greenF() + (towards.greenF() - from.greenF()) * t),
                float(from.blueF() + (towards.blueF() - from.blueF()) * t));
        if (contrastRatio(mixed, background) >= ratio)
            return mixed;
    }
    return towards;
}

} // namespace ui
