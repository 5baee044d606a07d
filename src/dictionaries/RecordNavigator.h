#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

// The bar above a dictionary list: first, previous, the current entry as its
// caption, next, last.
class RecordNavigator : public QWidget
{
    Q_OBJECT

public:
    explicit RecordNavigator(QWidget *parent = nullptr);

    void setCaption(const QString &caption);
    QString caption() const;

signals:
    void firstRequested();
    void previousRequested();
    void nextRequested();
    void lastRequested();

private:
    QToolButton *addButton(const QString &objectName, Qt::ArrowType arrow, const QString &text);
    QLabel *m_caption;
};
