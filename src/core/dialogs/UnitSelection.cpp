/*
 * Holds the check boxes of the unit selection dialog and copies them to and from the settings'
 * MACHINE flags. The group buttons set every unit of each checked group, then rebuild the flags,
 * the selected-unit bytes and the count.
 */
#include "core/dialogs/UnitSelection.h"

namespace led {

void UnitSelection::loadChecks(const TSystemparameter& s)
{
    // Only a flag of exactly 1 counts as checked.
    for (int n = 0; n < UnitCount; ++n)
        m_units[n] = s.machine[n] == 1;
}

void UnitSelection::collectUnits(TSystemparameter& s) const
{
    s.selectedUnits.clear();
    for (int n = 0; n < UnitCount; ++n) {
        s.machine[n] = m_units[n] ? 1 : 0;
        if (m_units[n])
            s.selectedUnits += static_cast<char>(n);
    }
    // An empty choice falls back to unit 0 in the settings only; the boxes stay unchecked.
    if (s.selectedUnits.empty()) {
        s.selectedUnits = Bytes(1, '\0');
        s.machine[0] = 1;
    }
    s.selectedCount = static_cast<int>(s.selectedUnits.size());
}

void UnitSelection::setGroups(bool checked)
{
    // Group g covers units 16g to 16g+15, e.g. group 2 covers units 32 to 47.
    for (int g = 0; g < UnitGroupCount; ++g)
        if (m_groups[g])
            for (int n = 16 * g; n < 16 * g + 16; ++n)
                m_units[n] = checked;
}

void UnitSelection::pbAllClick(TSystemparameter& s)
{
    setGroups(true);
    collectUnits(s);
}

void UnitSelection::pbResetClick(TSystemparameter& s)
{
    setGroups(false);
    collectUnits(s);
}

std::string UnitSelection::pbOkClick(TSystemparameter& s) const
{
    // Only the flags are written; the selected-unit bytes and the count keep their previous
    // values.
    for (int n = 0; n < UnitCount; ++n)
        s.machine[n] = m_units[n] ? 1 : 0;
    return panelText(s);
}

std::string UnitSelection::panelText(const TSystemparameter& s)
{
    std::string text = "傳送台號: ";
    for (int n = 0; n < UnitCount; ++n)
        if (s.machine[n] == 1)
            text += std::to_string(n) + " ";
    return text;
}

} // namespace led
