#pragma once

#include <QLocale>
#include <QString>
#include <optional>

class Prompts;

// The question the task check's mileage prompt and the data analysis ask of an automobile's
// current odometer before they use it.
QString currentOdometerQuestion(const QString& automobileName, bool metric);
// The refusal of an answer that is not a reading.
QString notAValidNumber();

// Asks the question, offering the recorded reading, until the answer leaves it alone (the
// reading as offered, an empty answer, or Cancel: no value) or is a whole reading an odometer
// holds (rounded half to even, within 32 bits). Anything else is refused and the question comes
// again, offering what the user typed.
std::optional<qint32> askCurrentOdometer(Prompts& prompts, const QString& automobileName,
    bool metric, qint64 recorded, const QLocale& locale = QLocale());
