/*
 * Stacks a wrapped description, a form and a stretch in one widget; the add methods then append
 * rows to the form in call order and return the control for the module to read.
 */
#include "ExportSheet/ExportModuleLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace kiteline {

ExportModuleLayout::ExportModuleLayout(const QString& description)
    : m_view(new QWidget)
    , m_form(new QFormLayout)
{
    auto* column = new QVBoxLayout(m_view);
    auto* text = new QLabel(description);
    // Markup characters in a description show as typed.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    column->addWidget(text);
    m_form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    m_form->setLabelAlignment(Qt::AlignRight);
    column->addLayout(m_form);
    column->addStretch(1);
}

QCheckBox* ExportModuleLayout::addSwitch(const QString& label, const QString& text)
{
    auto* box = new QCheckBox(text);
    box->setTristate(false);
    // The colon is added here, so callers pass "Format" and not "Format:".
    m_form->addRow(label + QLatin1Char(':'), box);
    return box;
}

QComboBox* ExportModuleLayout::addPopUp(const QString& label, const QStringList& titles)
{
    auto* popUp = new QComboBox;
    popUp->addItems(titles);
    m_form->addRow(label + QLatin1Char(':'), popUp);
    return popUp;
}

}
