#include "tasks/PrintHandOff.h"

// TO CONNECT AT MERGE: the report engine's preview is not in this branch yet. Replace the body
// with its entry point, e.g.
//     previewReport(workspace, ReportRequest {request.titleSuffix, request.dataFile,
//         request.formula, request.layout});
// Every caller has already checked its inputs and written its work table when it gets here.
void requestPrint(Workspace& workspace, const PrintRequest& request)
{
    Q_UNUSED(workspace);
    Q_UNUSED(request);
}
