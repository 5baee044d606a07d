#include "backup/BackupRules.h"

#include <QTest>

class RulesTest : public QObject
{
    Q_OBJECT
private slots:
    void placeholder() {}
};

QTEST_GUILESS_MAIN(RulesTest)
#include "RulesTest.moc"
