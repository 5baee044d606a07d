/*
 * Checks the program's plain text formats from the bytes upwards: lines in code page 1250, then
 * comma-separated fields, the paths file and the settings file built on such text. After these
 * come file existence, short dates, dialog filters and money amounts. Most expectations are tables
 * of input and result, and each table function ending in _data feeds the test of the same name.
 * Fixtures are written as exact bytes, so that line ends and the encoding of Polish letters are
 * part of what is tested.
 */
#include "app/Amount.h"
#include "app/CommaInput.h"
#include "app/Dialogs.h"
#include "app/FileSystem.h"
#include "app/PathsFile.h"
#include "app/Settings.h"
#include "app/ShortDate.h"
#include "app/TextFile.h"
#include "support/NumberLocale.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

// The program's plain file formats and its date and amount texts.
class FilesTest : public QObject
{
    Q_OBJECT

private:
    // One folder serves all test functions of the object, so a file name used twice would meet the
    // earlier file. The tests that append make a folder of their own, because they must start
    // without the file.
    QTemporaryDir m_dir;

    // Writes the bytes unchanged, without text mode, and replaces a file of the same name. The
    // file is closed when the function returns, so the caller can read it at once.
    QString writeBytes(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }

private slots:
    void textFileKeepsPolishLettersInCodePage1250()
    {
        const QString path = m_dir.filePath(QStringLiteral("pl.txt"));
        QVERIFY(TextFile::writeLines(path, {QStringLiteral("Zażółć gęślą jaźń"), QString(), QStringLiteral("ŁÓDŹ")}));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The literal is split before the D because D is a hexadecimal digit and would otherwise
        // be read as part of the escape for the byte before it.
        QCOMPARE(bytes, QByteArray("Za\xbf\xf3\xb3\xe6 g\xea\x9cl\xb9 ja\x9f\xf1\r\n\r\n\xa3\xd3" "D\x8f\r\n"));
        QCOMPARE(*TextFile::readLines(path),
                 (QStringList{QStringLiteral("Zażółć gęślą jaźń"), QString(), QStringLiteral("ŁÓDŹ")}));
    }

    // Every byte reads as the converter library reads the code page, and every
    // letter it holds is written back as the byte it came from.
    void textFileReadsEveryByteOfTheCodePage()
    {
        QByteArray bytes;
        for (int b = 0; b < 0x100; ++b)
            bytes += char(b);
        const QString read = TextFile::decode(bytes);
        QStringDecoder library("windows-1250");
        // Qt may be built without support for this code page, so the decoder is checked before its
        // result serves as the reference.
        QVERIFY(library.isValid());
        QCOMPARE(read, library.decode(bytes));
        // The round trip covers all 256 byte values, including those to which the code page
        // assigns no letter, so reading and writing back must not lose any of them.
        QCOMPARE(TextFile::encode(read), bytes);
        QCOMPARE(TextFile::decode(QByteArray()), QString());
    }

    void textFileLineEnds_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        // A line end closes a line and does not open another, so "b\r\n" at the end adds no empty
        // line. A second line end right after the first does stand for an empty line, which lets a
        // file end in an empty value.
        QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
        QTest::newRow("no final line end") << QByteArray("a\r\nb") << QStringList{"a", "b"};
        QTest::newRow("lone lf and cr") << QByteArray("a\nb\rc") << QStringList{"a", "b", "c"};
        QTest::newRow("empty last value") << QByteArray("a\r\n\r\n") << QStringList{"a", ""};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
    }
    void textFileLineEnds()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QCOMPARE(*TextFile::readLines(writeBytes(QStringLiteral("ends.txt"), bytes)), lines);
    }

    // Appending keeps every byte already there, including a list written by
    // another program, and ends each line in CR LF.
    void appendKeepsTheListAndEndsLinesInCrLf()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("12.txt");
        // The first call also creates the file; the second must leave its three lines untouched.
        QVERIFY(TextFile::appendLines(path, {"05.05.98", "Badanie", "3"}));
        QVERIFY(TextFile::appendLines(path, {"06.05.98", "Kontrola", "40000"}));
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
        // The last line lacks its end. Appending must supply it first, or the old 3 and the new
        // date would run together as "306.05.98".
        file.write("05.05.98\r\nBadanie\r\n3");
        file.close();
        QVERIFY(TextFile::appendLines(path, {"06.05.98", "Kontrola", "4"}));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("05.05.98\r\nBadanie\r\n3\r\n06.05.98\r\nKontrola\r\n4\r\n"));
    }

    void appendToMissingFolderFails()
    {
        QTemporaryDir dir;
        // Appending creates a missing file but not a missing folder; that is reported by the
        // result.
        QVERIFY(!TextFile::appendLines(dir.filePath("gone/12.txt"), {"05.05.98", "Badanie", "3"}));
    }

    void commaInputFields_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("leading blanks skipped") << "   C:\\Gabinet\\" << QStringList{"C:\\Gabinet\\"};
        QTest::newRow("comma stops") << "C:\\a,b\\" << QStringList{"C:\\a", "b\\"};
        // A backslash is no escape here: the quote that follows it still closes the field, and the
        // backslash stays part of the path.
        QTest::newRow("quoted keeps comma") << "\"C:\\a,b\\\"" << QStringList{"C:\\a,b\\"};
        QTest::newRow("visit list lines") << "05.05.98\r\nBadanie\r\n17\r\n" << QStringList{"05.05.98", "Badanie", "17"};
        QTest::newRow("comma separated visit") << "\"05.05.98\",\"Zabieg\",18" << QStringList{"05.05.98", "Zabieg", "18"};
        QTest::newRow("unclosed quote runs to end") << "\"abc" << QStringList{"abc"};
        // Blank lines yield no field at all, unlike in TextFile::readLines(), where they count as
        // empty lines.
        QTest::newRow("blank lines hold nothing") << "a\r\n\r\n  \r\n" << QStringList{"a"};
    }
    void commaInputFields()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, fields);
        QCOMPARE(CommaInput(text).all(), fields);
    }

    void pathsFileReadsTheFirstFieldOfTwoLines()
    {
        // On the first line the leading blanks are skipped and reading stops at the comma, so ",x"
        // is dropped. The quotes on the second line keep its comma and blank within the path.
        const QString path = writeBytes(QStringLiteral("lekovia.ini"),
                                        TextFile::encode(QStringLiteral("  /srv/gabinet/,x\r\n\"/srv/bazy, wspólne/\"\r\n")));
        const auto paths = PathsFile::read(path);
        QVERIFY(paths);
        QCOMPARE(paths->appDir, QStringLiteral("/srv/gabinet/"));
        QCOMPARE(paths->dataDir, QStringLiteral("/srv/bazy, wspólne/"));

        // Both paths come without a final separator and must be returned with one, so that a file
        // name can be appended directly.
        const auto byHand = PathsFile::read(writeBytes(QStringLiteral("hand.ini"), "/srv/gabinet\r\n/srv/dane\r\n"));
        QVERIFY(byHand);
        QCOMPARE(byHand->appDir, QDir::toNativeSeparators(QStringLiteral("/srv/gabinet/")));
        QCOMPARE(byHand->dataDir, QDir::toNativeSeparators(QStringLiteral("/srv/dane/")));

        // Both paths are required: a file with just one line gives no result, the same as a
        // missing file.
        QVERIFY(!PathsFile::read(writeBytes(QStringLiteral("one.ini"), "/srv/gabinet/\r\n")));
        QVERIFY(!PathsFile::read(m_dir.filePath(QStringLiteral("missing.ini"))));
    }

    void settingsFileReading()
    {
        // The file alternates a line with the key and a line with its value. Keys are case
        // sensitive, an unknown key is skipped together with its value, and of two CzasMon values
        // the later one, 5, wins.
        const QString path = writeBytes(QStringLiteral("ordanis.ini"),
                                        "Nazwa1\r\nGabinet\r\nnazwa2\r\nzla wielkosc\r\nInny\r\npominiety\r\n"
                                        "CzasMon\r\n3\r\nCzasMon\r\n5\r\nMiasto\r\n\xa3\xf3" "d\x9f\r\n");
        Settings settings;
        QCOMPARE(SettingsFile::read(path, settings), SettingsFile::ReadResult::Ok);
        QCOMPARE(settings.value(QStringLiteral("Nazwa1")), QStringLiteral("Gabinet"));
        QCOMPARE(settings.value(QStringLiteral("Nazwa2")), QString()); // "nazwa2" is another key
        QCOMPARE(settings.value(QStringLiteral("CzasMon")), QStringLiteral("5"));
        QCOMPARE(settings.value(QStringLiteral("Miasto")), QStringLiteral("Łódź"));
        QCOMPARE(settings.value(QStringLiteral("Inny")), QString());
    }

    void settingsFileWithoutLastValueIsTruncated()
    {
        Settings settings;
        // The last key has no value line, which is reported as Truncated and kept apart from a
        // file that cannot be read.
        const QString path = writeBytes(QStringLiteral("cut.ini"), "Nazwa1\r\nGabinet\r\nStopka1\r\n");
        QCOMPARE(SettingsFile::read(path, settings), SettingsFile::ReadResult::Truncated);
        QCOMPARE(SettingsFile::read(m_dir.filePath(QStringLiteral("none.ini")), settings),
                 SettingsFile::ReadResult::Unreadable);
    }

    void settingsFileWritesAll39KeysInOrder()
    {
        Settings settings;
        settings.setValue(QStringLiteral("Stopka1"), QStringLiteral("Dziękujemy"));
        // An unknown key can be set but must not reach the file, which holds a fixed list of keys.
        settings.setValue(QStringLiteral("nieznany"), QStringLiteral("x"));
        const QString path = m_dir.filePath(QStringLiteral("written.ini"));
        QVERIFY(SettingsFile::write(path, settings));
        const QStringList lines = *TextFile::readLines(path);
        // 39 keys with one value line each make 78 lines. A key therefore has an even index with
        // its value right after it: Stopka1 at 68 is the 35th key and DrukFon at 76 the last.
        QCOMPARE(lines.size(), 78);
        QCOMPARE(lines.first(), QStringLiteral("Nazwa1"));
        // A key that was never set still gets its value line, left empty, or the pairs after it
        // would shift.
        QCOMPARE(lines.at(1), QString());
        QCOMPARE(lines.at(68), QStringLiteral("Stopka1"));
        QCOMPARE(lines.at(69), QStringLiteral("Dziękujemy"));
        QCOMPARE(lines.at(76), QStringLiteral("DrukFon"));
        QVERIFY(!lines.contains(QStringLiteral("nieznany")));

        Settings again;
        QCOMPARE(SettingsFile::read(path, again), SettingsFile::ReadResult::Ok);
        QCOMPARE(again.value(QStringLiteral("Stopka1")), QStringLiteral("Dziękujemy"));
    }

    void fileExistsNeverFails()
    {
        QVERIFY(FileExists(writeBytes(QStringLiteral("there.txt"), "x")));
        QVERIFY(!FileExists(m_dir.filePath(QStringLiteral("not-there.txt"))));
        QVERIFY(!FileExists(m_dir.filePath(QStringLiteral("no/such/dir.txt"))));
        QVERIFY(!FileExists(QString()));
        QVERIFY(!FileExists(m_dir.path())); // a directory is not a readable file
    }

    void shortDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("day");
        const QDate in1998(1998, 5, 5);
        const QDate in2035(2035, 1, 1);
        QTest::newRow("dd.mm.yy") << "05.05.98" << in1998 << QDate(1998, 5, 5);
        QTest::newRow("d.m.yy") << "5.5.98" << in1998 << QDate(1998, 5, 5);
        QTest::newRow("four digits") << "05.05.1898" << in1998 << QDate(1898, 5, 5);
        // A two-digit year is taken as at most 19 years ahead of today. Seen from 1998, 17 is
        // 2017, but 18 would be 20 years ahead and becomes 1918; seen from 2035, 55 becomes 1955
        // for the same reason.
        QTest::newRow("19 years ahead") << "01.01.17" << in1998 << QDate(2017, 1, 1);
        QTest::newRow("20 years ahead is the past") << "01.01.18" << in1998 << QDate(1918, 1, 1);
        QTest::newRow("past 2029 still works") << "01.01.30" << in2035 << QDate(2030, 1, 1);
        QTest::newRow("80 years back") << "01.01.55" << in2035 << QDate(1955, 1, 1);
        QTest::newRow("31.02 is no date") << "31.02.98" << in1998 << QDate();
        QTest::newRow("not a date") << "jutro" << in1998 << QDate();
        QTest::newRow("empty") << "" << in1998 << QDate();
    }
    void shortDates()
    {
        QFETCH(QString, text);
        QFETCH(QDate, today);
        QFETCH(QDate, day);
        const auto parsed = ShortDate::parse(text, today);
        // A missing result is turned into the invalid QDate, so one table column can stand for
        // both a day and a refusal, and isValid() has to agree with it.
        QCOMPARE(parsed.value_or(QDate()), day);
        QCOMPARE(ShortDate::isValid(text, today), day.isValid());
    }

    void shortDateArithmetic()
    {
        const QDate today(2009, 6, 15);
        QCOMPARE(ShortDate::format(QDate(2009, 3, 1)), QStringLiteral("01.03.09"));
        QVERIFY(ShortDate::sameDay(QStringLiteral("1.3.09"), QStringLiteral("01.03.2009"), today));
        QVERIFY(!ShortDate::sameDay(QStringLiteral("01.03.09"), QStringLiteral("02.03.09"), today));
        // 2008 is a leap year, so the day after 28 February is the 29th. A text that is no date
        // gives an empty string and not a shifted one.
        QCOMPARE(ShortDate::addDays(QStringLiteral("28.02.08"), 1, today), QStringLiteral("29.02.08"));
        QCOMPARE(ShortDate::addDays(QStringLiteral("31.12.09"), 1, today), QStringLiteral("01.01.10"));
        QCOMPARE(ShortDate::addDays(QStringLiteral("x"), 1, today), QString());
        QCOMPARE(ShortDate::formatTime(QTime(8, 5)), QStringLiteral("08:05"));
        QCOMPARE(ShortDate::parseTime(QStringLiteral("8:15")).value_or(QTime()), QTime(8, 15));
        QVERIFY(!ShortDate::parseTime(QStringLiteral("25:00")));
    }

    void fileDialogFilters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("qt");
        // Filters come as pairs of description and pattern divided by "|". The pattern is put in
        // brackets after the description unless the description already has it, semicolons between
        // patterns become blanks, and entries are joined with ";;". Text that does not form pairs
        // is passed on unchanged.
        QTest::newRow("description names its pattern") << "Kartoteki (*.kar)|*.kar" << "Kartoteki (*.kar)";
        QTest::newRow("no blank before the pattern") << "Bazy danych(*.mdb)|*.mdb" << "Bazy danych(*.mdb)";
        QTest::newRow("pattern added") << "Monity|*.rtf" << "Monity (*.rtf)";
        QTest::newRow("two entries, two patterns") << "Obrazy|*.bmp;*.jpg|Wszystkie|*.*"
                                                   << "Obrazy (*.bmp *.jpg);;Wszystkie (*.*)";
        QTest::newRow("not pairs") << "*.txt" << "*.txt";
    }
    void fileDialogFilters()
    {
        QFETCH(QString, filter);
        QFETCH(QString, qt);
        QCOMPARE(WidgetDialogs::qtFilter(filter), qt);
    }

    void amounts()
    {
        // The separator depends on the locale the test runs in, so the expected texts are built
        // with it.
        const QString separator = Amount::decimalSeparator();
        QCOMPARE(Amount::format(1500), QStringLiteral("1500") + separator + QStringLiteral("00"));
        QCOMPARE(Amount::format(12.3), QStringLiteral("12") + separator + QStringLiteral("30"));
        // An amount that rounds to zero must not keep its minus sign.
        QCOMPARE(Amount::format(-0.001), QStringLiteral("0") + separator + QStringLiteral("00"));
        // The fallback of -1 matches none of the expected amounts, so a failed parse cannot pass
        // for a correct one.
        QCOMPARE(Amount::parse(QStringLiteral("12") + separator + QStringLiteral("50")).value_or(-1), 12.5);
        QCOMPARE(Amount::parse(QStringLiteral(" 7 ")).value_or(-1), 7.0);
        QVERIFY(!Amount::parse(QStringLiteral("12,5,0")));
        QVERIFY(!Amount::parse(QStringLiteral("abc")));
        QVERIFY(!Amount::parse(QString()));
    }

    // Money has one separator on screen and paper, the locale's, whichever was typed or stored.
    void moneyShownWithTheLocalesSeparator_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // Point and comma are both accepted on input whatever the locale, and the result has the
        // locale's separator and two decimals. Text that is not a number comes back exactly as it
        // was.
        QTest::newRow("price list's point under Polish") << "pl_PL" << "120.00" << "120,00";
        QTest::newRow("typed comma under Polish") << "pl_PL" << "129,6" << "129,60";
        QTest::newRow("whole number under Polish") << "pl_PL" << " 12 " << "12,00";
        QTest::newRow("rounded to grosze under Polish") << "pl_PL" << "0.125" << "0,13";
        QTest::newRow("negative under Polish") << "pl_PL" << "-5.5" << "-5,50";
        QTest::newRow("typed comma under C") << "C" << "120,00" << "120.00";
        QTest::newRow("point under C") << "C" << "7.5" << "7.50";
        QTest::newRow("empty stays empty") << "pl_PL" << "" << "";
        QTest::newRow("letters stay as typed") << "pl_PL" << "sto zł" << "sto zł";
        QTest::newRow("two separators are no number") << "pl_PL" << "1.234,50" << "1.234,50";
    }
    void moneyShownWithTheLocalesSeparator()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        // The object is not used again by name; it is there for the locale it sets and lives until
        // the function ends, so it must come before the first Amount call.
        const NumberLocale numbers(locale);
        QCOMPARE(Amount::shown(text), shown);
        // What is shown reads back as the same amount.
        if (Amount::parse(text))
            QCOMPARE(Amount::format(Amount::parse(shown).value_or(-1)), shown);
    }

    void amountsRoundHalfUpOnWholeGrosze_data()
    {
        // Binary fractions often lie just beside the decimal they were written as: 1.005 is stored
        // as roughly 1.00499999999999989, so plain rounding would give 1.00. The expected results
        // follow the decimal value: 32.5 * 0.23 is 7.475 and shows as 7.48, while 2.674 stays at
        // 2.67. Negative halves round away from zero.
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shown"); // with "." for the separator
        QTest::newRow("VAT 23 % of 32.50") << 32.5 * 0.23 << "7.48";
        QTest::newRow("1.005 lies below its decimal in binary") << 1.005 << "1.01";
        QTest::newRow("2.675 lies below its decimal in binary") << 2.675 << "2.68";
        QTest::newRow("an exact half") << 0.125 << "0.13";
        QTest::newRow("below the half") << 2.674 << "2.67";
        QTest::newRow("carry through the nines") << 9.995 << "10.00";
        QTest::newRow("sum of a bill") << 0.1 + 0.2 << "0.30";
        QTest::newRow("VAT 8 % of 15.50") << 15.5 * 0.08 << "1.24";
        QTest::newRow("negative half away from zero") << -1.005 << "-1.01";
        QTest::newRow("negative rounding to zero") << -0.004 << "0.00";
        QTest::newRow("large amount") << 123456.785 << "123456.79";
    }
    void amountsRoundHalfUpOnWholeGrosze()
    {
        QFETCH(double, value);
        QFETCH(QString, shown);
        // The table writes its results with a point, which is exchanged here for the current
        // separator.
        QCOMPARE(Amount::format(value), shown.replace(QLatin1Char('.'), Amount::decimalSeparator()));
    }
};

// No test here creates a widget: WidgetDialogs is used just for its static qtFilter(), so an
// application without a GUI is enough.
QTEST_GUILESS_MAIN(FilesTest)
#include "FilesTest.moc"
