/*
 * Checks the rules behind a patient card by calling them directly with fixed input: name
 * completion and codes, a counter of typed letters, the age worked out from a birth year, and the
 * visit list file. Qt Test calls a slot ending in _data first to fill a table, then runs the slot
 * of the same name once for each row, which reads its columns by name with QFETCH. The visit list
 * slots write real files into temporary folders and read them back in two ways, which have to
 * agree.
 */
#include "app/TextFile.h"
#include "app/BirthAge.h"
#include "app/VisitList.h"
#include "app/Voivodeship.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The card's rules that need no window: voivodeship completion and codes, the
// age from a birth year, the visit list file.
class RulesTest : public QObject
{
    Q_OBJECT

private slots:
    void voivodeshipListAndCodes();
    void voivodeshipCompletion_data();
    void voivodeshipCompletion();
    void typedLength_data();
    void typedLength();
    void age_data();
    void age();
    void visitListFileName();
    void visitListReading_data();
    void visitListReading();
    void visitListMissingFile();
};

// A position in the list is not the code. The three codes checked fit twice the position plus one:
// 0 gives 01, 4 gives 09 and 48 gives 97. With 49 names the last position is 48, so 49 and -1 lie
// just outside and give an empty text instead of reading past the list.
void RulesTest::voivodeshipListAndCodes()
{
    const QStringList &names = Voivodeship::names();
    QCOMPARE(names.size(), 49);
    QCOMPARE(names.first(), QStringLiteral("Warszawskie"));
    QCOMPARE(names.last(), QStringLiteral("Zielonogórskie"));
    QCOMPARE(Voivodeship::code(0), QStringLiteral("01"));
    QCOMPARE(Voivodeship::code(4), QStringLiteral("09"));
    QCOMPARE(Voivodeship::code(48), QStringLiteral("97"));
    QCOMPARE(Voivodeship::code(49), QString());
    QCOMPARE(Voivodeship::code(-1), QString());
}

// A completion is the first name, in list order, that begins with the typed text whatever its
// case. Polish letters count as letters of their own, so "l" leads to Legnickie and never to a
// name in Ł. Typed text longer than the name cannot match: "kaliskiee" has nine letters, Kaliskie
// eight.
void RulesTest::voivodeshipCompletion_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name"); // empty: no completion

    QTest::newRow("k gives the first K") << "k" << "Kaliskie";
    QTest::newRow("ko") << "ko" << "Konińskie";
    QTest::newRow("kos") << "kos" << "Koszalińskie";
    QTest::newRow("upper case typed") << "KRO" << "Krośnieńskie";
    QTest::newRow("polish capital from small letter") << "ł" << "Łomżyńskie";
    QTest::newRow("polish letter later in the word") << "łó" << "Łódzkie";
    QTest::newRow("plain l is not ł") << "l" << "Legnickie";
    QTest::newRow("w gives Warszawskie before the rest") << "w" << "Warszawskie";
    QTest::newRow("hyphen kept") << "biało-" << "Biało-Podlaskie";
    QTest::newRow("whole name") << "zielonogórskie" << "Zielonogórskie";
    QTest::newRow("letter beginning nothing") << "x" << "";
    QTest::newRow("longer than any name") << "kaliskiee" << "";
    QTest::newRow("empty matches nothing") << "" << "";
    QTest::newRow("new voivodeship name is not listed") << "mazowieckie" << "";
}

void RulesTest::voivodeshipCompletion()
{
    QFETCH(QString, typed);
    QFETCH(QString, name);
    const int position = Voivodeship::completion(typed);
    // A negative position means that no name matches. It is turned into an empty text before the
    // list is touched, since at() needs a valid index.
    QCOMPARE(position < 0 ? QString() : Voivodeship::names().at(position), name);
}

// The counter grows by one for key codes 65 to 121, both ends included, and other keys leave it
// alone. Backspace sets it to 0. A caret at the start drops the old count before the key is
// judged, so 5 becomes 1 after a letter but 4 becomes 0 after key 37.
void RulesTest::typedLength_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("keyCode");
    QTest::addColumn<bool>("caretAtStart");
    QTest::addColumn<int>("after");

    QTest::newRow("letter adds one") << 2 << 75 << false << 3;
    QTest::newRow("caret at start restarts the count") << 5 << 75 << true << 1;
    QTest::newRow("lowest counted code") << 0 << 65 << false << 1;
    QTest::newRow("highest counted code") << 0 << 121 << false << 1;
    QTest::newRow("digit key not counted") << 2 << 49 << false << 2;
    QTest::newRow("above the range") << 2 << 122 << false << 2;
    QTest::newRow("backspace empties") << 4 << Voivodeship::BackspaceKey << false << 0;
    QTest::newRow("caret at start, other key") << 4 << 37 << true << 0;
}

void RulesTest::typedLength()
{
    QFETCH(int, before);
    QFETCH(int, keyCode);
    QFETCH(bool, caretAtStart);
    QFETCH(int, after);
    QCOMPARE(Voivodeship::typedLengthAfterKey(before, keyCode, caretAtStart), after);
}

// There are three outcomes. An age from 1 to 109 is written as text. An age of 0, or of 110 and
// more, leaves the field as it was, which keeps a half-typed year from showing nonsense: "1" would
// give 2008. A year after the current one empties the field. For -5 the sum is 2009 + 5 = 2014, so
// it falls under the upper limit.
void RulesTest::age_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<int>("thisYear");
    QTest::addColumn<bool>("changes");
    QTest::addColumn<QString>("age");

    QTest::newRow("1900 in 2009 is 109") << "1900" << 2009 << true << "109";
    QTest::newRow("1899 in 2009 is 110: unchanged") << "1899" << 2009 << false << "";
    QTest::newRow("two-digit year: age 1924 unchanged") << "85" << 2009 << false << "";
    QTest::newRow("born last year") << "2008" << 2009 << true << "1";
    QTest::newRow("born this year: age 0 unchanged") << "2009" << 2009 << false << "";
    QTest::newRow("later year empties") << "2010" << 2009 << true << "";
    QTest::newRow("first digit of a year: unchanged") << "1" << 2009 << false << "";
    QTest::newRow("not a number reads 0: unchanged") << "abc" << 2009 << false << "";
    QTest::newRow("empty reads 0: unchanged") << "" << 2009 << false << "";
    QTest::newRow("trailing letters ignored") << "1950r" << 2009 << true << "59";
    QTest::newRow("leading blanks") << "  1950" << 2009 << true << "59";
    QTest::newRow("huge number empties, no overflow") << "99999999999999999999999" << 2009 << true << "";
    QTest::newRow("negative year is over 110") << "-5" << 2009 << false << "";
}

void RulesTest::age()
{
    QFETCH(QString, year);
    QFETCH(int, thisYear);
    QFETCH(bool, changes);
    QFETCH(QString, age);
    const std::optional<QString> text = BirthAge::ageText(year, thisYear);
    // No value means "leave the field alone", while an empty text means "clear it", so whether
    // there is a value is checked apart from the text. The text may be read only when there is
    // one.
    QCOMPARE(text.has_value(), changes);
    if (changes)
        QCOMPARE(*text, age);
}

void RulesTest::visitListFileName()
{
    QCOMPARE(VisitList::fileName(QStringLiteral("/gabinet/"), 12), QStringLiteral("/gabinet/wizyty/12.txt"));
}

// A visit is a date, a kind and a whole-number key, parted by commas or line ends and with
// optional quotes. Its line shows the date, six spaces and the kind. A group that does not fit is
// left out without losing the good ones after it.
void RulesTest::visitListReading_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QList<int>>("ids");

    QTest::newRow("quoted groups, one a line")
        << QByteArray("\"05.05.98\",\"Badanie\",3\r\n\"07.05.98\",\"Porada\",4\r\n")
        << QStringList{"05.05.98      Badanie", "07.05.98      Porada"} << QList<int>{3, 4};
    QTest::newRow("polish letters in code page 1250")
        << TextFile::encode(QStringLiteral("\"01.02.09\",\"Wizyta domowa, żółć\",7\r\n"))
        << QStringList{QStringLiteral("01.02.09      Wizyta domowa, żółć")} << QList<int>{7};
    QTest::newRow("key beyond 16 bits")
        << QByteArray("\"01.02.09\",\"Badanie\",70000\r\n") << QStringList{"01.02.09      Badanie"}
        << QList<int>{70000};
    QTest::newRow("empty kind") << QByteArray("\"01.02.09\",\"\",5\r\n") << QStringList{"01.02.09      "}
                                << QList<int>{5};
    QTest::newRow("damaged key skipped, later visits kept")
        << QByteArray("\"05.05.98\",\"Badanie\",3\r\n\"07.05.98\",\"Porada\",x\r\n\"08.05.98\",\"Porada\",9\r\n")
        << QStringList{"05.05.98      Badanie", "08.05.98      Porada"} << QList<int>{3, 9};
    // Cutting the fields blindly into threes would take 08.05.98 as the key of the visit before it
    // and shift everything that follows. Reading has to pick up again at the next date, so the
    // last visit still comes out with key 9.
    QTest::newRow("three-line groups, a key line lost")
        << QByteArray("05.05.98\r\nBadanie\r\n3\r\n07.05.98\r\nKontrola\r\n08.05.98\r\nDom\r\n9\r\n")
        << QStringList{"05.05.98      Badanie", "08.05.98      Dom"} << QList<int>{3, 9};
    QTest::newRow("three-line groups, a date line lost")
        << QByteArray("05.05.98\r\nBadanie\r\n3\r\nKontrola\r\n4\r\n08.05.98\r\nDom\r\n9\r\n")
        << QStringList{"05.05.98      Badanie", "08.05.98      Dom"} << QList<int>{3, 9};
    // The extra comma makes four fields, and "kontrolne" stands where the key should be. Moving on
    // by one field must not start a visit at "kontrolne" either, because that is not a date.
    QTest::newRow("stray comma splits a kind: no entry dated by a word")
        << QByteArray("05.05.98,Badanie,3\r\n07.05.98,Badanie, kontrolne,4\r\n08.05.98,Dom,9\r\n")
        << QStringList{"05.05.98      Badanie", "08.05.98      Dom"} << QList<int>{3, 9};
    QTest::newRow("incomplete last group dropped")
        << QByteArray("\"05.05.98\",\"Badanie\",3\r\n\"07.05.98\",\"Porada\"\r\n") << QStringList{"05.05.98      Badanie"}
        << QList<int>{3};
    QTest::newRow("quoted three-line groups beside one-line ones, a comma before a line end")
        << QByteArray("\"05.05.98\"\r\n\"Badanie\"\r\n3\r\n\"07.05.98\",\"Porada\",4\r\n\"08.05.98\",\r\n\"Dom\",9\r\n")
        << QStringList{"05.05.98      Badanie", "07.05.98      Porada", "08.05.98      Dom"} << QList<int>{3, 4, 9};
    // 1234567890 still fits a 32-bit int, whose largest value is 2147483647; the key 99999999999
    // in a later row does not, and its visit is dropped.
    QTest::newRow("keys of ten and nine digits after quoted fields")
        << QByteArray("\"05.05.98\",\"Badanie\",1234567890\r\n\"07.05.98\",\"Porada\",123456789\r\n")
        << QStringList{"05.05.98      Badanie", "07.05.98      Porada"} << QList<int>{1234567890, 123456789};
    QTest::newRow("kinds longer than sixteen bytes, the last quote at the end of the file")
        << QByteArray("\"05.05.98\",\"Badanie kontrolne po leczeniu szpitalnym\",3\r\n\"07.05.98\",\"Porada\",4")
        << QStringList{"05.05.98      Badanie kontrolne po leczeniu szpitalnym", "07.05.98      Porada"} << QList<int>{3, 4};
    QTest::newRow("quoted groups after unquoted and damaged ones")
        << QByteArray("05.05.98,Badanie,3\r\n\"06.05.98\",\"Porada\",x\r\n\"07.05.98\",\"Porada\",4\r\n"
                      "\"08.05.98\",\"Dom\",5\r\n")
        << QStringList{"05.05.98      Badanie", "07.05.98      Porada", "08.05.98      Dom"} << QList<int>{3, 4, 5};
    QTest::newRow("empty file") << QByteArray() << QStringList{} << QList<int>{};
    QTest::newRow("blanks around a quoted key, no line end at the end")
        << QByteArray("  \"05.05.98\" , \"Badanie\",\" 12 \"") << QStringList{"05.05.98      Badanie"}
        << QList<int>{12};
    QTest::newRow("a key too long for a whole number, then a signed one")
        << QByteArray("05.05.98,Badanie,99999999999\r\n07.05.98,Porada,+4\r\n") << QStringList{"07.05.98      Porada"}
        << QList<int>{4};
    // The open quote swallows the commas and the line end, so the rest of the file is a single
    // field and makes no complete group.
    QTest::newRow("an unclosed quote runs to the end")
        << QByteArray("05.05.98,Badanie,3\r\n\"07.05.98,Porada,4\r\n") << QStringList{"05.05.98      Badanie"}
        << QList<int>{3};
}

void RulesTest::visitListReading()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, lines);
    QFETCH(QList<int>, ids);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("1.txt"));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(file);
    // Closing writes out the buffered bytes; without it the reads below could find a shorter file.
    out.close();

    QStringList readLines;
    QList<int> readIds;
    for (const VisitListEntry &visit : VisitList::read(path)) {
        readLines << visit.lineText();
        readIds << visit.visitId;
    }
    QCOMPARE(readLines, lines);
    QCOMPARE(readIds, ids);

    // Rows decoded as they are asked for, last first, give the same.
    const VisitListRows rows = VisitList::scan(path);
    // The sizes are compared first because a failed QCOMPARE leaves the function, which keeps
    // at(i) within the expected lists. Going backwards shows that a row can be decoded without the
    // rows before it.
    QCOMPARE(rows.size(), lines.size());
    for (qsizetype i = rows.size() - 1; i >= 0; --i) {
        QCOMPARE(rows.lineText(i), lines.at(i));
        QCOMPARE(rows.visitId(i), ids.at(i));
    }
}

void RulesTest::visitListMissingFile()
{
    QTemporaryDir dir;
    QVERIFY(VisitList::read(dir.filePath(QStringLiteral("none.txt"))).isEmpty());
    QVERIFY(VisitList::read(dir.path()).isEmpty()); // a directory is no file
}

QTEST_GUILESS_MAIN(RulesTest)
#include "RulesTest.moc"
