#include "shopping/CalculatorScreen.h"

#include "common/AppContext.h"
#include "common/NumberParse.h"
#include "common/Prompts.h"
#include "shopping/ScheduleTables.h"
#include "store/Database.h"
#include "ui/BusyCursor.h"
#include "ui/FieldWidgets.h"
#include "ui/ScreenFront.h"
#include "ui/ScreenLook.h"
#include "ui/Workspace.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CalculatorScreen::CalculatorScreen(
    Workspace& workspace, const QString& name, const QString& heading)
    : ChildScreen(workspace, name, nullptr)
    , m_heading(heading)
{
    setWindowTitle(heading);
    applyScreenFace(this);
    addHelpTopicMenu(210);
}

namespace {

// A field that shows a result: it leaves its text unselected when it gets the focus.
class ResultEdit final : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        QFocusEvent plain(event->type(), Qt::OtherFocusReason);
        QLineEdit::focusInEvent(&plain);
    }
};

void shapeNumberField(QLineEdit* field, const char* name)
{
    field->setObjectName(QLatin1String(name));
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field->setFixedWidth(ui::charWidths(field, 14));
}

} // namespace

QLineEdit* CalculatorScreen::entryField(const char* name, bool percent)
{
    QLineEdit* field = ui::textField(name, 0, this);
    shapeNumberField(field, name);
    if (percent)
        m_percents.append(field);
    return field;
}

QLineEdit* CalculatorScreen::resultField(const char* name)
{
    auto* field = new ResultEdit(this);
    shapeNumberField(field, name);
    field->setReadOnly(true);
    // Marked as done, so that the screen's select-on-focus passes it over.
    field->setProperty("selectAllInstalled", true);
    ui::faceAsBase(field, 108);
    return field;
}

QGroupBox* CalculatorScreen::frame(
    const QString& title, std::initializer_list<Row> rows, QPushButton* button)
{
    QGroupBox* box = ui::frame(title, "", this);
    ui::FormRows form(box);
    box->setLayout(form.grid());
    for (const Row& row : rows) {
        if (row.beside) {
            row.beside->setFocusPolicy(Qt::ClickFocus);
            // What is worked out from the row's field (the tax of its rate) has no caption of
            // its own.
            row.beside->setAccessibleName(
                tr("%1 amount").arg(QString(row.caption).remove(QLatin1Char('&'))));
            form.add(row.caption, row.field, row.beside);
        } else {
            form.add(row.caption, row.field);
        }
    }
    form.wide(button, 3);
    form.grid()->setColumnStretch(3, 1);
    form.grid()->setHorizontalSpacing(10);
    form.grid()->setVerticalSpacing(6);
    return box;
}

void CalculatorScreen::arrange(QGroupBox* left, QGroupBox* right)
{
    // Made last, so that they come last in the order of Tab and Enter.
    m_print = ui::button(tr("Print Pre&view"), "btnPrint", this);
    m_exit = ui::leavingButton(tr("E&xit"), "btnExit", this);
    connect(m_print, &QPushButton::clicked, this, &CalculatorScreen::printPreview);
    connect(m_exit, &QPushButton::clicked, this, &CalculatorScreen::exitScreen);

    auto* frames = new QHBoxLayout;
    frames->addWidget(left, 0, Qt::AlignTop);
    frames->addWidget(right, 0, Qt::AlignTop);
    frames->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(makeHeading(m_heading, this));
    layout->addSpacing(6);
    layout->addLayout(frames);
    layout->addSpacing(10);
    layout->addLayout(ui::buttonRow({m_print, m_exit}));
    layout->addStretch();
    layout->setContentsMargins(20, 12, 20, 16);

    finishFields();
    // The screen sees Enter before its fields and buttons.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

NumberReading CalculatorScreen::readingOf(const QLineEdit* field) const
{
    return m_percents.contains(field) ? NumberReading::Any : NumberReading::Grouped;
}

FieldNumber CalculatorScreen::numberIn(const QLineEdit* field) const
{
    return parseNumber(field->text(), QLocale(), readingOf(field));
}

bool CalculatorScreen::refuseCalculation(const Validation& failure)
{
    if (failure) {
        const auto* field = findChild<QLineEdit*>(failure->field);
        if (field && isAmbiguousNumber(field->text(), QLocale(), readingOf(field)))
            return refuse(
                ValidationFailure {ambiguousNumberMessage(field->text()), failure->field});
    }
    return refuse(failure);
}

void CalculatorScreen::write(QLineEdit* field, double value)
{
    field->setText(calculatorResultText(value));
}

void CalculatorScreen::clearOnChange(
    std::initializer_list<QLineEdit*> inputs, std::initializer_list<QLineEdit*> results)
{
    const QList<QLineEdit*> stale(results);
    for (QLineEdit* input : inputs) {
        connect(input, &QLineEdit::textChanged, this, [stale] {
            for (QLineEdit* result : stale)
                result->clear();
        });
    }
}

void CalculatorScreen::printPreview()
{
    BusyCursor busy;
    SchedulePrintFields fields = printFields();
    fields.databaseOpen = ctx().databaseOpen();
    const SchedulePrint print = checkSchedulePrint(fields);
    if (refuseCalculation(print.refusal))
        return;
    Validation refusal;
    if (!onDatabase([&](const Database& db) { refusal = writeSchedule(db, print.schedule); }))
        return;
    if (refuse(refusal))
        return;
    const ReportRequest request = fields.lease ? leasePrintRequest(ctx().CurrentDbPath)
                                               : loanPrintRequest(ctx().CurrentDbPath);
    emit printRequested(request);
    workspace().previewReport(request);
}

bool CalculatorScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return ChildScreen::eventFilter(watched, event);
}

void CalculatorScreen::exitScreen()
{
    BusyCursor busy;
    closeScreen();
}

void openCalculator(
    Workspace& workspace, const QString& name, CalculatorScreen* (*make)(Workspace&))
{
    BusyCursor busy;
    if (ui::bringForward(workspace, name))
        return;
    workspace.openScreen(make(workspace), Workspace::Size::Maximized);
}
