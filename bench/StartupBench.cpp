#include "StartupBench.h"

#include "RatioReporter.h"

#include "app/InstallationSettings.h"
#include "app/Startup.h"
#include "login/UserTable.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "installer/Installer.h"
#include "wiring/ProgramWindows.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QProcess>
#include <QPointer>
#include <QProcessEnvironment>
#include <QTimer>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

constexpr int PairedRuns = 10;
constexpr int UserPauseMs = 300;
const char *const childArgument = "--startup-child=";

qint64 monotonicNs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The process's peak resident memory so far, in KiB.
qint64 peakMemoryKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// Watches the windows the child paints. In the program, the splash is clicked
// UserPauseMs after it is painted, and the run ends when the login window is
// painted: the time is launch to splash, then click to login, the user's pause
// left out. A bare run ends at its first paint.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(bool program) : m_program(program) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || !widget->isWindow())
            return false;
        const QByteArray kind = widget->metaObject()->className();
        if (!m_program) {
            report(monotonicNs());
        } else if (kind == "Start" && !m_clicked) {
            m_splashAt = monotonicNs();
            // A quick user clicks a moment after the splash shows; what the
            // program does in that moment costs the user nothing.
            QPointer<QWidget> splash(widget);
            QTimer::singleShot(UserPauseMs, widget, [splash] {
                const QPointF centre = QPointF(splash->rect().center());
                QCoreApplication::postEvent(splash, new QMouseEvent(QEvent::MouseButtonPress, centre,
                                                                    splash->mapToGlobal(centre), Qt::LeftButton,
                                                                    Qt::LeftButton, Qt::NoModifier));
            });
            m_clicked = true;
        } else if (kind == "Haslo" && m_clickStart > 0 && widget->isVisible()) {
            // Launch to the splash, and the click to the login: the pause between is the user's.
            report(m_splashAt + (monotonicNs() - m_clickStart));
        }
        return false;
    }

    void clickDelivered() { m_clickStart = monotonicNs(); }

private:
    void report(qint64 paintedAt)
    {
        std::printf("%lld %lld\n", static_cast<long long>(paintedAt), static_cast<long long>(peakMemoryKiB()));
        std::fflush(stdout);
        std::_Exit(0);
    }

    bool m_program;
    qint64 m_splashAt = 0;
    bool m_clicked = false;
    qint64 m_clickStart = 0;
};

// Notes when the click reaches the splash, so the time between its paint and
// the click (the event loop's turn) counts, and the user's pause does not.
class ClickWatch : public QObject
{
public:
    explicit ClickWatch(PaintWatch &paint) : m_paint(paint) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress && watched->metaObject()->className() == QByteArray("Start"))
            m_paint.clickDelivered();
        return false;
    }

private:
    PaintWatch &m_paint;
};

struct Run
{
    qint64 ns = 0;
    qint64 peakKiB = 0;
};

bool launch(const QString &benchProgram, const QString &kind, const QProcessEnvironment &environment, Run *run)
{
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    const qint64 started = monotonicNs();
    child.start(benchProgram, {QString::fromLatin1(childArgument) + kind});
    if (!child.waitForFinished(60000) || child.exitCode() != 0)
        return false;
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 2)
        return false;
    run->ns = fields[0].toLongLong() - started;
    run->peakKiB = fields[1].toLongLong();
    return run->ns > 0;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

namespace StartupBench {

int runChildIfAsked(int &argc, char **argv)
{
    QByteArray kind;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], childArgument, std::strlen(childArgument)) == 0)
            kind = argv[i] + std::strlen(childArgument);
    }
    if (kind.isEmpty())
        return -1;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool program = kind == "program";
    PaintWatch paint(program);
    ClickWatch click(paint);
    app.installEventFilter(&paint);
    app.installEventFilter(&click);
    if (program)
        return runProgram(app, programWindows());
    // A bare window the size of the login.
    QWidget window;
    window.resize(330, 160);
    window.show();
    return app.exec();
}

bool measure(RatioReporter &reporter, const char *benchProgram)
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("config"));
    const Installer installer(Installer::defaultDataFolder(), config + QStringLiteral("/lekovia.ini"));
    const Installer::Result installed = installer.install(dir.filePath(QStringLiteral("gabinet")));
    if (!dir.isValid() || !installed.ok)
        return false;
    // A practice past its first run: the administrator has a password of their
    // own, so the login window is the one every day starts with.
    InstallationSettings settings;
    if (!settings.read(InstallationSettings::fileName(installed.appDir)))
        return false;
    {
        UserTable users(Database::open(installed.dataDir + Schema::userDatabase(), settings.databasePassword));
        if (!users.setAdministratorPassword(QStringLiteral("codzienne hasło")))
            return false;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    if (environment.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty())
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    const QString self = QString::fromLocal8Bit(benchProgram);
    std::vector<double> programNs, bareNs, programKiB, bareKiB;
    for (int i = 0; i < PairedRuns; ++i) {
        // Each pair in turn: the one that runs first finds the caches as the other left them.
        for (const bool programFirst : {i % 2 == 0}) {
            for (const bool isProgram : {programFirst, !programFirst}) {
                Run run;
                if (!launch(self, isProgram ? QStringLiteral("program") : QStringLiteral("bare"), environment, &run)) {
                    std::fprintf(stderr, "a start-up run failed\n");
                    return false;
                }
                (isProgram ? programNs : bareNs).push_back(double(run.ns));
                (isProgram ? programKiB : bareKiB).push_back(double(run.peakKiB));
            }
        }
    }
    reporter.addLine("start-up to the login window vs a bare window (median of 10 pairs)", median(programNs) / 1000.0,
                     median(bareNs) / 1000.0, "us");
    reporter.addLine("peak memory at the login window vs a bare window (median)", median(programKiB) / 1024.0,
                     median(bareKiB) / 1024.0, "MiB");
    return true;
}

} // namespace StartupBench
