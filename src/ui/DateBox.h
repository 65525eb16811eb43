#pragma once

#include <QLineEdit>

class Clock;

// A date entry field whose "+" and "-" keys step the date a day forward or back. A text
// that is not a date first becomes today. Every other key is typed as usual.
class DateBox : public QLineEdit {
    Q_OBJECT
public:
    explicit DateBox(const Clock& clock, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    const Clock& m_clock;
};
