#pragma once

#include <QString>

class Workspace;

// What a screen asks the report engine to print: a layout file, the database it reads, the
// selection formula (empty: every row) and what the preview's title adds to the program's.
struct PrintRequest {
    QString titleSuffix;
    QString dataFile;
    QString formula;
    QString layout;

    bool operator==(const PrintRequest&) const = default;
};

// Hands a filled request to the report engine, which shows its preview. The screens call this
// once their work tables are written and closed.
void requestPrint(Workspace& workspace, const PrintRequest& request);
