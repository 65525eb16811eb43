#include "exchange/ImportMappingPanel.h"

#include "ui/FieldWidgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

using Field = ColumnMapping::Field;

// What the rows are: one kind for all, or told by a column.
constexpr int kToldByColumn = 3;

struct FieldChoice {
    Field field;
    const char* name; // of its list
    const char* caption;
};

// The fields with their lists, in the order they stand on the screen; the type column stands
// with its words.
const FieldChoice kFieldChoices[] = {
    {Field::Date, "cboColDate", QT_TRANSLATE_NOOP("ImportMappingPanel", "Da&te")},
    {Field::Odometer, "cboColOdometer", QT_TRANSLATE_NOOP("ImportMappingPanel", "Odomete&r")},
    {Field::Trip, "cboColTrip", QT_TRANSLATE_NOOP("ImportMappingPanel", "Trip distance")},
    {Field::Volume, "cboColVolume", QT_TRANSLATE_NOOP("ImportMappingPanel", "Vo&lume")},
    {Field::Price, "cboColPrice", QT_TRANSLATE_NOOP("ImportMappingPanel", "Price per unit")},
    {Field::Cost, "cboColCost", QT_TRANSLATE_NOOP("ImportMappingPanel", "Total &cost")},
    {Field::Full, "cboColFull", QT_TRANSLATE_NOOP("ImportMappingPanel", "Full tank")},
    {Field::Partial, "cboColPartial", QT_TRANSLATE_NOOP("ImportMappingPanel", "Partial fill-up")},
    {Field::Missed, "cboColMissed", QT_TRANSLATE_NOOP("ImportMappingPanel", "Missed fill-up")},
    {Field::Name, "cboColName", QT_TRANSLATE_NOOP("ImportMappingPanel", "Station or s&hop")},
    {Field::Notes, "cboColNotes", QT_TRANSLATE_NOOP("ImportMappingPanel", "Not&es")},
};

// A list of the file's columns, as wide as a few characters whatever the headings: the
// headings are the user's, and a long one must not widen the screen.
QComboBox* listField(const char* name, int chars, QWidget* parent)
{
    QComboBox* box = ui::choiceField(name, chars, parent);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return box;
}

// A word of the type column: typed, or taken from the words the column holds.
QComboBox* wordField(const char* name, QWidget* parent)
{
    QComboBox* box = listField(name, 8, parent);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

// The first few values of a column, as the file writes them.
QString firstValues(const FileColumns& columns, int column)
{
    QStringList values;
    for (const QStringList& row : columns.rows) {
        const QString value = row.value(column).simplified();
        if (!value.isEmpty())
            values.append(value);
        if (values.size() == 3)
            break;
    }
    return values.join(QStringLiteral(";  "));
}

} // namespace

ImportMappingPanel::ImportMappingPanel(QWidget* parent)
    : QGroupBox(tr("Columns of the file"), parent)
{
    setObjectName(QStringLiteral("fraMapping"));

    m_columnsModel = new QStandardItemModel(0, 3, this);
    m_columnsModel->setHorizontalHeaderLabels({tr("Column"), tr("Heading"), tr("First values")});
    m_grid = ui::recordTable("grdColumns", tr("The file's columns and their first values"), this);
    m_grid->setModel(m_columnsModel);
    m_grid->setWordWrap(false);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    const QFontMetrics metrics(m_grid->font());
    m_grid->setColumnWidth(0, metrics.horizontalAdvance(tr("Column")) + ui::charWidths(m_grid, 4));
    m_grid->setColumnWidth(1, ui::charWidths(m_grid, 24));
    const int rowHeight = m_grid->verticalHeader()->defaultSectionSize();
    const int headerHeight = m_grid->horizontalHeader()->sizeHint().height();
    m_grid->setMinimumHeight(headerHeight + 5 * rowHeight + 4);
    m_grid->setMaximumHeight(headerHeight + 8 * rowHeight + 4);

    m_note = ui::shownText("lblMappingNote", this, true);
    m_status = ui::shownText("lblMapping", this, true);

    m_kind = listField("cboKind", 14, this);
    m_kind->addItem(tr("Fill-ups"), int(RowKind::FillUp));
    m_kind->addItem(tr("Services"), int(RowKind::Service));
    m_kind->addItem(tr("Other expenses"), int(RowKind::Expense));
    m_kind->addItem(tr("Told by a column"), kToldByColumn);
    m_separator = listField("cboSeparator", 12, this);
    m_separator->addItem(tr(", (comma)"), int(','));
    m_separator->addItem(tr("; (semicolon)"), int(';'));
    m_separator->addItem(tr("Tab"), int('\t'));
    m_separator->addItem(tr("| (vertical bar)"), int('|'));
    QComboBox* type = listField("cboColType", 12, this);
    m_fields[size_t(Field::Type)] = type;
    m_words = {wordField("cboFuelWord", this), wordField("cboServiceWord", this),
        wordField("cboExpenseWord", this)};
    for (const FieldChoice& choice : kFieldChoices)
        m_fields[size_t(choice.field)] = listField(choice.name, 12, this);
    m_saved = listField("cboSavedMapping", 14, this);
    m_name = ui::textField("tboxMappingName", 16, this);
    m_name->setPlaceholderText(tr("A name for this mapping"));
    m_save = ui::button(tr("Save Mappi&ng"), "btnSaveMapping", this);
    m_delete = ui::button(tr("Delete Mapping"), "btnDeleteMapping", this);

    // Two captioned choices a row: what the rows are, the type column and its words (when a
    // column tells the rows apart), each field's column, then the mappings saved.
    ui::FormRows rows(this, ui::FormRows::Captions::Left, ui::FormRows::Fields::Fill);
    rows.add(tr("Ro&ws are"), m_kind);
    rows.then(tr("Se&parator"), m_separator);
    m_wordRow = {rows.add(tr("Told b&y"), type), type};
    const QString wordCaptions[] = {tr("Fill-ups are"), tr("Services are"), tr("Expenses are")};
    for (int i = 0; i < 3; ++i) {
        QComboBox* word = m_words[size_t(i)];
        m_wordRow << (i % 2 == 0 ? rows.add(wordCaptions[i], word)
                                 : rows.then(wordCaptions[i], word))
                  << word;
    }
    int at = 0;
    for (const FieldChoice& choice : kFieldChoices) {
        QComboBox* box = m_fields[size_t(choice.field)];
        if (at++ % 2 == 0)
            rows.add(tr(choice.caption), box);
        else
            rows.then(tr(choice.caption), box);
    }
    rows.under(m_status, 3);
    rows.add(tr("Saved mappin&g"), m_saved);
    rows.then(m_delete);
    auto* saveLine = new QHBoxLayout;
    saveLine->addWidget(m_name);
    saveLine->addWidget(m_save);
    saveLine->addStretch();
    rows.add(tr("Save as"), saveLine, m_name, 3);
    rows.grid()->setColumnStretch(1, 1);
    rows.grid()->setColumnStretch(3, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_note);
    layout->addWidget(m_grid);
    layout->addLayout(rows.grid());

    for (QComboBox* box : m_fields) {
        connect(box, &QComboBox::currentIndexChanged, this, [this, box] {
            if (m_filling)
                return;
            if (box == m_fields[size_t(Field::Type)])
                fillTypeWords();
            changedByUser();
        });
    }
    connect(m_kind, &QComboBox::currentIndexChanged, this, [this] {
        showKind();
        if (!m_filling)
            changedByUser();
    });
    for (QComboBox* box : m_words) {
        // A word counts once it is typed out, not at every key.
        connect(box, &QComboBox::activated, this, [this] {
            if (!m_filling)
                changedByUser();
        });
        connect(box->lineEdit(), &QLineEdit::editingFinished, this, [this, box] {
            if (!m_filling && box->currentText().trimmed() != m_lastWords[wordIndex(box)])
                changedByUser();
        });
    }
    connect(m_separator, &QComboBox::currentIndexChanged, this, [this] {
        if (m_filling)
            return;
        m_saved->setCurrentIndex(0);
        emit separatorChanged();
    });
    connect(m_saved, &QComboBox::activated, this, [this] {
        if (m_saved->currentIndex() > 0)
            emit savedChosen(m_saved->currentText());
        m_delete->setEnabled(m_saved->currentIndex() > 0);
    });
    // Tab goes through the choices as they stand, row by row.
    QList<QWidget*> order = {m_grid, m_kind, m_separator, type};
    for (QComboBox* word : m_words)
        order.append(word);
    for (const FieldChoice& choice : kFieldChoices)
        order.append(m_fields[size_t(choice.field)]);
    order << m_saved << m_delete << m_name << m_save;
    ui::tabOrder(order);

    connect(m_save, &QPushButton::clicked, this, &ImportMappingPanel::saveClicked);
    connect(m_delete, &QPushButton::clicked, this, &ImportMappingPanel::deleteClicked);
    setSaved({}, {});
    showKind();
}

int ImportMappingPanel::wordIndex(const QComboBox* box) const
{
    return int(std::find(m_words.begin(), m_words.end(), box) - m_words.begin());
}

void ImportMappingPanel::changedByUser()
{
    // Changed, the mapping is no longer the one saved; saving it again keeps its name.
    m_saved->setCurrentIndex(0);
    m_delete->setEnabled(false);
    for (int i = 0; i < 3; ++i)
        m_lastWords[size_t(i)] = m_words[size_t(i)]->currentText().trimmed();
    emit mappingChanged();
}

void ImportMappingPanel::setColumns(const FileColumns& columns)
{
    const ColumnMapping kept = mapping();
    m_columns = columns;
    m_filling = true;
    m_columnsModel->setRowCount(int(columns.headings.size()));
    for (int i = 0; i < columns.headings.size(); ++i) {
        const QString cells[]
            = {QString::number(i + 1), columns.headings[i].simplified(), firstValues(columns, i)};
        for (int c = 0; c < 3; ++c) {
            auto* item = new QStandardItem(cells[c]);
            item->setToolTip(cells[c]);
            item->setEditable(false);
            m_columnsModel->setItem(i, c, item);
        }
    }
    fillColumnChoices();
    int separator = m_separator->findData(int(columns.separator));
    if (separator < 0) {
        m_separator->addItem(QString(QLatin1Char(columns.separator)), int(columns.separator));
        separator = m_separator->count() - 1;
    }
    m_separator->setCurrentIndex(separator);
    m_filling = false;
    setMapping(kept);
}

void ImportMappingPanel::fillColumnChoices()
{
    for (QComboBox* box : m_fields) {
        box->clear();
        box->addItem(tr("(none)"), -1);
        for (int i = 0; i < m_columns.headings.size(); ++i) {
            const QString heading = m_columns.headings[i].simplified();
            box->addItem(heading.isEmpty()
                    ? tr("%1: (no heading)").arg(i + 1)
                    : QStringLiteral("%1: %2").arg(QString::number(i + 1), heading),
                i);
        }
    }
}

void ImportMappingPanel::fillTypeWords()
{
    // The words the type column holds, to choose from.
    QStringList seen;
    const int column = m_fields[size_t(Field::Type)]->currentData().toInt();
    for (const QStringList& row : m_columns.rows) {
        const QString word = row.value(column).trimmed();
        if (column >= 0 && !word.isEmpty() && !seen.contains(word, Qt::CaseInsensitive))
            seen.append(word);
    }
    const bool was = m_filling;
    m_filling = true;
    for (QComboBox* box : m_words) {
        const QString text = box->currentText();
        box->clear();
        box->addItems(seen);
        box->setEditText(text);
    }
    m_filling = was;
}

void ImportMappingPanel::showKind()
{
    const bool told = m_kind->currentData().toInt() == kToldByColumn;
    for (QWidget* w : std::as_const(m_wordRow))
        w->setVisible(told);
}

void ImportMappingPanel::setMapping(const ColumnMapping& mapping)
{
    m_filling = true;
    for (const Field field : mappedFields()) {
        QComboBox* box = m_fields[size_t(field)];
        const auto& column = mapping.column(field);
        const int index = column ? columnIndex(*column, m_columns.headings) : -1;
        box->setCurrentIndex(std::max(0, box->findData(index)));
    }
    const bool told = mapping.column(Field::Type).has_value();
    m_kind->setCurrentIndex(m_kind->findData(told ? kToldByColumn : int(mapping.kind)));
    fillTypeWords();
    for (int i = 0; i < 3; ++i) {
        m_words[size_t(i)]->setEditText(mapping.typeWords[size_t(i)]);
        m_lastWords[size_t(i)] = mapping.typeWords[size_t(i)];
    }
    if (mapping.separator) {
        const int separator = m_separator->findData(int(*mapping.separator));
        if (separator >= 0)
            m_separator->setCurrentIndex(separator);
    }
    showKind();
    m_filling = false;
}

QString ImportMappingPanel::problem() const
{
    if (m_kind->currentData().toInt() == kToldByColumn
        && m_fields[size_t(Field::Type)]->currentData().toInt() < 0)
        return tr("Say which column tells fill-ups, services and expenses apart.");
    return mappingProblem(mapping());
}

void ImportMappingPanel::takeSuggestions(const ColumnMapping& suggested)
{
    ColumnMapping now = mapping();
    for (const Field field : mappedFields()) {
        if (!now.column(field) && field != Field::Type)
            now.column(field) = suggested.column(field);
    }
    setMapping(now);
}

ColumnMapping ImportMappingPanel::mapping() const
{
    ColumnMapping mapping;
    const bool told = m_kind->currentData().toInt() == kToldByColumn;
    for (const Field field : mappedFields()) {
        const int index = m_fields[size_t(field)]->currentData().toInt();
        if (index >= 0 && (field != Field::Type || told))
            mapping.column(field) = columnAt(m_columns.headings, index);
    }
    if (!told)
        mapping.kind = RowKind(m_kind->currentData().toInt());
    for (int i = 0; i < 3; ++i)
        mapping.typeWords[size_t(i)] = m_words[size_t(i)]->currentText().trimmed();
    if (m_separator->currentIndex() >= 0)
        mapping.separator = char(m_separator->currentData().toInt());
    mapping.name = chosenSaved();
    return mapping;
}

void ImportMappingPanel::setSaved(const QStringList& names, const QString& chosen)
{
    m_saved->clear();
    m_saved->addItem(names.isEmpty() ? tr("(none saved)") : tr("(none)"));
    m_saved->addItems(names);
    m_saved->setCurrentIndex(std::max(0, m_saved->findText(chosen)));
    m_saved->setEnabled(!names.isEmpty());
    m_delete->setEnabled(m_saved->currentIndex() > 0);
    if (!chosen.isEmpty())
        m_name->setText(chosen);
}

QString ImportMappingPanel::chosenSaved() const
{
    return m_saved->currentIndex() > 0 ? m_saved->currentText() : QString();
}

QString ImportMappingPanel::nameToSave() const
{
    return m_name->text().trimmed();
}

void ImportMappingPanel::setNote(const QString& text)
{
    m_note->setText(text);
}

void ImportMappingPanel::setStatus(const QString& text)
{
    m_status->setText(text);
    m_status->setVisible(!text.isEmpty());
}
