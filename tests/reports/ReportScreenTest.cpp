#include <QTest>
class ReportScreenTest : public QObject {
    Q_OBJECT
};
QTEST_GUILESS_MAIN(ReportScreenTest)
#include "ReportScreenTest.moc"
