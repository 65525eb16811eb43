#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <initializer_list>

class Clock;
class DateBox;
class FormattedEdit;
class QBoxLayout;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableView;
class QWidget;

// The one way a screen is built: its fields, captions, rows and buttons come from here, so that
// every control carries its documented name, its caption and its display pattern where it is
// made, and the screens look and behave alike.
namespace ui {

// ---- Fields, each with its documented name as objectName. A `chars` above 0 fixes the width
// to hold about that many characters as typed; 0 leaves the width to the layout or the screen.

QLineEdit* textField(const char* name, int chars, QWidget* parent);
// A number shown through its display pattern ("#,##0", "$#,##0.00;($#,##0.00)"), right-aligned.
FormattedEdit* numberField(const char* name, const QString& pattern, int chars, QWidget* parent);
// A date whose "+" and "-" keys step a day.
DateBox* dateField(const char* name, const Clock& clock, QWidget* parent);
// A box of several lines (comments): its scroll bar always there, Tab moving on from it.
QPlainTextEdit* notesField(const char* name, QWidget* parent);
// A list to choose from, at least `chars` characters wide (0: as wide as its entries).
QComboBox* choiceField(const char* name, int chars, QWidget* parent);
// A check box; with CaptionFirst its caption stands left of the box.
enum class CheckCaption { After, First };
QCheckBox* checkBox(const QString& caption, const char* name, QWidget* parent,
    CheckCaption side = CheckCaption::After);
// One of a group of choices (the group is the screen's QButtonGroup).
QRadioButton* radioButton(const QString& caption, const char* name, QWidget* parent);
QPushButton* button(const QString& text, const char* name, QWidget* parent);
// The button that leaves its screen (Cancel, Exit, Close): Escape presses it, so that the key
// runs the button's own handler, with the questions it asks.
QPushButton* leavingButton(const QString& text, const char* name, QWidget* parent);
bool leavesScreen(const QPushButton* button);
// A text the program writes (a result, a state, a summary), wrapped when `wrap`.
QLabel* shownText(const char* name, QWidget* parent, bool wrap = false);
QProgressBar* progressBar(const char* name, int steps, QWidget* parent);
// A read-only grid of records: whole rows selected, one line a row, no row numbers, and Tab
// leaving it rather than moving between its cells, called `title` by a screen reader. Its model
// and columns are the screen's: the columns the user reads, never a hidden one (a screen reader
// would read it out).
QTableView* recordTable(const char* name, const QString& title, QWidget* parent);
// A record table the user picks one record from, in lines that never wrap under plain headings
// at the left: the look of the lists of transactions, automobiles and backups. Call it once the
// table has its header and model.
void pickOneRecordLook(QTableView* table);
// The row chosen in a record table; -1 when none is.
int selectedRow(const QTableView* table);
// Chooses a row, its cell in `column` the current one, and scrolls to it; a row that is not
// there changes nothing.
void selectRow(QTableView* table, int row, int column);
// A double-click on a row of a record table, or Enter on the chosen one, runs `open` (the
// screen's Modify, OK or Restore), alike on every list.
void openRows(QTableView* table, std::function<void()> open);
// A frame around a group of fields.
QGroupBox* frame(const QString& title, const char* name, QWidget* parent);

// `count` average characters of the widget's font: the width of a column or a box that is
// measured in characters rather than fitted to a text.
int charWidths(const QWidget* widget, int count);

// ---- Captions and headings.

// A caption whose access key puts the focus on `buddy`, and which gives the field it reaches
// its name for a screen reader (unless the field has one).
QLabel* caption(const QString& text, QWidget* buddy, QWidget* parent);
// A bold label, larger by `scale`: the title of a group of rows, a total, what a list is of.
QLabel* boldLabel(const QString& text, QWidget* parent, double scale = 1.0);
// The label, underlined as well (the titles of the analysis's sections and columns).
QLabel* underlined(QLabel* label);
// The "(+/-)" hint beside a date box.
QLabel* dateHint(const char* name, QWidget* parent);
// A field with what stands right beside it (a hint, a button), as one piece for a row.
QWidget* withBeside(QWidget* field, QWidget* beside, QWidget* parent);
// A caption and its field on a line of their own. (Set inside a wider line, the line shares its
// spare width with it.)
QHBoxLayout* captionedField(const QString& caption, QWidget* field, QWidget* parent);
// City, State & Zip on one line: "city, state  zip"; a screen reader calls the three "City",
// "State" and "Zip".
QHBoxLayout* addressLine(QWidget* city, QWidget* state, QWidget* zip, QWidget* parent);

// ---- Rows.

// The rows of a form on a grid: a caption in the first column, its access key putting the focus
// on the field, and the field in the next. Further captions and fields of a row, hints and
// units stand in the columns after them.
class FormRows {
public:
    // Captions stand at the left of their column, or against their fields at its right.
    enum class Captions { Left, Right };
    // Fields keep their own width at the left of their column, or fill the columns they span.
    enum class Fields { OwnWidth, Fill };

    explicit FormRows(
        QWidget* parent, Captions captions = Captions::Left, Fields fields = Fields::OwnWidth);
    // Rows on a grid made elsewhere (a frame's, or beside other rows) from its first row, their
    // captions in `column`.
    FormRows(QGridLayout* grid, QWidget* parent, int column, Captions captions = Captions::Left,
        Fields fields = Fields::OwnWidth);

    QGridLayout* grid() const { return m_grid; }

    // A row of a caption and its field, which spans `columns` columns (-1: to the last). A
    // field taller than two lines keeps its caption level with its first line. Returns the
    // caption.
    QLabel* add(const QString& caption, QWidget* field, int columns = 1);
    // The same with something in a column of its own after the field (a hint, a unit, a
    // result), so that those of several rows line up.
    QLabel* add(const QString& caption, QWidget* field, QWidget* beside);
    // A row whose field is a line of several (`buddy` takes the caption's access key).
    QLabel* add(const QString& caption, QLayout* field, QWidget* buddy, int columns = 1);
    // A row whose caption is a widget of the screen's (a field that names the row, a total's
    // caption).
    void add(QWidget* caption, QWidget* field, Qt::Alignment captionAlignment = {});
    // More on the row just added, in the columns after what it holds: a caption and its field,
    // or a widget across `columns`.
    QLabel* then(const QString& caption, QWidget* field, Qt::Alignment captionAlignment = {});
    void then(QWidget* widget, int columns = 1);
    // A row with nothing in the caption's column: the widget under the fields, across `columns`.
    void under(QWidget* widget, int columns = 1, Qt::Alignment alignment = {});
    void under(QLayout* line, int columns = 1);
    // A row across the caption's column and the next `columns - 1` (a check box, a button).
    void wide(QWidget* widget, int columns = 2, Qt::Alignment alignment = Qt::AlignLeft);

private:
    Qt::Alignment captionAlignment() const;
    Qt::Alignment fieldAlignment() const;
    void placeCaption(QLabel* label, QWidget* field, int row, int column);

    QWidget* m_parent;
    QGridLayout* m_grid;
    int m_first;
    Captions m_captions;
    Fields m_fields;
    int m_row = -1; // the row last added
    int m_next = 0; // the first column free on it
    QString m_rowCaption; // what its caption says
};

// ---- Buttons.

// Buttons at the left of their line; `right` ones at its right.
QBoxLayout* buttonRow(
    std::initializer_list<QPushButton*> left, std::initializer_list<QPushButton*> right = {});
// Buttons in the middle of their line, each at least `minimumWidth` wide.
QBoxLayout* centredButtons(std::initializer_list<QPushButton*> buttons, int minimumWidth = 0);
// The Save and Cancel buttons at the foot of a screen, left-aligned and equally wide.
QBoxLayout* footButtons(QPushButton* save, QPushButton* cancel);

// Tab and Shift+Tab go through the widgets in this order.
void tabOrder(const QList<QWidget*>& order);

// Gives the fields of `screen` that a screen reader would call by the same name (the three
// "Phone" of a form, the "Name" of two frames) names of their own: each takes the caption its row
// starts with, or else the title of its frame, before its own ("Salesperson Phone", "Company
// Information Name"). Run once the screen's rows are made.
void nameFieldsApart(QWidget* screen);

// ---- The screen as a whole.

// Puts `content` in a scrolling area that fills `screen`, so that nothing is cut off when the
// window is small; `foot` (the Save and Cancel buttons) stays in view below it.
void fillWithScrolling(QWidget* screen, QWidget* content, QLayout* foot = nullptr);
// Rows of frames that stand side by side while `screen` is wide enough for them (with the
// margins of `content`, the scrolling area's content) and one under the other when it is not,
// so that a small window scrolls only downwards.
void stackWhenNarrow(QWidget* screen, QWidget* content, const QList<QBoxLayout*>& rows);

} // namespace ui
