#pragma once

#include "core/dialogs/UnitSelection.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QPushButton;

namespace led {

class Workspace;

// "選擇輸出台數": which unit numbers every transmission addresses. Created once; the group
// boxes keep their state between showings, the unit boxes are reloaded from the settings
// each time the dialog shows.
class TfrmDisplayMachine : public QDialog
{
    Q_OBJECT

public:
    static constexpr int Columns = 16;

    explicit TfrmDisplayMachine(Workspace& workspace, QWidget* parent = nullptr);

    // n 0..255: "CheckBox1".."CheckBox256"; g 0..15: "1組".."16組".
    QCheckBox* unitBox(int n) const;
    QCheckBox* groupBox(int g) const;
    QPushButton* okButton() const { return m_ok; }
    QPushButton* allButton() const { return m_all; }
    QPushButton* clearButton() const { return m_clear; }
    QPushButton* cancelButton() const { return m_cancel; }

    // The unit boxes from the settings, and back.
    void loadChecks();
    void collectUnits();

    void pbAllClick();    // "勾組全選"
    void pbResetClick();  // "勾組清除"
    void pbOkClick();     // "確定"
    void pbCancelClick(); // "離開"

signals:
    // New text for the main window's status panel 6 ("傳送台號: 3 12 ").
    void unitPanelChanged(const QString& text);

protected:
    void showEvent(QShowEvent* e) override;

private:
    // The boxes into the model and the model back into the boxes.
    void readBoxes();
    void showModel();

    Workspace& m_ws;
    UnitSelection m_model;
    std::array<QCheckBox*, UnitCount> m_units{};
    std::array<QCheckBox*, UnitGroupCount> m_groups{};
    QPushButton* m_ok = nullptr;
    QPushButton* m_all = nullptr;
    QPushButton* m_clear = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace led
