#pragma once

#include <QString>
#include <optional>

// The first failed check of a screen's fields: the message to show and the objectName of the
// control that gets the focus back. Checks run in a fixed order and stop at the first failure.
struct ValidationFailure {
    QString message;
    QString field;

    bool operator==(const ValidationFailure&) const = default;
};

using Validation = std::optional<ValidationFailure>;
