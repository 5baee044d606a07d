#pragma once

#include <QWidget>

class DirectoryPicker;
class Program;
class QPushButton;

// The paths window "Sieć": where the application and database directories lie.
// It never changes the paths of the running program; start-up reads them again.
class Siec : public QWidget
{
    Q_OBJECT

public:
    explicit Siec(Program &program, QWidget *parent = nullptr);

    DirectoryPicker *applicationPicker() const { return m_application; }
    DirectoryPicker *databasePicker() const { return m_database; }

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

    Program &m_program;
    DirectoryPicker *m_application;
    DirectoryPicker *m_database;
};
