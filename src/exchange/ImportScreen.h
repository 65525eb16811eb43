#pragma once

#include "exchange/ColumnMapping.h"
#include "exchange/ImportWrite.h"
#include "ui/ChildScreen.h"

#include <optional>

class ImportMappingPanel;
class ImportPreviewModel;
struct SavedMapping;
class QComboBox;
class QFile;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;

// Bringing an automobile's history in from another tracker's CSV file: the file and the
// automobile, the format recognised from the header (or, for a file of no known tracker, the
// user's mapping of its columns), the choices that decide how the file is read, a preview of
// the rows as they will be stored, and a summary of what will be imported, skipped and
// refused. Nothing is written until Import is clicked.
class ImportScreen final : public ChildScreen {
    Q_OBJECT
public:
    explicit ImportScreen(Workspace& workspace, QWidget* parent = nullptr);
    ~ImportScreen() override;

    // Reads the file named in the file box (as the Browse button does after choosing one).
    void openFile(const QString& path);
    ImportPreviewModel* preview() const { return m_preview; }

private:
    void loadAutomobiles();
    void readFile();
    // Reads the file as the format its header is of; else shows the mapping of its columns
    // and returns false.
    bool readRecognised(QFile& file);
    // A file of no known format: its columns, mapped as given; what the format is then, and
    // why, over the columns.
    void enterMapping(const FileColumns& head, const ColumnMapping& mapping, const QString& format,
        const QString& note, const std::optional<SavedMapping>& saved);
    // Reads the file through the mapping on the screen; `fresh`, the choices are guessed anew
    // (or taken from `saved`), otherwise only those that hang on a column changed.
    void readMapped(bool fresh, const std::optional<ReadChoices>& saved = std::nullopt);
    void readMappedHead();
    void chooseSavedMapping(const QString& name);
    void saveMapping();
    void deleteMapping();
    void showSavedMappings(const QString& chosen);
    void showGuess(const ChoiceGuess& guess);
    void choicesChanged();
    void refresh();
    void showFailure(const QString& text);
    void browse();
    void import();
    void undo();
    void updateUndo();
    ReadChoices currentChoices() const;
    qint32 chosenAutomobile() const;

    bool m_metric = false;
    QString m_readPath; // the file the screen shows
    std::optional<SourceFile> m_file;
    std::optional<ImportRows> m_rows;
    std::optional<ImportPlan> m_plan;
    bool m_filling = false; // the choices are being set from the file, not by the user
    std::optional<ColumnMapping> m_readMapping; // the mapping the file was read with last

    QLineEdit* m_path = nullptr;
    QComboBox* m_automobile = nullptr;
    QComboBox* m_format = nullptr;
    QLabel* m_recognised = nullptr;
    QComboBox* m_dateOrder = nullptr;
    QComboBox* m_decimalMark = nullptr;
    QLabel* m_doubt = nullptr;
    QComboBox* m_distance = nullptr;
    QComboBox* m_volume = nullptr;
    QLabel* m_conversion = nullptr;
    QLabel* m_vehicleLabel = nullptr;
    QComboBox* m_vehicle = nullptr;
    ImportMappingPanel* m_mapping = nullptr;
    QTableView* m_grid = nullptr;
    ImportPreviewModel* m_preview = nullptr;
    QLabel* m_summary = nullptr;
    QListWidget* m_refused = nullptr;
    QPushButton* m_import = nullptr;
    QPushButton* m_undo = nullptr;
};

// File > Import...: opens the import screen (or brings the open one forward).
void ShowImport(Workspace& workspace);
// Edit > Undo Last Import: asks, then removes the rows of the last import while nothing newer
// was saved, and tells the screens.
void UndoLastImport(Workspace& workspace);
