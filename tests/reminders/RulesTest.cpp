/*
 * Tests the reminder rules at two levels: date and text rules are checked as plain functions
 * against fixed values, while scanning and filing work on real files in a temporary directory.
 * Each test that touches the disk builds its own ReminderFolder, so no files pass from one test to
 * the next. Filing goes through ReminderFiles::file, which takes the header lines and a callback
 * that writes the letter to a given path. The tests use that callback to make filing fail or to
 * let another workstation act in the middle of it, then read the folder back to see what was left.
 */
#include "app/TextFile.h"
#include "reminders/Addressee.h"
#include "reminders/Occasions.h"
#include "reminders/ReminderFiles.h"
#include "reminders/ReminderScan.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

namespace {

// An application directory with an empty reminder folder.
struct ReminderFolder {
    // Must stay declared before appDir, whose initializer reads root.path(); members are
    // initialized in declaration order. The directory and its contents are deleted when the struct
    // goes out of scope.
    QTemporaryDir root;
    QString appDir = root.path() + QLatin1Char('/');
    ReminderFolder() { QDir().mkpath(ReminderFiles::directory(appDir)); }

    // Puts a header straight into the folder under any name, bypassing ReminderFiles::file, so
    // tests can create names and gaps that filing would not produce.
    void touch(const QString &name) const
    {
        // The contents are the same for each name: five addressee lines, the date and "x" where a
        // time could stand. A file named for 19 June therefore still says 16.06.09 inside, which
        // lets the scan test show that the day comes from the name.
        TextFile::writeLines(ReminderFiles::directory(appDir) + name,
                             {"Sz. Pan", "Jan", "Kowalski", "Polna 3", "Łódź", "16.06.09", "x"});
    }
};

} // namespace

// Qt Test finds the tests as private slots and runs them in declaration order. A slot ending in
// _data fills the table for the slot of the same name without the suffix, which then runs once per
// row; the QFETCH names and types there must match the addColumn calls.
class RulesTest : public QObject
{
    Q_OBJECT

private slots:
    void addresseeTownLine_data();
    void addresseeTownLine();
    void easterSunday_data();
    void easterSunday();
    void comingOccasion_data();
    void comingOccasion();
    void nextBirthday_data();
    void nextBirthday();
    void dateKeyIsDayMonthYearWhateverTheLocale();
    void leadTime_data();
    void leadTime();
    void scanWindowStartsTomorrowAndCrossesTheYear();
    void scanFindsEveryIndexOfTheWindowsDays();
    void filingTakesTheLowestFreeIndex();
    void upperCaseHeaderIsReadAndKeepsItsIndex();
    void filedHeaderIsCodePageWithCrLf();
    void filingThatFailsLeavesNoHeader();
    void filingNeverWritesOverAHeader();
    void filingAtOnceOnTwoWorkstationsKeepsBothLetters();
};

// Both parts are trimmed before joining, and the space between them appears only when neither is
// empty: " 90-001 " and " Łódź" give "90-001 Łódź", while a postcode alone gives just "90-001".
void RulesTest::addresseeTownLine_data()
{
    QTest::addColumn<QString>("postcode");
    QTest::addColumn<QString>("city");
    QTest::addColumn<QString>("line");
    QTest::newRow("code and town") << "00-950" << "Warszawa" << "00-950 Warszawa";
    QTest::newRow("no code: the town without a leading space") << "" << "Łódź" << "Łódź";
    QTest::newRow("blanks around either") << " 90-001 " << " Łódź" << "90-001 Łódź";
    QTest::newRow("no town") << "90-001" << "" << "90-001";
    QTest::newRow("neither") << "" << "" << "";
}

void RulesTest::addresseeTownLine()
{
    QFETCH(QString, postcode);
    QFETCH(QString, city);
    QFETCH(QString, line);
    // The leading :: is required: inside the class the plain name finds this test slot, which
    // takes no arguments and hides the free function.
    QCOMPARE(::addresseeTownLine(postcode, city), line);
}

// Besides ordinary years, the rows pin both ends of the range Easter can fall in, 22 March and 25
// April, where a slip in the calculation is most likely to show.
void RulesTest::easterSunday_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QDate>("easter");
    QTest::newRow("1998") << 1998 << QDate(1998, 4, 12);
    QTest::newRow("2000") << 2000 << QDate(2000, 4, 23);
    QTest::newRow("2009") << 2009 << QDate(2009, 4, 12);
    QTest::newRow("2024 in March") << 2024 << QDate(2024, 3, 31);
    QTest::newRow("2038 latest possible") << 2038 << QDate(2038, 4, 25);
    QTest::newRow("2285 earliest possible") << 2285 << QDate(2285, 3, 22);
}

void RulesTest::easterSunday()
{
    QFETCH(int, year);
    QFETCH(QDate, easter);
    QCOMPARE(Occasions::easterSunday(year), easter);
    // Guards the table itself: a mistyped expected date would most likely not be a Sunday.
    QCOMPARE(easter.dayOfWeek(), int(Qt::Sunday));
}

// The result is strictly later than today: on Easter Sunday, 12 April 2009, the coming Easter is
// already 4 April 2010. Each occasion is tried before, on and, for Easter and Christmas, after its
// day. Christmas counts from 24 December, so on the 24th it moves to the next year.
void RulesTest::comingOccasion_data()
{
    // The occasion travels as an int and is cast back to the enum in comingOccasion.
    QTest::addColumn<int>("occasion");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("coming");
    const int newYear = int(Occasion::NewYear);
    const int easter = int(Occasion::Easter);
    const int christmas = int(Occasion::Christmas);
    QTest::newRow("new year from June") << newYear << QDate(2009, 6, 15) << QDate(2010, 1, 1);
    QTest::newRow("new year on New Year's Eve") << newYear << QDate(2009, 12, 31) << QDate(2010, 1, 1);
    QTest::newRow("new year on the day itself") << newYear << QDate(2010, 1, 1) << QDate(2011, 1, 1);
    QTest::newRow("easter from March") << easter << QDate(2009, 3, 15) << QDate(2009, 4, 12);
    QTest::newRow("easter on the Saturday before") << easter << QDate(2009, 4, 11) << QDate(2009, 4, 12);
    QTest::newRow("easter on the day itself") << easter << QDate(2009, 4, 12) << QDate(2010, 4, 4);
    QTest::newRow("easter from May") << easter << QDate(2009, 5, 10) << QDate(2010, 4, 4);
    QTest::newRow("christmas from June") << christmas << QDate(2009, 6, 15) << QDate(2009, 12, 24);
    QTest::newRow("christmas on the 23rd") << christmas << QDate(2009, 12, 23) << QDate(2009, 12, 24);
    QTest::newRow("christmas on Christmas Eve") << christmas << QDate(2009, 12, 24) << QDate(2010, 12, 24);
    QTest::newRow("christmas after it") << christmas << QDate(2009, 12, 27) << QDate(2010, 12, 24);
}

void RulesTest::comingOccasion()
{
    QFETCH(int, occasion);
    QFETCH(QDate, today);
    QFETCH(QDate, coming);
    QCOMPARE(Occasions::coming(Occasion(occasion), today), coming);
}

// A birthday is also strictly after today. 29 February falls on the 28th in a common year, so from
// 31 December 2011 the answer is 29 February 2012, and from that day it is 28 February 2013. Only
// that date is moved: 31 February or month 13 gives an invalid QDate.
void RulesTest::nextBirthday_data()
{
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("month");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("birthday");
    QTest::newRow("later this year") << 15 << 6 << QDate(2009, 6, 14) << QDate(2009, 6, 15);
    QTest::newRow("on the day: next year") << 15 << 6 << QDate(2009, 6, 15) << QDate(2010, 6, 15);
    QTest::newRow("already past") << 3 << 1 << QDate(2009, 6, 15) << QDate(2010, 1, 3);
    QTest::newRow("29 February, common year") << 29 << 2 << QDate(2009, 1, 10) << QDate(2009, 2, 28);
    QTest::newRow("29 February, leap year ahead") << 29 << 2 << QDate(2011, 12, 31) << QDate(2012, 2, 29);
    QTest::newRow("29 February, on the day") << 29 << 2 << QDate(2012, 2, 29) << QDate(2013, 2, 28);
    QTest::newRow("no such day") << 31 << 2 << QDate(2009, 1, 1) << QDate();
    QTest::newRow("month 13") << 1 << 13 << QDate(2009, 1, 1) << QDate();
}

void RulesTest::nextBirthday()
{
    QFETCH(int, day);
    QFETCH(int, month);
    QFETCH(QDate, today);
    QFETCH(QDate, birthday);
    QCOMPARE(Occasions::nextBirthday(day, month, today), birthday);
}

void RulesTest::dateKeyIsDayMonthYearWhateverTheLocale()
{
    // A default-constructed QLocale holds the current default, kept here so that it can be put
    // back at the end.
    const QLocale before;
    // The United States puts the month first, so a key built from the locale's date format would
    // not give 050609 for 5 June 2009.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(ReminderFiles::dateKey(QDate(2009, 6, 5)), QStringLiteral("050609"));
    QCOMPARE(ReminderFiles::dateKey(QDate(1998, 12, 31)), QStringLiteral("311298"));
    QCOMPARE(ReminderFiles::dateKey(QDate(2000, 1, 1)), QStringLiteral("010100"));
    // The default locale belongs to the whole process, so later tests would otherwise run under
    // the American one.
    QLocale::setDefault(before);
}

// A setting counts only if, once trimmed, it is a whole number of zero or more. Anything else
// falls back to 3 days, so "0" stays 0 but "", "2.5" and "-1" all become 3.
void RulesTest::leadTime_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("days");
    QTest::newRow("shipped") << "3" << 3;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("blanks around") << " 5 " << 5;
    QTest::newRow("empty") << "" << 3;
    QTest::newRow("not a number") << "trzy" << 3;
    QTest::newRow("fraction") << "2.5" << 3;
    QTest::newRow("negative") << "-1" << 3;
}

void RulesTest::leadTime()
{
    QFETCH(QString, setting);
    QFETCH(int, days);
    QCOMPARE(ReminderScan::leadTimeDays(setting), days);
}

// The window starts tomorrow and holds one day more than the lead time: 0 gives just 16 June for
// 15 June, and 3 from 30 December 1998 gives the four days from 31 December to 3 January.
void RulesTest::scanWindowStartsTomorrowAndCrossesTheYear()
{
    QCOMPARE(ReminderScan::scanDays(QDate(2009, 6, 15), 0), QList<QDate>{QDate(2009, 6, 16)});
    const QList<QDate> days{QDate(1998, 12, 31), QDate(1999, 1, 1), QDate(1999, 1, 2), QDate(1999, 1, 3)};
    QCOMPARE(ReminderScan::scanDays(QDate(1998, 12, 30), 3), days);
}

// With today 15 June 2009 and a lead time of 3, the window is 16 to 19 June. Names are read as a
// six-digit day key, an index and a .txt ending in either case; the index must not be zero-padded,
// so 16060901.txt is passed over.
void RulesTest::scanFindsEveryIndexOfTheWindowsDays()
{
    ReminderFolder folder;
    folder.touch("1506090.txt"); // today: never found
    folder.touch("1606090.txt");
    folder.touch("1606091.txt");
    folder.touch("1906091.txt"); // index 0 removed: index 1 is still found
    folder.touch("1906092.TXT");
    folder.touch("2006090.txt"); // past the lead time
    folder.touch("16060901.txt"); // no index of the program's writing
    folder.touch("1706090.rtf");  // a letter without its header

    // Reduced to day and index, since these are what the file names decide. The comparison also
    // fixes the order: by day, then by index.
    QList<std::pair<QDate, int>> found;
    for (const ReminderScan::Found &reminder : ReminderScan::dueReminders(folder.appDir, QDate(2009, 6, 15), 3))
        found.append({reminder.day, reminder.index});
    const QList<std::pair<QDate, int>> expected{
        {QDate(2009, 6, 16), 0}, {QDate(2009, 6, 16), 1}, {QDate(2009, 6, 19), 1}, {QDate(2009, 6, 19), 2}};
    QCOMPARE(found, expected);
}

void RulesTest::filingTakesTheLowestFreeIndex()
{
    ReminderFolder folder;
    // Stands in for the real letter writer. The callback gets the path to write to and reports
    // success through its bool result.
    const auto letter = [](const QString &path) { return TextFile::writeText(path, "{\\rtf1 }"); };
    const QStringList header = ReminderFiles::headerLines({"Sz. Pan", "Jan", "Kowalski", "Polna 3", "Łódź"},
                                                          "24.12.98", QString());
    QCOMPARE(ReminderFiles::file(folder.appDir, "241298", header, letter), std::optional<int>(0));
    QCOMPARE(ReminderFiles::file(folder.appDir, "241298", header, letter), std::optional<int>(1));
    QCOMPARE(ReminderFiles::file(folder.appDir, "241298", header, letter), std::optional<int>(2));
    // Only the header is removed and the letter of index 0 stays, yet the next filing gets 0
    // again: the header alone decides whether an index is taken.
    QVERIFY(QFile::remove(ReminderFiles::headerFile(folder.appDir, "241298", 0)));
    QCOMPARE(ReminderFiles::file(folder.appDir, "241298", header, letter), std::optional<int>(0));
    // Index 0 was filed last but is listed first, so the indexes come back in ascending order.
    QCOMPARE(ReminderFiles::indexesOf(folder.appDir, "241298"), (QList<int>{0, 1, 2}));
}

void RulesTest::upperCaseHeaderIsReadAndKeepsItsIndex()
{
    // Headers copied from another system may be named "1606090.TXT".
    ReminderFolder folder;
    // Matters on a case-sensitive file system, where this name and 1606090.txt are two different
    // files.
    folder.touch("1606090.TXT");
    const QList<ReminderScan::Found> found = ReminderScan::dueReminders(folder.appDir, QDate(2009, 6, 15), 0);
    QCOMPARE(found.size(), 1);
    QCOMPARE(TextFile::readLines(found[0].headerPath).value_or(QStringList()).value(2), QStringLiteral("Kowalski"));
    // The list is a heading followed by one line per reminder, with two spaces after the date and
    // no line break at the end.
    QCOMPARE(ReminderScan::listText(found), QStringLiteral("Monity do wysłania:\n16.06.09  Sz. Pan Jan Kowalski"));

    const auto letter = [](const QString &path) { return TextFile::writeText(path, "{\\rtf1 }"); };
    const QStringList header = ReminderFiles::headerLines({"Sz. Pani", "Anna", "Lis", "Polna 5", "Łódź"}, "16.06.09", "");
    // The upper-case header still holds index 0, so the new reminder must move on to 1.
    QCOMPARE(ReminderFiles::file(folder.appDir, "160609", header, letter), std::optional<int>(1));
}

void RulesTest::filedHeaderIsCodePageWithCrLf()
{
    ReminderFolder folder;
    const QStringList header = ReminderFiles::headerLines({"Sz. Pani", "Łucja", "Żółkiewska", "Polna 3", "Łódź"},
                                                          "16.06.09", "08:15");
    // The returned optional is true even when it holds index 0; only an empty one means that
    // filing failed.
    QVERIFY(ReminderFiles::file(folder.appDir, "160609", header,
                                [](const QString &path) { return TextFile::writeText(path, "{\\rtf1 }"); }));
    QFile file(ReminderFiles::headerFile(folder.appDir, "160609", 0));
    // Opened without QIODevice::Text, so the line endings reach the comparison untranslated.
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The Polish letters are single Windows-1250 bytes, and the last line also ends in CR LF. The
    // "d" of Łódź is written \x64 because a plain d after \xf3 would be read as one more hex
    // digit.
    QCOMPARE(file.readAll(), QByteArray("Sz. Pani\r\n\xa3ucja\r\n\xaf\xf3\xb3kiewska\r\nPolna 3\r\n\xa3\xf3\x64\x9f\r\n"
                                        "16.06.09\r\n08:15\r\n"));
    QCOMPARE(header.last(), QStringLiteral("08:15"));
    // Missing addressee lines are filled with empty ones up to five, so the date stays on the
    // sixth line and the time on the seventh; without a time that line holds "x".
    QCOMPARE(ReminderFiles::headerLines({"Sz. Pan"}, "24.12.98", QString()),
             (QStringList{"Sz. Pan", "", "", "", "", "24.12.98", "x"}));
}

void RulesTest::filingThatFailsLeavesNoHeader()
{
    ReminderFolder folder;
    const QStringList header = ReminderFiles::headerLines({}, "16.06.09", "08:15");
    // A callback returning false makes the filing fail, and the index must not be left taken.
    QVERIFY(!ReminderFiles::file(folder.appDir, "160609", header, [](const QString &) { return false; }));
    QVERIFY(ReminderFiles::indexesOf(folder.appDir, "160609").isEmpty());

    // With the folder gone, filing has to give up before it calls the callback, so no letter is
    // written that has nowhere to go.
    QVERIFY(QDir(ReminderFiles::directory(folder.appDir)).removeRecursively());
    bool letterWritten = false;
    QVERIFY(!ReminderFiles::file(folder.appDir, "160609", header, [&](const QString &) {
        letterWritten = true;
        return true;
    }));
    QVERIFY(!letterWritten);
}

void RulesTest::filingNeverWritesOverAHeader()
{
    ReminderFolder folder;
    // Another workstation files index 0 while this one writes its letter.
    const auto racing = [&](const QString &path) {
        folder.touch("1606090.txt");
        return TextFile::writeText(path, "{\\rtf1 }");
    };
    // The header appears after filing has begun but before this filing has put its own in place.
    // The call must then report failure rather than replace the file.
    QVERIFY(!ReminderFiles::file(folder.appDir, "160609", ReminderFiles::headerLines({"Sz. Pani"}, "16.06.09", ""),
                                 racing));
    // "Jan" comes from touch; the header being filed here has an empty second line, so an
    // overwrite would show.
    QCOMPARE(TextFile::readLines(ReminderFiles::headerFile(folder.appDir, "160609", 0))->value(1), QStringLiteral("Jan"));
    // Hidden files are counted as well, so surplus working files would not go unnoticed whatever
    // their names.
    QCOMPARE(QDir(ReminderFiles::directory(folder.appDir)).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

void RulesTest::filingAtOnceOnTwoWorkstationsKeepsBothLetters()
{
    ReminderFolder folder;
    // Builds a callback for a given text. The inner lambda copies the text, because the parameter
    // no longer exists when filing calls it.
    const auto letter = [](const QString &text) {
        return [text](const QString &path) { return TextFile::writeText(path, "{\\rtf1 " + text + "}"); };
    };
    // Another workstation files the whole of its reminder while this one writes its letter.
    std::optional<int> theirs;
    const auto racing = [&](const QString &path) {
        // This filing runs from start to end inside the other one's callback, so it takes index 0
        // before the outer filing has claimed an index for good.
        theirs = ReminderFiles::file(folder.appDir, "160609",
                                     ReminderFiles::headerLines({"Sz. Pani", "Anna"}, "16.06.09", ""), letter("Anna"));
        return letter("Jan")(path);
    };
    const std::optional<int> mine = ReminderFiles::file(
        folder.appDir, "160609", ReminderFiles::headerLines({"Sz. Pan", "Jan"}, "16.06.09", ""), racing);
    QCOMPARE(theirs, std::optional<int>(0));
    // The outer filing moves on to index 1 without calling the callback again; a second call would
    // have filed Anna's reminder once more and changed theirs from 0.
    QCOMPARE(mine, std::optional<int>(1));
    for (const auto &[index, name] : {std::pair{0, QStringLiteral("Anna")}, std::pair{1, QStringLiteral("Jan")}}) {
        QCOMPARE(TextFile::readLines(ReminderFiles::headerFile(folder.appDir, "160609", index))->value(1), name);
        // Header and letter must belong together under each index. Jan's letter was written after
        // Anna's was filed, so this also shows that the callback's path is not the other
        // reminder's letter file.
        QCOMPARE(TextFile::readText(ReminderFiles::letterFile(folder.appDir, "160609", index)).value_or(QString()),
                 "{\\rtf1 " + name + "}");
    }
    // Exactly the two headers and two letters read above remain, with no working file, hidden or
    // not, left behind.
    QCOMPARE(QDir(ReminderFiles::directory(folder.appDir)).entryList(QDir::Files | QDir::Hidden).size(), 4);
}

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include after it is
// required because a Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(RulesTest)
#include "RulesTest.moc"
