#include <QTest>
class ReportCliTest : public QObject {
    Q_OBJECT
};
QTEST_GUILESS_MAIN(ReportCliTest)
#include "ReportCliTest.moc"
