#include "exchange/ImportScreen.h"

#include "common/AppContext.h"
#include "common/Clock.h"
#include "common/Prompts.h"
#include "common/Settings.h"
#include "exchange/ImportMappingPanel.h"
#include "exchange/ImportPreviewModel.h"
#include "exchange/ImportSummary.h"
#include "exchange/ImportUndo.h"
#include "exchange/SavedMappings.h"
#include "session/Backups.h"
#include "store/Database.h"
#include "ui/BusyCursor.h"
#include "ui/FieldWidgets.h"
#include "ui/ScreenFront.h"
#include "ui/ScreenLook.h"
#include "ui/Workspace.h"
#include "vehicles/Automobiles.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QComboBox* makeChoice(
    QWidget* parent, const char* name, const std::initializer_list<std::pair<QString, int>>& items)
{
    QComboBox* box = ui::choiceField(name, 0, parent);
    for (const auto& [text, value] : items)
        box->addItem(text, value);
    return box;
}

void choose(QComboBox* box, int value)
{
    box->setCurrentIndex(std::max(0, box->findData(value)));
}

int chosen(const QComboBox* box)
{
    return box->currentData().toInt();
}

// The format list's entry for a file read through a mapping of its columns.
constexpr int kMapColumns = -2;
// The rows of a file that its mapping shows and takes the type column's words from.
constexpr int kHeadRows = 200;

// The preview of the rows, its columns wide enough for what they hold. It shows a few rows
// whatever the window's size.
QTableView* previewTable(ImportPreviewModel* preview, QWidget* parent)
{
    QTableView* grid = ui::recordTable("grdPreview", ImportScreen::tr("Rows of the file"), parent);
    grid->setModel(preview);
    grid->setWordWrap(false);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->horizontalHeader()->setStretchLastSection(true);
    const QFontMetrics metrics(grid->font());
    const auto width = [&](const char* sample) {
        return metrics.horizontalAdvance(QLatin1String(sample)) + 2 * metrics.averageCharWidth();
    };
    grid->setColumnWidth(ImportPreviewModel::ColLine, width("Line 00"));
    grid->setColumnWidth(ImportPreviewModel::ColType, width("Type"));
    grid->setColumnWidth(ImportPreviewModel::ColDate, width("00/00/0000"));
    grid->setColumnWidth(ImportPreviewModel::ColOdometer, width("Kilometers"));
    grid->setColumnWidth(ImportPreviewModel::ColName, width("Station, shop or description"));
    grid->setColumnWidth(ImportPreviewModel::ColVolume, width("Gallons0"));
    grid->setColumnWidth(ImportPreviewModel::ColPrice, width("Price/Gallon"));
    grid->setColumnWidth(ImportPreviewModel::ColCost, width("$00,000.00"));
    grid->setColumnWidth(ImportPreviewModel::ColComment, width("Comments about the fill"));
    grid->setMinimumHeight(grid->horizontalHeader()->sizeHint().height()
        + 6 * grid->verticalHeader()->defaultSectionSize() + 4);
    return grid;
}

// Why nothing can be read from the file, for the summary.
QString csvFailureText(const CsvError& e)
{
    return e.line() > 0 ? ImportScreen::tr("Line %1: %2. Nothing can be imported from this file.")
                              .arg(e.line())
                              .arg(e.text())
                        : e.text();
}

// What the screens that show transactions must read again after an import or its undo.
void announce(AppContext& ctx, qint32 autKey)
{
    emit ctx.changes.transactionsChanged();
    emit ctx.changes.tasksChanged(autKey);
}

} // namespace

ImportScreen::ImportScreen(Workspace& workspace, QWidget* parent)
    : ChildScreen(workspace, QStringLiteral("Import"), parent)
    , m_metric(ctx().settings.metric())
{
    setWindowTitle(tr("Import"));
    applyScreenFace(this);

    m_path = ui::textField("tboxFile", 0, this);
    m_path->setPlaceholderText(tr("The CSV file another tracker exported"));
    QPushButton* browse = ui::button(tr("&Browse..."), "btnBrowse", this);

    m_automobile = ui::choiceField("AutKey", 24, this);

    m_format = ui::choiceField("cboFormat", 0, this);
    m_format->addItem(tr("Recognise from the header"), -1);
    for (const SourceFormat f : allFormats())
        m_format->addItem(formatName(f), int(f));
    m_format->addItem(tr("Map the columns"), kMapColumns);
    m_recognised = ui::shownText("lblFormat", this);

    m_dateOrder = makeChoice(this, "cboDateOrder",
        {{dateOrderName(DateOrder::DayMonthYear), int(DateOrder::DayMonthYear)},
            {dateOrderName(DateOrder::MonthDayYear), int(DateOrder::MonthDayYear)},
            {dateOrderName(DateOrder::YearMonthDay), int(DateOrder::YearMonthDay)}});
    m_decimalMark = makeChoice(this, "cboDecimalMark",
        {{tr("Point: 1,234.56"), int(DecimalMark::Point)},
            {tr("Comma: 1.234,56"), int(DecimalMark::Comma)}});
    m_doubt = ui::shownText("lblDoubt", this, true);
    m_distance = makeChoice(this, "cboDistance",
        {{tr("Miles"), int(DistanceUnit::Miles)},
            {tr("Kilometers"), int(DistanceUnit::Kilometers)}});
    m_volume = makeChoice(this, "cboVolume",
        {{tr("US gallons"), int(VolumeUnit::UsGallons)}, {tr("Liters"), int(VolumeUnit::Liters)},
            {tr("Imperial gallons"), int(VolumeUnit::ImperialGallons)}});
    m_conversion = ui::shownText("lblConversion", this, true);
    m_vehicle = ui::choiceField("cboVehicle", 0, this);
    // Its caption reads on into the choice ("From the file's Sedan").
    m_vehicle->setAccessibleName(tr("From the file's vehicle"));
    m_mapping = new ImportMappingPanel(this);
    m_mapping->hide();

    m_preview = new ImportPreviewModel(m_metric, this);
    m_grid = previewTable(m_preview, this);

    m_summary = ui::shownText("lblSummary", this, true);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_refused = new QListWidget(this);
    m_refused->setObjectName(QStringLiteral("lstRefused"));
    m_refused->setAccessibleName(tr("Rows refused"));
    m_refused->hide();

    m_import = ui::button(tr("&Import"), "btnImport", this);
    m_import->setEnabled(false);
    m_undo = ui::button(tr("&Undo Last Import"), "btnUndo", this);
    QPushButton* close = ui::leavingButton(tr("Close"), "btnClose", this);

    // Two captioned choices a row; the notes on the choices under them.
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_path, 1);
    fileRow->addWidget(browse);
    ui::FormRows form(this, ui::FormRows::Captions::Left, ui::FormRows::Fields::Fill);
    form.add(tr("&File"), fileRow, m_path, 4);
    form.add(tr("&Automobile"), m_automobile);
    m_vehicleLabel = form.then(tr("From the file's"), m_vehicle);
    form.add(tr("F&ormat"), m_format);
    form.then(m_recognised, 3);
    form.add(tr("&Dates"), m_dateOrder);
    form.then(tr("Decimal &mark"), m_decimalMark);
    form.under(m_doubt, 4);
    form.add(tr("Di&stances in"), m_distance);
    form.then(tr("&Volumes in"), m_volume);
    form.under(m_conversion, 4);
    form.grid()->setColumnStretch(4, 1);
    m_vehicleLabel->hide();
    m_vehicle->hide();

    // A small window scrolls the form, the buttons staying in view below it.
    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    layout->addWidget(makeHeading(tr("Import"), content));
    layout->addSpacing(8);
    layout->addLayout(form.grid());
    layout->addWidget(m_mapping);
    layout->addSpacing(8);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_summary);
    layout->addWidget(m_refused);
    layout->setContentsMargins(20, 12, 20, 16);
    ui::fillWithScrolling(this, content, ui::buttonRow({m_import, m_undo}, {close}));

    connect(browse, &QPushButton::clicked, this, &ImportScreen::browse);
    connect(m_path, &QLineEdit::editingFinished, this, [this] {
        if (m_path->text().trimmed() != m_readPath)
            readFile();
    });
    connect(m_format, &QComboBox::activated, this, &ImportScreen::readFile);
    for (QComboBox* box : {m_dateOrder, m_decimalMark, m_distance, m_volume, m_vehicle})
        connect(box, &QComboBox::currentIndexChanged, this, &ImportScreen::choicesChanged);
    connect(m_automobile, &QComboBox::currentIndexChanged, this, [this] {
        if (m_filling || !m_file)
            return;
        // The file's rows for an automobile of the same name, when it names several.
        m_filling = true;
        const ChoiceGuess guess = guessChoices(*m_file, m_metric, m_automobile->currentText());
        m_vehicle->setCurrentIndex(std::max(0, m_vehicle->findText(guess.choices.vehicle)));
        m_filling = false;
        refresh();
    });
    connect(m_mapping, &ImportMappingPanel::mappingChanged, this, [this] { readMapped(false); });
    connect(m_mapping, &ImportMappingPanel::separatorChanged, this, &ImportScreen::readMappedHead);
    connect(m_mapping, &ImportMappingPanel::savedChosen, this, &ImportScreen::chooseSavedMapping);
    connect(m_mapping, &ImportMappingPanel::saveClicked, this, &ImportScreen::saveMapping);
    connect(m_mapping, &ImportMappingPanel::deleteClicked, this, &ImportScreen::deleteMapping);
    connect(m_import, &QPushButton::clicked, this, &ImportScreen::import);
    connect(m_undo, &QPushButton::clicked, this, &ImportScreen::undo);
    connect(close, &QPushButton::clicked, this, [this] {
        BusyCursor busy;
        closeScreen();
    });
    // What is stored decides which rows are duplicates, and whether Undo may run.
    ChangeNotifier& changes = ctx().changes;
    connect(&changes, &ChangeNotifier::automobileSaved, this, &ImportScreen::loadAutomobiles);
    connect(&changes, &ChangeNotifier::automobileDeleted, this, &ImportScreen::loadAutomobiles);
    connect(&changes, &ChangeNotifier::transactionsChanged, this, [this] {
        updateUndo();
        refresh();
    });
    addHelpTopicMenu(50);
    finishFields();
    loadAutomobiles();
    showFailure(tr("Choose the CSV file to import."));
}

ImportScreen::~ImportScreen() = default;

void ImportScreen::loadAutomobiles()
{
    const qint32 was = chosenAutomobile();
    m_filling = true;
    m_automobile->clear();
    readDatabase([&](const Database& db) {
        for (const AutomobileChoice& a : activeAutomobiles(db))
            m_automobile->addItem(a.name, a.key);
    });
    updateUndo();
    // The automobile the list is filtered on, or the one chosen before.
    const qint32 wanted = was != 0 ? was : ctx().LogFilterAutKey;
    m_automobile->setCurrentIndex(std::max(0, m_automobile->findData(wanted)));
    m_filling = false;
    if (m_file)
        refresh();
}

qint32 ImportScreen::chosenAutomobile() const
{
    return m_automobile->currentIndex() >= 0 ? m_automobile->currentData().toInt() : 0;
}

void ImportScreen::browse()
{
    QString path;
    {
        NormalCursorWhileShown normal;
        path = QFileDialog::getOpenFileName(workspace().dialogParent(), tr("Import"),
            QFileInfo(m_path->text()).absolutePath(),
            tr("CSV files (*.csv *.CSV *.txt);;All Files (*)"));
    }
    if (!path.isEmpty())
        openFile(path);
}

void ImportScreen::openFile(const QString& path)
{
    m_path->setText(path);
    readFile();
}

void ImportScreen::readFile()
{
    BusyCursor busy;
    m_file.reset();
    m_rows.reset();
    m_plan.reset();
    m_preview->clear();
    m_recognised->clear();
    const QString path = m_path->text().trimmed();
    m_readPath = path;
    if (path.isEmpty()) {
        showFailure(tr("Choose the CSV file to import."));
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        showFailure(tr("The file %1 cannot be read: %2.").arg(path, file.errorString()));
        return;
    }
    const int forced = chosen(m_format);
    m_readMapping.reset();
    if (forced != kMapColumns)
        m_mapping->hide();
    try {
        if (forced == kMapColumns) {
            const FileColumns head = readFileColumns(file, std::nullopt, kHeadRows);
            enterMapping(head, suggestedMapping(head), tr("Columns mapped below"),
                tr("Say which column holds what; the preview below follows every choice."),
                std::nullopt);
            return;
        }
        if (forced >= 0) {
            m_file = readImportFile(file, SourceFormat(forced));
        } else if (const auto saved = mappingForFile(ctx().settings, file)) {
            // A mapping the user saved for this header reads it as it did before.
            enterMapping(readFileColumns(file, saved->mapping.separator, kHeadRows), saved->mapping,
                tr("Mapped as \"%1\"").arg(saved->mapping.name),
                tr("Read with the mapping \"%1\", saved for a file with this header.")
                    .arg(saved->mapping.name),
                saved);
            return;
        } else if (!readRecognised(file)) {
            return;
        }
    } catch (const CsvError& e) {
        showFailure(csvFailureText(e));
        return;
    }
    m_recognised->setText(m_file->recognised
            ? tr("Recognised: %1 export").arg(formatName(m_file->format))
            : tr("Read as a %1 export").arg(formatName(m_file->format)));
    ChoiceGuess guess = guessChoices(*m_file, m_metric, m_automobile->currentText());
    // A file that names its automobile goes, unless the user chose otherwise, to the one of
    // that name.
    if (!guess.vehicles.isEmpty()
        && guess.choices.vehicle.compare(m_automobile->currentText(), Qt::CaseInsensitive) != 0) {
        const int named = m_automobile->findText(guess.choices.vehicle, Qt::MatchFixedString);
        if (named >= 0) {
            m_filling = true;
            m_automobile->setCurrentIndex(named);
            m_filling = false;
        }
    }
    showGuess(guess);
    refresh();
}

bool ImportScreen::readRecognised(QFile& file)
{
    try {
        m_file = readImportFile(file);
        return true;
    } catch (const CsvError& e) {
        if (e.line() != 0)
            throw;
    }
    // No tracker's header: the user says what the columns are.
    file.seek(0);
    const FileColumns head = readFileColumns(file, std::nullopt, kHeadRows);
    if (head.headings.isEmpty()) {
        file.seek(0);
        m_file = readImportFile(file); // says why nothing is read
        return true;
    }
    enterMapping(head, suggestedMapping(head), tr("No tracker's export: columns mapped below"),
        tr("Drivetally does not recognise the columns of this file. Say which column holds what; "
           "the preview below follows every choice."),
        std::nullopt);
    return false;
}

void ImportScreen::enterMapping(const FileColumns& head, const ColumnMapping& mapping,
    const QString& format, const QString& note, const std::optional<SavedMapping>& saved)
{
    m_filling = true;
    choose(m_format, kMapColumns);
    m_filling = false;
    m_mapping->setColumns(head);
    m_mapping->setMapping(mapping);
    showSavedMappings(saved ? saved->mapping.name : QString());
    m_mapping->show();
    m_mapping->setNote(note);
    m_recognised->setText(format);
    readMapped(true, saved ? std::optional<ReadChoices>(saved->choices) : std::nullopt);
}

void ImportScreen::readMapped(bool fresh, const std::optional<ReadChoices>& saved)
{
    BusyCursor busy;
    m_file.reset();
    m_rows.reset();
    m_plan.reset();
    m_preview->clear();
    const ColumnMapping mapping = m_mapping->mapping();
    const QString problem = m_mapping->problem();
    m_mapping->setStatus(problem);
    if (!problem.isEmpty()) {
        showFailure(problem);
        return;
    }
    QFile file(m_readPath);
    if (!file.open(QIODevice::ReadOnly)) {
        showFailure(tr("The file %1 cannot be read: %2.").arg(m_readPath, file.errorString()));
        return;
    }
    try {
        m_file = readImportFile(file, mapping);
    } catch (const CsvError& e) {
        m_mapping->setStatus(e.line() > 0 ? QString() : e.text());
        showFailure(csvFailureText(e));
        return;
    }
    ChoiceGuess guess = guessChoices(*m_file, m_metric, m_automobile->currentText());
    if (saved) {
        const QString vehicle = guess.choices.vehicle;
        guess.choices = *saved;
        guess.choices.vehicle = vehicle;
    } else if (!fresh && m_readMapping) {
        // What the user chose stays, but for what hangs on a column that changed.
        const ReadChoices current = currentChoices();
        const auto changed
            = [&](ColumnMapping::Field f) { return mapping.column(f) != m_readMapping->column(f); };
        using F = ColumnMapping::Field;
        if (!changed(F::Date))
            guess.choices.dateOrder = current.dateOrder;
        if (!changed(F::Odometer) && !changed(F::Trip) && !changed(F::Volume) && !changed(F::Price)
            && !changed(F::Cost))
            guess.choices.decimalMark = current.decimalMark;
        if (!changed(F::Odometer) && !changed(F::Trip))
            guess.choices.distance = current.distance;
        if (!changed(F::Volume))
            guess.choices.volume = current.volume;
    }
    m_readMapping = mapping;
    showGuess(guess);
    refresh();
}

void ImportScreen::readMappedHead()
{
    // Another separator makes other columns: the fields keep those of the same heading.
    BusyCursor busy;
    QFile file(m_readPath);
    if (!file.open(QIODevice::ReadOnly)) {
        showFailure(tr("The file %1 cannot be read: %2.").arg(m_readPath, file.errorString()));
        return;
    }
    try {
        const FileColumns head = readFileColumns(file, m_mapping->mapping().separator, kHeadRows);
        m_mapping->setColumns(head);
        // Those the file no longer has under that heading take what the new headings suggest.
        m_mapping->takeSuggestions(suggestedMapping(head));
    } catch (const CsvError& e) {
        showFailure(csvFailureText(e));
        return;
    }
    showSavedMappings(QString());
    readMapped(true);
}

void ImportScreen::chooseSavedMapping(const QString& name)
{
    const std::optional<SavedMapping> saved = savedMapping(ctx().settings, name);
    if (!saved)
        return;
    if (saved->mapping.separator != m_mapping->mapping().separator) {
        QFile file(m_readPath);
        if (file.open(QIODevice::ReadOnly)) {
            try {
                m_mapping->setColumns(readFileColumns(file, saved->mapping.separator, kHeadRows));
            } catch (const CsvError& e) {
                showFailure(csvFailureText(e));
                return;
            }
        }
    }
    m_mapping->setMapping(saved->mapping);
    showSavedMappings(name);
    m_recognised->setText(tr("Mapped as \"%1\"").arg(name));
    m_mapping->setNote(tr("Read with the mapping \"%1\".").arg(name));
    readMapped(true, saved->choices);
}

void ImportScreen::saveMapping()
{
    AppContext& context = ctx();
    const QString name = m_mapping->nameToSave();
    ColumnMapping mapping = m_mapping->mapping();
    QString problem = mappingNameProblem(name);
    if (problem.isEmpty())
        problem = m_mapping->problem();
    if (!problem.isEmpty()) {
        context.prompts.inform(problem, Prompts::Icon::Warning);
        return;
    }
    if (savedMapping(context.settings, name)
        && !context.prompts.askYesNo(tr("Replace the mapping \"%1\" saved before?").arg(name),
            Prompts::Icon::Question, Prompts::Answer::No))
        return;
    mapping.name = name;
    ReadChoices choices = currentChoices();
    choices.vehicle.clear();
    ::saveMapping(context.settings, {mapping, m_mapping->columns().headings, choices});
    showSavedMappings(name);
    if (m_file)
        m_file->mappingName = name;
    m_recognised->setText(tr("Mapped as \"%1\"").arg(name));
    m_mapping->setStatus(
        tr("Saved as \"%1\": a file with the same header is read with it again.").arg(name));
}

void ImportScreen::deleteMapping()
{
    AppContext& context = ctx();
    const QString name = m_mapping->chosenSaved();
    if (name.isEmpty()
        || !context.prompts.askYesNo(tr("Delete the mapping \"%1\"?").arg(name),
            Prompts::Icon::Question, Prompts::Answer::No))
        return;
    removeMapping(context.settings, name);
    showSavedMappings(QString());
    if (m_file)
        m_file->mappingName.clear();
    m_mapping->setStatus(tr("Deleted the mapping \"%1\".").arg(name));
}

void ImportScreen::showSavedMappings(const QString& chosen)
{
    QStringList names;
    for (const SavedMapping& saved :
        mappingsForHeadings(ctx().settings, m_mapping->columns().headings))
        names.append(saved.mapping.name);
    m_mapping->setSaved(names, chosen);
}

void ImportScreen::showGuess(const ChoiceGuess& guess)
{
    m_filling = true;
    choose(m_dateOrder, int(guess.choices.dateOrder));
    choose(m_decimalMark, int(guess.choices.decimalMark));
    choose(m_distance, int(guess.choices.distance));
    choose(m_volume, int(guess.choices.volume));
    m_vehicle->clear();
    m_vehicle->addItems(guess.vehicles);
    m_vehicle->setCurrentIndex(std::max(0, m_vehicle->findText(guess.choices.vehicle)));
    const bool several = guess.vehicles.size() > 1;
    m_vehicleLabel->setVisible(several);
    m_vehicle->setVisible(several);

    QStringList doubts;
    if (!guess.dateOrderCertain)
        doubts << tr("The file's dates read either way: check the order of day and month in "
                     "the preview.");
    if (!guess.decimalMarkCertain)
        doubts << tr("Numbers such as 1,234 or 1.234 may be thousands or decimals: check the "
                     "decimal mark in the preview.");
    if (!guess.unitsStated)
        doubts << tr("The file does not say its units: choose them below.");
    m_doubt->setText(doubts.join(QLatin1Char(' ')));
    m_filling = false;
}

ReadChoices ImportScreen::currentChoices() const
{
    ReadChoices c;
    c.dateOrder = DateOrder(chosen(m_dateOrder));
    c.decimalMark = DecimalMark(chosen(m_decimalMark));
    c.distance = DistanceUnit(chosen(m_distance));
    c.volume = VolumeUnit(chosen(m_volume));
    c.vehicle = m_vehicle->currentText();
    return c;
}

void ImportScreen::choicesChanged()
{
    if (!m_filling && m_file)
        refresh();
}

void ImportScreen::refresh()
{
    if (!m_file)
        return;
    BusyCursor busy;
    const ReadChoices choices = currentChoices();
    m_rows = readImportRows(*m_file, choices, m_metric, ctx().clock.today());
    m_conversion->setText(conversionText(choices, m_metric));
    const qint32 autKey = chosenAutomobile();
    if (autKey == 0) {
        m_preview->clear();
        showFailure(tr("Add the automobile first (Automobile > Add): the history is imported into "
                       "one of your automobiles."));
        return;
    }
    // Shown in place of the summary: the preview is read again at every change of a choice.
    QString failure;
    if (!readDatabase(
            [&](const Database& db) { m_plan = planImport(db, autKey, m_rows->rows); }, &failure)) {
        m_plan.reset();
        m_preview->clear();
        showFailure(failure);
        return;
    }
    m_preview->setPlan(*m_rows, *m_plan);

    QStringList lines = importCounts({&*m_file, choices, m_metric, &*m_rows, &*m_plan}, false);
    if (m_preview->planRows() > m_preview->rowCount())
        lines.prepend(tr("The preview shows the first %1 of %2 rows.")
                          .arg(m_preview->rowCount())
                          .arg(m_preview->planRows()));
    m_summary->setText(lines.join(QLatin1Char('\n')));
    m_refused->clear();
    for (const RefusedRow& r : m_rows->refused)
        m_refused->addItem(refusedText(r));
    m_refused->setVisible(!m_rows->refused.isEmpty());
    const int shownLines = int(std::min<qsizetype>(m_rows->refused.size(), 5));
    m_refused->setFixedHeight(
        m_refused->fontMetrics().height() * (shownLines + 1) + 2 * m_refused->frameWidth());
    m_import->setEnabled(m_plan->toImport > 0);
}

void ImportScreen::showFailure(const QString& text)
{
    m_summary->setText(text);
    m_refused->clear();
    m_refused->hide();
    m_import->setEnabled(false);
}

void ImportScreen::import()
{
    if (!m_rows || !m_plan || m_plan->toImport == 0)
        return;
    BusyCursor busy;
    const qint32 autKey = chosenAutomobile();
    AppContext& context = ctx();
    ImportOutcome outcome;
    if (!onDatabase([&](const Database& db) {
            outcome = writeImport(
                db, autKey, m_rows->rows, context.clock.now(), m_metric, context.CurrentUseKey);
        }))
        return;
    if (outcome.sessionUseKey != 0)
        context.CurrentUseKey = outcome.sessionUseKey;
    announce(context, autKey);
    context.prompts.inform(tr("Imported %1 transactions into %2.  Skipped as duplicates: %3.  "
                              "Refused: %4.")
                               .arg(outcome.imported)
                               .arg(m_automobile->currentText())
                               .arg(outcome.duplicates)
                               .arg(m_rows->refused.size()),
        Prompts::Icon::Information);
}

void ImportScreen::undo()
{
    UndoLastImport(workspace());
}

void ImportScreen::updateUndo()
{
    // A database that cannot be read offers no undo; saying so is left to the work that needs it.
    bool undoable = false;
    QString unread;
    readDatabase(
        [&](const Database& db) { undoable = undoRefusal(findLastImport(db)).isEmpty(); }, &unread);
    m_undo->setEnabled(undoable);
}

void ShowImport(Workspace& workspace)
{
    BusyCursor busy;
    if (ui::bringForward(workspace, QStringLiteral("Import")))
        return;
    workspace.openScreen(new ImportScreen(workspace), Workspace::Size::Maximized);
}

void UndoLastImport(Workspace& workspace)
{
    BusyCursor busy;
    AppContext& ctx = workspace.context();
    const bool metric = ctx.settings.metric();
    ui::onDatabase(ctx, [&](const Database& db) {
        const std::optional<LastImport> last = findLastImport(db);
        if (const QString refusal = undoRefusal(last); !refusal.isEmpty()) {
            ctx.prompts.inform(refusal, Prompts::Icon::Information);
            return;
        }
        if (!ctx.prompts.askYesNo(
                undoQuestion(*last), Prompts::Icon::Question, Prompts::Answer::No))
            return;
        KeepBackup(ctx, SnapshotReason::UndoingImport);
        if (undoLastImport(db, metric) == 0) {
            ctx.prompts.inform(undoRefusal(findLastImport(db)), Prompts::Icon::Information);
            return;
        }
        announce(ctx, last->autKey);
        ctx.prompts.inform(undoDone(*last), Prompts::Icon::Information);
    });
}
