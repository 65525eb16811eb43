#pragma once

#include <QLineEdit>

// An entry field for a number with a display pattern ("#,##0", "$#,##0.00;($#,##0.00)"):
// whatever the user typed that reads as a number is shown through the pattern once the
// field loses the focus. Text that is not a number stays as typed, for validation to refuse.
class FormattedEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit FormattedEdit(const QString& pattern, QWidget* parent = nullptr);

    const QString& pattern() const { return m_pattern; }
    // Shows a stored value through the pattern; a null value leaves the field empty.
    void setValue(const QVariant& value);
    // Reformats the current text when it is a number.
    void reformat();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString m_pattern;
};
