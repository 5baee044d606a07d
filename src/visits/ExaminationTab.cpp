#include "visits/ExaminationTab.h"
#include "app/StandardIcons.h"

#include "richtext/RichTextEdit.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString editorName(ExaminationFiles::Text text)
{
    switch (text) {
    case ExaminationFiles::Text::Interview:
        return QStringLiteral("interviewText");
    case ExaminationFiles::Text::Physical:
        return QStringLiteral("physicalText");
    case ExaminationFiles::Text::Additional:
        return QStringLiteral("additionalText");
    }
    return {};
}

} // namespace

ExaminationTab::ExaminationTab(ExaminationFiles::Text text, QWidget *parent) : QWidget(parent), m_text(text)
{
    m_editor = new RichTextEdit(this);
    m_editor->setObjectName(editorName(text));
    m_printButton = new QToolButton(this);
    m_printButton->setObjectName(editorName(text) + QStringLiteral("PrintButton"));
    m_printButton->setIcon(standardIcon(this, QStyle::SP_FileDialogDetailedView));
    m_printButton->setToolTip(QStringLiteral("Drukuj"));
    m_printButton->setAccessibleName(QStringLiteral("Drukuj"));
    m_printButton->setFixedSize(24, 24);

    auto *top = new QHBoxLayout;
    top->addWidget(m_printButton);
    if (text == ExaminationFiles::Text::Additional) {
        m_chooser = new QComboBox(this);
        m_chooser->setObjectName(QStringLiteral("examinationChooser"));
        m_chooser->addItems(ExaminationFiles::additionalExaminations());
        top->addSpacing(8);
        top->addWidget(new QLabel(QStringLiteral("Badanie:"), this));
        top->addWidget(m_chooser);
    }
    top->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(top);
    layout->addWidget(m_editor, 1);
}

QString ExaminationTab::chosenExamination() const
{
    return m_chooser ? m_chooser->currentText() : QString();
}

bool ExaminationTab::load(const QString &appDir, int visitId, const QString &examination)
{
    m_shownVisit = visitId;
    m_shownExamination = m_text == ExaminationFiles::Text::Additional ? examination : QString();
    m_unreadable = false;
    m_editor->clear();
    const QString visitFile = shownVisitFile(appDir);
    if (visitId > 0 && !visitFile.isEmpty() && QFileInfo::exists(visitFile)) {
        m_unreadable = !m_editor->load(visitFile);
        return !m_unreadable;
    }
    const QString templateFile = ExaminationFiles::templateFile(appDir, m_text, m_shownExamination);
    if (!templateFile.isEmpty())
        m_editor->load(templateFile);
    return true;
}

QString ExaminationTab::shownVisitFile(const QString &appDir) const
{
    return ExaminationFiles::visitFile(appDir, m_text, m_shownVisit, m_shownExamination);
}

bool ExaminationTab::saveToVisit(const QString &appDir)
{
    const QString file = shownVisitFile(appDir);
    return m_shownVisit > 0 && !m_unreadable && !file.isEmpty() && m_editor->save(file);
}

bool ExaminationTab::saveAsTemplate(const QString &appDir)
{
    const QString file = ExaminationFiles::templateFile(appDir, m_text, m_shownExamination);
    return !file.isEmpty() && m_editor->save(file);
}
