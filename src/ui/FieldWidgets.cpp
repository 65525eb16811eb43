#include "ui/FieldWidgets.h"

#include "ui/DateBox.h"
#include "ui/FormattedEdit.h"
#include "ui/ScreenLook.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

namespace ui {

namespace {

class RowStacker final : public QObject {
public:
    RowStacker(QWidget* screen, QWidget* content, const QList<QBoxLayout*>& rows)
        : QObject(screen)
        , m_content(content)
        , m_rows(rows)
    {
        screen->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            fit(static_cast<QWidget*>(watched)->width());
        return false;
    }

private:
    void fit(int width)
    {
        // Measured once, while every row still stands side by side.
        if (m_needed.isEmpty()) {
            const QMargins margins
                = m_content->layout() ? m_content->layout()->contentsMargins() : QMargins();
            const int slack = margins.left() + margins.right()
                + m_content->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4;
            for (const QBoxLayout* row : std::as_const(m_rows))
                m_needed.append(row->sizeHint().width() + slack);
        }
        for (qsizetype i = 0; i < m_rows.size(); ++i) {
            const auto direction
                = width >= m_needed.at(i) ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
            if (m_rows.at(i)->direction() != direction)
                m_rows.at(i)->setDirection(direction);
        }
    }

    QWidget* m_content;
    QList<QBoxLayout*> m_rows;
    QList<int> m_needed;
};

// Enter on a record table's chosen row opens it, as a double-click does.
class RowOpener final : public QObject {
public:
    RowOpener(QTableView* table, std::function<void()> open)
        : QObject(table)
        , m_table(table)
        , m_open(std::move(open))
    {
        table->installEventFilter(this);
        connect(table, &QTableView::doubleClicked, this, [this] { m_open(); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_table || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (!enter || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier
            || selectedRow(m_table) < 0)
            return false;
        m_open();
        return true;
    }

private:
    QTableView* m_table;
    std::function<void()> m_open;
};

int widthForChars(const QWidget* widget, int chars)
{
    // Room for typical text plus the frame; capitals and digits are wider than the average.
    return widget->fontMetrics().averageCharWidth() * chars * 6 / 5 + 14;
}

} // namespace

namespace {

// Marks the button that Escape presses.
constexpr char kLeavesScreen[] = "leavesScreen";

void fixChars(QWidget* field, int chars)
{
    if (chars > 0)
        field->setFixedWidth(widthForChars(field, chars));
}

// Where a form row keeps, on a field that stands second on its row, the caption the row
// starts with.
constexpr const char* kRowCaption = "rowCaption";

// A caption's words as a screen reader says them: without the access key's mark ("&&" is an
// ampersand) and without a closing colon.
QString spokenCaption(const QString& text)
{
    QString spoken;
    spoken.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            spoken.append(text.at(i));
        else if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&'))
            spoken.append(text.at(++i));
    }
    spoken = spoken.trimmed();
    if (spoken.endsWith(QLatin1Char(':')))
        spoken.chop(1);
    return spoken.trimmed();
}

// The widget that takes the focus for `widget`: a field with its hint beside it gives it on.
QWidget* focusTarget(QWidget* widget)
{
    while (widget && widget->focusProxy())
        widget = widget->focusProxy();
    return widget;
}

void nameForReaders(QWidget* field, const QString& name)
{
    if (field && field->accessibleName().isEmpty() && !name.isEmpty())
        field->setAccessibleName(name);
}

// A control the user types in or chooses with, which a screen reader names; not the line of a
// list box or of a spin box, which are theirs.
bool isField(const QWidget* widget)
{
    if (qobject_cast<const QLineEdit*>(widget))
        return !qobject_cast<const QComboBox*>(widget->parentWidget())
            && !qobject_cast<const QAbstractSpinBox*>(widget->parentWidget());
    return qobject_cast<const QComboBox*>(widget) || qobject_cast<const QPlainTextEdit*>(widget)
        || qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QCheckBox*>(widget)
        || qobject_cast<const QRadioButton*>(widget)
        || qobject_cast<const QAbstractItemView*>(widget)
        || qobject_cast<const QAbstractSpinBox*>(widget);
}

// What a screen reader calls the field: the name it was given, else what Qt finds for it (its
// caption, a check box's text). A list box's own name on Linux is what it shows chosen, so only
// the name given counts there.
QString spokenName(QWidget* widget)
{
    if (!widget->accessibleName().isEmpty() || qobject_cast<QComboBox*>(widget))
        return widget->accessibleName();
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(widget);
    return node ? node->text(QAccessible::Name).trimmed() : QString();
}

} // namespace

QLineEdit* textField(const char* name, int chars, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    fixChars(edit, chars);
    return edit;
}

FormattedEdit* numberField(const char* name, const QString& pattern, int chars, QWidget* parent)
{
    auto* edit = new FormattedEdit(pattern, parent);
    edit->setObjectName(QLatin1String(name));
    fixChars(edit, chars);
    return edit;
}

DateBox* dateField(const char* name, const Clock& clock, QWidget* parent)
{
    auto* box = new DateBox(clock, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QPlainTextEdit* notesField(const char* name, QWidget* parent)
{
    auto* notes = new QPlainTextEdit(parent);
    notes->setObjectName(QLatin1String(name));
    notes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    notes->setTabChangesFocus(true);
    return notes;
}

QComboBox* choiceField(const char* name, int chars, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    if (chars > 0)
        box->setMinimumContentsLength(chars);
    return box;
}

QCheckBox* checkBox(const QString& caption, const char* name, QWidget* parent, CheckCaption side)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    if (side == CheckCaption::First)
        box->setLayoutDirection(Qt::RightToLeft);
    return box;
}

QRadioButton* radioButton(const QString& caption, const char* name, QWidget* parent)
{
    auto* choice = new QRadioButton(caption, parent);
    choice->setObjectName(QLatin1String(name));
    return choice;
}

QPushButton* button(const QString& text, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

QPushButton* leavingButton(const QString& text, const char* name, QWidget* parent)
{
    QPushButton* b = button(text, name, parent);
    b->setProperty(kLeavesScreen, true);
    return b;
}

bool leavesScreen(const QPushButton* button)
{
    return button->property(kLeavesScreen).toBool();
}

QLabel* shownText(const char* name, QWidget* parent, bool wrap)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(wrap);
    return label;
}

QProgressBar* progressBar(const char* name, int steps, QWidget* parent)
{
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(QLatin1String(name));
    bar->setRange(0, steps);
    bar->setValue(0);
    return bar;
}

QTableView* recordTable(const char* name, const QString& title, QWidget* parent)
{
    auto* table = new QTableView(parent);
    table->setObjectName(QLatin1String(name));
    table->setAccessibleName(title);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setTabKeyNavigation(false);
    // Rows of one fixed height: nothing measures them, however many there are.
    QHeaderView* rows = table->verticalHeader();
    rows->setVisible(false);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(table->fontMetrics().height() + 6);
    return table;
}

void pickOneRecordLook(QTableView* table)
{
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setWordWrap(false);
    table->setCornerButtonEnabled(false);
    QHeaderView* header = table->horizontalHeader();
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setHighlightSections(false);
}

int selectedRow(const QTableView* table)
{
    const QModelIndexList selected = table->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void selectRow(QTableView* table, int row, int column)
{
    if (!table->model() || row < 0 || row >= table->model()->rowCount())
        return;
    const QModelIndex index = table->model()->index(row, column);
    table->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    table->scrollTo(index);
}

void openRows(QTableView* table, std::function<void()> open)
{
    new RowOpener(table, std::move(open));
}

QGroupBox* frame(const QString& title, const char* name, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

int charWidths(const QWidget* widget, int count)
{
    return widget->fontMetrics().averageCharWidth() * count;
}

QLabel* caption(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    // Qt finds a caption by itself only beside its field, not for a field inside another
    // widget (a date with its hint): each field is named here, as its caption reads.
    nameForReaders(focusTarget(buddy), spokenCaption(text));
    return label;
}

QLabel* boldLabel(const QString& text, QWidget* parent, double scale)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QFont bold = label->font();
    if (scale != 1.0)
        bold.setPointSizeF(bold.pointSizeF() * scale);
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

QLabel* underlined(QLabel* label)
{
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    return label;
}

QLabel* dateHint(const char* name, QWidget* parent)
{
    auto* hint = new QLabel(QStringLiteral("(+/-)"), parent);
    hint->setObjectName(QLatin1String(name));
    return hint;
}

QWidget* withBeside(QWidget* field, QWidget* beside, QWidget* parent)
{
    auto* holder = new QWidget(parent);
    auto* line = new QHBoxLayout(holder);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    field->setParent(holder);
    beside->setParent(holder);
    line->addWidget(field);
    line->addWidget(beside);
    line->addStretch();
    // The caption's access key, given the holder, reaches the field.
    holder->setFocusProxy(field);
    return holder;
}

QHBoxLayout* captionedField(const QString& text, QWidget* field, QWidget* parent)
{
    auto* line = new QHBoxLayout;
    line->addWidget(caption(text, field, parent));
    line->addWidget(field);
    return line;
}

QHBoxLayout* addressLine(QWidget* city, QWidget* state, QWidget* zip, QWidget* parent)
{
    nameForReaders(city, QStringLiteral("City"));
    nameForReaders(state, QStringLiteral("State"));
    nameForReaders(zip, QStringLiteral("Zip"));
    auto* line = new QHBoxLayout;
    line->setSpacing(4);
    line->addWidget(city);
    line->addWidget(new QLabel(QStringLiteral(","), parent));
    line->addWidget(state);
    line->addSpacing(4);
    line->addWidget(zip);
    line->addStretch();
    return line;
}

FormRows::FormRows(QWidget* parent, Captions captions, Fields fields)
    : FormRows(new QGridLayout, parent, 0, captions, fields)
{ }

FormRows::FormRows(QGridLayout* grid, QWidget* parent, int column, Captions captions, Fields fields)
    : m_parent(parent)
    , m_grid(grid)
    , m_first(column)
    , m_captions(captions)
    , m_fields(fields)
{ }

Qt::Alignment FormRows::captionAlignment() const
{
    return m_captions == Captions::Right ? Qt::AlignRight | Qt::AlignVCenter : Qt::Alignment();
}

Qt::Alignment FormRows::fieldAlignment() const
{
    return m_fields == Fields::OwnWidth ? Qt::AlignLeft : Qt::Alignment();
}

void FormRows::placeCaption(QLabel* label, QWidget* field, int row, int column)
{
    Qt::Alignment alignment = captionAlignment();
    // A tall field (comments) keeps its caption level with its first line.
    if (field && field->sizeHint().height() > 2 * label->sizeHint().height()) {
        alignment = (alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
        label->setContentsMargins(0, 4, 0, 0);
    }
    m_grid->addWidget(label, row, column, alignment);
}

QLabel* FormRows::add(const QString& text, QWidget* field, int columns)
{
    ++m_row;
    QLabel* label = caption(text, field, m_parent);
    m_rowCaption = spokenCaption(text);
    placeCaption(label, field, m_row, m_first);
    m_grid->addWidget(field, m_row, m_first + 1, 1, columns, fieldAlignment());
    m_next = columns < 0 ? -1 : m_first + 1 + columns;
    return label;
}

QLabel* FormRows::add(const QString& text, QWidget* field, QWidget* beside)
{
    QLabel* label = add(text, field);
    then(beside);
    return label;
}

QLabel* FormRows::add(const QString& text, QLayout* field, QWidget* buddy, int columns)
{
    ++m_row;
    QLabel* label = caption(text, buddy, m_parent);
    m_rowCaption = spokenCaption(text);
    placeCaption(label, nullptr, m_row, m_first);
    m_grid->addLayout(field, m_row, m_first + 1, 1, columns);
    m_next = columns < 0 ? -1 : m_first + 1 + columns;
    return label;
}

void FormRows::add(QWidget* caption, QWidget* field, Qt::Alignment captionAlignment)
{
    ++m_row;
    auto* label = qobject_cast<QLabel*>(caption);
    m_rowCaption = label ? spokenCaption(label->text()) : caption->accessibleName();
    m_grid->addWidget(caption, m_row, m_first, captionAlignment);
    m_grid->addWidget(field, m_row, m_first + 1, fieldAlignment());
    m_next = m_first + 2;
}

QLabel* FormRows::then(const QString& text, QWidget* field, Qt::Alignment captionAlignment)
{
    QLabel* label = caption(text, field, m_parent);
    if (!m_rowCaption.isEmpty())
        focusTarget(field)->setProperty(kRowCaption, m_rowCaption);
    m_grid->addWidget(label, m_row, m_next, captionAlignment);
    m_grid->addWidget(field, m_row, m_next + 1, fieldAlignment());
    m_next += 2;
    return label;
}

void FormRows::then(QWidget* widget, int columns)
{
    m_grid->addWidget(widget, m_row, m_next, 1, columns);
    m_next = columns < 0 ? -1 : m_next + columns;
}

void FormRows::under(QWidget* widget, int columns, Qt::Alignment alignment)
{
    ++m_row;
    m_grid->addWidget(widget, m_row, m_first + 1, 1, columns, alignment);
    m_next = columns < 0 ? -1 : m_first + 1 + columns;
}

void FormRows::under(QLayout* line, int columns)
{
    ++m_row;
    m_grid->addLayout(line, m_row, m_first + 1, 1, columns);
    m_next = columns < 0 ? -1 : m_first + 1 + columns;
}

void FormRows::wide(QWidget* widget, int columns, Qt::Alignment alignment)
{
    ++m_row;
    m_grid->addWidget(widget, m_row, m_first, 1, columns, alignment);
    m_next = columns < 0 ? -1 : m_first + columns;
}

QBoxLayout* buttonRow(
    std::initializer_list<QPushButton*> left, std::initializer_list<QPushButton*> right)
{
    auto* row = new QHBoxLayout;
    for (QPushButton* b : left)
        row->addWidget(b);
    row->addStretch();
    for (QPushButton* b : right)
        row->addWidget(b);
    return row;
}

QBoxLayout* centredButtons(std::initializer_list<QPushButton*> buttons, int minimumWidth)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* b : buttons) {
        if (minimumWidth > 0)
            b->setMinimumWidth(minimumWidth);
        row->addWidget(b);
    }
    row->addStretch();
    return row;
}

QBoxLayout* footButtons(QPushButton* save, QPushButton* cancel)
{
    const int width = qMax(save->sizeHint().width(), cancel->sizeHint().width()) + 24;
    save->setMinimumWidth(width);
    cancel->setMinimumWidth(width);
    return buttonRow({save, cancel});
}

void tabOrder(const QList<QWidget*>& order)
{
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void nameFieldsApart(QWidget* screen)
{
    QHash<QString, QList<QWidget*>> byName;
    for (QWidget* widget : screen->findChildren<QWidget*>()) {
        if (!isField(widget))
            continue;
        if (const QString name = spokenName(widget); !name.isEmpty())
            byName[name.toLower()].append(widget);
    }
    for (const QList<QWidget*>& alike : std::as_const(byName)) {
        if (alike.size() < 2)
            continue;
        for (QWidget* field : alike) {
            QString belongsTo = field->property(kRowCaption).toString();
            for (QWidget* up = field->parentWidget(); belongsTo.isEmpty() && up && up != screen;
                 up = up->parentWidget()) {
                if (auto* box = qobject_cast<QGroupBox*>(up))
                    belongsTo = spokenCaption(box->title());
            }
            if (!belongsTo.isEmpty())
                field->setAccessibleName(belongsTo + QLatin1Char(' ') + spokenName(field));
        }
    }
}

void stackWhenNarrow(QWidget* screen, QWidget* content, const QList<QBoxLayout*>& rows)
{
    new RowStacker(screen, content, rows);
}

void fillWithScrolling(QWidget* screen, QWidget* content, QLayout* foot)
{
    applyScreenFace(screen);
    applyScreenFace(content);
    auto* scroll = new QScrollArea(screen);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    // Tab brings the field it reaches into view; so do an access key and a refused Save that
    // puts the focus back on its field. A click lands on what is shown already.
    QObject::connect(
        qApp, &QApplication::focusChanged, scroll, [scroll, content](QWidget*, QWidget* now) {
            if (now && content->isAncestorOf(now)
                && QGuiApplication::mouseButtons() == Qt::NoButton)
                scroll->ensureWidgetVisible(now);
        });
    auto* layout = new QVBoxLayout(screen);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    if (foot) {
        // Lined up with the content's own margins.
        const QMargins inner
            = content->layout() ? content->layout()->contentsMargins() : QMargins();
        foot->setContentsMargins(inner.left(), 6, inner.right(), inner.bottom());
        layout->addLayout(foot);
    }
}

} // namespace ui
