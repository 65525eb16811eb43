#include <QTest>
class ReportPdfTest : public QObject {
    Q_OBJECT
};
QTEST_GUILESS_MAIN(ReportPdfTest)
#include "ReportPdfTest.moc"
