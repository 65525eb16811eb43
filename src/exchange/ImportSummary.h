#pragma once

#include "exchange/ImportWrite.h"

#include <QStringList>

// The summary both the import screen and the command line show.
struct ImportSummaryInput {
    const SourceFile* file = nullptr;
    ReadChoices choices;
    bool metric = false;
    const ImportRows* rows = nullptr;
    const ImportPlan* plan = nullptr;
};
// "To import: 40 (3 partial fill-ups added into the next full one)", the duplicates to skip,
// the rows of other automobiles and the number refused; `done` says "Imported" instead.
QStringList importCounts(const ImportSummaryInput& in, bool done);
// "line 14: the date ... is not a date ...".
QString refusedText(const RefusedRow& row);
// The format, the choices and the conversion, the counts, and every row refused.
QStringList importSummary(const ImportSummaryInput& in, bool done);
