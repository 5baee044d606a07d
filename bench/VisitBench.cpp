#include "VisitBench.h"

#include "BareWindow.h"
#include "BenchData.h"

#include "app/Clock.h"
#include "app/Dialogs.h"
#include "app/InstallationSettings.h"
#include "app/Program.h"
#include "app/Settings.h"
#include "app/TextFile.h"
#include "installer/Installer.h"
#include "wiring/ProgramWindows.h"
#include "patients/Foto.h"
#include "printing/PrinterFactory.h"
#include "app/VisitList.h"
#include "richtext/RtfReader.h"
#include "richtext/RichTextEdit.h"
#include "richtext/RtfWriter.h"
#include "store/FileReplace.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/Schema.h"
#include "wiring/ProgramWindows.h"
#include "visits/ExaminationTab.h"
#include "visits/Wizyta.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextEdit>
#include <QVariant>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// Boxes answered at once: the benchmark never waits for a person.
class SilentDialogs : public Dialogs
{
public:
    void message(const QString &, const QString &) override {}
    bool confirm(const QString &, const QString &) override { return false; }
    QString input(const QString &, const QString &, const QString &) override { return {}; }
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
    std::optional<QFont> chooseFont(const QFont &) override { return std::nullopt; }
    void beep() override {}
};

struct Practice
{
    QTemporaryDir dir;
    SilentDialogs dialogs;
    SystemClock clock;
    SystemPrinterFactory printers{clock};
    std::unique_ptr<Program> program;
    QSqlDatabase plain;
    std::unique_ptr<BenchData::PlainHistory> plainHistory;
    BareWindow bareVisit; // the visit window's widgets, taken once it has shown a visit
    std::unique_ptr<QWidget> bareShown;
    QList<int> small; // the visit ids of patient 1, 10 visits
    QList<int> large; // of patient 2, 1 000 visits
    QString bigText;  // a visit file of 100 KB
};
Practice *practice = nullptr;

constexpr int SmallList = 10;
constexpr int LargeList = 1000;

bool make(Practice &p)
{
    if (!p.dir.isValid())
        return false;
    const Installer installer(Installer::defaultDataFolder(), p.dir.filePath(QStringLiteral("lekovia.ini")));
    const Installer::Result made = installer.install(p.dir.filePath(QStringLiteral("gabinet")));
    if (!made.ok)
        return false;
    p.program = std::make_unique<Program>(p.dialogs, p.clock, p.printers);
    Program &program = *p.program;
    // The doors between the windows, as the program has them.
    program.setStartupWindows(programWindows());
    if (program.takeOverPaths({made.appDir, made.dataDir}) != Program::TakeOver::Done)
        return false;

    auto database = program.openDatabase(Schema::mainDatabase());
    if (!database)
        return false;
    auto patients = database->openRecordSet(QStringLiteral("Pacjenci"));
    auto visits = database->openRecordSet(QStringLiteral("wizyta"));
    for (int patient = 1; patient <= 2; ++patient) {
        patients->addNew();
        patients->setValue(QStringLiteral("Nazwisko"), QStringLiteral("Pacjent %1").arg(patient));
        patients->setValue(QStringLiteral("User"), QStringLiteral("Admin"));
        patients->update();
        QList<int> &ids = patient == 1 ? p.small : p.large;
        QStringList lines;
        for (int i = 0, count = patient == 1 ? SmallList : LargeList; i < count; ++i) {
            visits->addNew();
            const int id = visits->counterValue().toInt();
            const QString date = QDate(2000, 1, 1).addDays(i).toString(QStringLiteral("dd.MM.yy"));
            visits->setValue(QStringLiteral("data"), date);
            visits->setValue(QStringLiteral("B"), true);
            visits->setValue(QStringLiteral("Rozpoznanie"), QStringLiteral("Rozpoznanie wizyty %1").arg(i));
            visits->setValue(QStringLiteral("Leki"), QStringLiteral("Amoksycylina 500 mg - 2x1"));
            visits->update();
            ids << id;
            lines << date << QStringLiteral("Badanie") << QString::number(id);
        }
        TextFile::writeLines(VisitList::fileName(made.appDir, patient), lines);
    }

    // An interview of 100 KB for the first visit of patient 1.
    QTextDocument big;
    QString paragraph;
    for (int i = 0; i < 20; ++i)
        paragraph += QStringLiteral("Pacjentka zgłasza bóle głowy od tygodnia, nasilające się wieczorem. ");
    QString text;
    while (text.size() < 100 * 1024)
        text += paragraph + QLatin1Char('\n');
    big.setPlainText(text);
    p.bigText = ExaminationFiles::visitFile(made.appDir, ExaminationFiles::Text::Interview, p.small.first());
    if (!FileReplace::writeWhole(p.bigText, RtfWriter::write(big)))
        return false;

    p.plain = BenchData::plainConnection(QStringLiteral("plain-visits"), made.dataDir + Schema::mainDatabase());
    if (!p.plain.isOpen())
        return false;
    p.plainHistory = std::make_unique<BenchData::PlainHistory>(p.plain);

    program.loadMainWindows();
    program.completeLogin(QStringLiteral("Admin"), QStringLiteral("2"));
    program.window<Foto>().moveFirst();
    program.window<Foto>().visitClicked(0);
    QCoreApplication::processEvents();
    p.bareVisit = BareWindow::of(program.window<Wizyta>());
    return true;
}

Foto &card() { return practice->program->window<Foto>(); }
Wizyta &window() { return practice->program->window<Wizyta>(); }

// The card on patient 1 (10 visits) or 2 (1 000 visits).
void showPatient(int patient)
{
    if (patient == 1)
        card().moveFirst();
    else
        card().moveLast();
}

QSqlQuery visitQuery()
{
    return BenchData::prepared(practice->plain, QStringLiteral("SELECT * FROM wizyta WHERE id = ?"));
}

// The bare visit window, made once as the program's window is.
QWidget &bareVisit()
{
    if (!practice->bareShown) {
        practice->bareShown = practice->bareVisit.build();
        QCoreApplication::processEvents();
    }
    return *practice->bareShown;
}

// The visit `ids[index]` of `patient` shown from plain SQL as the window shows
// it: the record into the bare window's boxes, its caption, the opening's
// history line, laid out and painted.
void showVisitSql(QSqlQuery &query, int patient, const QList<int> &ids, int index)
{
    QWidget &window = bareVisit();
    query.bindValue(0, ids.at(index));
    query.exec();
    if (query.next()) {
        BareWindow::fill(window, query);
        window.setWindowTitle(QStringLiteral("Wizyta z dnia ") + query.value(QStringLiteral("data")).toString().left(8));
    }
    query.finish();
    if (!practice->plainHistory->appendOpening(QStringLiteral("wizyta"), ids.at(index), patient))
        std::fprintf(stderr, "the opening's history line cannot be written\n");
    QCoreApplication::processEvents();
}

// The general tab is in front, as the window opens and pages: no examination
// text is read (the tab reads its file when it is chosen).
void openVisitStore(benchmark::State &state, int patient)
{
    showPatient(patient);
    const int count = int(card().visits().size());
    int position = 0;
    for (auto _ : state) {
        card().visitClicked(position);
        QCoreApplication::processEvents();
        position = (position + 7) % count;
    }
}

void openVisitSql(benchmark::State &state, int patient)
{
    const QList<int> &ids = patient == 1 ? practice->small : practice->large;
    QSqlQuery query = visitQuery();
    int position = 0;
    for (auto _ : state) {
        showVisitSql(query, patient, ids, position);
        position = (position + 7) % int(ids.size());
    }
}

// ">" then "<" in the middle of the list, one move per iteration.
void pageStore(benchmark::State &state, int patient)
{
    showPatient(patient);
    card().visitClicked(int(card().visits().size()) / 2);
    QCoreApplication::processEvents();
    bool forward = true;
    for (auto _ : state) {
        if (forward)
            window().nextVisit();
        else
            window().previousVisit();
        QCoreApplication::processEvents();
        forward = !forward;
    }
}

void pageSql(benchmark::State &state, int patient)
{
    const QList<int> &ids = patient == 1 ? practice->small : practice->large;
    const int middle = int(ids.size()) / 2;
    QSqlQuery query = visitQuery();
    bool forward = true;
    for (auto _ : state) {
        showVisitSql(query, patient, ids, forward ? middle + 1 : middle);
        forward = !forward;
    }
}

void loadTextStore(benchmark::State &state)
{
    showPatient(1);
    card().visitClicked(0);
    ExaminationTab *tab = window().examinationTab(ExaminationFiles::Text::Interview);
    for (auto _ : state)
        tab->load(practice->small.first());
    if (tab->findChild<RichTextEdit *>()->toPlainText().size() < 100 * 1024)
        state.SkipWithError("the 100 KB text did not load");
}

// The same work as the tab's: the RTF reader into the document of a bare
// editor of the tab's editor's size (hidden, as the tab is behind the general
// one here), undo off while it loads. An editor lays out what is read into it;
// a document of no editor would leave that out.
void loadTextReader(benchmark::State &state)
{
    const RichTextEdit *shown = window().examinationTab(ExaminationFiles::Text::Interview)->findChild<RichTextEdit *>();
    QTextEdit editor;
    editor.resize(shown->size());
    for (auto _ : state)
        RtfReader::load(practice->bigText, *editor.document());
}

template<typename... Args>
void measure(const char *name, Args &&...args)
{
    benchmark::RegisterBenchmark(name, std::forward<Args>(args)...)
        ->Repetitions(5)
        ->ComputeStatistics("min", [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); })
        ->DisplayAggregatesOnly(true);
}

} // namespace

bool registerVisitBenchmarks()
{
    // The offscreen platform says so at every window raised; nothing to report.
    static const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext &context, const QString &message) {
            if (!message.contains(QLatin1String("does not support raise()")))
                previous(type, context, message);
        });
    practice = new Practice;
    if (!make(*practice)) {
        delete practice;
        practice = nullptr;
        return false;
    }
    measure("open a visit, 10 visits/store", openVisitStore, 1);
    measure("open a visit, 10 visits/sql", openVisitSql, 1);
    measure("open a visit, 1 000 visits/store", openVisitStore, 2);
    measure("open a visit, 1 000 visits/sql", openVisitSql, 2);
    measure("page < >, 10 visits/store", pageStore, 1);
    measure("page < >, 10 visits/sql", pageSql, 1);
    measure("page < >, 1 000 visits/store", pageStore, 2);
    measure("page < >, 1 000 visits/sql", pageSql, 2);
    measure("open a visit, 1 000 vs 10 visits/large", openVisitStore, 2);
    measure("open a visit, 1 000 vs 10 visits/small", openVisitStore, 1);
    measure("page < >, 1 000 vs 10 visits/large", pageStore, 2);
    measure("page < >, 1 000 vs 10 visits/small", pageStore, 1);
    measure("load a 100 KB text (baseline: RTF reader into an editor)/store", loadTextStore);
    measure("load a 100 KB text (baseline: RTF reader into an editor)/sql", loadTextReader);
    return true;
}

void finishVisitBenchmarks()
{
    if (!practice)
        return;
    practice->bareShown.reset();
    practice->program.reset();
    practice->plainHistory.reset();
    practice->plain.close();
    practice->plain = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("plain-visits"));
    delete practice;
    practice = nullptr;
}
