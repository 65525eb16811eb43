#pragma once

#include "exchange/ColumnMapping.h"

#include <QGroupBox>
#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

// The import screen's mapping of a file's columns: the columns with their first values, which
// column each field is read from, what the rows are (or the column and its words that tell),
// the separator, and the mappings saved for a file with the same header. It only collects the
// choices; the screen reads the file with them.
class ImportMappingPanel final : public QGroupBox {
    Q_OBJECT
public:
    explicit ImportMappingPanel(QWidget* parent = nullptr);

    // The file's columns: each field keeps its column where the file has one of that heading.
    void setColumns(const FileColumns& columns);
    const FileColumns& columns() const { return m_columns; }
    void setMapping(const ColumnMapping& mapping);
    ColumnMapping mapping() const;
    // What the choices lack to be read ("Say which column holds the date."); empty when none.
    QString problem() const;
    // The fields that have no column take the one suggested.
    void takeSuggestions(const ColumnMapping& suggested);
    // The names of the mappings saved for this header, and the one chosen ("" for none).
    void setSaved(const QStringList& names, const QString& chosen);
    QString chosenSaved() const;
    QString nameToSave() const;
    // Why the file is mapped, over the columns; what the mapping lacks, or that it was saved,
    // under the choices.
    void setNote(const QString& text);
    void setStatus(const QString& text);

signals:
    void mappingChanged(); // a field's column, what the rows are, or a type word
    void separatorChanged(); // the file's columns must be read again
    void savedChosen(const QString& name);
    void saveClicked();
    void deleteClicked();

private:
    void changedByUser();
    int wordIndex(const QComboBox* box) const;
    void fillColumnChoices();
    void fillTypeWords();
    void showKind();

    FileColumns m_columns;
    bool m_filling = false;
    QStandardItemModel* m_columnsModel = nullptr;
    QTableView* m_grid = nullptr;
    std::array<QComboBox*, ColumnMapping::kFieldCount> m_fields {};
    QComboBox* m_kind = nullptr;
    QComboBox* m_separator = nullptr;
    std::array<QComboBox*, 3> m_words {};
    std::array<QString, 3>
        m_lastWords; // as last read, so that leaving a box unchanged is no change
    QList<QWidget*> m_wordRow;
    QComboBox* m_saved = nullptr;
    QLineEdit* m_name = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_delete = nullptr;
    QLabel* m_note = nullptr;
    QLabel* m_status = nullptr;
};
