#include "visits/ExaminationFiles.h"
#include "visits/VisitEntry.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using ExaminationFiles::Text;

class RulesTest : public QObject
{
    Q_OBJECT

private slots:
    void entryLines_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<int>("kinds"); // bits B Z K D from 1
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("one-digit day gets its zero") << "5.05.98" << 1 << QStringList{"05.05.98", "Badanie", "17"};
        QTest::newRow("two-digit day unchanged") << "12.05.98" << 4 << QStringList{"12.05.98", "Kontrola", "17"};
        QTest::newRow("long year in the short form") << "12.05.1998" << 2 << QStringList{"12.05.98", "Zabieg", "17"};
        QTest::newRow("home visit is Dom") << "01.02.09" << 8 << QStringList{"01.02.09", "Dom", "17"};
        QTest::newRow("first ticked kind wins") << "01.02.09" << (2 | 4 | 8) << QStringList{"01.02.09", "Zabieg", "17"};
        QTest::newRow("no kind") << "01.02.09" << 0 << QStringList();
        QTest::newRow("empty date") << "" << 1 << QStringList();
        QTest::newRow("half a date") << "12.05" << 1 << QStringList();
        QTest::newRow("no such day") << "31.02.98" << 1 << QStringList();
        QTest::newRow("comma never reaches the list") << "12,05,98" << 1 << QStringList();
        QTest::newRow("letters") << "wczoraj" << 1 << QStringList();
    }
    void entryLines()
    {
        QFETCH(QString, date);
        QFETCH(int, kinds);
        QFETCH(QStringList, expected);
        const VisitEntry::Kind kind{bool(kinds & 1), bool(kinds & 2), bool(kinds & 4), bool(kinds & 8)};
        const std::optional<QStringList> lines = VisitEntry::lines(date, kind, 17, QDate(2009, 6, 15));
        QCOMPARE(lines.value_or(QStringList()), expected);
    }

    void entryNeedsARealVisit()
    {
        QVERIFY(!VisitEntry::lines("12.05.98", {true, false, false, false}, 0, QDate(2009, 6, 15)));
    }

    // Appending keeps every byte already there, including a list written by
    // another program, and ends each line in CR LF.
    void appendKeepsTheListAndEndsLinesInCrLf()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("12.txt");
        QVERIFY(VisitEntry::appendToList(path, {"05.05.98", "Badanie", "3"}));
        QVERIFY(VisitEntry::appendToList(path, {"06.05.98", "Kontrola", "40000"}));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("05.05.98\r\nBadanie\r\n3\r\n06.05.98\r\nKontrola\r\n40000\r\n"));
    }

    void appendAfterALastLineWithoutItsEnd()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("12.txt");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("05.05.98\r\nBadanie\r\n3");
        file.close();
        QVERIFY(VisitEntry::appendToList(path, {"06.05.98", "Kontrola", "4"}));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("05.05.98\r\nBadanie\r\n3\r\n06.05.98\r\nKontrola\r\n4\r\n"));
    }

    void appendToMissingFolderFails()
    {
        QTemporaryDir dir;
        QVERIFY(!VisitEntry::appendToList(dir.filePath("gone/12.txt"), {"05.05.98", "Badanie", "3"}));
    }

    void files_data()
    {
        QTest::addColumn<int>("text");
        QTest::addColumn<QString>("examination");
        QTest::addColumn<QString>("visitFile");
        QTest::addColumn<QString>("templateFile");
        QTest::newRow("interview") << int(Text::Interview) << "" << "A/wizyty/w17.atx" << "A/szablony/wywiad.atx";
        QTest::newRow("physical") << int(Text::Physical) << "" << "A/wizyty/b17.atx" << "A/szablony/badanie.atx";
        QTest::newRow("blood count") << int(Text::Additional) << "Morfologia krwi"
                                     << "A/wizyty/baddod/dMorfologia krwi17.atx"
                                     << "A/szablony/baddod/Morfologia krwi.atx";
        QTest::newRow("ECG") << int(Text::Additional) << "EKG" << "A/wizyty/baddod/dEKG17.atx"
                             << "A/szablony/baddod/EKG.atx";
        QTest::newRow("a name that is no examination") << int(Text::Additional) << "../../pass" << "" << "";
        QTest::newRow("no examination") << int(Text::Additional) << "" << "" << "";
    }
    void files()
    {
        QFETCH(int, text);
        QFETCH(QString, examination);
        QFETCH(QString, visitFile);
        QFETCH(QString, templateFile);
        QCOMPARE(ExaminationFiles::visitFile("A/", Text(text), 17, examination), visitFile);
        QCOMPARE(ExaminationFiles::templateFile("A/", Text(text), examination), templateFile);
    }

    void examinationsInChooserOrder()
    {
        QCOMPARE(ExaminationFiles::additionalExaminations(),
                 QStringList({"Morfologia krwi", "Elektrolity", "Mocz", "RTG", "EKG", "EEG", "Inne"}));
    }

    void fieldNumber_data()
    {
        QTest::addColumn<int>("tableCount");
        QTest::addColumn<QList<int>>("taken");
        QTest::addColumn<int>("expected");
        QTest::newRow("six tables make field 6") << 6 << QList<int>{} << 6;
        QTest::newRow("a table named 6 already") << 6 << QList<int>{6} << 7;
        QTest::newRow("a run of taken numbers") << 2 << QList<int>{2, 3, 4} << 5;
        QTest::newRow("taken below the count do not matter") << 6 << QList<int>{2, 5} << 6;
        QTest::newRow("a failed count still gives a field") << -1 << QList<int>{} << 1;
        QTest::newRow("never 0") << 0 << QList<int>{1} << 2;
    }
    void fieldNumber()
    {
        QFETCH(int, tableCount);
        QFETCH(QList<int>, taken);
        QFETCH(int, expected);
        const QSet<int> set(taken.begin(), taken.end());
        QCOMPARE(ExaminationFiles::nextFieldNumber(tableCount, [&](int n) { return set.contains(n); }), expected);
    }
};

QTEST_GUILESS_MAIN(RulesTest)
#include "RulesTest.moc"
