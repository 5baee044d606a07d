#pragma once

#include <QWidget>

class DirectoryPicker;
class Program;
class QLabel;
class QPushButton;

// The paths window "Sieć": where the application and database directories lie.
// It never changes the paths of the running program; start-up reads them again.
class Siec : public QWidget
{
    Q_OBJECT
    Q_CLASSINFO("helpPage", "siec")

public:
    explicit Siec(Program &program, QWidget *parent = nullptr);

    DirectoryPicker *applicationPicker() const { return m_application; }
    DirectoryPicker *databasePicker() const { return m_database; }

    // Why start-up sent the user here (which folder or file is wrong), shown
    // above the pickers; empty text shows nothing.
    void setReason(const QString &reason);
    QString reason() const;

signals:
    // "Anuluj" or "Zapisz" with a restart pending: start-up runs again.
    void restartRequested();

protected:
    void showEvent(QShowEvent *event) override;
    // Closing the window by its frame counts as "Anuluj".
    void closeEvent(QCloseEvent *event) override;

private:
    void save();
    void cancel();
    // "Zakończ", shown while a restart is pending: the program ends instead.
    void endProgram();

    Program &m_program;
    DirectoryPicker *m_application;
    DirectoryPicker *m_database;
    QLabel *m_reason;
    QPushButton *m_end = nullptr;
};
