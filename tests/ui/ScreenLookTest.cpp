#include "EveryScreen.h"
#include "TestMain.h"

#include "analysis/GraphChart.h"
#include "app/TrialPalettes.h"
#include "ui/ScreenLook.h"

#include <QAbstractAxis>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLegend>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOption>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <cmath>

namespace {

// Text that reads well: the ratio the accessibility guidelines ask of ordinary text.
constexpr double kReadable = 4.5;

// The colours of a text as it was drawn: the colour most of its area shows (what stands behind
// it) and, of the others, the one that stands out most from it (the text's own, where a glyph
// covers whole pixels), with their ratio.
struct Drawn {
    QColor background;
    QColor text;
    double ratio = 1;
};

Drawn drawnColours(const QImage& shot, const QRect& area)
{
    QHash<QRgb, int> counts;
    const QRect inside = area.intersected(shot.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[shot.pixel(x, y)];
    }
    Drawn drawn;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            drawn.background = QColor(it.key());
        }
    }
    drawn.text = drawn.background;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double ratio = ui::contrastRatio(QColor(it.key()), drawn.background);
        if (ratio > drawn.ratio) {
            drawn.ratio = ratio;
            drawn.text = QColor(it.key());
        }
    }
    return drawn;
}

// Where a widget draws its text, in its own coordinates; empty when it shows no text.
QList<QRect> textAreas(QWidget* widget)
{
    QList<QRect> areas;
    QStyle* style = widget->style();
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (!label->text().trimmed().isEmpty())
            areas.append(label->contentsRect());
    } else if (auto* box = qobject_cast<QCheckBox*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        areas.append(style->subElementRect(QStyle::SE_CheckBoxContents, &option, box));
    } else if (auto* choice = qobject_cast<QRadioButton*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(choice);
        option.text = choice->text();
        areas.append(style->subElementRect(QStyle::SE_RadioButtonContents, &option, choice));
    } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
        if (!button->text().isEmpty())
            areas.append(button->rect().adjusted(4, 4, -4, -4));
    } else if (auto* tool = qobject_cast<QToolButton*>(widget)) {
        if (!tool->text().isEmpty() && tool->toolButtonStyle() != Qt::ToolButtonIconOnly)
            areas.append(tool->rect().adjusted(3, 3, -3, -3));
    } else if (auto* frame = qobject_cast<QGroupBox*>(widget)) {
        QStyleOptionGroupBox option;
        option.initFrom(frame);
        option.text = frame->title();
        option.subControls = QStyle::SC_GroupBoxLabel;
        if (!frame->title().isEmpty())
            areas.append(style->subControlRect(
                QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, frame));
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        // What the user typed or the program wrote, not a hint standing in for it.
        if (!edit->text().isEmpty())
            areas.append(edit->rect().adjusted(3, 3, -3, -3));
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        if (!combo->currentText().isEmpty())
            areas.append(style->subControlRect(
                QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo));
    } else if (auto* header = qobject_cast<QHeaderView*>(widget)) {
        if (header->orientation() == Qt::Horizontal && header->model()) {
            for (int i = 0; i < header->count(); ++i) {
                if (!header->isSectionHidden(i)
                    && !header->model()
                            ->headerData(i, Qt::Horizontal)
                            .toString()
                            .trimmed()
                            .isEmpty())
                    areas.append(QRect(header->sectionViewportPosition(i), 0,
                        header->sectionSize(i), header->height())
                                     .adjusted(2, 2, -2, -2));
            }
        }
    } else if (auto* view = qobject_cast<QAbstractItemView*>(widget); view && view->model()) {
        const QAbstractItemModel* model = view->model();
        const QPoint offset = view->viewport()->mapTo(view, QPoint(0, 0));
        for (int row = 0; row < std::min(model->rowCount(), 60); ++row) {
            for (int column = 0; column < model->columnCount(); ++column) {
                const QModelIndex index = model->index(row, column);
                // A chosen row wears the scheme's own pair of selection colours.
                if (index.data().toString().trimmed().isEmpty()
                    || view->selectionModel()->isSelected(index))
                    continue;
                const QRect cell = view->visualRect(index);
                if (!cell.isEmpty() && view->viewport()->rect().contains(cell))
                    areas.append(cell.translated(offset).adjusted(1, 1, -1, -1));
            }
        }
    }
    return areas;
}

// The part of a widget's area that shows in its window: cut by every widget it stands in
// (a scrolled form's frame), in the window's coordinates.
QRect shownPart(QWidget* widget, const QRect& area, QWidget* window)
{
    QRect shown(widget->mapTo(window, area.topLeft()), area.size());
    for (QWidget* w = widget; w && w != window; w = w->parentWidget())
        shown &= QRect(w->mapTo(window, QPoint(0, 0)), w->size());
    return shown;
}

bool showsIn(const QWidget* widget, const QWidget* window)
{
    for (const QWidget* w = widget; w && w != window; w = w->parentWidget()) {
        if (w->isHidden() || !w->isEnabled())
            return false;
    }
    return true;
}

QString describe(const QColor& text, const QColor& background, double ratio)
{
    return QStringLiteral("%1 on %2, %3:1")
        .arg(text.name(), background.name(), QString::number(ratio, 'f', 1));
}

// Each text of the window whose contrast is below the readable ratio; `measured` counts the
// texts looked at.
QStringList unreadableTexts(const QString& name, QWidget* window, int* measured = nullptr)
{
    QStringList faults;
    const QImage shot = window->grab().toImage();
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!showsIn(widget, window))
            continue;
        for (const QRect& area : textAreas(widget)) {
            const QRect shown = shownPart(widget, area, window);
            if (shown.width() < 4 || shown.height() < 4)
                continue;
            const Drawn drawn = drawnColours(shot, shown);
            if (measured)
                ++*measured;
            if (drawn.ratio < kReadable) {
                QString text = widget->property("text").toString();
                if (text.isEmpty())
                    text = widget->property("title").toString();
                faults.append(QStringLiteral("%1: %2 %3 \"%4\": %5")
                                  .arg(name, QLatin1String(widget->metaObject()->className()),
                                      widget->objectName(), text.left(40),
                                      describe(drawn.text, drawn.background, drawn.ratio)));
            }
        }
    }
    return faults;
}

// A colour scheme for as long as it lives; the desktop's own colours again after, however the
// test ends. An empty name keeps the desktop's.
class SchemeInUse {
public:
    explicit SchemeInUse(const QString& scheme)
        : m_before(QApplication::palette())
    {
        if (scheme == QLatin1String("dark"))
            QApplication::setPalette(darkTrialPalette());
        else if (scheme == QLatin1String("high contrast"))
            QApplication::setPalette(highContrastTrialPalette());
    }
    ~SchemeInUse() { QApplication::setPalette(m_before); }
    SchemeInUse(const SchemeInUse&) = delete;
    SchemeInUse& operator=(const SchemeInUse&) = delete;

private:
    QPalette m_before;
};

// The faults found, told in full on the test's output (its failure message would cut them
// short) and counted in the failure.
QString faultsTold(const QStringList& faults)
{
    for (const QString& fault : faults)
        qWarning("%s", qPrintable(fault));
    return QStringLiteral("%1 texts do not read; the first: %2")
        .arg(faults.size())
        .arg(faults.value(0));
}

void addSchemes()
{
    QTest::addColumn<QString>("scheme");
    QTest::newRow("dark") << "dark";
    QTest::newRow("high contrast") << "high contrast";
    QTest::newRow("default light") << "";
}

} // namespace

// The screens' colours: the grey face and blue heading on a light scheme, and under any scheme
// every text reading on what stands behind it.
class ScreenLookTest : public QObject {
    Q_OBJECT

private slots:
    void contrastRatios_data()
    {
        QTest::addColumn<QColor>("first");
        QTest::addColumn<QColor>("second");
        QTest::addColumn<double>("ratio");
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("the same grey") << QColor(0xc0c0c0) << QColor(0xc0c0c0) << 1.0;
        // What the screens showed under a dark scheme before their faces followed it.
        QTest::newRow("white on the grey face") << QColor(Qt::white) << QColor(0xc0c0c0) << 1.8;
        QTest::newRow("blue heading on the grey face")
            << QColor(0x0000c0) << QColor(0xc0c0c0) << 6.6;
        QTest::newRow("either way round") << QColor(0xc0c0c0) << QColor(0x0000c0) << 6.6;
    }

    void contrastRatios()
    {
        QFETCH(QColor, first);
        QFETCH(QColor, second);
        QFETCH(double, ratio);
        QCOMPARE(std::round(ui::contrastRatio(first, second) * 10) / 10, ratio);
    }

    // A colour that reads is kept; one that does not moves towards white on a dark background
    // and towards black on a light one, just far enough.
    void readableColours_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<bool>("kept");
        QTest::newRow("blue on grey") << QColor(0x0000c0) << QColor(0xc0c0c0) << true;
        QTest::newRow("blue on dark grey") << QColor(0x0000c0) << QColor(0x353535) << false;
        QTest::newRow("blue on black") << QColor(0x0000c0) << QColor(Qt::black) << false;
        QTest::newRow("pale yellow on white") << QColor(0xffff80) << QColor(Qt::white) << false;
        QTest::newRow("mid grey on mid grey") << QColor(0x777777) << QColor(0x808080) << false;
    }

    void readableColours()
    {
        QFETCH(QColor, colour);
        QFETCH(QColor, background);
        QFETCH(bool, kept);
        const QColor readable = ui::readableOn(colour, background);
        QCOMPARE(readable == colour, kept);
        QVERIFY(ui::contrastRatio(readable, background) >= kReadable);
        const bool darker
            = ui::contrastRatio(background, Qt::black) > ui::contrastRatio(background, Qt::white);
        if (!kept)
            QCOMPARE(readable.lightnessF() < colour.lightnessF(), darker);
    }

    // On the desktop's light colours the screens keep their look: the grey face with black text
    // (the options and the conversion among them), the large blue heading, and the task checks'
    // lists on the same grey.
    void lightSchemeKeepsTheGreyFace()
    {
        EveryScreen every;
        int headings = 0;
        for (const EveryScreen::Window& window : every.windows()) {
            for (const QLabel* label : window.widget->findChildren<QLabel*>()) {
                if (label->objectName() != QLatin1String("lblHeading")
                    && label->objectName() != QLatin1String("lblFormHeading"))
                    continue;
                QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0x0000c0));
                ++headings;
            }
        }
        QCOMPARE(headings, 20);
        const auto window = [&](const QString& name) {
            for (const EveryScreen::Window& open : every.windows()) {
                if (open.name == name)
                    return open.widget;
            }
            qFatal("no %s", qPrintable(name));
        };
        for (const QString& name : {QStringLiteral("Options"), QStringLiteral("Conv1x")}) {
            const QPalette face = window(name)->palette();
            QCOMPARE(face.color(QPalette::Window), QColor(0xc0c0c0));
            QCOMPARE(face.color(QPalette::Active, QPalette::WindowText), QColor(Qt::black));
        }
        for (const QString& name : {QStringLiteral("AutChk"), QStringLiteral("Chk")}) {
            const QPalette list
                = window(name)->findChild<QWidget*>(QStringLiteral("lstMntChk"))->palette();
            QCOMPARE(list.color(QPalette::Base), QColor(0xc0c0c0));
            QCOMPARE(list.color(QPalette::Active, QPalette::Text), QColor(Qt::black));
        }
    }

    // Every text of every window, as drawn: its captions and headings, the program's texts, the
    // fields, lists and buttons, the chart's title and labels, the help's page.
    void everyTextReads_data() { addSchemes(); }

    void everyTextReads()
    {
        QFETCH(QString, scheme);
        const SchemeInUse colours(scheme);
        EveryScreen every;
        QStringList faults;
        int measured = 0;
        for (const EveryScreen::Window& window : every.windows())
            faults << unreadableTexts(window.name, window.widget, &measured);
        QVERIFY2(measured > 500, qPrintable(QString::number(measured)));

        GraphChart* chart = every.showGraph();
        faults << unreadableTexts(QStringLiteral("Graph on display"),
            every.env().workspace.findScreen(QStringLiteral("Graph")));
        const QColor face = chart->backgroundBrush().color();
        QList<std::pair<QString, QColor>> chartTexts
            = {{QStringLiteral("title"), chart->titleBrush().color()},
                {QStringLiteral("legend"), chart->legend()->labelColor()}};
        for (const QAbstractAxis* axis : chart->axes())
            chartTexts.append({QStringLiteral("axis labels"), axis->labelsBrush().color()});
        for (const auto& [what, colour] : chartTexts) {
            const double ratio = ui::contrastRatio(colour, face);
            if (ratio < kReadable)
                faults << QStringLiteral("chart: %1: %2").arg(what, describe(colour, face, ratio));
        }

        QTextBrowser* page = every.helpPage();
        const QColor paper = page->palette().color(QPalette::Base);
        const QColor ink = page->palette().color(QPalette::Text);
        int fragments = 0;
        for (QTextBlock block = page->document()->begin(); block.isValid(); block = block.next()) {
            const QBrush shade = block.blockFormat().background();
            const QColor behind = shade.style() == Qt::NoBrush ? paper : shade.color();
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                if (it.fragment().text().trimmed().isEmpty())
                    continue;
                ++fragments;
                const QColor text = format.foreground().style() == Qt::NoBrush
                    ? ink
                    : format.foreground().color();
                const double ratio = ui::contrastRatio(text, behind);
                if (ratio < kReadable)
                    faults << QStringLiteral("help: \"%1\": %2")
                                  .arg(
                                      it.fragment().text().left(40), describe(text, behind, ratio));
            }
        }
        QVERIFY(fragments >= 5);
        QVERIFY2(faults.isEmpty(), qPrintable(faultsTold(faults)));
    }

    // A screen open while the desktop turns dark, and light again, follows it.
    void followsAChangeOfScheme()
    {
        EveryScreen every;
        ChildScreen* screen = every.env().workspace.findScreen(QStringLiteral("LogOth"));
        auto* heading = screen->findChild<QLabel*>(QStringLiteral("lblHeading"));
        {
            const SchemeInUse dark(QStringLiteral("dark"));
            QCOMPARE(screen->palette().color(QPalette::Window), QColor(0x353535));
            QCOMPARE(screen->palette().color(QPalette::WindowText), QColor(Qt::white));
            QVERIFY(
                ui::contrastRatio(heading->palette().color(QPalette::WindowText), QColor(0x353535))
                >= kReadable);
            QVERIFY(unreadableTexts(screen->objectName(), screen).isEmpty());
        }
        QCOMPARE(screen->palette().color(QPalette::Window), QColor(0xc0c0c0));
        QCOMPARE(heading->palette().color(QPalette::WindowText), QColor(0x0000c0));
    }
};

DRIVETALLY_TEST_MAIN(ScreenLookTest)
#include "ScreenLookTest.moc"
