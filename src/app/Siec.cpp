#include "app/Siec.h"

#include "app/DirectoryPicker.h"
#include "app/PathsFile.h"
#include "app/Program.h"
#include "app/WindowPlacement.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

Siec::Siec(Program &program, QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_program(program),
      m_application(new DirectoryPicker(this)), m_database(new DirectoryPicker(this))
{
    setObjectName(QStringLiteral("Siec"));
    setWindowTitle(QStringLiteral("Sieć"));
    m_application->setObjectName(QStringLiteral("Dir1"));
    m_database->setObjectName(QStringLiteral("Dir2"));

    auto *save = new QPushButton(QStringLiteral("Zapisz"), this);
    save->setObjectName(QStringLiteral("Zapisz"));
    auto *cancel = new QPushButton(QStringLiteral("Anuluj"), this);
    cancel->setObjectName(QStringLiteral("Anuluj"));

    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Ścieżka dostępu do katalogu aplikacji:"), this), 0, 0);
    layout->addWidget(m_application, 1, 0);
    layout->addWidget(new QLabel(QStringLiteral("Ścieżka dostępu do istniejących baz danych:"), this), 0, 1);
    layout->addWidget(m_database, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    layout->addLayout(buttons, 2, 0, 1, 2);

    connect(save, &QPushButton::clicked, this, &Siec::save);
    connect(cancel, &QPushButton::clicked, this, &Siec::cancel);

    resize(600, 400);
    setFixedSize(sizeHint().expandedTo(QSize(600, 400)));
}

void Siec::showEvent(QShowEvent *event)
{
    // A stored path that cannot be shown leaves that picker as it was.
    const auto showPath = [](DirectoryPicker *picker, const QString &path) {
        picker->setDrive(path.left(1));
        picker->setPath(path);
    };
    showPath(m_application, m_program.AppDir);
    showPath(m_database, m_program.DataDir);
    centreOnScreen(this);
    QWidget::showEvent(event);
}

void Siec::save()
{
    const PathsFile::Paths paths{m_application->path() + QDir::separator(), m_database->path() + QDir::separator()};
    PathsFile::write(m_program.PathsFileName, paths); // a failure to write is ignored
    cancel();
}

void Siec::cancel()
{
    close();
}

void Siec::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    if (!m_program.StartupRestartPending)
        return;
    m_program.StartupRestartPending = false;
    // Queued: start-up may show this window again, which must happen after it has closed.
    QMetaObject::invokeMethod(this, &Siec::restartRequested, Qt::QueuedConnection);
}
