/*
 * Checks the wording and file-name rules behind visits: list lines, the question on leaving an
 * unlisted visit, examination and referral paths, referral headings and the sick-leave text. Most
 * tests come in pairs: a `_data` function fills a table, and Qt Test runs the function of the same
 * name once per row, where QFETCH reads the columns by name and type. Expected texts are written
 * out in full, so a changed blank or path fails the row that covers it. Where a rule takes a
 * reference day, the tests pass 15 June 2009, which keeps the results independent of the clock.
 */
#include "app/CurrentPatient.h"
#include "visits/ExaminationFiles.h"
#include "visits/Referrals.h"
#include "visits/SickLeaveCertificate.h"
#include "visits/VisitEntry.h"
#include "visits/VisitPrintouts.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using ExaminationFiles::Text;

class RulesTest : public QObject
{
    Q_OBJECT

private slots:
    // An empty expected list means the visit is refused. Otherwise the three entries are the date
    // as dd.MM.yy, the kind's name and the visit id, which is 17 throughout.
    void entryLines_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<int>("kinds"); // bits B Z K D from 1
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("one-digit day gets its zero") << "5.05.98" << 1 << QStringList{"05.05.98", "Badanie", "17"};
        QTest::newRow("two-digit day unchanged") << "12.05.98" << 4 << QStringList{"12.05.98", "Kontrola", "17"};
        QTest::newRow("long year in the short form") << "12.05.1998" << 2 << QStringList{"12.05.98", "Zabieg", "17"};
        QTest::newRow("home visit is Dom") << "01.02.09" << 8 << QStringList{"01.02.09", "Dom", "17"};
        // 2 | 4 | 8 is 14, so Z, K and D are ticked and B is not. Zabieg comes out because Z
        // stands before the other two in the order B, Z, K, D.
        QTest::newRow("first ticked kind wins") << "01.02.09" << (2 | 4 | 8) << QStringList{"01.02.09", "Zabieg", "17"};
        QTest::newRow("no kind") << "01.02.09" << 0 << QStringList();
        QTest::newRow("empty date") << "" << 1 << QStringList();
        QTest::newRow("half a date") << "12.05" << 1 << QStringList();
        // The text has the right shape, but February has no 31st, so a check of the pattern alone
        // would let it through.
        QTest::newRow("no such day") << "31.02.98" << 1 << QStringList();
        QTest::newRow("comma never reaches the list") << "12,05,98" << 1 << QStringList();
        QTest::newRow("letters") << "wczoraj" << 1 << QStringList();
    }
    void entryLines()
    {
        QFETCH(QString, date);
        QFETCH(int, kinds);
        QFETCH(QStringList, expected);
        // Each bit fills one member, in the order B, Z, K, D: 8 gives {false, false, false, true}.
        // The bool() casts are needed because braces do not allow narrowing from int, and they
        // turn any nonzero mask result such as 8 into true.
        const VisitEntry::Kind kind{bool(kinds & 1), bool(kinds & 2), bool(kinds & 4), bool(kinds & 8)};
        const std::optional<QStringList> lines = VisitEntry::lines(date, kind, 17, QDate(2009, 6, 15));
        // A refusal arrives as an empty optional, and value_or turns it into the empty list that
        // the refusal rows hold.
        QCOMPARE(lines.value_or(QStringList()), expected);
    }

    // Leaving a new visit that cannot be listed names what it lacks.
    void unlistedQuestion_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("kind");
        QTest::addColumn<bool>("patient");
        QTest::addColumn<QString>("statement");
        QTest::newRow("no kind") << "01.02.09" << false << true << "Wizyta nie ma rodzaju, więc nie trafi na listę wizyt pacjenta.";
        QTest::newRow("no date") << "" << true << true << "Wizyta nie ma daty, więc nie trafi na listę wizyt pacjenta.";
        QTest::newRow("no such day") << "31.02.98" << true << true << "Wizyta nie ma daty, więc nie trafi na listę wizyt pacjenta.";
        QTest::newRow("neither") << "" << false << true
                                 << "Wizyta nie ma rodzaju ani daty, więc nie trafi na listę wizyt pacjenta.";
        // With date and kind present, the patient is the one thing named. When several are
        // missing, the sentence keeps the order patient, kind, date, as the row "nothing" shows.
        QTest::newRow("no patient, both set") << "01.02.09" << true << false
                                              << "Wizyta nie ma pacjenta, więc nie trafi na listę wizyt pacjenta.";
        QTest::newRow("nothing") << "" << false << false
                                 << "Wizyta nie ma pacjenta, rodzaju ani daty, więc nie trafi na listę wizyt pacjenta.";
        // Nothing is lacking here, yet the visit is still unlisted, so the sentence states that
        // fact and gives no reason.
        QTest::newRow("all set, the list not written") << "01.02.09" << true << true
                                                       << "Wizyta nie trafiła na listę wizyt pacjenta.";
    }
    void unlistedQuestion()
    {
        QFETCH(QString, date);
        QFETCH(bool, kind);
        QFETCH(bool, patient);
        QFETCH(QString, statement);
        // The row's `kind` flag goes into the third member, K, since for this question it matters
        // whether a kind is ticked and not which one. A carriage return separates the statement
        // from the question that ends every row's text.
        QCOMPARE(VisitEntry::unlistedQuestion(date, {false, false, kind, false}, patient, QDate(2009, 6, 15)),
                 statement + QStringLiteral("\rCzy mimo to ją opuścić?"));
    }

    // Date and kind are both valid, so the id 0 is what causes the refusal: an entry must point to
    // a stored visit.
    void entryNeedsARealVisit()
    {
        QVERIFY(!VisitEntry::lines("12.05.98", {true, false, false, false}, 0, QDate(2009, 6, 15)));
    }

    void files_data()
    {
        // The enum travels as an int and is cast back in files(), so the column needs no metatype
        // of its own.
        QTest::addColumn<int>("text");
        QTest::addColumn<QString>("examination");
        QTest::addColumn<QString>("visitFile");
        QTest::addColumn<QString>("templateFile");
        QTest::newRow("interview") << int(Text::Interview) << "" << "A/wizyty/w17.atx" << "A/szablony/wywiad.atx";
        QTest::newRow("physical") << int(Text::Physical) << "" << "A/wizyty/b17.atx" << "A/szablony/badanie.atx";
        // An additional examination has its own subfolder, and its name is part of both paths. The
        // visit's copy is "d", the name and the id, giving dMorfologia krwi17.atx, while the
        // template carries the bare name.
        QTest::newRow("blood count") << int(Text::Additional) << "Morfologia krwi"
                                     << "A/wizyty/baddod/dMorfologia krwi17.atx"
                                     << "A/szablony/baddod/Morfologia krwi.atx";
        QTest::newRow("ECG") << int(Text::Additional) << "EKG" << "A/wizyty/baddod/dEKG17.atx"
                             << "A/szablony/baddod/EKG.atx";
        // A name that is not an examination yields empty paths, so the "../" parts cannot lead out
        // of the folder.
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

    // Comparing the lists checks the order as well as the names.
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
        // The search starts at the table count and steps up past taken numbers: 2, 3 and 4 are
        // taken, so the result is 5.
        QTest::newRow("a run of taken numbers") << 2 << QList<int>{2, 3, 4} << 5;
        // The start is 6, so the taken 2 and 5 play no part, and the free numbers below 6 are not
        // filled in.
        QTest::newRow("taken below the count do not matter") << 6 << QList<int>{2, 5} << 6;
        QTest::newRow("a failed count still gives a field") << -1 << QList<int>{} << 1;
        // The lowest number given out is 1. A count of 0 therefore starts at 1, which is taken
        // here, and ends at 2; a count of -1 with nothing taken gives 1.
        QTest::newRow("never 0") << 0 << QList<int>{1} << 2;
    }
    void fieldNumber()
    {
        QFETCH(int, tableCount);
        QFETCH(QList<int>, taken);
        QFETCH(int, expected);
        const QSet<int> set(taken.begin(), taken.end());
        // The rule asks through a callback whether a number is taken, so a plain set can answer in
        // place of a document.
        QCOMPARE(ExaminationFiles::nextFieldNumber(tableCount, [&](int n) { return set.contains(n); }), expected);
    }

    // A kind typed into the chooser becomes part of two file names: whatever
    // it holds, they stay in the referrals' folder, and a kind that leaves no
    // name names no file.
    void typedKindStaysInTheFolder_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("inName");
        QTest::newRow("listed kind kept") << "Skierowanie do Gabinetu USG" << "Skierowanie do Gabinetu USG";
        QTest::newRow("Polish letters kept") << "List Polecający" << "List Polecający";
        QTest::newRow("typed kind with hyphen") << "Poradnia K-1 żółć" << "Poradnia K-1 żółć";
        QTest::newRow("parent folders") << "../../x" << "x";
        QTest::newRow("drive letter") << "C:\\x" << "Cx";
        QTest::newRow("separator") << "a/b" << "ab";
        // The NUL is joined on as a QChar because a string literal converted to QString ends at
        // its first NUL, which would leave just "a".
        QTest::newRow("NUL") << QString("a") + QChar(0) + "b" << "ab";
        // The expected length comes from the constant, so the row still holds if the limit is
        // changed.
        QTest::newRow("300 characters") << QString(300, 'k') << QString(Referrals::maxTypedKindLength, 'k');
        QTest::newRow("dots only") << ".." << "";
        QTest::newRow("blanks only") << "   " << "";
        // Blanks are trimmed at both ends but kept between words.
        QTest::newRow("blanks around") << " RTG kolana " << "RTG kolana";
        QTest::newRow("wildcards and quotes") << "a*?\"<>|b" << "ab";
    }
    void typedKindStaysInTheFolder()
    {
        QFETCH(QString, kind);
        QFETCH(QString, inName);
        QCOMPARE(Referrals::kindInFileName(kind), inName);
        QTemporaryDir dir;
        // The file rules put their folder name straight after this path, so it has to end in a
        // slash.
        const QString appDir = dir.path() + "/";
        for (const QString &file : {Referrals::examinationsFile(appDir, 17, kind), Referrals::diagnosisFile(appDir, 17, kind)}) {
            if (inName.isEmpty()) {
                // A kind with nothing left after cleaning must give an empty path, not a file
                // named by the id alone. There is then no folder to compare, so the loop moves on.
                QVERIFY2(file.isEmpty(), qPrintable(file));
                continue;
            }
            // A separator left in the name would move the file one folder down: "a/b" would end up
            // in skierowania/17a instead of skierowania.
            QCOMPARE(QFileInfo(file).absolutePath(), QFileInfo(appDir + "skierowania").absoluteFilePath());
            // Just the start is compared because the two files end differently, in 2.atx and
            // 3.atx.
            QVERIFY(QFileInfo(file).fileName().startsWith("17" + inName));
        }
    }

    // The examinations file ends in 2 and the diagnosis file in 3, so one kind's two files do not
    // collide. The heading file is named by the visit id alone, so a visit has one heading file
    // whatever the kind. Id 0 gives an empty path.
    void referralFiles()
    {
        QCOMPARE(Referrals::examinationsFile("/a/", 17, "Skierowanie do Laboratorium"),
                 QString("/a/skierowania/17Skierowanie do Laboratorium2.atx"));
        QCOMPARE(Referrals::diagnosisFile("/a/", 17, "Inne"), QString("/a/skierowania/17Inne3.atx"));
        QCOMPARE(Referrals::headingFile("/a/", 17), QString("/a/skierowania/17.txt"));
        QVERIFY(Referrals::headingFile("/a/", 0).isEmpty());
        QVERIFY(Referrals::examinationsFile("/a/", 0, "Inne").isEmpty());
        QCOMPARE(Referrals::kinds().size(), 9);
        QCOMPARE(Referrals::kinds().at(5), QString("Skierowanie na badenie CT"));
    }

    // The flag chooses between Pani and Pana, while the patient's name goes in exactly as stored.
    // "List Polecający" has a letter's wording of its own; the other kinds here, typed ones
    // included, share the request for examinations.
    void referralHeading_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("woman");
        QTest::addColumn<QString>("heading");
        QTest::newRow("woman of 34") << "Skierowanie do Laboratorium" << true
                                     << "Proszę o wykonanie u Pani Anna Nowak lat 34 następujących badań:";
        QTest::newRow("man, typed kind") << "Poradnia" << false
                                         << "Proszę o wykonanie u Pana Anna Nowak lat 34 następujących badań:";
        QTest::newRow("recommendation letter") << "List Polecający" << false
                                               << "Szanowny Pan ...... specjalista ...... , Uprzejmie proszę o "
                                                  "konsultację mojego pacjenta Pana Anna Nowak lat 34";
        QTest::newRow("recommendation letter, woman") << "List Polecający" << true
                                                      << "Szanowny Pan ...... specjalista ...... , Uprzejmie proszę o "
                                                         "konsultację mojego pacjenta Pani Anna Nowak lat 34";
    }
    void referralHeading()
    {
        QFETCH(QString, kind);
        QFETCH(bool, woman);
        QFETCH(QString, heading);
        // VisitPatient takes the surname first, but the heading prints the first name first.
        QCOMPARE(Referrals::heading(kind, VisitPatient{"Nowak", "Anna"}, woman, "34"), heading);
    }

    // Every line of a heading comes back, in CR LF lines of code page 1250.
    void headingOfSeveralLinesComesBackWhole()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("17.txt");
        const QByteArray bytes = Referrals::headingBytes("Szanowny Panie Doktorze,\nproszę o konsultację Pani Łucji");
        // Writing turns the line feed into CR LF and adds one more CR LF at the end; reading must
        // undo both. In code page 1250 ę is EA and Ł is A3. A hex escape runs on through every
        // following hex digit, so "\xa3ucji" works because u is not one.
        QCOMPARE(bytes, QByteArray("Szanowny Panie Doktorze,\r\nprosz\xea o konsultacj\xea Pani \xa3ucji\r\n"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closing flushes the buffered bytes, so the read below sees the whole file.
        file.close();
        QString heading;
        QVERIFY(Referrals::readHeading(path, &heading));
        QCOMPARE(heading, QString("Szanowny Panie Doktorze,\nproszę o konsultację Pani Łucji"));
        // No 18.txt was written, so a missing file has to be reported through the return value.
        QVERIFY(!Referrals::readHeading(dir.filePath("18.txt"), &heading));
    }

    void certificateBody_data()
    {
        QTest::addColumn<bool>("woman");
        QTest::addColumn<bool>("man");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("body");
        QTest::newRow("woman") << true << false << "15.06.09"
                               << "Pani Anna Nowak urodzona 05.03.1975 zamieszkała Kraków Polna 3 zatrudnina w "
                                  "Huta z powodu choroby niezdolna do pracy od 15.06.09 do 19.06.09 ";
        QTest::newRow("man") << false << true << "15.06.09"
                             << "Pan Anna Nowak urodzony 05.03.1975 zamieszkały Kraków Polna 3 zatrudniny w "
                                "Huta z powodu choroby niezdolny do pracy od 15.06.09 do 19.06.09 ";
        // With neither box ticked the title is dropped, but the endings stay masculine. With both
        // ticked the woman's forms win, so the woman flag takes precedence over the man flag.
        QTest::newRow("neither") << false << false << "15.06.09"
                                 << "Anna Nowak urodzony 05.03.1975 zamieszkały Kraków Polna 3 zatrudniny w "
                                    "Huta z powodu choroby niezdolny do pracy od 15.06.09 do 19.06.09 ";
        QTest::newRow("both boxes: the woman's") << true << true << "15.06.09"
                                                 << "Pani Anna Nowak urodzona 05.03.1975 zamieszkała Kraków Polna 3 "
                                                    "zatrudnina w Huta z powodu choroby niezdolna do pracy od "
                                                    "15.06.09 do 19.06.09 ";
        // An empty start date leaves its place blank, hence the two blanks between "od" and "do".
        // The blank at the end of each body is part of the expected text too.
        QTest::newRow("no start date") << true << false << ""
                                       << "Pani Anna Nowak urodzona 05.03.1975 zamieszkała Kraków Polna 3 zatrudnina "
                                          "w Huta z powodu choroby niezdolna do pracy od  do 19.06.09 ";
    }
    void certificateBody()
    {
        QFETCH(bool, woman);
        QFETCH(bool, man);
        QFETCH(QString, from);
        QFETCH(QString, body);
        CurrentPatient patient;
        patient.woman = woman;
        patient.man = man;
        patient.firstName = "Anna";
        patient.surname = "Nowak";
        // Day, month and year are separate texts that the body joins with dots: 05, 03 and 1975
        // become 05.03.1975.
        patient.birthDayText = "05";
        patient.birthMonthText = "03";
        patient.birthYear = "1975";
        patient.city = "Kraków";
        patient.address = "Polna 3";
        patient.workplace = "Huta";
        QCOMPARE(SickLeaveCertificate::body(patient, from, "19.06.09"), body);
    }
};

// This main creates a QCoreApplication without a GUI, so a test that needs a widget cannot be
// added here.
QTEST_GUILESS_MAIN(RulesTest)
#include "RulesTest.moc"
