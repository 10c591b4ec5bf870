/*
 * Shows the unit selection as UnitCount check boxes laid out Columns per row, with one box per
 * group in a column to their right, and keeps the choice in a UnitSelection model. Unit boxes are
 * not bound to the model: every button first copies them into the model (readBoxes), lets the
 * model act on the workspace settings, then copies the model back (showModel). Group boxes write
 * into the model on each toggle and are never reloaded, so they keep their state between showings.
 * Each showing reloads the unit boxes from the settings and emits the status-panel text.
 */
#include "app/link/TfrmDisplayMachine.h"

#include "app/Workspace.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace led {

TfrmDisplayMachine::TfrmDisplayMachine(Workspace& workspace, QWidget* parent)
    : QDialog(parent), m_ws(workspace)
{
    setObjectName(QStringLiteral("TfrmDisplayMachine"));
    setWindowTitle(QString::fromUtf8("選擇輸出台數"));

    // One row per group: its 16 units, then the group's own box.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    for (int n = 0; n < UnitCount; ++n) {
        auto* box = new QCheckBox(QString::number(n), this);
        // Names count from 1: unit 0 is "CheckBox1"; group boxes continue the numbering at
        // UnitCount + g + 1.
        box->setObjectName(QStringLiteral("CheckBox%1").arg(n + 1));
        // Row-major placement: with Columns 16, unit 37 lands in row 2, column 5.
        grid->addWidget(box, n / Columns, n % Columns);
        m_units[n] = box;
    }
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    // The separator sits in column Columns and spans UnitGroupCount rows, between the unit boxes
    // and the group boxes.
    grid->addWidget(line, 0, Columns, UnitGroupCount, 1);
    for (int g = 0; g < UnitGroupCount; ++g) {
        auto* box = new QCheckBox(QString::fromUtf8("%1組").arg(g + 1), this);
        box->setObjectName(QStringLiteral("CheckBox%1").arg(UnitCount + g + 1));
        box->setChecked(m_model.group(g));
        // Group changes reach the model immediately, so readBoxes never needs to read group boxes.
        connect(box, &QCheckBox::toggled, this, [this, g](bool on) { m_model.setGroup(g, on); });
        grid->addWidget(box, g, Columns + 1);
        m_groups[g] = box;
    }

    auto makeButton = [this](const char* name, const char* caption,
                             void (TfrmDisplayMachine::*handler)()) {
        auto* button = new QPushButton(QString::fromUtf8(caption), this);
        button->setObjectName(QString::fromLatin1(name));
        // Auto-default off so Enter triggers only the "確定" default button.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, handler);
        return button;
    };
    m_all = makeButton("pbAll", "勾組全選", &TfrmDisplayMachine::pbAllClick);
    m_clear = makeButton("pbClear", "勾組清除", &TfrmDisplayMachine::pbResetClick);
    m_ok = makeButton("pbOK", "確定", &TfrmDisplayMachine::pbOkClick);
    m_cancel = makeButton("pbCancel", "離開", &TfrmDisplayMachine::pbCancelClick);
    m_ok->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_all);
    buttons->addWidget(m_clear);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // The dialog's size follows the layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QCheckBox* TfrmDisplayMachine::unitBox(int n) const
{
    // at() throws std::out_of_range for n outside 0..UnitCount-1; a negative n becomes a huge
    // index after the cast and throws too.
    return m_units.at(static_cast<std::size_t>(n));
}

QCheckBox* TfrmDisplayMachine::groupBox(int g) const
{
    return m_groups.at(static_cast<std::size_t>(g));
}

void TfrmDisplayMachine::readBoxes()
{
    for (int n = 0; n < UnitCount; ++n)
        m_model.setUnit(n, m_units[n]->isChecked());
}

void TfrmDisplayMachine::showModel()
{
    for (int n = 0; n < UnitCount; ++n)
        m_units[n]->setChecked(m_model.unit(n));
}

void TfrmDisplayMachine::loadChecks()
{
    // The model is reloaded from the settings first, so box changes not handed to the settings are
    // discarded.
    m_model.loadChecks(m_ws.settings());
    showModel();
}

void TfrmDisplayMachine::collectUnits()
{
    readBoxes();
    // Boxes go into the model before the model writes the settings, so the settings get what the
    // boxes show.
    m_model.collectUnits(m_ws.settings());
}

void TfrmDisplayMachine::showEvent(QShowEvent* e)
{
    loadChecks();
    // The panel text is built from the settings, not from the boxes.
    emit unitPanelChanged(QString::fromStdString(UnitSelection::panelText(m_ws.settings())));
    QDialog::showEvent(e);
}

void TfrmDisplayMachine::pbAllClick()
{
    // Current boxes into the model, the model's action on the settings, then the result back into
    // the boxes.
    readBoxes();
    m_model.pbAllClick(m_ws.settings());
    showModel();
}

void TfrmDisplayMachine::pbResetClick()
{
    readBoxes();
    m_model.pbResetClick(m_ws.settings());
    showModel();
}

void TfrmDisplayMachine::pbOkClick()
{
    readBoxes();
    // The model's pbOkClick returns the new panel text, which is emitted before the dialog closes.
    emit unitPanelChanged(QString::fromStdString(m_model.pbOkClick(m_ws.settings())));
    accept();
}

void TfrmDisplayMachine::pbCancelClick()
{
    readBoxes();
    // Even "離開" hands the current boxes to the model, which decides what happens to the settings.
    m_model.pbCancelClick(m_ws.settings());
    reject();
}

} // namespace led
