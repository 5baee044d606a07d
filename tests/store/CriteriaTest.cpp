/*
 * Checks finding, filtering and sorting of store records, and the letter folding used to compare
 * text, against expected results written out by hand. Qt Test calls init() before each test
 * function and each data row and cleanup() after it, so a test may move, add to or remove from the
 * shared m_patients set without affecting the next. Expected matches depend on the order in which
 * init() enters the patients. The substring test at the end works instead on its own 2000
 * generated names, kept from row to row, and compares the store's answers with matches worked out
 * in memory. runCriteriaTests() runs the whole class.
 */
#include "StoreFiles.h"

#include "store/Schema.h"
#include "store/TextFolding.h"

#include <QRandomGenerator>
#include <QtTest>
#include <map>

namespace {

const QString Patients = QStringLiteral("Pacjenci");
const QString Surname = QStringLiteral("Nazwisko");
const QString Town = QStringLiteral("Miasto");

Criterion surnameHas(const QString &part) { return Criterion::contains(Surname, part); }

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills the table for its
// namesake, which then runs once per row and reads the row with QFETCH, so column names and types
// must agree in both.
class CriteriaTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void finds_data();
    void finds();
    void findNextKeepsPlaceWhenNothingFollows();
    void findNextAfterRemovedRecord();
    void badCriteriaAreRefused_data();
    void badCriteriaAreRefused();
    void filteredSetFindsOnlyItsOwnRecords();
    void sortsInPolishOrder();
    void foldingComparesLetters_data();
    void foldingComparesLetters();
    void substringIndexAgreesWithComparison_data();
    void substringIndexAgreesWithComparison();

private:
    // Declared from the files up to the record set, so that destruction, which goes in reverse,
    // takes the set first and the files last. cleanup() keeps the same order by hand.
    std::unique_ptr<StoreFiles> m_files;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<RecordSet> m_patients;
};

// A failed check here makes Qt Test skip the test function, so the tests can use m_db and
// m_patients without checking them again.
void CriteriaTest::init()
{
    m_files = std::make_unique<StoreFiles>();
    m_db = m_files->create();
    QVERIFY(m_db);
    // Surnames and towns pair up by place: the third patient is kowalczyk of Warszawa. The keys
    // count from 1 in this order, which the exact key rows and the position checks rely on. A new
    // patient belongs at the end, and the expected lists must then be gone through.
    QVERIFY(addPatients(*m_db,
                        {QStringLiteral("Kowalski"), QStringLiteral("Nowak"), QStringLiteral("kowalczyk"),
                         QStringLiteral("Nowakowski"), QStringLiteral("O'Brien"), QStringLiteral("ŻAK"),
                         QStringLiteral("Żak"), QStringLiteral("Zak"), QStringLiteral("Gwiazd*ka"),
                         QStringLiteral("Nowak_1")},
                        {QStringLiteral("Łódź"), QStringLiteral("ŁÓDŹ"), QStringLiteral("Warszawa"),
                         QStringLiteral("Zgierz"), QStringLiteral("Łódź"), QStringLiteral("Kraków"),
                         QStringLiteral("Kraków"), QStringLiteral("Kraków"), QStringLiteral("Gdańsk"),
                         QStringLiteral("Poznań")}));
    // A patient whose surname was never written.
    m_patients = m_db->openRecordSet(Patients);
    // The eleventh patient gets a town only, so the surname holds no value at all, which is not
    // the same to a criterion as an empty text. Rows that expect a QString() in their list mean
    // this record.
    QVERIFY(m_patients->addNew() && m_patients->setValue(Town, QStringLiteral("łódź")) && m_patients->update());
    // Reads the set afresh after the append, so that the tests start with all eleven records and
    // stand on the first.
    QVERIFY(m_patients->requery());
}

void CriteriaTest::cleanup()
{
    m_patients.reset();
    m_db.reset();
    m_files.reset();
}

// Each row pairs a criterion with the surnames it must find, in key order. An order other than
// that of init() fails the comparison even when the same records are found.
void CriteriaTest::finds_data()
{
    QTest::addColumn<Criterion>("criterion");
    QTest::addColumn<QStringList>("surnames");

    QTest::newRow("contains, letter case aside")
        << surnameHas(QStringLiteral("kow"))
        << QStringList{QStringLiteral("Kowalski"), QStringLiteral("kowalczyk"), QStringLiteral("Nowakowski")};
    QTest::newRow("begins with") << Criterion::beginsWith(Surname, QStringLiteral("KOW"))
                                 << QStringList{QStringLiteral("Kowalski"), QStringLiteral("kowalczyk")};
    QTest::newRow("begins with a Polish capital") << Criterion::beginsWith(Surname, QStringLiteral("ża"))
                                                  << QStringList{QStringLiteral("ŻAK"), QStringLiteral("Żak")};
    // An empty beginning fits any written surname, so ten of the eleven patients are expected. The
    // one without a surname stays out, because there is no value to begin with anything.
    QTest::newRow("begins with nothing: any value")
        << Criterion::beginsWith(Surname, QString())
        << QStringList{QStringLiteral("Kowalski"), QStringLiteral("Nowak"), QStringLiteral("kowalczyk"),
                       QStringLiteral("Nowakowski"), QStringLiteral("O'Brien"), QStringLiteral("ŻAK"),
                       QStringLiteral("Żak"), QStringLiteral("Zak"), QStringLiteral("Gwiazd*ka"),
                       QStringLiteral("Nowak_1")};
    // Matches patients 1, 2 and 5 and the eleventh, whose missing surname reads as the closing
    // QString(). QString treats null and empty as equal, so this comparison does not tell the two
    // apart.
    QTest::newRow("Polish capitals fold")
        << Criterion::contains(Town, QStringLiteral("łódź"))
        << QStringList{QStringLiteral("Kowalski"), QStringLiteral("Nowak"), QStringLiteral("O'Brien"), QString()};
    // Folding levels letter case but keeps the Polish marks: both spellings of Żak match, while
    // patient 8, Zak, does not.
    QTest::newRow("Ż is ż, not Z") << Criterion::equals(Surname, QStringLiteral("żak"))
                                   << QStringList{QStringLiteral("ŻAK"), QStringLiteral("Żak")};
    // Nowakowski and Nowak_1 also start with these letters, and a test for part of the text would
    // have let them in.
    QTest::newRow("equals takes the whole text") << Criterion::equals(Surname, QStringLiteral("NOWAK"))
                                                 << QStringList{QStringLiteral("Nowak")};
    QTest::newRow("a quote is a letter") << surnameHas(QStringLiteral("o'b")) << QStringList{QStringLiteral("O'Brien")};
    // Read as SQL, this text would turn the condition into one that holds for all records.
    // Compared as plain letters it is in no surname, hence the empty list.
    QTest::newRow("SQL in the value is text") << surnameHas(QStringLiteral("' OR '1'='1")) << QStringList{};
    QTest::newRow("an asterisk is a letter") << surnameHas(QStringLiteral("*")) << QStringList{QStringLiteral("Gwiazd*ka")};
    QTest::newRow("an underscore is a letter") << surnameHas(QStringLiteral("_")) << QStringList{QStringLiteral("Nowak_1")};
    // As a LIKE wildcard the percent sign would match every written surname. As a letter it occurs
    // in none of them. The asterisk and underscore rows work the same way, with one surname that
    // does hold the sign.
    QTest::newRow("a percent sign is a letter") << surnameHas(QStringLiteral("%")) << QStringList{};
    QTest::newRow("and") << (surnameHas(QStringLiteral("nowak")) && Criterion::contains(Town, QStringLiteral("ÓDŹ")))
                         << QStringList{QStringLiteral("Nowak")};
    QTest::newRow("or") << (surnameHas(QStringLiteral("żak")) || Criterion::contains(Town, QStringLiteral("gdańsk")))
                        << QStringList{QStringLiteral("ŻAK"), QStringLiteral("Żak"), QStringLiteral("Gwiazd*ka")};
    // The grouping decides the result. Nowak of ŁÓDŹ fails the town part, since ź is not z, and
    // must stay out. If the "and" bound tighter than the "or", its surname alone would let it in.
    QTest::newRow("joined as built")
        << ((surnameHas(QStringLiteral("nowak")) || surnameHas(QStringLiteral("kow")))
            && Criterion::contains(Town, QStringLiteral("z")))
        << QStringList{QStringLiteral("kowalczyk"), QStringLiteral("Nowakowski"), QStringLiteral("Nowak_1")};
    // Empty criteria on either side must leave the middle one unchanged, so a caller can start
    // from Criterion() and join conditions to it one by one.
    QTest::newRow("an empty criterion joins as nothing")
        << (Criterion() && surnameHas(QStringLiteral("brien")) && Criterion()) << QStringList{QStringLiteral("O'Brien")};
    // The field is written "id" here and "Id" in the next row, and both must reach the same key
    // field. The next row also gives the number as text, which is accepted as long as it reads as
    // a number.
    QTest::newRow("exact key") << Criterion::exactly(QStringLiteral("id"), 3) << QStringList{QStringLiteral("kowalczyk")};
    QTest::newRow("exact key as text") << Criterion::exactly(QStringLiteral("Id"), QStringLiteral("4"))
                                       << QStringList{QStringLiteral("Nowakowski")};
    // Unlike equals(), exactly() does not fold: "kowalski" finds nothing although Kowalski is on
    // file, and the following row finds it with the capital in place.
    QTest::newRow("exact text keeps letter case") << Criterion::exactly(Surname, QStringLiteral("kowalski"))
                                                  << QStringList{};
    QTest::newRow("exact text") << Criterion::exactly(Surname, QStringLiteral("Kowalski"))
                                << QStringList{QStringLiteral("Kowalski")};
    // An invalid QVariant asks for the records where the field holds no value, which only the
    // eleventh patient fits.
    QTest::newRow("exactly no value") << Criterion::exactly(Surname, QVariant()) << QStringList{QString()};
    QTest::newRow("an empty part is in every value, but not in none")
        << surnameHas(QString())
        << QStringList{QStringLiteral("Kowalski"), QStringLiteral("Nowak"), QStringLiteral("kowalczyk"),
                       QStringLiteral("Nowakowski"), QStringLiteral("O'Brien"), QStringLiteral("ŻAK"),
                       QStringLiteral("Żak"), QStringLiteral("Zak"), QStringLiteral("Gwiazd*ka"),
                       QStringLiteral("Nowak_1")};
}

void CriteriaTest::finds()
{
    QFETCH(Criterion, criterion);
    QFETCH(QStringList, surnames);
    QCOMPARE(allFound(*m_patients, criterion, Surname), surnames);

    // As a filter the same criterion keeps the same records.
    std::unique_ptr<RecordSet> filtered = m_db->openRecordSet(Patients, RecordSet::Snapshot, criterion);
    QVERIFY(filtered);
    QStringList kept;
    for (bool more = filtered->moveFirst(); more; more = filtered->moveNext())
        kept << filtered->text(Surname);
    QCOMPARE(kept, surnames);
}

// The matches for "kow" are patients 1, 3 and 4, at positions 0, 2 and 3, as positions count from
// zero. The third findNext() fails, and the set must then still stand on Nowakowski with noMatch()
// set.
void CriteriaTest::findNextKeepsPlaceWhenNothingFollows()
{
    const Criterion kow = surnameHas(QStringLiteral("kow"));
    QVERIFY(m_patients->findFirst(kow));
    QVERIFY(!m_patients->noMatch());
    QVERIFY(m_patients->findNext(kow));
    QVERIFY(m_patients->findNext(kow));
    QCOMPARE(m_patients->text(Surname), QStringLiteral("Nowakowski"));
    QVERIFY(!m_patients->findNext(kow));
    QVERIFY(m_patients->noMatch());
    QCOMPARE(m_patients->position(), 3);
    QCOMPARE(m_patients->text(Surname), QStringLiteral("Nowakowski"));

    // Starting over, as the card offers, finds the first again.
    QVERIFY(m_patients->findFirst(kow));
    QVERIFY(!m_patients->noMatch());
    QCOMPARE(m_patients->text(Surname), QStringLiteral("Kowalski"));

    // The only match, found again only from the start.
    QVERIFY(m_patients->findFirst(surnameHas(QStringLiteral("brien"))));
    QVERIFY(!m_patients->findNext(surnameHas(QStringLiteral("brien"))));
    QCOMPARE(m_patients->text(Surname), QStringLiteral("O'Brien"));

    // From before the first record the search starts at the first one.
    QVERIFY(m_patients->moveFirst());
    // Stepping back from the first record fails and leaves the set before the beginning. The first
    // record itself must then be looked at by findNext(), not passed over.
    QVERIFY(!m_patients->movePrevious() && m_patients->bof());
    QVERIFY(m_patients->findNext(kow));
    QCOMPARE(m_patients->text(Surname), QStringLiteral("Kowalski"));
}

// Removing the found record leaves the set without it, yet the search has to go on from its place.
// With Kowalski gone the next match is kowalczyk, so nothing is skipped and the search does not
// stop.
void CriteriaTest::findNextAfterRemovedRecord()
{
    const Criterion kow = surnameHas(QStringLiteral("kow"));
    QVERIFY(m_patients->findFirst(kow));
    QVERIFY(m_patients->remove());
    QVERIFY(m_patients->findNext(kow));
    QCOMPARE(m_patients->text(Surname), QStringLiteral("kowalczyk"));
}

void CriteriaTest::badCriteriaAreRefused_data()
{
    QTest::addColumn<Criterion>("criterion");
    // The field name carries a quote and SQL. It must be refused as a field that does not exist,
    // since names, unlike values, are not searched for as text.
    QTest::newRow("unknown field") << Criterion::contains(QStringLiteral("Nazwisko\" OR 1=1 --"), QStringLiteral("x"));
    // The first half of the join is good, so the check has to reach into each part of a joined
    // criterion.
    QTest::newRow("unknown field inside a join")
        << (surnameHas(QStringLiteral("kow")) || Criterion::equals(QStringLiteral("Haslo"), QStringLiteral("x")));
    QTest::newRow("a number field given letters") << Criterion::exactly(QStringLiteral("Id"), QStringLiteral("trzy"));
    QTest::newRow("empty") << Criterion();
}

// A refused search must act like a failed one as far as the place goes: the set stays on position
// 2, noMatch() is set, and in addition lastError() says why.
void CriteriaTest::badCriteriaAreRefused()
{
    QFETCH(Criterion, criterion);
    QVERIFY(m_patients->move(2));
    QVERIFY(!m_patients->findFirst(criterion));
    QVERIFY(m_patients->noMatch());
    QVERIFY(!m_patients->lastError().isEmpty());
    QCOMPARE(m_patients->position(), 2);
    QVERIFY(!m_patients->findNext(criterion));
    QCOMPARE(m_patients->position(), 2);

    // An empty criterion is an error when searching but simply means no filter when opening a set,
    // so that row leaves this part out. A refused filter gives no set at all, which is why the
    // error is read from the database.
    if (!criterion.isEmpty()) {
        QVERIFY(!m_db->openRecordSet(Patients, RecordSet::Updatable, criterion));
        QVERIFY(!m_db->lastError().isEmpty());
    }
}

void CriteriaTest::filteredSetFindsOnlyItsOwnRecords()
{
    // Keeps patients 1, 2, 5 and 11. Positions count within this set, so Nowak is at 1.
    std::unique_ptr<RecordSet> inLodz =
        m_db->openRecordSet(Patients, RecordSet::Updatable, Criterion::contains(Town, QStringLiteral("Łódź")));
    QVERIFY(inLodz);
    QCOMPARE(inLodz->recordCount(), 4);
    QVERIFY(inLodz->findFirst(surnameHas(QStringLiteral("nowak"))));
    QCOMPARE(inLodz->text(Surname), QStringLiteral("Nowak"));
    QCOMPARE(inLodz->position(), 1);

    // A matching record appended elsewhere after the set was read is not one of its records.
    QVERIFY(m_patients->addNew() && m_patients->setValue(Surname, QStringLiteral("Nowak Trzeci"))
            && m_patients->setValue(Town, QStringLiteral("Łódź")) && m_patients->update());
    // The new patient fits both the filter and the search, but joined the table after inLodz was
    // read. Until requery() the set must not find it, or it would land on a record it has no
    // position for.
    QVERIFY(!inLodz->findNext(surnameHas(QStringLiteral("nowak"))));
    QCOMPARE(inLodz->text(Surname), QStringLiteral("Nowak"));
    QVERIFY(inLodz->requery());
    QVERIFY(inLodz->findFirst(surnameHas(QStringLiteral("trzeci"))));

    // Sorting by a field the table does not have gives no set, just as an unknown field in a
    // criterion does.
    QVERIFY(!m_db->openRecordSet(Patients, RecordSet::Updatable, {}, QStringLiteral("Wojewodztwo")));
}

void CriteriaTest::sortsInPolishOrder()
{
    std::unique_ptr<Database> dictionaries = m_files->create(Schema::dictionaryDatabase());
    std::unique_ptr<RecordSet> levels = dictionaries->openRecordSet(QStringLiteral("Wyksz"));
    // Entered out of order, with "średnie" twice, so the sort has to keep both records of an equal
    // entry.
    for (const QString &entry : {QStringLiteral("żłobek"), QStringLiteral("zawodowe"), QStringLiteral("średnie"),
                                 QStringLiteral("Łącznie"), QStringLiteral("lekarz"), QStringLiteral("źródłowe"),
                                 QStringLiteral("średnie"), QStringLiteral("Ala"), QStringLiteral("sanitariusz")}) {
        QVERIFY(levels->addNew() && levels->setValue(QStringLiteral("Haslo"), entry) && levels->update());
    }
    std::unique_ptr<RecordSet> sorted =
        dictionaries->openRecordSet(QStringLiteral("Wyksz"), RecordSet::Snapshot, {}, QStringLiteral("haslo"));
    QVERIFY(sorted);
    QStringList order;
    for (bool more = sorted->moveFirst(); more; more = sorted->moveNext())
        order << sorted->text(QStringLiteral("Haslo"));
    // In Polish order ł follows l, ś follows s, and ź and then ż follow z, with letter case aside.
    // Sorting by character code would put Łącznie and the other marked letters after zawodowe. The
    // extra parentheses keep the commas of the list from splitting the macro's arguments.
    QCOMPARE(order, (QStringList{QStringLiteral("Ala"), QStringLiteral("lekarz"), QStringLiteral("Łącznie"),
                                 QStringLiteral("sanitariusz"), QStringLiteral("średnie"), QStringLiteral("średnie"),
                                 QStringLiteral("zawodowe"), QStringLiteral("źródłowe"), QStringLiteral("żłobek")}));

    // Finding follows the order of the set.
    QVERIFY(sorted->findFirst(Criterion::beginsWith(QStringLiteral("Haslo"), QStringLiteral("Ś"))));
    QCOMPARE(sorted->position(), 4);
    QVERIFY(sorted->findNext(Criterion::beginsWith(QStringLiteral("Haslo"), QStringLiteral("Ś"))));
    QCOMPARE(sorted->position(), 5);
    // Shows that the search follows the sort and not the keys: źródłowe was entered before the
    // second "średnie", where the set now stands, so a search onward by key would miss it.
    QVERIFY(sorted->findNext(Criterion::contains(QStringLiteral("Haslo"), QStringLiteral("ó"))));
    QCOMPARE(sorted->text(QStringLiteral("Haslo")), QStringLiteral("źródłowe"));
}

void CriteriaTest::foldingComparesLetters_data()
{
    QTest::addColumn<QByteArray>("left");
    QTest::addColumn<QByteArray>("right");
    QTest::addColumn<bool>("same");
    QTest::newRow("Polish capitals") << QByteArray("ĄĆĘŁŃÓŚŹŻ") << QByteArray("ąćęłńóśźż") << true;
    QTest::newRow("ż is not z") << QByteArray("żak") << QByteArray("zak") << false;
    QTest::newRow("other alphabets") << QByteArray("ΑΘΗΝΑ Київ") << QByteArray("αθηνα київ") << true;
    // These letters take four bytes in UTF-8 and lie above U+FFFF, so a folding that worked on
    // 16-bit units would not pair them.
    QTest::newRow("letters outside the first plane") << QByteArray("\xF0\x90\x90\x80") << QByteArray("\xF0\x90\x90\xA8")
                                                     << true;
    QTest::newRow("a cut letter is no letter") << QByteArray("\xC5") << QByteArray("\xC5\x81") << false;
    // A byte that cannot start a letter folds to the replacement character U+FFFD, which the right
    // side spells out in its three bytes. The a and A before it still fold together.
    QTest::newRow("a stray byte") << QByteArray("a\x80") << QByteArray("A\xEF\xBF\xBD") << true;
}

void CriteriaTest::foldingComparesLetters()
{
    QFETCH(QByteArray, left);
    QFETCH(QByteArray, right);
    QFETCH(bool, same);
    std::u32string a;
    std::u32string b;
    TextFolding::foldUtf8(std::string_view(left.constData(), size_t(left.size())), a);
    TextFolding::foldUtf8(std::string_view(right.constData(), size_t(right.size())), b);
    QCOMPARE(a == b, same);
}

int runCriteriaTests(int argc, char **argv)
{
    CriteriaTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "CriteriaTest.moc"

namespace {

// Names made of Polish syllables in either case, now and then with a blank,
// a hyphen or a quote: what a receptionist types, and a few things she should not.
QStringList generatedNames(int count)
{
    const QStringList syllables = {
        QStringLiteral("kow"), QStringLiteral("AL"), QStringLiteral("ski"), QStringLiteral("żół"), QStringLiteral("Ł"),
        QStringLiteral("ęb"), QStringLiteral("ń"), QStringLiteral("Ś"), QStringLiteral("wi"), QStringLiteral("CZ"),
        QStringLiteral("ó"), QStringLiteral("dź"), QStringLiteral("a"), QStringLiteral("o"), QStringLiteral("ZIE"),
        QStringLiteral(" "), QStringLiteral("-"), QStringLiteral("'"), QStringLiteral("\""), QStringLiteral("k")};
    QRandomGenerator random(2009);
    QStringList names;
    for (int i = 0; i < count; ++i) {
        QString name;
        // Between two and six syllables, each of at most three letters, so a name has at most 18
        // characters.
        for (int n = 2 + int(random.bounded(5)); n > 0; --n)
            name += syllables.at(int(random.bounded(int(syllables.size()))));
        names << name;
    }
    return names;
}

// Doubles each apostrophe so that it stays inside the SQL literal: O'Brien becomes 'O''Brien'. The
// replacing is done on a copy, because QString::replace() changes the string it is called on.
QString sqlText(const QString &text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

// The keys of every record whose `field` holds `part`, in key order, found
// from the start and then on from each one found.
QList<int> foundKeys(RecordSet &set, const QString &field, const QString &part)
{
    // Moves the set as it goes and leaves it on the last match, so callers must set their own
    // starting place afterwards.
    QList<int> keys;
    const Criterion wanted = Criterion::contains(field, part);
    for (bool more = set.findFirst(wanted); more; more = set.findNext(wanted))
        keys << set.value(QStringLiteral("Id")).toInt();
    return keys;
}

} // namespace

void CriteriaTest::substringIndexAgreesWithComparison_data()
{
    QTest::addColumn<QString>("part");
    QTest::newRow("one letter") << QStringLiteral("ł");
    QTest::newRow("one capital") << QStringLiteral("Ó");
    QTest::newRow("two letters, shorter than the index") << QStringLiteral("Ow");
    QTest::newRow("three letters") << QStringLiteral("kow");
    QTest::newRow("Polish letters in the other case") << QStringLiteral("ŻÓŁ");
    QTest::newRow("across two syllables") << QStringLiteral("skiżó");
    QTest::newRow("with a blank") << QStringLiteral("a k");
    QTest::newRow("a double quote") << QStringLiteral("\"");
    QTest::newRow("around a double quote") << QStringLiteral("o\"k");
    QTest::newRow("quotes only") << QStringLiteral("\"\"\"");
    QTest::newRow("an apostrophe") << QStringLiteral("'ś");
    QTest::newRow("a hyphen and a letter") << QStringLiteral("-ń");
    // No syllable contains a plain n, so nothing may be found. Taken as an operator of the index's
    // search syntax, the word would give an error or other records.
    QTest::newRow("a search syntax word") << QStringLiteral("AND");
    QTest::newRow("no such name") << QStringLiteral("wrona");
    // At 36 characters this is twice the longest name possible. The test also looks for this row
    // by its name to close the database, so it has to remain the last one and keep its name.
    QTest::newRow("longer than any name") << QStringLiteral("kowalskiżółębńświczódźaozie kowalski");
}

void CriteriaTest::substringIndexAgreesWithComparison()
{
    QFETCH(QString, part);
    // "Nazwisko" is found through its substring index, "Praca" (no folded copy)
    // by the store's comparison; both hold the same names.
    static const QStringList names = generatedNames(2000);
    // Made once per engine.
    static std::map<TestedEngine, std::pair<std::unique_ptr<StoreFiles>, std::unique_ptr<Database>>> made;
    auto &[files, db] = made[testedEngine()];
    // Entered for the first row of each engine, and again if an earlier attempt stopped halfway,
    // since db is set last. The files are then made anew.
    if (!db) {
        files = std::make_unique<StoreFiles>();
        // The database returned here is dropped at once and so closed again, leaving a file with
        // the tables in place for the plain inserts.
        QVERIFY(files->create());
        // One transaction round all 2000 inserts spares a commit for each name.
        QStringList inserts = {QStringLiteral("BEGIN")};
        for (const QString &name : names)
            inserts << QStringLiteral("INSERT INTO \"Pacjenci\" (\"Nazwisko\", \"Praca\") VALUES (%1, %1)").arg(sqlText(name));
        inserts << QStringLiteral("COMMIT");
        QVERIFY(files->runPlain(QStringLiteral("lekovia.mdb"), inserts));
        db = files->reopen(); // fills the folded copies of records written past the store
        QVERIFY(db);
    }
    std::unique_ptr<RecordSet> set = db->openRecordSet(Patients);
    QVERIFY(set && set->pagesByKey());

    QList<int> expected;
    const std::u32string foldedPart = TextFolding::fold(part);
    for (int i = 0; i < names.size(); ++i) {
        // The name at index i was inserted as record i + 1, so the expected keys come out in
        // ascending order. The binary search further down needs that.
        if (TextFolding::contains(TextFolding::fold(names[i]), foldedPart))
            expected << i + 1;
    }
    QCOMPARE(foundKeys(*set, Surname, part), expected);
    QCOMPARE(foundKeys(*set, QStringLiteral("Praca"), part), expected);

    // From the middle on, and from the last record (nothing follows it).
    QVERIFY(set->moveFirst() && set->move(999));
    // The first expected key above 1000 is where findNext() must land, so a match on record 1000
    // itself does not count. With none left the search fails and the set stays on 1000.
    const auto after = std::upper_bound(expected.cbegin(), expected.cend(), 1000);
    QCOMPARE(set->findNext(Criterion::contains(Surname, part)), after != expected.cend());
    QCOMPARE(set->value(QStringLiteral("Id")).toInt(), after != expected.cend() ? *after : 1000);
    QVERIFY(set->moveLast());
    QVERIFY(!set->findNext(Criterion::contains(Surname, part)));
    QCOMPARE(set->value(QStringLiteral("Id")).toInt(), 2000);
    // The map is static and would otherwise hold the database open until the program ends.
    if (QTest::currentDataTag() == QLatin1String("longer than any name"))
        db.reset();
}
